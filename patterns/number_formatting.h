#pragma once

// Writing a derived value the way the sentence wrote the level it comes from:
// *3,2 Millionen Euro* with the new value 2 880 000 becomes *2,9 Millionen
// Euro*. `format_like` finds the example's number, the scale its phrase
// implies (number noun, percent word, denominator), learns separators and
// decimals from its digits, and puts the new number in its place.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "patterns/number.h"

namespace quantivo {

// The first number written in digits, with a sign directly before it.
std::optional<std::string> find_decimal_number(std::string_view phrase);

// The example phrase with its number replaced by `value` written in the
// example's style. Without a number in the example, the plain text of
// `value`; without a `value`, or with one that is not finite, the empty text.
std::string format_like(std::string_view example, const MaybeNumber& example_value,
                        const MaybeNumber& value);

}  // namespace quantivo
