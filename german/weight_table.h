#pragma once

// The parser's weights in the layout that parsing reads fastest. The trained
// Perceptron keeps keys, rows and weights in separate arrays (about five cache
// misses a feature); parsing looks up some two hundred features a word, so the
// layout decides its speed. Here a feature is one open-addressing slot with a
// 32-bit check and, for three classes or fewer, the weights themselves; for
// more classes the slot points to the row's non-zero weights. Lookups of one
// call are prefetched together so that their misses overlap.

#include <cstdint>
#include <span>
#include <vector>

#include "german/model_file.h"
#include "german/perceptron.h"

namespace german {

class WeightTable {
 public:
  WeightTable() = default;
  // Copies the rows of the given keys from an averaged model, dropping weights
  // whose magnitude is below prune_below and rows left empty.
  static WeightTable build(const Perceptron& model, std::span<const std::uint64_t> keys,
                           float prune_below);

  int classes() const { return classes_; }
  std::size_t features() const { return used_; }

  // scores[c] = sum of class c's weights over the features; unknown features count nothing.
  void score(std::span<const std::uint64_t> features, std::span<float> scores) const;

  void save(ModelWriter& out) const;
  static WeightTable load(ModelReader& in);

 private:
  static constexpr int kInline = 3;  // classes held in the slot itself
  struct Slot {
    std::uint32_t check = 0;  // 0: empty
    union {
      std::uint32_t start;  // first entry, when the row lies outside
      float weights[kInline];
    };
    Slot() : weights{0.0f, 0.0f, 0.0f} {}
  };
  struct Entry {
    std::uint16_t klass;
    std::uint16_t last;  // 1 on the row's final entry
    float weight;
  };
  bool inline_rows() const { return classes_ <= kInline; }
  std::size_t find(std::uint64_t key) const;  // slot or SIZE_MAX
  Slot& insert(std::uint64_t key);

  int classes_ = 0;
  std::size_t used_ = 0;
  std::vector<Slot> slots_;  // power-of-two size, at most half full
  std::vector<Entry> entries_;
};

}  // namespace german
