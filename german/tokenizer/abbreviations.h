#pragma once

// German abbreviations that keep their full stop ("Mio.", "Dr.", "ca."), in
// one table for every step that reads them: the tokeniser makes such a word
// and its stop one token and the sentence splitter over tokens never ends a
// sentence after one; the text splitter (text/sentence_splitting.h) reads
// the entries marked for its rule. Lookups are exact and case-sensitive.
// The table is constant: any number of threads may read it.

#include <cstdint>
#include <span>
#include <string_view>

namespace german {

// What an entry is listed for (a set of these per entry).
enum AbbreviationUse : std::uint8_t {
  kKeepsStop = 1 << 0,          // an abbreviation wherever it stands (is_abbreviation)
  kBeforeNumber = 1 << 1,       // one only when a number follows ("Art. 5", "Nr. 3")
  kEndsEnumeration = 1 << 2,    // closes an enumeration, so may end a sentence ("usw.")
  kHoldsTextSentence = 1 << 3,  // the text splitter starts no sentence after "<word> ."
};

struct Abbreviation {
  std::string_view word;  // without its final stop
  std::uint8_t uses;      // AbbreviationUse values
};

// Every entry, in table order; each word once.
std::span<const Abbreviation> abbreviation_table();

// True for a word (without its final stop) listed for `use`.
bool is_listed_abbreviation(std::string_view word, AbbreviationUse use);

// The tokeniser's and the segmenter's questions: kKeepsStop ("Mio", "mio" and
// "Mrd" are listed, "CA" is not), kBeforeNumber and kEndsEnumeration.
bool is_abbreviation(std::string_view word);
bool is_abbreviation_before_number(std::string_view word);
bool may_end_sentence(std::string_view word);

}  // namespace german
