/*
 * Turns trained models into a compact hash table from feature keys to class weights, then sums
 * those weights for lists of features. Building first collects the surviving weights of all keys,
 * because the slot count and the step size depend on them, and then inserts the rows. Up to three
 * classes sit as 16-bit steps in the slot itself; wider rows are reached through an index into
 * entries_. Building, saving and loading pick the layout from classes_, so it has to be set first.
 * Lookups end at an empty slot, which tables at most half full provide.
 */
#include "german/weight_table.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace german {
namespace {

// The slot comes from the key's low bits and the check from its high bits;
// keys are well mixed already. A check is never 0, the mark of an empty slot.
template <typename Check>
Check check_of(std::uint64_t key) {
  auto check = static_cast<Check>(key >> (64 - 8 * sizeof(Check)));
  return check == 0 ? 1 : check;
}

}  // namespace

// Probes linearly from the home slot to the first slot that is empty or has the same check.
// Nothing here grows the table, so the caller must have sized it with room to spare. used_ counts
// occupied slots, not inserted rows.
template <typename Slots>
typename Slots::value_type& WeightTable::insert(Slots& slots, std::uint64_t key) {
  // Masking equals a modulo because the size is a power of two: with 16 slots, a key ending in
  // 0x3A starts at slot 10.
  std::size_t mask = slots.size() - 1;
  auto check = check_of<decltype(slots[0].check)>(key);
  std::size_t i = key & mask;
  // A key whose check and slot collide with an earlier one shares its row.
  while (slots[i].check != 0 && slots[i].check != check) i = (i + 1) & mask;
  if (slots[i].check == 0) ++used_;
  slots[i].check = check;
  return slots[i];
}

template <typename Slots>
std::size_t WeightTable::find(const Slots& slots, std::uint64_t key) {
  std::size_t mask = slots.size() - 1;
  auto check = check_of<decltype(slots[0].check)>(key);
  // Follows the same path as insert(). Slots are not emptied again, so the first empty one proves
  // the key absent; without one this loop would not end.
  for (std::size_t i = key & mask; slots[i].check != 0; i = (i + 1) & mask)
    if (slots[i].check == check) return i;
  return SIZE_MAX;
}

WeightTable WeightTable::build(const Perceptron& model, std::span<const std::uint64_t> keys,
                               float prune_below) {
  const Perceptron* models[] = {&model};
  return build(models, keys, prune_below);
}

WeightTable WeightTable::build(std::span<const Perceptron* const> models,
                               std::span<const std::uint64_t> keys, float prune_below) {
  if (models.empty()) throw std::invalid_argument("weight table: no model");
  WeightTable table;
  table.classes_ = models.front()->classes();
  for (const Perceptron* model : models)
    if (model->classes() != table.classes_)
      throw std::invalid_argument("weight table: models with different classes");
  // Rows wait here until it is known how many survive pruning, which fixes the table size.
  struct Row {
    std::uint64_t key;
    std::uint32_t start, size;
  };
  std::vector<Row> rows;
  Table<Entry> entries;
  std::vector<float> weights(table.classes_), sum(table.classes_);
  float largest = 0.0f;
  for (std::uint64_t key : keys) {
    weights.assign(weights.size(), 0.0f);
    for (const Perceptron* model : models) {
      // Scoring a list of one key yields that key's own weights. sum is not cleared between
      // models, so this relies on score() replacing its contents.
      model->score(std::span<const std::uint64_t>(&key, 1), sum);
      for (int c = 0; c < table.classes_; ++c) weights[c] += sum[c];
    }
    if (models.size() > 1)
      for (float& w : weights) w /= static_cast<float>(models.size());
    auto start = static_cast<std::uint32_t>(entries.size());
    for (int c = 0; c < table.classes_; ++c) {
      // Pruning looks at the mean, not at single models: 0.6 and 0 average to 0.3 and go when
      // prune_below is 0.4. Exact zeros go even when it is 0.
      if (weights[c] == 0.0f || std::fabs(weights[c]) < prune_below) continue;
      entries.push_back(Entry{static_cast<std::uint16_t>(c), 0, weights[c]});
      largest = std::max(largest, std::fabs(weights[c]));
    }
    if (entries.size() == start) continue;
    entries.back().last = 1;
    rows.push_back(Row{key, start, static_cast<std::uint32_t>(entries.size() - start)});
  }
  // Doubling before rounding up keeps the table at most half full: 100 rows ask for 200 slots and
  // get 256, while 8 rows or fewer get 16.
  std::size_t size = std::bit_ceil(std::max<std::size_t>(16, rows.size() * 2));
  if (table.inline_rows()) {
    // The largest magnitude maps to 32767, so rounded steps fit 16 bits: with a largest weight of
    // 3.2767 a step is 0.0001 and 0.5 is stored as 5000. The fallback of 1 avoids dividing by
    // zero.
    table.scale_ = largest > 0.0f ? largest / 32767.0f : 1.0f;
    table.inline_.assign(size, InlineSlot{});
    for (const Row& row : rows) {
      InlineSlot& slot = table.insert(table.inline_, row.key);
      for (std::uint32_t e = row.start; e < row.start + row.size; ++e)
        slot.weights[entries[e].klass] =
            static_cast<std::int16_t>(std::lround(entries[e].weight / table.scale_));
    }
  } else {
    table.slots_.assign(size, Slot{});
    // start indexes the local entries and stays right because that vector is moved over unchanged.
    for (const Row& row : rows) table.insert(table.slots_, row.key).start = row.start;
    table.entries_ = std::move(entries);
  }
  return table;
}

