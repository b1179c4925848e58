#include "german/weight_table.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace german {
namespace {

// The slot comes from the key's low bits and the check from its high bits;
// keys are well mixed already. A check is never 0, the mark of an empty slot.
std::uint32_t check_of(std::uint64_t key) {
  auto check = static_cast<std::uint32_t>(key >> 32);
  return check == 0 ? 1 : check;
}

template <typename T>
void write_array(ModelWriter& out, const std::vector<T>& values) {
  out.u64(values.size());
  if (!values.empty()) out.bytes(values.data(), values.size() * sizeof(T));
}

template <typename T>
std::vector<T> read_array(ModelReader& in) {
  std::uint64_t size = in.u64();
  if (size > (std::uint64_t{1} << 32)) throw std::runtime_error("weight table: implausible size");
  std::vector<T> values(size);
  if (size > 0) in.bytes(values.data(), size * sizeof(T));  // an empty vector has no buffer
  return values;
}

}  // namespace

WeightTable WeightTable::build(const Perceptron& model, std::span<const std::uint64_t> keys,
                               float prune_below) {
  WeightTable table;
  table.classes_ = model.classes();
  struct Row {
    std::uint64_t key;
    std::uint32_t start, size;
  };
  std::vector<Row> rows;
  std::vector<Entry> entries;
  std::vector<float> weights(model.classes());
  for (std::uint64_t key : keys) {
    model.score(std::span<const std::uint64_t>(&key, 1), weights);
    auto start = static_cast<std::uint32_t>(entries.size());
    for (int c = 0; c < model.classes(); ++c) {
      if (weights[c] == 0.0f || std::fabs(weights[c]) < prune_below) continue;
      entries.push_back(Entry{static_cast<std::uint16_t>(c), 0, weights[c]});
    }
    if (entries.size() == start) continue;
    entries.back().last = 1;
    rows.push_back(Row{key, start, static_cast<std::uint32_t>(entries.size() - start)});
  }
  table.slots_.assign(std::bit_ceil(std::max<std::size_t>(16, rows.size() * 2)), Slot{});
  for (const Row& row : rows) {
    Slot& slot = table.insert(row.key);
    if (table.inline_rows()) {
      for (std::uint32_t e = row.start; e < row.start + row.size; ++e)
        slot.weights[entries[e].klass] = entries[e].weight;
    } else {
      slot.start = row.start;
    }
  }
  if (!table.inline_rows()) table.entries_ = std::move(entries);
  return table;
}

WeightTable::Slot& WeightTable::insert(std::uint64_t key) {
  std::size_t mask = slots_.size() - 1;
  std::uint32_t check = check_of(key);
  std::size_t i = key & mask;
  // A key whose check and slot collide with an earlier one shares its row.
  while (slots_[i].check != 0 && slots_[i].check != check) i = (i + 1) & mask;
  if (slots_[i].check == 0) ++used_;
  slots_[i].check = check;
  return slots_[i];
}

std::size_t WeightTable::find(std::uint64_t key) const {
  std::size_t mask = slots_.size() - 1;
  std::uint32_t check = check_of(key);
  for (std::size_t i = key & mask; slots_[i].check != 0; i = (i + 1) & mask)
    if (slots_[i].check == check) return i;
  return SIZE_MAX;
}

void WeightTable::score(std::span<const std::uint64_t> features, std::span<float> scores) const {
  for (float& s : scores) s = 0.0f;
  if (used_ == 0) return;
  std::size_t mask = slots_.size() - 1;
  constexpr std::size_t kChunk = 64;
  std::array<std::size_t, kChunk> found;
  for (std::size_t from = 0; from < features.size(); from += kChunk) {
    std::size_t count = std::min(kChunk, features.size() - from);
    for (std::size_t k = 0; k < count; ++k) __builtin_prefetch(&slots_[features[from + k] & mask]);
    for (std::size_t k = 0; k < count; ++k) {
      found[k] = find(features[from + k]);
      if (found[k] != SIZE_MAX && !inline_rows())
        __builtin_prefetch(&entries_[slots_[found[k]].start]);
    }
    for (std::size_t k = 0; k < count; ++k) {
      if (found[k] == SIZE_MAX) continue;
      const Slot& slot = slots_[found[k]];
      if (inline_rows()) {
        for (int c = 0; c < classes_; ++c) scores[c] += slot.weights[c];
        continue;
      }
      for (const Entry* e = entries_.data() + slot.start;; ++e) {
        scores[e->klass] += e->weight;
        if (e->last) break;
      }
    }
  }
}

void WeightTable::save(ModelWriter& out) const {
  // Only the used slots go to the file, with their positions, which keeps the
  // file at about a quarter of the table and loading a plain copy.
  out.u32(static_cast<std::uint32_t>(classes_));
  out.u64(slots_.size());
  std::vector<std::uint32_t> positions;
  std::vector<Slot> used;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].check == 0) continue;
    positions.push_back(static_cast<std::uint32_t>(i));
    used.push_back(slots_[i]);
  }
  write_array(out, positions);
  write_array(out, used);
  write_array(out, entries_);
}

WeightTable WeightTable::load(ModelReader& in) {
  WeightTable table;
  table.classes_ = static_cast<int>(in.u32());
  std::uint64_t size = in.u64();
  auto positions = read_array<std::uint32_t>(in);
  auto used = read_array<Slot>(in);
  table.entries_ = read_array<Entry>(in);
  // Scoring trusts the tables, so a damaged file must not get that far.
  bool sound = table.classes_ > 0 && std::has_single_bit(size) && size <= (1ULL << 32) &&
               positions.size() == used.size() && used.size() * 2 <= size &&
               (table.entries_.empty() || table.entries_.back().last == 1);
  for (const Entry& entry : table.entries_)
    if (entry.klass >= table.classes_) sound = false;
  if (sound) table.slots_.assign(size, Slot{});
  for (std::size_t k = 0; sound && k < used.size(); ++k) {
    bool in_range = table.inline_rows() || used[k].start < table.entries_.size();
    if (positions[k] >= size || used[k].check == 0 || !in_range ||
        table.slots_[positions[k]].check != 0) {
      sound = false;
      break;
    }
    table.slots_[positions[k]] = used[k];
  }
  if (!sound) throw std::runtime_error("weight table: damaged");
  table.used_ = used.size();
  return table;
}

}  // namespace german
