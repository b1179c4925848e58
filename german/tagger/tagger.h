#pragma once

// The STTS tagger: greedy left-to-right decoding with an averaged perceptron
// over word, affix, shape, dictionary-class and tag-history features (see
// tagger_features.h).
//
// Training (german/training/tagger_trainer.h) makes the weights and hands them
// to the constructor; then tagger.save(dir / "tagger.bin").
// Run time (Analyzer):
//   Tagger tagger = Tagger::load(dir / "tagger.bin", lexicon);
//   std::vector<std::string> tags = tagger.tag(words);
//
// A loaded Tagger is read-only: any number of threads may call tag() at once;
// each keeps its own cache of per-word scores.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "german/lemmatizer/lexicon.h"
#include "german/model/thread_cache.h"
#include "german/model/weight_table.h"
#include "german/tagger/tagger_features.h"

namespace german {

class Tagger {
 public:
  // A tagger over trained weights, one class per tag name. Throws
  // std::invalid_argument without a lexicon and std::runtime_error when the
  // weights have another number of classes.
  Tagger(std::vector<std::string> tag_names, WeightTable model,
         std::shared_ptr<const Lexicon> lexicon);

  void save(const std::filesystem::path& path) const;
  // Throws std::runtime_error naming the file when it is missing or damaged.
  static Tagger load(const std::filesystem::path& path, std::shared_ptr<const Lexicon> lexicon);

  // One STTS tag per word.
  std::vector<std::string> tag(const std::vector<std::string>& words) const;
  // The same without the score cache (slow; for checks).
  std::vector<std::string> tag_without_cache(const std::vector<std::string>& words) const;

  const std::vector<std::string>& tag_names() const { return tag_names_; }

 private:
  struct ScoreCache;
  // Index of a word's cached scores, computed on a miss.
  std::uint32_t cached(ScoreCache& cache, const std::string& word) const;
  std::uint32_t add_to_cache(ScoreCache& cache, const TaggerWordFeatures& features) const;
  void reset_cache(ScoreCache& cache) const;

  std::vector<std::string> tag_names_;
  WeightTable model_;
  std::shared_ptr<const Lexicon> lexicon_;
  TaggerHistoryTracker tracker_;

  // Per word form: its history atoms and the scores of its features at every
  // offset (kTaggerOffsets rows of tag_names_.size() floats). Entries 0 and 1
  // are the stand-ins before and after the sentence. One per thread.
  struct ScoreCache {
    std::unordered_map<std::string, std::uint32_t> index;
    std::vector<TaggerAtoms> atoms;
    std::vector<float> scores;
  };
  CacheOwner caches_;
  // Scores of the features that read tags only, for every tag before (-1 as
  // well): pair_scores_ by (tag1 + 1, tag2 + 1), case_scores_ by (tag1 + 1,
  // upper); rows of tag_names_.size() floats.
  std::vector<float> pair_scores_, case_scores_;
};

}  // namespace german
