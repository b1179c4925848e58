#pragma once

// Signs before a percent amount that the parser took for a conjunction:
// in *(+0,6 Prozent)* it may tag "+" KON and hang the number under it as a
// conjunct, so that the percent word has no number.

#include "parse/document.h"

namespace quantivo {

// Tree repair: a number that is the conjunct of a "+", "−" or "-" right
// before it, with a percent word right after it, becomes a plain number
// ("nk") beside the sign, so that it can join its percent word. Changes
// nothing for any other Token.
void detach_number_from_sign(MutableToken number);

}  // namespace quantivo
