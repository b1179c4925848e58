#pragma once

// Tokeniser for German news text. Tokens are byte spans of the text, in
// order, never overlapping, never empty; blanks (Unicode white space, the
// no-break space included) separate tokens and belong to none.
//
// Punctuation stands alone ("(", ")", ",", ".", quotes, "/", "%": "5%" gives
// "5" and "%"). Numbers keep inner separators and a leading sign ("3,2",
// "1.000.000", "3-5", "+5", "10:30", "1/2"). Abbreviations keep their stop
// ("Mio.", "z.B.", "H."), and so does an ordinal or date inside a sentence
// ("am 5. Mai", "der 3. Platz"). Hyphenated compounds stay whole
// ("US-Dollar", "3-Zimmer"), a truncation keeps its hyphen ("Finanz-").
// URLs and e-mail addresses are one token each.

#include <string_view>
#include <vector>

#include "german/analyzer.h"

namespace german {

std::vector<TokenSpan> tokenize(std::string_view text);

}  // namespace german
