#pragma once

// Which Tokens carry a percent amount (percent tokens: "%", "Prozent",
// "Prozentpunkte", "Punkte", "prozentig" adjectives, *drei von hundert*) and
// which may be a start or goal level (level candidates). Ranges, fraction
// phrases, years and time expressions are recognised because they exclude
// Tokens from both roles.

#include "parse/document.h"

namespace quantivo {

// A fraction phrase: numerator, preposition ("von", "v.", "pro", "aus") and
// denominator word; all three absent when there is none.
struct Fraction {
  MaybeToken numerator;
  MaybeToken preposition;
  MaybeToken denominator;
};

bool find_percent(Token token);

// The percent phrase states a level: *mit* or *bei* right before its number,
// perhaps with a hedge between (*bei Jüngeren mit rund 22 Prozent höher als
// bei Älteren*, *der Anteil mit 17,4 Prozent unter jungen Frauen*).
// A comparative or *über* / *unter* after it then compares two levels.
bool follows_level_preposition(Token percent);
// The fraction phrase that starts at the Token (*27 von 1.000*, *5 v. H.*).
Fraction detect_fraction(Token token);
// Whether the candidate is the denominator of the percent token's own
// fraction phrase.
bool is_fraction(Token candidate, Token percent);
// A year (1800 < value <= 2050) or a range of years.
bool is_year(Token token);
// Whether the Token's phrase is a time expression (*seit fünf Jahren*, *in 2015*).
bool is_temporal(Token token);
// Whether the Token may fill a start or goal level.
bool is_quantity(const MaybeToken& token);

}  // namespace quantivo