void WeightTable::score(std::span<const std::uint64_t> features, std::span<float> scores) const {
  for (float& s : scores) s = 0.0f;
  if (inline_rows()) {
    std::array<std::int32_t, kInline> steps{};
    add_steps(features, steps);
    for (int c = 0; c < classes_; ++c) scores[c] = static_cast<float>(steps[c]) * scale_;
  } else {
    add_scores(features, scores);
  }
}

void WeightTable::add_steps(std::span<const std::uint64_t> features,
                            std::span<std::int32_t> steps) const {
  // A default-made table has no slots and its mask would wrap to all ones, so score_rows() must
  // not be entered with it.
  if (used_ > 0) score_rows(inline_, features, steps);
}

void WeightTable::add_scores(std::span<const std::uint64_t> features,
                             std::span<float> scores) const {
  if (used_ > 0) score_rows(slots_, features, scores);
}

void WeightTable::prefetch(std::span<const std::uint64_t> features) const {
  if (used_ == 0) return;
  if (inline_rows()) {
    std::size_t mask = inline_.size() - 1;
    for (std::uint64_t f : features) __builtin_prefetch(&inline_[f & mask]);
  } else {
    std::size_t mask = slots_.size() - 1;
    for (std::uint64_t f : features) __builtin_prefetch(&slots_[f & mask]);
  }
}

// Takes 64 features at a time in three passes: fetch the home slots, look the keys up and fetch
// their entries, then add. Each pass starts memory loads that the next one uses. The adding keeps
// feature order, since rounding makes float sums depend on it.
template <typename Slots, typename Sums>
void WeightTable::score_rows(const Slots& slots, std::span<const std::uint64_t> features,
                             Sums sums) const {
  std::size_t mask = slots.size() - 1;
  constexpr std::size_t kChunk = 64;
  std::array<std::size_t, kChunk> found;
  for (std::size_t from = 0; from < features.size(); from += kChunk) {
    std::size_t count = std::min(kChunk, features.size() - from);
    for (std::size_t k = 0; k < count; ++k) __builtin_prefetch(&slots[features[from + k] & mask]);
    for (std::size_t k = 0; k < count; ++k) {
      found[k] = find(slots, features[from + k]);
      if constexpr (std::is_same_v<Slots, Table<Slot>>)
        if (found[k] != SIZE_MAX) __builtin_prefetch(&entries_[slots[found[k]].start]);
    }
    for (std::size_t k = 0; k < count; ++k) {
      if (found[k] == SIZE_MAX) continue;
      const auto& slot = slots[found[k]];
      if constexpr (std::is_same_v<Slots, Table<InlineSlot>>) {
        for (int c = 0; c < classes_; ++c) sums[c] += slot.weights[c];
      } else {
        // No row length is stored; the last flag alone ends this loop.
        for (const Entry* e = entries_.data() + slot.start;; ++e) {
          sums[e->klass] += e->weight;
          if (e->last) break;
        }
      }
    }
  }
}

void WeightTable::save(ModelWriter& out) const {
  // Only the used slots go to the file, with their positions, which keeps the
  // file at about a quarter of the table and loading a plain copy.
  out.u32(static_cast<std::uint32_t>(classes_));
  out.bytes(&scale_, sizeof scale_);
  auto write_slots = [&](const auto& slots) {
    out.u64(slots.size());
    std::vector<std::uint32_t> positions;
    std::vector<std::decay_t<decltype(slots[0])>> used;
    for (std::size_t i = 0; i < slots.size(); ++i) {
      if (slots[i].check == 0) continue;
      // Positions are 32-bit, which matches the limit of 2^32 slots in load().
      positions.push_back(static_cast<std::uint32_t>(i));
      used.push_back(slots[i]);
    }
    out.array(positions);
    out.array(used);
  };
  if (inline_rows())
    write_slots(inline_);
  else
    write_slots(slots_);
  out.array(entries_);
}

WeightTable WeightTable::load(ModelReader& in) {
  WeightTable table;
  table.classes_ = static_cast<int>(in.u32());
  in.bytes(&table.scale_, sizeof table.scale_);
  // Scoring trusts the tables, so a damaged file must not get that far.
  bool sound = table.classes_ > 0 && std::isfinite(table.scale_) && table.scale_ > 0.0f;
  auto read_slots = [&](auto& slots) {
    using Slot = std::decay_t<decltype(slots[0])>;
    std::uint64_t size = in.u64();
    auto positions = in.array<std::uint32_t>();
    auto used = in.array<Slot>();
    // Entries are read before the slots are checked, because each slot's start has to lie inside
    // them.
    table.entries_ = in.array<Entry, LargePageAllocator<Entry>>();
    // Half the slots staying empty lets find() stop, and the last flag on the final entry keeps
    // the scoring loop from running off the array.
    sound = sound && std::has_single_bit(size) && size <= (1ULL << 32) &&
            positions.size() == used.size() && used.size() * 2 <= size &&
            (table.entries_.empty() || table.entries_.back().last == 1);
    for (const Entry& entry : table.entries_)
      if (entry.klass >= table.classes_) sound = false;
    if (sound) slots.assign(size, Slot{});
    for (std::size_t k = 0; sound && k < used.size(); ++k) {
      bool in_range = true;
      if constexpr (std::is_same_v<Slot, WeightTable::Slot>)
        in_range = used[k].start < table.entries_.size();
      // The position's range is tested first because the final test indexes slots with it; that
      // final test rejects a position listed twice.
      if (positions[k] >= size || used[k].check == 0 || !in_range ||
          slots[positions[k]].check != 0) {
        sound = false;
        break;
      }
      slots[positions[k]] = used[k];
    }
    table.used_ = used.size();
  };
  if (table.inline_rows())
    read_slots(table.inline_);
  else
    read_slots(table.slots_);
  if (!sound || (table.inline_rows() && !table.entries_.empty()))
    throw std::runtime_error("weight table: damaged");
  return table;
}

}  // namespace german
