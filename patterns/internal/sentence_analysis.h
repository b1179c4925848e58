#pragma once

// A search of patterns/sentence_analysis.h, for its own tests; callers
// outside patterns/ use that header.

#include <vector>

#include "parse/document.h"

namespace quantivo {

// The first child of the tokens, in order, whose lower-cased text is "je" or "jeweils".
MaybeToken find_jeweils(const std::vector<Token>& tokens);

}  // namespace quantivo
