#pragma once

// Signs before a percent amount that the parser took for a conjunction or a
// verb: in *(+0,9 Prozent)* it may tag "+" KON and hang the number under it
// as a conjunct, so that the percent word has no number; in *(− 12 %)* it may
// tag "−" as a verb that governs the percent word.

#include "parse/document.h"

namespace quantivo {

// Tree repair: a number that is the conjunct of a "+", "−" or "-" right
// before it, with a percent word right after it, becomes a plain number
// ("nk") beside the sign, so that it can join its percent word. Changes
// nothing for any other Token.
void detach_number_from_sign(MutableToken number);

// Tree repair: a sign right before a number and its percent word that heads
// the percent word gives it its place and hangs beside it ("mo"); a sign
// tagged as a verb becomes an adverb. Changes nothing for any other Token.
void attach_sign_to_amount(MutableToken sign);

}  // namespace quantivo
