#pragma once

// Trains the dependency parser (german/parser/dep_parser.h): arc-hybrid moves
// scored by an averaged perceptron, greedy with the dynamic oracle or with a
// beam on whole sentences (global training), the labels and the second look
// at labels by perceptrons of their own; several runs with different sentence
// orders may be averaged into one set of weights.
//   ParserTraining options;  options.lexicon = lexicon;  options.beam = 8;
//   DepParser parser = train_dep_parser(sentences, options);
//   parser.save(dir / "parser.bin");

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "german/lemmatizer/lexicon.h"
#include "german/parser/dep_parser.h"
#include "german/parser/treebank_sentence.h"
#include "german/tagger/tagger.h"

namespace german {

struct ParserTraining {
  int epochs = 10;
  std::uint64_t seed = 1;
  int explore_from = 2;       // greedy: first epoch (from 1) that follows the model's own errors
  double explore_rate = 0.9;  // greedy: share of wrong moves followed from then on
  int min_lift_count = 5;     // rarer lift marks fall back to the plain label
  float prune_below = 1.0f;   // averaged weights below this are dropped
  bool linear_codes = false;  // weights on an even grid of 255 codes (else k-means centres)
  int move_bits = 8;          // 8: codes of the weights; 16: 16-bit steps of each
  int label_bits = 8;         // the same for the labels' and the second look's weights
  // Bits of a feature's check against unknown keys: with 8, one unknown key in
  // 255 passes and adds another feature's weights (measured harmless here).
  int move_check_bits = 8;
  int label_check_bits = 8;  // the labels' and the second look's
  int beam = 1;              // above 1: beam search, trained on whole sentences
  int parse_beam = 0;        // hypotheses kept when parsing; 0: as many as in training
  // Training runs, with seeds seed, seed + 1, …, on threads of their own; the
  // parser's weights are the mean of theirs, which scores every decision as
  // the runs' scores together would.
  int runs = 1;
  // Case, number and person of the words; parsing must use the same dictionary (or none).
  std::shared_ptr<const Lexicon> lexicon;
  // Guesses each word's label and the side of its head before parsing
  // (supertags.h); the training sentences then carry `supertags` from taggers
  // that did not see them. Saved beside the parser as "supertagger.bin".
  std::shared_ptr<const Tagger> supertagger;
  // Called after each epoch with its number and the share of moves predicted right
  // (with a beam: the share of sentences parsed entirely right).
  std::function<void(int epoch, double move_accuracy)> progress;
  // When set, the runs' weights are also written there unjoined and unpacked.
  std::filesystem::path runs_file;
};

// Trains on the sentences' words, tags, lemmas and trees (the tags should be
// a tagger's, not gold, so that training sees what parsing will see).
// Throws std::invalid_argument when no sentence is usable, or when the
// options have a supertagger and a sentence has no supertags.
DepParser train_dep_parser(const std::vector<TreebankSentence>& sentences,
                           const ParserTraining& options);

// The parser from the runs' weights that training wrote to `runs_file`,
// packed by `options` (prune_below, linear_codes, beam, parse_beam, lexicon).
DepParser pack_parser_runs(const std::filesystem::path& runs_file, const ParserTraining& options);

}  // namespace german
