#pragma once

// Growth rates stated for one thing and one time: *Die Zuwachsrate der
// Exporte betrug 4,1 Prozent*, *Die reale Wachstumsrate lag bei 2,5 Prozent*.
// A rate is a level as a rule (*die Inflationsrate betrug 2 Prozent*,
// *Länder mit Wachstumsraten von 2 Prozent*); a rate of growth that a verb of
// being states for its subject says how much that thing grew, as *Das Wachstum
// betrug 4,1 Prozent* does.

#include <optional>

#include "parse/document.h"

namespace quantivo {

// The direction of a growth rate (*Wachstumsrate*, *Zuwachsrate*,
// *Steigerungsrate*: a rate whose first part is an increase noun) that is the
// subject of a verb of being (*betragen*, *liegen bei*, *sich belaufen auf*,
// *ausmachen*, *sein*): +1; absent for any other Token.
std::optional<int> stated_growth_rate(Token noun);

}  // namespace quantivo
