/*
 * Learns per-class weights for hashed feature keys and turns them into a compact read-only scorer.
 * While training, insert gives each new key the next row, and update and add grow weights_ and
 * sums_ to match keys_ before writing to it. averaged_copy folds both into sparse entries_ and
 * offsets_; from then on score walks those entries, and update and add throw. The averaged_ flag
 * decides what a slot's begin and end mean, so it must be set before rehash fills the slots.
 */
#include "german/model/perceptron.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>

#include "german/model/hash_mix.h"

namespace german {
namespace {

// Both insertion and scoring pass keys through here, so a feature key of 0 finds the row it was
// stored under.
std::uint64_t stored_key(std::uint64_t key) { return key == 0 ? 1 : key; }

template <typename T>
void write_array(ModelWriter& out, const std::vector<T>& values) {
  out.u64(values.size());
  out.bytes(values.data(), values.size() * sizeof(T));
}

template <typename T>
std::vector<T> read_array(ModelReader& in) {
  std::uint64_t size = in.u64();
  // Refuses an absurd length before anything is allocated: at most 2^34 bytes, so 2^31 items of 8
  // bytes. Within that limit size * sizeof(T) cannot overflow.
  if (size > (std::uint64_t{1} << 34) / sizeof(T))
    throw std::runtime_error("perceptron: implausible array size");
  std::vector<T> values(size);
  in.bytes(values.data(), size * sizeof(T));
  return values;
}

}  // namespace

std::uint64_t feature_key(std::uint32_t templ, std::string_view value) {
  // FNV-1a over the bytes, seeded with the template, then mixed.
  std::uint64_t hash = 0xcbf29ce484222325ULL ^ (std::uint64_t{templ} * 0x9e3779b97f4a7c15ULL);
  for (unsigned char c : value) {
    hash ^= c;
    hash *= 0x100000001b3ULL;
  }
  return fmix64(hash);
}

std::uint64_t mix_key(std::uint64_t key, std::uint64_t value) {
  // The shifts of key make the order count: mixing b into a generally differs from mixing a into
  // b, so training and run time must combine values in the same order.
  return fmix64(key ^ (value + 0x9e3779b97f4a7c15ULL + (key << 6) + (key >> 2)));
}

Perceptron::Perceptron(int classes) : classes_(classes) {
  if (classes < 0 || classes > 65535) throw std::invalid_argument("perceptron: bad class count");
  rehash(1024);
}

std::uint32_t Perceptron::insert(std::uint64_t key) {
  key = stored_key(key);
  // At most half the slots are filled, so a probe for a missing key meets an empty slot and ends.
  // With 1024 slots the 513th key gives (512 + 1) * 2 = 1026 and doubles the table. This comes
  // before mask and i, which depend on the slot count.
  if ((keys_.size() + 1) * 2 > slots_.size()) rehash(slots_.size() * 2);
  std::size_t mask = slots_.size() - 1;
  std::size_t i = fmix64(key) & mask;
  for (; slots_[i].key != 0; i = (i + 1) & mask)
    if (slots_[i].key == key) return slots_[i].begin;
  auto row = static_cast<std::uint32_t>(keys_.size());
  slots_[i] = {key, row, row + 1};
  keys_.push_back(key);
  return row;
}

// Rebuilds the slots from keys_ alone, so the old ones may be dropped. A power of two lets a mask
// replace the modulo: 100 averaged keys ask for 200 slots and get 256.
void Perceptron::rehash(std::size_t capacity) {
  capacity = std::bit_ceil(std::max<std::size_t>(capacity, 16));
  slots_.assign(capacity, Slot{});
  std::size_t mask = capacity - 1;
  for (std::uint32_t row = 0; row < keys_.size(); ++row) {
    std::size_t i = fmix64(keys_[row]) & mask;
    while (slots_[i].key != 0) i = (i + 1) & mask;
    if (averaged_)
      slots_[i] = {keys_[row], offsets_[row], offsets_[row + 1]};
    else
      slots_[i] = {keys_[row], row, row + 1};
  }
}

void Perceptron::score(std::span<const std::uint64_t> features, std::span<float> scores) const {
  for (float& s : scores) s = 0.0f;
  // Lookups are cache misses; in batches, every slot and then every weight
  // range is prefetched before it is read, so that the misses overlap.
  constexpr std::size_t kBatch = 16;
  std::size_t mask = slots_.size() - 1;
  std::size_t home[kBatch];
  const Slot* found[kBatch];
  for (std::size_t start = 0; start < features.size(); start += kBatch) {
    std::size_t count = std::min(kBatch, features.size() - start);
    for (std::size_t i = 0; i < count; ++i) {
      home[i] = fmix64(stored_key(features[start + i])) & mask;
      __builtin_prefetch(&slots_[home[i]]);
    }
    for (std::size_t i = 0; i < count; ++i) {
      std::uint64_t key = stored_key(features[start + i]);
      found[i] = nullptr;
      for (std::size_t j = home[i];; j = (j + 1) & mask) {
        if (slots_[j].key == key) {
          found[i] = &slots_[j];
          break;
        }
        if (slots_[j].key == 0) break;
      }
      if (found[i] && averaged_) __builtin_prefetch(&entries_[found[i]->begin]);
    }
    for (std::size_t i = 0; i < count; ++i) {
      const Slot* slot = found[i];
      if (!slot) continue;
      if (averaged_) {
        for (std::uint32_t e = slot->begin; e < slot->end; ++e)
          scores[entries_[e].label] += entries_[e].weight;
      } else {
        // Widened first, since row times classes can pass 32 bits: row 100,000 with 50,000 classes
        // starts at 5,000,000,000.
        const float* w = weights_.data() + static_cast<std::size_t>(slot->begin) * classes_;
        for (int c = 0; c < classes_; ++c) scores[c] += w[c];
      }
    }
  }
}

void Perceptron::update(std::span<const std::uint64_t> features, int gold, int predicted) {
  if (averaged_) throw std::logic_error("perceptron: update after averaging");
  if (gold < 0 || gold >= classes_ || predicted < 0 || predicted >= classes_)
    throw std::out_of_range("perceptron: class out of range");
  // Changes made now count from this step on: the sums record the steps
  // before it.
  auto before = static_cast<double>(steps_++);
  if (gold == predicted) return;
  for (std::uint64_t key : features) {
    std::size_t row = insert(key);
    // insert may have added a row. Rows lie one after another, so growing adds a zero row at the
    // end and keeps the place of the older ones.
    if (weights_.size() < keys_.size() * classes_) {
      weights_.resize(keys_.size() * classes_, 0.0f);
      sums_.resize(keys_.size() * classes_, 0.0);
    }
    std::size_t base = row * classes_;
    weights_[base + gold] += 1.0f;
    sums_[base + gold] += before;
    weights_[base + predicted] -= 1.0f;
    sums_[base + predicted] -= before;
  }
}

void Perceptron::add(std::span<const std::uint64_t> features, int klass, float change) {
  if (averaged_) throw std::logic_error("perceptron: update after averaging");
  if (klass < 0 || klass >= classes_) throw std::out_of_range("perceptron: class out of range");
  // The clock is read, not advanced: all changes of one instance carry the same step until the
  // caller ends it with tick().
  auto now = static_cast<double>(steps_);
  for (std::uint64_t key : features) {
    std::size_t row = insert(key);
    if (weights_.size() < keys_.size() * classes_) {
      weights_.resize(keys_.size() * classes_, 0.0f);
      sums_.resize(keys_.size() * classes_, 0.0);
    }
    std::size_t at = row * classes_ + klass;
    weights_[at] += change;
    sums_[at] += now * change;
  }
}

void Perceptron::average(float prune_below) {
  if (!averaged_) *this = averaged_copy(prune_below);
}

Perceptron Perceptron::averaged_copy(float prune_below) const {
  if (averaged_) return *this;
  // The weight a feature holds after an update counts for every later step,
  // so its average over all steps is w - sum(step_i * change_i) / steps.
  double steps = static_cast<double>(std::max<std::int64_t>(steps_, 1));
  Perceptron model(classes_);
  model.offsets_.assign(1, 0);
  for (std::size_t row = 0; row < keys_.size(); ++row) {
    std::size_t before = model.entries_.size();
    for (int c = 0; c < classes_; ++c) {
      std::size_t i = row * classes_ + c;
      // A weight raised by 1 in the second of four instances has a sum of 1, so its mean is 1 -
      // 1/4 = 0.75: it held for three of the four steps.
      auto mean = static_cast<float>(weights_[i] - sums_[i] / steps);
      if (mean == 0.0f || std::fabs(mean) < prune_below) continue;
      model.entries_.push_back({static_cast<std::uint32_t>(c), mean});
    }
    // A feature without entries gets neither key nor offset, which keeps offsets_ one longer than
    // keys_. score then treats it as unknown, with the same result.
    if (model.entries_.size() == before) continue;
    if (model.entries_.size() > UINT32_MAX) throw std::length_error("perceptron: too many weights");
    model.keys_.push_back(keys_[row]);
    model.offsets_.push_back(static_cast<std::uint32_t>(model.entries_.size()));
  }
  model.averaged_ = true;
  model.rehash(model.keys_.size() * 2);
  return model;
}

void Perceptron::save(ModelWriter& out) const {
  if (!averaged_) throw std::logic_error("perceptron: save before averaging");
  std::vector<std::uint16_t> labels;
  std::vector<float> weights;
  // Labels fit 16 bits because the constructor limits the classes to 65,535. load reads the arrays
  // in the order they are written here.
  for (const Entry& e : entries_) {
    labels.push_back(static_cast<std::uint16_t>(e.label));
    weights.push_back(e.weight);
  }
  out.u32(static_cast<std::uint32_t>(classes_));
  write_array(out, keys_);
  write_array(out, offsets_);
  write_array(out, labels);
  write_array(out, weights);
}

Perceptron Perceptron::load(ModelReader& in) {
  Perceptron model(static_cast<int>(in.u32()));
  model.keys_ = read_array<std::uint64_t>(in);
  model.offsets_ = read_array<std::uint32_t>(in);
  auto labels = read_array<std::uint16_t>(in);
  auto weights = read_array<float>(in);
  // The size test comes first, so that front() and back() have an element to read. A start of 0,
  // an end at the weight count and ascending offsets together keep each row within entries_.
  bool consistent = model.offsets_.size() == model.keys_.size() + 1 &&
                    model.offsets_.front() == 0 && model.offsets_.back() == weights.size() &&
                    labels.size() == weights.size() &&
                    std::is_sorted(model.offsets_.begin(), model.offsets_.end());
  // score uses labels as indexes without a check, so one out of range has to be caught here.
  for (std::uint16_t c : labels)
    if (c >= model.classes_) consistent = false;
  if (!consistent) throw std::runtime_error("perceptron: damaged weight table");
  model.entries_.resize(weights.size());
  for (std::size_t i = 0; i < weights.size(); ++i) model.entries_[i] = {labels[i], weights[i]};
  model.averaged_ = true;
  model.rehash(model.keys_.size() * 2);
  return model;
}

}  // namespace german
