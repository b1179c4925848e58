#pragma once

// Relating a percent phrase to the levels it leads from or to: a fixed
// sequence of structural rules over the repaired tree, nearest level
// candidate first. The first rule that fires builds the `with_level` record and
// names itself in its `rule`.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "parse/document.h"
#include "patterns/structures.h"

namespace quantivo {

using PercentPair = std::pair<Token, Token>;  // percent token, change token

// The `with_level` record for a percent token and its change token, or nothing.
// `percent_candidates` are all pairs of the Sentence (only their number
// counts), `numeric_candidates` the level candidates after filter_doubles.
std::optional<Expression> check_percent_token(Token percent, Token change,
                                              const std::vector<PercentPair>& percent_candidates,
                                              const std::vector<Token>& numeric_candidates,
                                              bool allow_double_percent);

// The candidates without parenthetical restatements of a value already given
// (*0,5 Prozent (5 von 1.000)*), in their order.
std::vector<Token> filter_doubles(const std::vector<Token>& numeric_tokens);

}  // namespace quantivo
