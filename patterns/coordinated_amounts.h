#pragma once

// Percent phrases joined to one with a change, each with its own percent
// word: *Die Zuwachsraten beliefen sich auf 5 Prozent bzw. 7 Prozent*. The
// parser hangs the second under the conjunction under the first, where the
// change search does not reach; it shares the first one's change.

#include <vector>

#include "parse/document.h"
#include "patterns/level_matching.h"

namespace quantivo {

// Pairs each of the `unpaired` percent Tokens that is the conjunct ("cj") of
// *und*, *oder*, *sowie*, *bzw.* or *beziehungsweise* under a percent Token
// in `pairs` with that one's change. `pairs` stays in text order.
void add_coordinated_amounts(std::vector<PercentPair>& pairs, const std::vector<Token>& unpaired);

}  // namespace quantivo
