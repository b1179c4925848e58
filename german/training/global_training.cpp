/*
 * Updates the move and label perceptrons at most once per sentence. learn() derives the gold
 * decisions, runs the beam beside a state that follows them, and remembers the step with the
 * largest violation. replay() then walks both histories up to that step, adding weight for one and
 * taking it away for the other. Weights stay fixed while the beam runs. The feature and score
 * buffers are members that the helpers overwrite, so one trainer can't serve two threads at once.
 */
#include "german/training/global_training.h"

namespace german {
namespace {

// The oracle's moves for a projective gold tree, and the gold label of each arc.
OracleSteps oracle_steps(const TrainingTree& tree) {
  int n = static_cast<int>(tree.heads.size());
  OracleSteps oracle{gold_moves(tree.heads), {}};
  ParseState state(n);
  for (Move move : oracle.moves) {
    int label = -1;
    if (move != Move::shift) {
      int head, dependent;
      // The ends must be read before apply() changes the state. An arc from the root gets
      // kRootLabel whatever the tree says, and a shift keeps -1.
      arc_ends(state, move, head, dependent);
      label = head == state.root() ? kRootLabel : tree.labels[dependent];
    }
    oracle.labels.push_back(label);
    state.apply(move, label);
  }
  return oracle;
}

}  // namespace

// The perceptrons and key sets are held by reference and must outlive the trainer.
GlobalTrainer::GlobalTrainer(Perceptron& moves, Perceptron& arc_labels,
                             std::unordered_set<std::uint64_t>& move_keys,
                             std::unordered_set<std::uint64_t>& label_keys, int width, int labels)
    : moves_(moves),
      arc_labels_(arc_labels),
      move_keys_(move_keys),
      label_keys_(label_keys),
      width_(width),
      scorer_(moves, arc_labels, labels),
      label_scores_(labels) {}

bool GlobalTrainer::learn(const TrainingTree& tree, ParseState* parsed) {
  int n = static_cast<int>(tree.heads.size());
  const OracleSteps oracle = oracle_steps(tree);
  scorer_.start(tree.input);
  std::vector<Hypothesis> beam, next;
  beam.push_back(Hypothesis{ParseState(n)});
  ParseState oracle_state(n);
  double oracle_score = 0.0;
  bool violated = false;
  double worst = 0.0;
  Hypothesis worst_hypothesis = beam.front();
  for (std::size_t step = 0; step < oracle.moves.size(); ++step) {
    // The decision is scored in the state before its move, so this line must precede apply().
    oracle_score += decision_score(tree, oracle_state, oracle.moves[step], oracle.labels[step]);
    oracle_state.apply(oracle.moves[step], oracle.labels[step]);
    advance(beam, next, scorer_, width_, &oracle, step, candidates_);
    beam.swap(next);
    if (beam.front().gold) continue;
    double violation = beam.front().score - oracle_score;
    // A tie counts as a violation too: with all weights still zero the difference is 0.0, and
    // `!violated` lets it in. After that only a larger one replaces it, as 2.0 replaces 0.5.
    if (violation >= 0.0 && (!violated || violation > worst)) {
      violated = true;
      worst = violation;
      worst_hypothesis = beam.front();
    }
  }
  if (violated) {
    std::size_t steps = worst_hypothesis.moves.size();
    std::vector<std::uint8_t> oracle_moves;
    for (std::size_t k = 0; k < steps; ++k)
      oracle_moves.push_back(static_cast<std::uint8_t>(oracle.moves[k]));
    // Decisions both histories share gain 1 and lose 1, so only those after they part change the
    // weights.
    replay(tree, oracle_moves, oracle.labels, steps, 1.0f);
    replay(tree, worst_hypothesis.moves, worst_hypothesis.labels, steps, -1.0f);
  }
  // One sentence is one instance for the averages.
  moves_.tick();
  arc_labels_.tick();
  if (parsed) *parsed = beam.front().state;
  return beam.front().gold;
}

double GlobalTrainer::decision_score(const TrainingTree& tree, const ParseState& state, Move move,
                                     int label) {
  move_features(tree.input, state, features_);
  std::array<float, kMoveCount> scores{};
  moves_.score(features_, scores);
  double score = scores[static_cast<int>(move)];
  // Shifts and root arcs have no label score; replay() leaves them out in the same way.
  if (move == Move::shift || label == kRootLabel) return score;
  int head, dependent;
  arc_ends(state, move, head, dependent);
  label_features(tree.input, state, head, dependent, features_);
  arc_labels_.score(features_, label_scores_);
  return score + label_scores_[label];
}

void GlobalTrainer::replay(const TrainingTree& tree, const std::vector<std::uint8_t>& moves,
                           const std::vector<int>& labels, std::size_t steps, float change) {
  // Features depend on the state, so each history is played again from an empty one.
  ParseState state(static_cast<int>(tree.heads.size()));
  for (std::size_t k = 0; k < steps; ++k) {
    Move move = kMoves[moves[k]];
    move_features(tree.input, state, features_);
    moves_.add(features_, moves[k], change);
    move_keys_.insert(features_.begin(), features_.end());
    if (move != Move::shift && labels[k] != kRootLabel) {
      int head, dependent;
      arc_ends(state, move, head, dependent);
      label_features(tree.input, state, head, dependent, features_);
      arc_labels_.add(features_, labels[k], change);
      label_keys_.insert(features_.begin(), features_.end());
    }
    state.apply(move, labels[k]);
  }
}

}  // namespace german
