#pragma once

// Trained perceptrons packed into the weight tables that parsing and tagging
// read (german/model/weight_table.h).

#include <cstdint>
#include <span>

#include "german/model/perceptron.h"
#include "german/model/weight_table.h"

namespace german {

// Packs the rows of the given keys from an averaged model.
WeightTable build_weight_table(const Perceptron& model, std::span<const std::uint64_t> keys,
                               const WeightPacking& packing);
// The same with each weight the mean of the models' weights (models with the same classes).
WeightTable build_weight_table(std::span<const Perceptron* const> models,
                               std::span<const std::uint64_t> keys, const WeightPacking& packing);
inline WeightTable build_weight_table(const Perceptron& model, std::span<const std::uint64_t> keys,
                                      float prune_below) {
  return build_weight_table(model, keys, WeightPacking{prune_below});
}

}  // namespace german
