#pragma once

// Trains the STTS tagger (german/tagger/tagger.h) on treebank sentences:
//   auto lexicon = std::make_shared<const Lexicon>(Lexicon::load(dir / "lexicon.bin"));
//   TaggerOptions options;  options.progress = ...;   // prints epochs and dev accuracy
//   TrainedTagger trained = train_tagger(corpus.train, corpus.dev, lexicon, options);
//   trained.tagger.save(dir / "tagger.bin");

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "german/lemmatizer/lexicon.h"
#include "german/parser/treebank_sentence.h"
#include "german/tagger/tagger.h"

namespace german {

struct TaggerOptions {
  int epochs = 20;
  std::uint64_t seed = 1;  // order of the training sentences in each epoch
  // Averaged weights smaller than this are dropped (keeps the model small).
  float prune_below = 0.1f;
  bool linear_codes = false;  // weights on an even grid of codes (else k-means centres)
  int weight_bits = 16;       // 16: 16-bit steps of each weight; 8: codes of the weights
  int check_bits = 8;         // bits of a feature's check (8: passed by 1 in 255 unknown keys)
  // After each epoch: its number, accuracy during the pass over the training
  // sentences and accuracy of the averaged model on the dev sentences.
  std::function<void(int epoch, double train_accuracy, double dev_accuracy)> progress;
};

struct TrainedTagger {
  Tagger tagger;
  int best_epoch = 0;  // the epoch whose weights the tagger has (from 1; 0 without epochs)
};

// Trains on `train`, measures every epoch on `dev` and keeps the best epoch.
// Throws std::invalid_argument without a lexicon or a training sentence.
TrainedTagger train_tagger(const std::vector<TreebankSentence>& train,
                           const std::vector<TreebankSentence>& dev,
                           std::shared_ptr<const Lexicon> lexicon, const TaggerOptions& options);

}  // namespace german
