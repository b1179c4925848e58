#pragma once

// Case and character classes of single words, for the tagger's features and
// the lemmatiser, over the Unicode helpers of base/unicode.h.

#include <string>
#include <string_view>

#include "base/unicode.h"

namespace german {

using quantivo::code_points;
using quantivo::to_utf8;

std::string lower_case(std::string_view word);
// The word with its first letter upper-cased and the rest lower-cased
// ("EURO" -> "Euro", "die" -> "Die").
std::string title_case(std::string_view word);
// The word with only its first letter lower-cased ("Die" -> "die") or
// upper-cased ("kreation" -> "Kreation").
std::string lower_first(std::string_view word);
std::string upper_first(std::string_view word);

bool starts_upper(std::string_view word);
// True when the word has a letter and no lower-case letter.
bool all_upper(std::string_view word);
// True for digits with optional separators and sign: "3", "3,2", "1.000", "-5".
bool is_number(std::string_view word);
// True when no character is a letter or digit ("," "(" "--" "…").
bool is_punctuation(std::string_view word);

// Shape: upper-case letters as "X", lower-case as "x", digits as "d", other
// characters kept; runs of one class shortened to one ("Kurs-Plus" -> "Xx-Xx").
std::string word_shape(std::string_view word);

}  // namespace german
