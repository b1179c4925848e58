#pragma once

// The parser's greedy decisions, the same when parsing and when training: the
// best move the state allows, the label of the arc it makes, and which labels
// the second look at labels may choose.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "german/parser/parser_features.h"
#include "german/parser/pseudo_projective.h"
#include "german/parser/transition_system.h"

namespace german {

inline int best_move(const std::array<float, kMoveCount>& scores, const ParseState& state,
                     const std::array<int, kMoveCount>* costs = nullptr, int wanted_cost = 0) {
  int best = -1;
  for (int m = 0; m < kMoveCount; ++m) {
    if (!state.allowed(kMoves[m])) continue;
    if (costs && (*costs)[m] != wanted_cost) continue;
    if (best < 0 || scores[m] > scores[best]) best = m;
  }
  return best;
}

// The arc a move makes and the model's label for it ("ROOT" from the root; no
// arc and -1 for a shift); `features` keeps the label features read.
struct ArcLabel {
  int head = -1, dependent = -1, label = -1;
};
template <typename Model>
ArcLabel label_arc(const ParserInput& input, const ParseState& state, Move move, const Model& model,
                   std::vector<std::uint64_t>& features, std::vector<float>& scores) {
  ArcLabel arc;
  if (move == Move::shift) return arc;
  arc_ends(state, move, arc.head, arc.dependent);
  if (arc.head == state.root()) {
    arc.label = kRootLabel;
    return arc;
  }
  label_features(input, state, arc.head, arc.dependent, features);
  model.score(features, scores);
  arc.label = best_label(scores);
  return arc;
}

// Plain labels: not "ROOT" and without a lift mark, which deprojectivising reads.
inline std::vector<bool> plain_labels(const std::vector<std::string>& labels) {
  std::vector<bool> plain(labels.size());
  for (std::size_t l = 1; l < labels.size(); ++l)
    plain[l] = labels[l].find(kLiftMark) == std::string::npos;
  return plain;
}

}  // namespace german
