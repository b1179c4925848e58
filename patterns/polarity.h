#pragma once

// Whether a Token speaks of a change and in which direction: +1 for an
// increase, -1 for a decrease, absent when it says nothing about a change.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "parse/document.h"

namespace quantivo {

// The direction of a change word, an auxiliary through its verb complement, a
// verb through its directional complement, a comparative, or a noun with a
// present-participle attribute of a change verb (*sinkende Zinsen*).
std::optional<int> find_polarity(const MaybeToken& token);

// "+", "−" (U+2212), "plus" or "minus" before a number, or a hyphen-minus
// glued to it: a hyphen-minus standing alone is a dash (*Befragte – 41
// Prozent lehnen ab*, the en dash being corrected to a hyphen-minus).
bool is_sign_before_number(Token sign);

// Comparatives (*höhere* +1, *niedrigeren* -1) and "mehr"/"weniger".
std::optional<int> adjective_polarity(Token token);

// The polarity of a verb's directional complement (*nach oben*, *in die Höhe*,
// *abwärts*) and the Document positions of the words expressing it, the verb
// first; (absent, empty) when there is none.
std::pair<std::optional<int>, std::vector<int>> find_direction(Token token);

}  // namespace quantivo
