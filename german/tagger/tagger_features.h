#pragma once

// Features of the STTS tagger. A word's features depend only on the word and
// on where it stands relative to the tagged word (offset -2 … +2); the few
// that read the tags already chosen to the left are history features. The
// split lets the tagger cache a word's scores once per word form.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "german/lemmatizer/lexicon.h"

namespace german {

constexpr int kTaggerWindow = 2;  // words read on either side
constexpr int kTaggerOffsets = 2 * kTaggerWindow + 1;

// The atoms of a word that history features combine with tags.
struct TaggerAtoms {
  std::uint64_t lower = 0;    // the lower-cased word
  std::uint64_t suffix = 0;   // its last three characters
  std::uint64_t classes = 0;  // dictionary classes, from whichever spelling was found
  bool upper = false;         // starts with an upper-case letter
};

struct TaggerWordFeatures {
  TaggerAtoms atoms;
  // keys[offset + kTaggerWindow]: the features of the word at that offset.
  std::array<std::vector<std::uint64_t>, kTaggerOffsets> keys;
};

TaggerWordFeatures tagger_word_features(std::string_view word, const Lexicon& lexicon);

// The stand-in for positions before the first word (side < 0) or after the last.
TaggerWordFeatures tagger_padding_features(int side, const Lexicon& lexicon);

// What decoding has decided to the left of the tagged word.
struct TaggerHistory {
  int tag1 = -1, tag2 = -1;       // tags of the two words before (-1 before the sentence)
  int clause_tag = -1;            // latest tag that opens or shapes a clause
  std::uint64_t finite_verb = 0;  // lower-cased key of the latest finite verb
};

// Keeps a TaggerHistory up to date as tags are chosen.
class TaggerHistoryTracker {
 public:
  explicit TaggerHistoryTracker(const std::vector<std::string>& tag_names);
  void start(TaggerHistory& history) const { history = {}; }
  void advance(TaggerHistory& history, int tag, const TaggerAtoms& word) const;

 private:
  std::vector<bool> clause_, finite_;
};

// Features of the tagged word from the history and the atoms of the words at
// i-1, i and i+1 (nullptr beyond the sentence): the three groups below.
void tagger_history_features(const TaggerHistory& history, const TaggerAtoms* previous,
                             const TaggerAtoms& current, const TaggerAtoms* next,
                             std::vector<std::uint64_t>& out);
// The groups separately, so that the tagger can tabulate the first two: the
// previous two tags alone; the previous tag with the case of the word; the
// rest.
void tagger_tag_pair_features(int tag1, int tag2, std::vector<std::uint64_t>& out);
void tagger_tag_case_features(int tag1, bool upper, std::vector<std::uint64_t>& out);
void tagger_word_history_features(const TaggerHistory& history, const TaggerAtoms* previous,
                                  const TaggerAtoms& current, const TaggerAtoms* next,
                                  std::vector<std::uint64_t>& out);

}  // namespace german
