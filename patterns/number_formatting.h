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

// The plain text of a value where no example gives its form: integers in
// digits, reals in their shortest round-trip form with "." (*2.0*, *1e-05*).
std::string plain_text(const Number& value);

// The first number written in digits, with a sign directly before it.
std::optional<std::string> find_decimal_number(std::string_view phrase);
// The longest spelled numeral occurring anywhere in the phrase.
std::optional<std::string> find_spelled_number(std::string_view phrase);
// The factor of the first number noun (in table order) found in the phrase.
std::optional<std::int64_t> find_compound_number(std::string_view phrase);
// The numeral for the value, else its plain text.
std::string spell_number(const Number& value);

// Fixed-point text with `precision` decimals, correctly rounded (ties to
// even), digits before the point grouped in threes by `thousands`.
std::string format_number(double value, std::string_view thousands, std::string_view decimal,
                          int precision);
// `new_value` written with the separators and decimals of the number text
// `template_string`, which denotes `template_value`.
std::string format_decimal_like(std::string_view template_string, double template_value,
                                double new_value);
// The example phrase with its number replaced by `value` written in the
// example's style. Without a number in the example, the plain text of
// `value`; without a `value`, or with one that is not finite, the empty text.
std::string format_like(std::string_view example, const MaybeNumber& example_value,
                        const MaybeNumber& value);

}  // namespace quantivo
