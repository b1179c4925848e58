#pragma once

// The parser's weights in the layout that parsing reads fastest. The trained
// Perceptron keeps keys, rows and weights in separate arrays (about five cache
// misses a feature); parsing looks up some two hundred features a word, so the
// layout decides its speed. For three classes or fewer (the parser's moves) a
// feature is one 8-byte open-addressing slot: a 16-bit check and the weights
// themselves as 16-bit steps of one scale, so that the table is half the size
// and more of it stays in the cache. For more classes a 16-byte slot with a
// 32-bit check points to the row's non-zero weights. Lookups of one call are
// prefetched together so that their misses overlap.

#include <cstdint>
#include <span>
#include <vector>

#include "german/large_pages.h"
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
  // The same with each weight the mean of the models' weights (models with the same classes).
  static WeightTable build(std::span<const Perceptron* const> models,
                           std::span<const std::uint64_t> keys, float prune_below);

  int classes() const { return classes_; }
  std::size_t features() const { return used_; }

  // scores[c] = sum of class c's weights over the features; unknown features count nothing.
  void score(std::span<const std::uint64_t> features, std::span<float> scores) const;

  // For up to three classes: adds the features' weights in whole steps of
  // step_size(). Integer sums are exact in any order, so parts of a list may be
  // summed apart (and kept) and added up later with the same result as score().
  void add_steps(std::span<const std::uint64_t> features, std::span<std::int32_t> steps) const;
  float step_size() const { return scale_; }
  // For more classes: adds the features' weights to scores, feature by
  // feature, so that score() over a list equals this over its parts in turn.
  void add_scores(std::span<const std::uint64_t> features, std::span<float> scores) const;
  // Starts loading the features' slots, so that the lookups of several lists overlap.
  void prefetch(std::span<const std::uint64_t> features) const;

  void save(ModelWriter& out) const;
  static WeightTable load(ModelReader& in);

 private:
  static constexpr int kInline = 3;  // classes held in the slot itself
  struct Slot {
    std::uint32_t check = 0;  // 0: empty
    std::uint32_t start = 0;  // first entry of the row
  };
  struct InlineSlot {
    std::uint16_t check = 0;                    // 0: empty
    std::int16_t weights[kInline] = {0, 0, 0};  // in steps of scale_
  };
  struct Entry {
    std::uint16_t klass;
    std::uint16_t last;  // 1 on the row's final entry
    float weight;
  };
  bool inline_rows() const { return classes_ <= kInline; }
  template <typename Slots>
  static std::size_t find(const Slots& slots, std::uint64_t key);  // slot or SIZE_MAX
  template <typename Slots>
  typename Slots::value_type& insert(Slots& slots, std::uint64_t key);
  template <typename Slots, typename Sums>
  void score_rows(const Slots& slots, std::span<const std::uint64_t> features, Sums sums) const;

  int classes_ = 0;
  std::size_t used_ = 0;
  float scale_ = 1.0f;  // weight of one step of an inline slot
  template <typename T>
  using Table = std::vector<T, LargePageAllocator<T>>;
  Table<InlineSlot> inline_;  // power-of-two size, at most half full
  Table<Slot> slots_;         // the same, for rows kept in entries_
  Table<Entry> entries_;
};

}  // namespace german
