#pragma once

// Building a record: which words make up each part of a statement of change,
// its polarity and values, and then the derived fields in a fixed order
// (measure, level texts, title, captions, changes text).

#include <optional>
#include <string>
#include <vector>

#include "parse/document.h"
#include "patterns/structures.h"

namespace quantivo {

// A complete record for a percent token, its change token and the chosen
// level tokens (nothing for a `without_level` record). Level tokens are level
// candidates, so their values are present and non-zero.
Expression hit(StatementCase statement_case, const std::string& rule, Token percent_node,
               Token change_node, const MaybeToken& goal_node,
               const MaybeToken& start_node = std::nullopt);

}  // namespace quantivo
