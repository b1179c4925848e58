#pragma once

// The tests a change search of patterns/change_expression.h makes, for its
// own tests; callers outside patterns/ use that header.

#include "parse/document.h"

namespace quantivo {

// Whether `preposition` can introduce the amount of a change under `candidate`
// ("um" always; "von" under a change noun). The candidate need not be the
// preposition's actual head.
bool is_change_preposition(Token preposition, Token candidate);

// A genitive attribute that is not semantically empty (*ihrer Einnahmen*, not
// *des Betrags*): the percent phrase then names a share, not a change.
bool find_heavy_genitive(Token token);

// The noun of *im Plus* / *im Minus* right after the percent token, or absent.
MaybeToken find_im_plus(Token percent);

}  // namespace quantivo
