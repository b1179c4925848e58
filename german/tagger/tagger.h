#pragma once

// The STTS tagger: greedy left-to-right decoding with an averaged perceptron
// over word, affix, shape, dictionary-class and tag-history features (see
// tagger_features.h).
//
// Training (quantivo-train):
//   auto lexicon = std::make_shared<const Lexicon>(Lexicon::load(dir / "lexicon.bin"));
//   TaggerOptions options;  options.progress = ...;   // prints epochs and dev accuracy
//   Tagger tagger = Tagger::train(corpus.train, corpus.dev, lexicon, options);
//   tagger.save(dir / "tagger.bin");
// Run time (Analyzer):
//   Tagger tagger = Tagger::load(dir / "tagger.bin", lexicon);
//   std::vector<std::string> tags = tagger.tag(words);
//
// A loaded Tagger is read-only: any number of threads may call tag() at once;
// each keeps its own cache of per-word scores.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "german/lemmatizer/lexicon.h"
#include "german/model/perceptron.h"
#include "german/model/thread_cache.h"
#include "german/model/weight_table.h"
#include "german/parser/treebank_sentence.h"
#include "german/tagger/tagger_features.h"

namespace german {

struct TaggerOptions {
  int epochs = 20;
  std::uint64_t seed = 1;  // order of the training sentences in each epoch
  // Averaged weights smaller than this are dropped (keeps the model small).
  float prune_below = 0.1f;
  bool linear_codes = false;  // weights on an even grid of codes (else k-means centres)
  int weight_bits = 16;       // 16: 16-bit steps of each weight; 8: codes of the weights
  // After each epoch: its number, accuracy during the pass over the training
  // sentences and accuracy of the averaged model on the dev sentences.
  std::function<void(int epoch, double train_accuracy, double dev_accuracy)> progress;
};

class Tagger {
 public:
  // Trains on `train`, measures every epoch on `dev` and keeps the best epoch.
  static Tagger train(const std::vector<TreebankSentence>& train,
                      const std::vector<TreebankSentence>& dev,
                      std::shared_ptr<const Lexicon> lexicon, const TaggerOptions& options);

  void save(const std::filesystem::path& path) const;
  // Throws std::runtime_error naming the file when it is missing or damaged.
  static Tagger load(const std::filesystem::path& path, std::shared_ptr<const Lexicon> lexicon);

  // One STTS tag per word.
  std::vector<std::string> tag(const std::vector<std::string>& words) const;
  // The same without the score cache (slow; for checks).
  std::vector<std::string> tag_without_cache(const std::vector<std::string>& words) const;

  const std::vector<std::string>& tag_names() const { return tag_names_; }
  // The epoch that train() kept (0 for a loaded model).
  int best_epoch() const { return best_epoch_; }

 private:
  Tagger(std::vector<std::string> tag_names, WeightTable model,
         std::shared_ptr<const Lexicon> lexicon);
  struct ScoreCache;
  // Index of a word's cached scores, computed on a miss.
  std::uint32_t cached(ScoreCache& cache, const std::string& word) const;
  std::uint32_t add_to_cache(ScoreCache& cache, const TaggerWordFeatures& features) const;
  void reset_cache(ScoreCache& cache) const;

  std::vector<std::string> tag_names_;
  WeightTable model_;
  std::shared_ptr<const Lexicon> lexicon_;
  TaggerHistoryTracker tracker_;
  int best_epoch_ = 0;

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
