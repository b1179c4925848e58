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
#include "patterns/word_lists.h"

namespace quantivo {

// The two-level records of a Sentence, leaving out pairs whose change word or
// levels a record in `found` already uses: a change with a stated amount
// keeps its levels in that record (*stieg um 2 Punkte von 5 auf 7 Prozent*).
// `words` are the rules' word lists.
std::vector<Expression> two_level_records(const Sentence& sentence,
                                          const std::vector<Expression>& found,
                                          const WordLists& words);

}  // namespace quantivo
