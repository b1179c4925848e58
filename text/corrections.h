#pragma once

// String corrections applied to a sentence before it is parsed for analysis:
// what web pages and news agencies do to German text and what would mislead
// the parser (currency codes glued to numbers, signs glued to percent
// amounts, typographic dashes and quotes, escaped or no-break spaces,
// decomposed umlauts, digit groups split by blanks, apostrophes or zero-width
// characters, trailing agency attributions).

#include <string>
#include <string_view>

namespace quantivo {

// The 17 corrections, in order, each over the result of the one before.
std::string autocorrect_string(std::string_view text);

}  // namespace quantivo
