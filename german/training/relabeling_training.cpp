/*
 * Takes one parsed sentence, guesses a label from the finished tree for each arc that qualifies,
 * and updates the perceptron with the gold label and the guess.
 */
#include "german/training/relabeling_training.h"

namespace german {

void learn_relabeling(Perceptron& model, const TrainingTree& tree, const ParseState& parsed,
                      const std::vector<bool>& relabel, std::unordered_set<std::uint64_t>& keys) {
  FinishedTree finished(tree.input, parsed);
  std::vector<std::uint64_t> features;
  std::vector<float> scores(relabel.size());
  for (int w = 0; w < parsed.words(); ++w) {
    int gold = tree.labels[w];
    if (parsed.head(w) != tree.heads[w] || !relabel[gold] || !open_to_relabel(parsed, w, relabel))
      continue;
    relabel_features(tree.input, finished, w, features);
    model.score(features, scores);
    int guess = best_allowed_label(scores, relabel);
    model.update(features, gold, guess);
    // A right guess is still passed to update() but adds no keys.
    if (guess != gold) keys.insert(features.begin(), features.end());
  }
}

}  // namespace german
