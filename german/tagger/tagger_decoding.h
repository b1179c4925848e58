#pragma once

// Greedy tagging over a table of word features, with any model: the uncached
// path of Tagger and its training share it.

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "german/lemmatizer/lexicon.h"
#include "german/model/perceptron.h"
#include "german/tagger/tagger_features.h"

namespace german {

inline int best_of(std::span<const float> scores) {
  return static_cast<int>(std::max_element(scores.begin(), scores.end()) - scores.begin());
}

// Word features of every distinct form, computed once for all epochs.
class FeatureTable {
 public:
  FeatureTable(const Lexicon& lexicon) : lexicon_(lexicon) {
    entries_.push_back(tagger_padding_features(-1, lexicon));
    entries_.push_back(tagger_padding_features(1, lexicon));
  }
  std::uint32_t of(const std::string& word) {
    auto [at, added] = index_.try_emplace(word, static_cast<std::uint32_t>(entries_.size()));
    if (added) entries_.push_back(tagger_word_features(word, lexicon_));
    return at->second;
  }
  const TaggerWordFeatures& operator[](std::uint32_t i) const { return entries_[i]; }

 private:
  const Lexicon& lexicon_;
  std::unordered_map<std::string, std::uint32_t> index_;
  std::vector<TaggerWordFeatures> entries_;
};

// All feature keys of position i given the tags chosen before it.
inline void position_features(const FeatureTable& table, const std::vector<std::uint32_t>& words,
                              std::size_t i, const TaggerHistory& history,
                              std::vector<std::uint64_t>& out) {
  out.clear();
  auto n = static_cast<std::ptrdiff_t>(words.size());
  for (int offset = -kTaggerWindow; offset <= kTaggerWindow; ++offset) {
    std::ptrdiff_t j = static_cast<std::ptrdiff_t>(i) + offset;
    std::uint32_t entry = j < 0 ? 0 : j >= n ? 1 : words[static_cast<std::size_t>(j)];
    const auto& keys = table[entry].keys[offset + kTaggerWindow];
    out.insert(out.end(), keys.begin(), keys.end());
  }
  const TaggerAtoms* previous = i > 0 ? &table[words[i - 1]].atoms : nullptr;
  const TaggerAtoms* next = i + 1 < words.size() ? &table[words[i + 1]].atoms : nullptr;
  tagger_history_features(history, previous, table[words[i]].atoms, next, out);
}

// Greedy decoding with any model (a Perceptron or a WeightTable); training and
// the uncached path use it.
template <typename Model>
std::vector<int> decode(const Model& model, const TaggerHistoryTracker& tracker,
                        const FeatureTable& table, const std::vector<std::uint32_t>& words) {
  std::vector<int> tags(words.size());
  std::vector<std::uint64_t> keys;
  std::vector<float> scores(model.classes());
  TaggerHistory history;
  for (std::size_t i = 0; i < words.size(); ++i) {
    position_features(table, words, i, history, keys);
    model.score(keys, scores);
    tags[i] = best_of(scores);
    tracker.advance(history, tags[i], table[words[i]].atoms);
  }
  return tags;
}

}  // namespace german
