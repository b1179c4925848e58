#pragma once

// Amounts that share one percent word: *um 35 beziehungsweise 22 Prozent*,
// *um 5, 4 oder 3 Prozent*, *stieg in Wien um 2,4, in Graz um 1,9 und in Linz
// um 1,1 Prozent*. The percent word carries only the last amount; the others
// are bare numbers, and each is a change of its own.

#include <vector>

#include "parse/document.h"
#include "patterns/structures.h"
#include "patterns/word_lists.h"

namespace quantivo {

// The bare numbers whose unit is `percent`'s, in text order (never a count): those listed
// right before its own number, and those after an *um* of their own that
// stand in a coordination whose next percent word is `percent` (itself after
// *um*). None when the list is a range (*zwischen 3, 4 und 5 Prozent*).
std::vector<Token> shared_amounts(Token percent);

// *um 84.000 bzw. 0,6 Prozentpunkte*: a count (a number of a thousand or
// more) listed right before the percent word's own number. It gives the same
// change in another unit, so it is no amount of the percent word; the percent
// word's own record keeps only its own number.
bool lists_count_before(Token percent);

// The record of one shared amount: `percent`'s change and direction, no
// levels, the amount and the percent word as its percent phrase.
Expression shared_amount_record(Token amount, Token percent, Token change, const WordLists& words);

// Narrows the percent phrase of `percent`'s own record to the number right
// before the percent word: the tree may hang the whole list under it, and its
// value would then be the list's first number.
void keep_own_amount(Expression& record, Token percent);

// *+0,6 Prozent nach +0,2 im Vorquartal*: the amount of the period before,
// right after "nach", shares the percent word. Absent when that amount has a
// unit of its own, is a year or is no number.
MaybeToken amount_after_nach(Token percent);

// The record of that amount: its own sign gives the direction, else
// `change`'s; no levels.
Expression earlier_period_record(Token amount, Token percent, Token change, const WordLists& words);

}  // namespace quantivo
