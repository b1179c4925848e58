#pragma once

// How patterns/number_formatting.h reads and writes numbers in texts, for its
// own tests; callers outside patterns/ use that header.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "patterns/number.h"

namespace quantivo {

// The plain text of a value where no example gives its form: integers in
// digits, reals in their shortest round-trip form with "." (*2.0*, *1e-05*).
std::string plain_text(const Number& value);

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

}  // namespace quantivo
