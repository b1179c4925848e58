#include "patterns/number_values.h"

#include <stdexcept>

// Definitions follow; the interface is fixed.
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace quantivo {

const WordTable<std::int64_t>& compound_numbers() { throw std::logic_error("not yet"); }

const WordTable<Number>& numeral_values() { throw std::logic_error("not yet"); }

const std::vector<std::pair<double, std::string>>& numerals() { throw std::logic_error("not yet"); }

std::optional<std::string> numeral_for(double value) { throw std::logic_error("not yet"); }

const WordTable<double>& common_fractions() { throw std::logic_error("not yet"); }

bool is_currency(Token token) { throw std::logic_error("not yet"); }

bool is_compound_number(Token token) { throw std::logic_error("not yet"); }

bool is_number(Token token) { throw std::logic_error("not yet"); }

MaybeToken compound_number_token(const std::vector<int>& indices, const Sentence& sentence) {
  throw std::logic_error("not yet");
}

Number parse_number(std::string_view text) { throw std::logic_error("not yet"); }

bool is_numeric_punkt(Token token) { throw std::logic_error("not yet"); }

MaybeNumber find_denominator(Token token) { throw std::logic_error("not yet"); }

MaybeNumber numeric_value(const MaybeToken& token) { throw std::logic_error("not yet"); }

bool same_numeric_value(Token a, Token b) { throw std::logic_error("not yet"); }

bool same_shape(Token a, Token b) { throw std::logic_error("not yet"); }

}  // namespace quantivo
