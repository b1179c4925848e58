#pragma once

// Changes a sentence gives by two levels of one quantity and no amount: *Die
// Partei fiel von 31,4 auf 26 Prozent*, *Die Zahl der Plätze soll von 12.000
// auf 9.000 gesenkt werden*. Their records have the rule "two-levels", an
// empty percent Span and the amount computed from the levels: the difference
// in points between two percent levels (the record is `absolute`), else the
// change relative to the start level.

#include <optional>
#include <vector>

#include "parse/document.h"
#include "patterns/structures.h"

namespace quantivo {

// One level as written: its number and the words after it that make its unit
// (*3,2 Millionen Euro*, *26 Prozent*, *5.120 Fällen*, or the bare *31,4*).
struct WrittenLevel {
  Token number;
  std::vector<int> words;  // ascending Document positions: number, number word, unit noun
  MaybeToken unit;         // the unit noun, absent for a bare number
  double value;            // the number times its number word, before a percent word's 1/100
};

// Start and goal of *von X auf Y* after the preposition `von`, with the word
// that says what changed. The two levels must be one quantity: units that
// differ, a bare pair of years, a range (*bis*, *zwischen*) or a replaced
// level (*statt*) give none. Goals listed with *bzw.* give a pair each (*von
// 30 auf 27 bzw. 25 Euro*); of goals offered with *oder* the first counts. A
// bare level takes the unit of the other (*von 31,4 auf 26 Prozent*).
struct LevelPair {
  Token change;
  Token von;
  WrittenLevel start;
  WrittenLevel goal;
};
std::vector<LevelPair> find_level_pairs(Token von);

// The record of a level pair; nothing when the levels are equal, when the
// start is 0 (no relative change), or when the change word's own direction
// contradicts the levels' order (a sign the levels were misread).
std::optional<Expression> two_level_record(const LevelPair& pair);

// The two-level records of a Sentence, leaving out pairs whose change word or
// levels a record in `found` already uses: a change with a stated amount
// keeps its levels in that record (*stieg um 2 Punkte von 5 auf 7 Prozent*).
std::vector<Expression> two_level_records(const Sentence& sentence,
                                          const std::vector<Expression>& found);

}  // namespace quantivo
