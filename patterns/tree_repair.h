#pragma once

// Repairs the parser's typical errors on numbers, percent phrases, separable
// particles and change verbs, in place, before any extraction rule reads the
// tree. Every head write keeps the tree acyclic; a Sentence may end with
// several roots.

#include <string>
#include <vector>

#include "parse/document.h"

namespace quantivo {

// Nouns after which a number belongs to the noun (*Platz 3*, *§ 5*).
const std::vector<std::string>& left_number_heads();
// Nouns after which a year belongs to the noun (*Jahr 2019*, *März 2020*).
const std::vector<std::string>& left_year_heads();

// Applies the repair rules Token by Token to a Sentence of `document`.
void autocorrect_tree(Document& document, const Sentence& tree);

// Re-attaches `node` under `new_head` unless that would put `node` below
// itself; returns whether the move was made. The label is not touched.
bool maybe_redepend(MutableToken node, Token new_head);

// Whether a noun has a determiner among its children.
bool is_determined(Token np);

}  // namespace quantivo
