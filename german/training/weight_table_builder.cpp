/*
 * Averages the weights of one or more perceptrons for a given set of keys and packs what survives
 * pruning into a WeightTable. Rows are built key by key in ascending order, then handed to
 * WeightTable::pack with the same packing options.
 */
#include "german/training/weight_table_builder.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace german {

// The mean over a single model is its own weight, so this case shares the general path.
WeightTable build_weight_table(const Perceptron& model, std::span<const std::uint64_t> keys,
                               const WeightPacking& packing) {
  const Perceptron* models[] = {&model};
  return build_weight_table(models, keys, packing);
}

WeightTable build_weight_table(std::span<const Perceptron* const> models,
                               std::span<const std::uint64_t> keys, const WeightPacking& packing) {
  // Must come before models.front(), which is undefined on an empty span.
  if (models.empty()) throw std::invalid_argument("weight table: no model");
  const int classes = models.front()->classes();
  for (const Perceptron* model : models)
    if (model->classes() != classes)
      throw std::invalid_argument("weight table: models with different classes");

  // The mean weights of the keys, small ones dropped, each key once.
  WeightRows rows;
  std::vector<float> weights(classes), sum(classes);
  std::vector<std::uint64_t> sorted(keys.begin(), keys.end());
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  for (std::uint64_t key : sorted) {
    weights.assign(weights.size(), 0.0f);
    for (const Perceptron* model : models) {
      model->score(std::span<const std::uint64_t>(&key, 1), sum);
      for (int c = 0; c < classes; ++c) weights[c] += sum[c];
    }
    std::size_t before = rows.weights.size();
    for (int c = 0; c < classes; ++c) {
      float w = weights[c] / static_cast<float>(models.size());
      // Pruning looks at the mean, not at each model: 0.3 and -0.1 average to 0.1 and fall below a
      // threshold of 0.2. Zero is tested apart because a threshold of 0 would let it through.
      if (w == 0.0f || std::fabs(w) < packing.prune_below) continue;
      rows.classes.push_back(static_cast<std::uint16_t>(c));
      rows.weights.push_back(w);
    }
    // A key whose weights were all dropped gets no row, so keys and offsets grow together.
    if (rows.weights.size() == before) continue;
    rows.keys.push_back(key);
    // Pushed after the row's weights, so it marks the row's end: rows of 3 and 2 weights add 3 and
    // 5.
    rows.offsets.push_back(static_cast<std::uint32_t>(rows.weights.size()));
  }
  return WeightTable::pack(classes, rows, packing);
}

}  // namespace german
