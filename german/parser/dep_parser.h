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

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "german/lemmatizer/lexicon.h"
#include "german/model/weight_table.h"
#include "german/parser/transition_system.h"
#include "german/tagger/tagger.h"

namespace german {

struct DependencyParse {
  std::vector<int> heads;  // 0-based, -1 at the root
  std::vector<std::string> labels;
};

// What a parser is made of. Training (german/training/dep_parser_trainer.h)
// and the conversion of older model files fill it.
struct DepParserParts {
  std::vector<std::string> labels;  // label classes; "ROOT" first
  int beam = 1;                     // hypotheses kept while parsing
  // Case, number and person of the words; the one the weights were trained with (or none).
  std::shared_ptr<const Lexicon> lexicon;
  // Guesses each word's label and the side of its head; saved beside the
  // parser as "supertagger.bin". None for a parser trained without.
  std::shared_ptr<const Tagger> supertagger;
  WeightTable moves;
  WeightTable arc_labels;
  WeightTable relabeler;  // labels decided again on the finished tree
};

class DepParser {
 public:
  explicit DepParser(DepParserParts parts);

  void save(const std::filesystem::path& file) const;
  // Throws std::runtime_error naming the file when it is missing or damaged.
  // The dictionary should be the one the parser was trained with (nullptr: none).
  // A parser with a supertagger reads "supertagger.bin" from the file's folder.
  static DepParser load(const std::filesystem::path& file, std::shared_ptr<const Lexicon> lexicon);

  // One tree over the words: exactly one root labelled "ROOT", every head inside the sentence.
  // Any number of threads may call it at once, with a supertagger too: the
  // supertagger keeps its word cache per thread (german/model/thread_cache.h),
  // and beam search its scratch space.
  DependencyParse parse(const std::vector<std::string>& words, const std::vector<std::string>& tags,
                        const std::vector<std::string>& lemmas) const;

  const std::vector<std::string>& labels() const { return labels_; }
  int beam() const { return beam_; }  // hypotheses kept while parsing
  std::size_t move_feature_count() const { return moves_.features(); }
  std::size_t label_feature_count() const { return arc_labels_.features(); }
  std::size_t relabel_feature_count() const { return relabeler_.features(); }

 private:
  DepParser() = default;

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
