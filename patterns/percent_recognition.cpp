#include "patterns/percent_recognition.h"

#include <stdexcept>

// Definitions follow; the interface is fixed.
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace quantivo {

bool find_percent(Token token) { throw std::logic_error("not yet"); }

bool is_range_expression(Token token) { throw std::logic_error("not yet"); }

Fraction detect_fraction(Token token) { throw std::logic_error("not yet"); }

bool is_fraction(Token candidate, Token percent) { throw std::logic_error("not yet"); }

bool is_year(Token token) { throw std::logic_error("not yet"); }

bool is_temporal(Token token) { throw std::logic_error("not yet"); }

bool is_quantity(const MaybeToken& token) { throw std::logic_error("not yet"); }

}  // namespace quantivo
