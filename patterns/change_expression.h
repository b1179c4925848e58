#pragma once

// Pairs a percent token with the word that says something changed by that
// amount: a change verb or noun, a comparative, a sign, *im Plus*, or "über" /
// "unter" after the percent phrase.

#include "parse/document.h"

namespace quantivo {

// The change token of a percent token, or absent when the percent phrase states
// no change.
MaybeToken find_change_expression(Token percent);

// The change of another percent phrase that `percent` shares when the verb is
// left out. `percent` is *um* or *mit* and a number (or, after the other
// phrase, a comma and an adjunct whose preposition the other phrase's clause
// has too: *für 2016 ein Plus von 2 Prozent, für 2017 3 Prozent*), and no
// finite verb stands between the two phrases. An earlier phrase's change is shared when no finite
// verb follows `percent` in its clause either (*Der Umsatz stieg um 5 Prozent,
// der Gewinn um 3 Prozent*; *mit einem Wachstum von 1,1 Prozent, der Fiskalrat
// mit 1,3 Prozent*); a later phrase's when a conjunction joins the two (*um 0,7
// Prozent und im Jahresvergleich um 2,0 Prozent gewachsen*), or a comma does
// and the later change ends the clause (*sollen um 7 Prozent, die Einnahmen um
// 1,5 Prozent steigen*).
MaybeToken gapped_change(Token percent, Token other_percent, Token other_change);

// The change whose rate a bare amount in parentheses after a place, group or
// time gives (*Die Preise stiegen am stärksten in Tirol (2,1 Prozent) und
// Kärnten (1,8 Prozent)*): the change verb of its clause before it, or else the
// change of the sentence's first percent phrase `earlier_percent` when it has
// the same unit and no finite verb stands between the two or after the amount
// in its clause (*stieg um 5 Prozent, in Wien (7 Prozent)*).
MaybeToken aside_rate_change(Token percent, MaybeToken earlier_percent, MaybeToken earlier_change);

// The nearest Token at or above `token` with a polarity, climbing only through
// the labels of noun-phrase and modifier attachment.
MaybeToken change_head(Token token);

}  // namespace quantivo
