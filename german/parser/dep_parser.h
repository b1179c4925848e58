#pragma once

// The labelled dependency parser: arc-hybrid moves scored by one averaged
// perceptron, the label of each arc by a second one, on pseudo-projective
// trees so that crossing arcs come back after parsing. Greedy (beam 1), it is
// trained with the dynamic oracle; with a beam, on whole sentences (global
// training) and it parses with the same beam. A third perceptron then looks at
// each label again with the word's siblings in view, and punctuation marks take
// their heads by the treebanks' conversion rule. Case, number and person from
// the dictionary serve as features. Several training runs with different
// sentence orders may be averaged into one set of weights. Run time reads one
// model file and parses one sentence at a time.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "german/lemmatizer/lexicon.h"
#include "german/model/weight_table.h"
#include "german/parser/transition_system.h"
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
  int beam = 1;               // above 1: beam search, trained on whole sentences
  int parse_beam = 0;         // hypotheses kept when parsing; 0: as many as in training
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

struct DependencyParse {
  std::vector<int> heads;  // 0-based, -1 at the root
  std::vector<std::string> labels;
};

class DepParser {
 public:
  // Trains on the sentences' words, tags, lemmas and trees (the tags should be
  // a tagger's, not gold, so that training sees what parsing will see).
  static DepParser train(const std::vector<TreebankSentence>& sentences,
                         const ParserTraining& options);

  // The parser from the runs' weights that training wrote to `runs_file`,
  // packed by `options` (prune_below, linear_codes, beam, parse_beam, lexicon).
  static DepParser pack_runs(const std::filesystem::path& runs_file, const ParserTraining& options);

  // A parser from its parts (as when converting an older model file).
  static DepParser assemble(std::vector<std::string> labels, int beam,
                            std::shared_ptr<const Lexicon> lexicon, WeightTable moves,
                            WeightTable arc_labels, WeightTable relabeler);

  void save(const std::filesystem::path& file) const;
  // Throws std::runtime_error naming the file when it is missing or damaged.
  // The dictionary should be the one the parser was trained with (nullptr: none).
  // A parser with a supertagger reads "supertagger.bin" from the file's folder.
  static DepParser load(const std::filesystem::path& file, std::shared_ptr<const Lexicon> lexicon);

  // One tree over the words: exactly one root labelled "ROOT", every head inside the sentence.
  // Not for two threads at once when the parser has a supertagger (its word cache).
  DependencyParse parse(const std::vector<std::string>& words, const std::vector<std::string>& tags,
                        const std::vector<std::string>& lemmas) const;

  const std::vector<std::string>& labels() const { return labels_; }
  int beam() const { return beam_; }  // hypotheses kept while parsing
  std::size_t move_feature_count() const { return moves_.features(); }
  std::size_t label_feature_count() const { return arc_labels_.features(); }
  std::size_t relabel_feature_count() const { return relabeler_.features(); }

 private:
  int beam_ = 1;
  std::shared_ptr<const Lexicon> lexicon_;
  std::shared_ptr<const Tagger> supertagger_;
  std::vector<std::string> labels_;  // label classes; "ROOT" first
  WeightTable moves_;
  WeightTable arc_labels_;
  WeightTable relabeler_;      // labels decided again on the finished tree
  std::vector<bool> relabel_;  // the label classes it may give and take
};

}  // namespace german
