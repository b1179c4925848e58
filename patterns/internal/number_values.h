#pragma once

// Number tables and tests behind patterns/number_values.h, for its own tests;
// callers outside patterns/ use that header.

#include <string>
#include <utility>
#include <vector>

#include "parse/document.h"

namespace quantivo {

// Value -> the last numeral of `numeral_values` with that value, in the order
// the values first appear there.
const std::vector<std::pair<double, std::string>>& numerals();

// Whether a "Punkt" noun counts something (*drei Punkte*, *ein Punkt*).
bool is_numeric_punkt(Token token);

}  // namespace quantivo
