#pragma once

// The rate of the period before, given with *nach* beside this period's
// change: *Die Wirtschaft wuchs nach 9 Prozent im Vorjahr heuer um 4,5
// Prozent*, *Der Umsatz stieg um 3 Prozent, nach 2 Prozent im Vorjahr*; or in
// parentheses after it, behind the period's name: *stieg um 5,4 Prozent
// (Vorjahr: 3,2 Prozent)*, *(2022: 3,2 Prozent)*. The earlier amount has no
// change word of its own; it is a change of the same kind, told in passing,
// and shares the change of the clause.

#include <vector>

#include "parse/document.h"
#include "patterns/level_matching.h"

namespace quantivo {

// Pairs each of the `unpaired` percent Tokens that is the amount of a *nach*
// phrase with the change of the nearest percent phrase of its sentence, when
// that one is in `pairs`, is an amount (not a level after *auf*, *bei* or a
// verb's *von*), counts in the same unit (percent or points), and no other
// clause stands between the two (a finite verb other than the change; an
// auxiliary or modal only with a comma). So is each that stands in
// parentheses right after a percent phrase in `pairs`, behind the name of a
// period before (*Vorjahr*, *Vormonat*, *Vorquartal*, a year, *zuvor*) and
// perhaps a colon. `pairs` stays in text order.
void add_earlier_rates(std::vector<PercentPair>& pairs, const std::vector<Token>& unpaired);

}  // namespace quantivo
