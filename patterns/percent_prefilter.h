#pragma once

// A cheap look at a sentence's corrected text before it is parsed: a sentence
// without any of the strings that every percent token needs cannot yield a
// record, so its parse and analysis can be skipped.

#include <string_view>

namespace quantivo {

// False only when no Token of the text, however the parser cuts it, can be a
// percent token (`find_percent`): the text holds no "%", no "rozent" (the
// "Prozent" words, "Drittelprozent", "prozentig" adjectives), no "Punkt" and
// no fraction phrase's denominator after its preposition. Reads the text the
// parser would see, that is after the string corrections.
bool may_hold_percent(std::string_view corrected_text);

// Whether the sentence must be parsed: it may hold a percent token or a
// change given by two levels.
bool may_hold_statement(std::string_view corrected_text);

}  // namespace quantivo
