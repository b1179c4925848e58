#pragma once

// Amounts written with a common fraction, as economic reports give rates:
// *um 2 3/4 Prozent*, *ein Wachstum von 1 1/2 Prozent*, *3/4 Prozentpunkte*.
// A fraction is a token of digits, a slash and digits whose numerator is below
// its denominator (*3/4*), or a fraction sign (*½*, *¾*); *2019/20* and *24/7*
// are none. A whole number right
// before it, split by a blank, is the whole part of one mixed number.

#include <optional>
#include <string_view>

#include "parse/document.h"

namespace quantivo {

// The value of a fraction text (*3/4* is 0.75, *½* 0.5; glued to its whole
// part, *4½* is 4.5), absent for any other text.
std::optional<double> fraction_value(std::string_view text);

// Tree repair: the whole part before a fraction (*2* in *2 3/4 Prozent*)
// hangs under the fraction, wherever the parser put it, so that the amount is
// one phrase. Changes nothing for any other Token.
void attach_whole_part(MutableToken fraction);

// Tree repair for *3,1 v. H.* ("vom Hundert") and *27 von 1.000*: a
// numerator that the parser hung below its preposition or denominator takes
// the place of the highest of the three, so that the phrase can be built
// under it; the preposition is tagged as one. Changes nothing for any other
// Token.
void raise_fraction_numerator(MutableToken numerator);

// The whole part that hangs under a fraction Token, if any.
std::optional<Token> whole_part(Token fraction);

// The value of a mixed number for its fraction Token (*2 3/4* is 2.75, once
// the whole part hangs under it); absent when the Token is no fraction.
std::optional<double> mixed_number_value(Token fraction);

}  // namespace quantivo
