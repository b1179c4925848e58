#include "patterns/number_formatting.h"

#include <stdexcept>

// Definitions follow; the interface is fixed.
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace quantivo {

std::string plain_text(const Number& value) { throw std::logic_error("not yet"); }

std::optional<std::string> find_decimal_number(std::string_view phrase) {
  throw std::logic_error("not yet");
}

std::optional<std::string> find_spelled_number(std::string_view phrase) {
  throw std::logic_error("not yet");
}

std::optional<std::int64_t> find_compound_number(std::string_view phrase) {
  throw std::logic_error("not yet");
}

std::string spell_number(const Number& value) { throw std::logic_error("not yet"); }

std::string format_number(double value, std::string_view thousands, std::string_view decimal,
                          int precision) {
  throw std::logic_error("not yet");
}

std::string format_decimal_like(std::string_view template_string, double template_value,
                                double new_value) {
  throw std::logic_error("not yet");
}

std::string format_like(std::string_view example, const MaybeNumber& example_value,
                        const MaybeNumber& value) {
  throw std::logic_error("not yet");
}

}  // namespace quantivo
