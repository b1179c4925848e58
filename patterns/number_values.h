#pragma once

// Numeric values of words and of the noun phrases they head: digits in German
// and English notation, spelled numerals, number nouns ("Millionen"), percent
// words, "Punkt" quantities, common fractions, a leading minus and
// denominators (*27 von 1.000*). Also the number-word tables that percent
// recognition and number formatting read. Values keep their kind: integers
// and reals stay distinct all the way to the answer.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "parse/document.h"
#include "patterns/number.h"
#include "patterns/word_table.h"

namespace quantivo {

// Number nouns and their factors ("Mio" ... "Billionen"), in table order.
const WordTable<std::int64_t>& compound_numbers();
// Spelled numerals and their values (68 entries, in table order).
const WordTable<Number>& numeral_values();
// The numeral for a value, compared numerically (3.0 finds "drei").
std::optional<std::string> numeral_for(double value);
// "Drittel", "Viertel", "Fünftel", "Zehntel" with their values.
const WordTable<double>& common_fractions();

bool is_currency(Token token);         // "EUR", "USD"
bool is_compound_number(Token token);  // a key of compound_numbers
// A cardinal, a number noun, or an article starting with "ein".
bool is_number(Token token);
// The first of the Tokens at the Document positions `indices` (in the given
// order) that is a number noun; the Tokens come from the Sentence's Document.
MaybeToken compound_number_token(const std::vector<int>& indices, const Sentence& sentence);

// "−" (U+2212), or a hyphen-minus glued to the Token after it: a hyphen-minus
// standing alone is a dash.
bool is_minus_sign(Token token);

// The value of one token text; unreadable text gives the integer 1.
Number parse_number(std::string_view text);
// The value of the number in a denominator phrase (*von 1.000*) under the
// Token; may be absent or 0.
MaybeNumber find_denominator(Token token);
// The value of the Token and the phrase it heads; absent for an absent Token
// or a phrase without a value.
MaybeNumber numeric_value(const MaybeToken& token);
// About the same value (within 1 %); false when either value is absent.
bool same_numeric_value(Token a, Token b);
// Same written shape: digit runs, capital runs and small-letter runs each
// count as one character (*3,2* and *17,8*).
bool same_shape(Token a, Token b);

}  // namespace quantivo
