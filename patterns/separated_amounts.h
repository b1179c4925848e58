#pragma once

// Amounts that a phrase keeps apart from their change word, where the parser
// hangs the *von* phrase of the amount elsewhere:
// - a comparison between the change noun and its amount: *eine Steigerung
//   gegenüber dem Vorjahr von 12 Prozent*, *ein Rückgang im Vergleich zum
//   Vorjahr von 3 Prozent*;
// - the amount named as a height: *ein Wachstum in Höhe von 3 Prozent*;
// - the amount as the rate of a change verb: *Die Wirtschaft wuchs mit einer
//   Rate von 3 Prozent*, *mit einer Jahresrate von 2 Prozent*.

#include <vector>

#include "parse/document.h"
#include "patterns/level_matching.h"

namespace quantivo {

// Pairs each of the `unpaired` percent Tokens of these two shapes with its
// change word: the change noun right before the comparison (*gegenüber*, *im
// Vergleich zu*, up to five words) or right before *in Höhe*, or the change
// verb over *mit* and the rate noun. `pairs` stays in text order.
void add_separated_amounts(std::vector<PercentPair>& pairs, const std::vector<Token>& unpaired);

}  // namespace quantivo
