#pragma once

// Beam search over the parser's moves: the `width` best partial parses go on
// together, each extended by every allowed move, and an arc by each of its
// best labels, scored by the sum of its move and label scores. Used by parsing
// (with the trained weight tables) and by global training (with the
// perceptrons being trained), hence templates over the scorer.

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "german/model/weight_table.h"
#include "german/parser/parser_features.h"
#include "german/parser/transition_system.h"

namespace german {

// Label classes: 0 is "ROOT", which only the root's arc carries.
inline constexpr int kRootLabel = 0;

// The best label other than "ROOT".
int best_label(const std::vector<float>& scores);

// A labelled move of a hypothesis, as a candidate for the next beam.
struct Candidate {
  std::size_t from;
  int move;
  int label;  // -1 for a shift
  double score;
};

// The best labels of one arc with their scores, best first.
constexpr int kLabelChoices = 2;
using LabelChoices = std::array<std::pair<int, float>, kLabelChoices>;

// The best labels but "ROOT" (which only the root's arc carries).
LabelChoices rank_labels(std::span<const float> scores);

// One hypothesis of the beam: a parse state, the sum of its move and label
// scores, and (while training) the moves and labels that led to it.
struct Hypothesis {
  ParseState state;
  double score = 0.0;
  bool gold = true;  // every move and label so far is the oracle's
  std::vector<std::uint8_t> moves;
  std::vector<int> labels;
};

// Scores decisions with the models being trained, from all their features.
template <typename Model>
class TrainingScorer {
 public:
  TrainingScorer(const Model& moves, const Model& arc_labels, int labels)
      : moves_(moves), arc_labels_(arc_labels), label_scores_(labels) {}
  void start(const ParserInput& input) { input_ = &input; }
  void start_step(const std::vector<Hypothesis>&) {}

  std::array<float, kMoveCount> moves(std::size_t, const ParseState& state) {
    std::array<float, kMoveCount> scores{};
    move_features(*input_, state, features_);
    moves_.score(features_, scores);
    return scores;
  }
  LabelChoices labels(const ParseState& state, int head, int dependent) {
    label_features(*input_, state, head, dependent, features_);
    arc_labels_.score(features_, label_scores_);
    return rank_labels(label_scores_);
  }

 private:
  const Model& moves_;
  const Model& arc_labels_;
  const ParserInput* input_ = nullptr;
  std::vector<std::uint64_t> features_;
  std::vector<float> label_scores_;
};

// The oracle's moves and labels, for training.
struct OracleSteps {
  std::vector<Move> moves;
  std::vector<int> labels;
};

// Extends every hypothesis by each allowed move, arcs with each of their best
// labels, and keeps the `width` best in `next` (whose states are overwritten
// in place, so that a parse allocates only while its beam fills); ties keep
// the earlier hypothesis and move. The scorer gives moves(index, state) of
// each hypothesis after start_step(beam), and labels(state, head, dependent).
template <typename Scorer>
void advance(const std::vector<Hypothesis>& beam, std::vector<Hypothesis>& next, Scorer& scorer,
             int width, const OracleSteps* oracle, std::size_t step,
             std::vector<Candidate>& candidates) {
  candidates.clear();
  scorer.start_step(beam);
  for (std::size_t i = 0; i < beam.size(); ++i) {
    const ParseState& state = beam[i].state;
    auto scores = scorer.moves(i, state);
    for (int m = 0; m < kMoveCount; ++m) {
      Move move = kMoves[m];
      if (!state.allowed(move)) continue;
      double score = beam[i].score + scores[m];
      if (move == Move::shift) {
        candidates.push_back({i, m, -1, score});
        continue;
      }
      int head, dependent;
      arc_ends(state, move, head, dependent);
      if (head == state.root()) {
        candidates.push_back({i, m, kRootLabel, score});
        continue;
      }
      for (auto [label, label_score] : scorer.labels(state, head, dependent))
        if (label >= 0) candidates.push_back({i, m, label, score + label_score});
    }
  }
  std::size_t keep = std::min<std::size_t>(width, candidates.size());
  std::partial_sort(candidates.begin(), candidates.begin() + keep, candidates.end(),
                    [](const Candidate& a, const Candidate& b) {
                      if (a.score != b.score) return a.score > b.score;
                      return a.from != b.from ? a.from < b.from : a.move < b.move;
                    });
  next.resize(keep, beam.front());
  for (std::size_t k = 0; k < keep; ++k) {
    const Candidate& c = candidates[k];
    Hypothesis& h = next[k];
    const Hypothesis& from = beam[c.from];
    h.state = from.state;
    h.state.apply(kMoves[c.move], c.label);
    h.score = c.score;
    h.gold = from.gold;
    if (oracle) {
      h.gold = h.gold && kMoves[c.move] == oracle->moves[step] && c.label == oracle->labels[step];
      h.moves = from.moves;
      h.labels = from.labels;
      h.moves.push_back(static_cast<std::uint8_t>(c.move));
      h.labels.push_back(c.label);
    }
  }
}

// The best final state of the beam over a sentence, with the parser's weight tables.
ParseState beam_parse(const ParserInput& input, int words, const WeightTable& moves,
                      const WeightTable& arc_labels, int width);

}  // namespace german
