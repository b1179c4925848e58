#pragma once

// Global training of the parser for beam search: the beam runs over a
// sentence, and where its best hypothesis outscores the oracle's moves and
// labels by the most (the largest violation), the oracle's decisions up to
// there gain weight and that hypothesis's decisions lose it.

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "german/model/perceptron.h"
#include "german/parser/beam_search.h"
#include "german/parser/parser_features.h"
#include "german/parser/transition_system.h"

namespace german {

// A training sentence as the parser sees it.
struct TrainingTree {
  ParserInput input;
  std::vector<int> heads;   // the root word's head is the word count
  std::vector<int> labels;  // label classes
};

class GlobalTrainer {
 public:
  // The keys of every feature changed go to the two sets, so that the trained
  // rows can be copied out at the end.
  GlobalTrainer(Perceptron& moves, Perceptron& arc_labels,
                std::unordered_set<std::uint64_t>& move_keys,
                std::unordered_set<std::uint64_t>& label_keys, int width, int labels);

  // Learns from one sentence; true when the beam's best parse was the oracle's,
  // which goes to `parsed` when given (as the weights before this sentence saw it).
  bool learn(const TrainingTree& tree, ParseState* parsed = nullptr);

 private:
  double decision_score(const TrainingTree& tree, const ParseState& state, Move move, int label);
  void replay(const TrainingTree& tree, const std::vector<std::uint8_t>& moves,
              const std::vector<int>& labels, std::size_t steps, float change);

  Perceptron& moves_;
  Perceptron& arc_labels_;
  std::unordered_set<std::uint64_t>& move_keys_;
  std::unordered_set<std::uint64_t>& label_keys_;
  int width_;
  TrainingScorer<Perceptron> scorer_;
  std::vector<Candidate> candidates_;
  std::vector<std::uint64_t> features_;
  std::vector<float> label_scores_;
};

}  // namespace german
