#pragma once

// The trained weights in the layout that parsing and tagging read, mapped from
// the model file as they are. A feature is found by a perfect hash: its key's
// bucket names a small "pilot" that places the bucket's keys in slots of their
// own, so that a lookup reads the pilot and one slot, the table has no empty
// half, and an unknown key costs no longer probe. A slot holds a 16-bit check
// of the key (an unknown key passes it once in 65,535 times; an 8-bit one,
// where measured harmless, once in 255) and the row:
//
// - up to three classes (the parser's moves): one byte per class in the slot;
// - more classes: the slot holds where the row's non-zero weights (each a
//   class and a byte) start, 16 bits counted from its block's base (a 32-bit
//   start per block of up to 256 slots); the row ends where the next slot's begins.
//
// A byte is a code into the table's 255 weights (code 0: no weight), chosen
// by one-dimensional k-means over the trained weights, each a whole number of
// steps of one scale; or (16-bit tables) each weight is its own 16-bit number
// of steps. Lookups of one call are prefetched together so that
// their misses overlap.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "german/model/model_image.h"

namespace german {

// How trained weights become codes.
struct WeightPacking {
  float prune_below = 0.0f;  // weights of a smaller magnitude are dropped
  bool linear = false;       // codes on an even grid instead of k-means centres (for comparison)
  int bits = 8;              // 16: each weight its own 16-bit number of steps, no codes
  int check_bits = 16;       // 8: an unknown key passes the check once in 255 lookups
};

// Weights before they are packed: row r of key keys[r] holds classes[e] and
// weights[e] for e in [offsets[r], offsets[r + 1]).
struct OwnedTables;

struct WeightRows {
  std::vector<std::uint64_t> keys;
  std::vector<std::uint32_t> offsets = {0};
  std::vector<std::uint16_t> classes;
  std::vector<float> weights;
};

class WeightTable {
 public:
  WeightTable() = default;
  // Packs rows (each key once) of weights for `classes` classes.
  static WeightTable pack(int classes, const WeightRows& rows, const WeightPacking& packing);

  int classes() const { return classes_; }
  std::size_t features() const { return rows_; }
  // Bytes the tables take in the model file.
  std::size_t bytes() const;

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
  // Starts loading the features' pilots, so that the lookups of several lists overlap.
  void prefetch(std::span<const std::uint64_t> features) const;

  void save(ModelImageWriter& out) const;
  // The tables stay in the image, which the table keeps alive. Throws
  // std::runtime_error when they are inconsistent.
  static WeightTable load(ModelImage& in, std::shared_ptr<const ModelImage> image);

 private:
  static constexpr int kInline = 3;  // classes held in the slot itself
  bool inline_rows() const { return classes_ <= kInline; }
  std::size_t bucket_of(std::uint64_t key) const;
  std::size_t slot_of(std::uint64_t key, std::uint16_t pilot) const;
  // The key's slot when its check matches, else SIZE_MAX.
  std::uint16_t check_at(const std::uint8_t* record) const;
  // Rows kept apart: where the slot's row starts in entries_.
  std::uint32_t row_start(std::size_t slot) const;
  void set_layout();  // record and entry sizes from classes and byte counts
  template <typename PutCode>
  void lay_out(const WeightRows& rows, const std::vector<std::uint32_t>& row_of_slot,
               PutCode put_code, OwnedTables& owned);
  template <typename Sums>
  void score_rows(std::span<const std::uint64_t> features, Sums sums) const;
  void check_consistent() const;

  int classes_ = 0;
  std::size_t rows_ = 0;
  std::size_t slots_ = 0;
  float scale_ = 1.0f;  // weight of one step
  std::array<std::int32_t, 256> steps_{};
  std::array<float, 256> values_{};  // steps_ times scale_
  std::size_t record_size_ = 0;      // bytes per slot
  std::size_t class_bytes_ = 1;      // bytes of an entry's class (rows kept apart)
  std::size_t code_bytes_ = 1;       // 1: a code into steps_; 2: the steps themselves
  std::size_t check_bytes_ = 2;      // bytes of a slot's check of its key
  int base_shift_ = 0;               // rows kept apart: a base per 2^base_shift_ slots
  std::int32_t steps_at(const std::uint8_t* code) const;
  std::span<const std::uint16_t> pilots_;
  std::span<const std::uint8_t> records_;  // slots_ records (+ 1 for rows kept apart)
  std::span<const std::uint8_t> entries_;  // rows kept apart: class, code
  std::span<const std::uint32_t> bases_;   // rows kept apart: first entry of each block of slots
  std::shared_ptr<const void> owner_;      // what the spans point into
};

}  // namespace german
