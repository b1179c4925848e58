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
#include <unordered_map>
#include <utility>
#include <vector>

#include "german/parser_features.h"
#include "german/transition_system.h"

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

// Reusable buffers of one parse. With fixed weights (parsing, not training)
// the hypotheses of a beam often share every feature of a decision, so its
// result is kept by a fingerprint of the features for the rest of the sentence.
struct BeamScratch {
  std::vector<std::uint64_t> features;
  std::vector<float> label_scores;
  std::vector<Candidate> candidates;
  bool remember = false;
  std::unordered_map<std::uint64_t, std::array<float, kMoveCount>> move_scores;
  std::unordered_map<std::uint64_t, LabelChoices> labels;
};

// One key for a whole list of features.
std::uint64_t fingerprint(std::span<const std::uint64_t> features);

// The move scores of the state whose features are in the scratch.
template <typename Scorer>
std::array<float, kMoveCount> move_scores(const Scorer& moves, BeamScratch& scratch) {
  std::array<float, kMoveCount> scores{};
  if (!scratch.remember) {
    moves.score(scratch.features, scores);
    return scores;
  }
  auto [known, fresh] = scratch.move_scores.try_emplace(fingerprint(scratch.features));
  if (fresh) moves.score(scratch.features, known->second);
  return known->second;
}

// The best labels but "ROOT" (which only the root's arc carries) for the arc
// whose features are in the scratch.
template <typename Scorer>
LabelChoices label_choices(const Scorer& arc_labels, BeamScratch& scratch) {
  auto rank = [&] {
    arc_labels.score(scratch.features, scratch.label_scores);
    LabelChoices best;
    best.fill({-1, 0.0f});
    for (int l = 1; l < static_cast<int>(scratch.label_scores.size()); ++l) {
      float s = scratch.label_scores[l];
      for (int k = 0; k < kLabelChoices; ++k) {
        if (best[k].first >= 0 && s <= best[k].second) continue;
        std::move_backward(best.begin() + k, best.end() - 1, best.end());
        best[k] = {l, s};
        break;
      }
    }
    return best;
  };
  if (!scratch.remember) return rank();
  auto [known, fresh] = scratch.labels.try_emplace(fingerprint(scratch.features));
  if (fresh) known->second = rank();
  return known->second;
}

// One hypothesis of the beam: a parse state, the sum of its move and label
// scores, and (while training) the moves and labels that led to it.
struct Hypothesis {
  ParseState state;
  double score = 0.0;
  bool gold = true;  // every move and label so far is the oracle's
  std::vector<std::uint8_t> moves;
  std::vector<int> labels;
};

// The oracle's moves and labels, for training.
struct OracleSteps {
  std::vector<Move> moves;
  std::vector<int> labels;
};

// Extends every hypothesis by each allowed move, arcs with each of their best
// labels, and keeps the `width` best in `next` (whose states are overwritten
// in place, so that a parse allocates only while its beam fills); ties keep
// the earlier hypothesis and move.
template <typename MoveScorer, typename LabelScorer>
void advance(const std::vector<Hypothesis>& beam, std::vector<Hypothesis>& next,
             const ParserInput& input, const MoveScorer& moves, const LabelScorer& arc_labels,
             int width, const OracleSteps* oracle, std::size_t step, BeamScratch& scratch) {
  auto& candidates = scratch.candidates;
  candidates.clear();
  for (std::size_t i = 0; i < beam.size(); ++i) {
    const ParseState& state = beam[i].state;
    move_features(input, state, scratch.features);
    auto scores = move_scores(moves, scratch);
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
      label_features(input, state, head, dependent, scratch.features);
      for (auto [label, label_score] : label_choices(arc_labels, scratch))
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

// The best final state of the beam over a sentence.
template <typename MoveScorer, typename LabelScorer>
ParseState beam_parse(const ParserInput& input, int words, const MoveScorer& moves,
                      const LabelScorer& arc_labels, int labels, int width) {
  BeamScratch scratch;
  scratch.label_scores.resize(labels);
  scratch.remember = true;
  std::vector<Hypothesis> beam, next;
  beam.push_back(Hypothesis{ParseState(words)});
  for (std::size_t step = 0; !beam.front().state.terminal(); ++step) {
    advance(beam, next, input, moves, arc_labels, width, nullptr, step, scratch);
    beam.swap(next);
  }
  return std::move(beam.front().state);
}

}  // namespace german
