#pragma once

// A range test of patterns/percent_recognition.h, for its own tests; callers
// outside patterns/ use that header.

#include "parse/document.h"

namespace quantivo {

// Whether a number (the number child of a percent word) is part of a range.
bool is_range_expression(Token token);

}  // namespace quantivo
