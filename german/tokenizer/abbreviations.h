#pragma once

// German abbreviations that keep their full stop ("Mio.", "Dr.", "ca."). The
// tokeniser makes such a word and its stop one token; the sentence splitter
// never ends a sentence after one.

#include <string_view>

namespace german {

// True for a listed abbreviation, given without its final stop. The list is
// case-sensitive ("Mio", "mio" and "Mrd" are listed, "CA" is not).
bool is_abbreviation(std::string_view word);

// Words that abbreviate only when a number follows ("Art. 5", "Nr. 3").
bool is_abbreviation_before_number(std::string_view word);

// Abbreviations that often close an enumeration and so may end a sentence
// ("usw.", "etc.").
bool may_end_sentence(std::string_view word);

}  // namespace german
