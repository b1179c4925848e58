#pragma once

// How patterns/expression_construction.h finds a level's phrase, for its own
// tests; callers outside patterns/ use that header.

#include <vector>

#include "parse/document.h"

namespace quantivo {

// Ascending Document indices of the level phrase around a level token:
// modifiers, a following noun, adjacent appositions and one fraction phrase.
// Empty without a token.
std::vector<int> level_nodes(const MaybeToken& level_node);

}  // namespace quantivo
