/*
 * Packs sparse weight rows into a table that finds a key's row through one pilot and one record,
 * without probing. pack turns weights into one-byte codes or 16-bit steps, searches a pilot for
 * each bucket until all keys have slots of their own, and lets lay_out write the records; load
 * points the same spans into a mapped file instead. score_rows then goes from key to bucket,
 * pilot, slot and record. inline_rows() tells whether a row's weights lie in its record or in
 * entries_, and owner_ keeps the storage behind the spans alive.
 */
#include "german/model/weight_table.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <stdexcept>

#include "german/model/hash_mix.h"

namespace german {
namespace {

constexpr int kCodes = 256;          // code 0 is "no weight"
constexpr double kBucketSize = 4.0;  // keys per pilot, on average
constexpr std::uint16_t kEmpty = 0;  // the check of an empty slot

// Maps a well-mixed value onto [0, size) without a division.
std::size_t range(std::uint64_t hash, std::size_t size) {
  // Takes the high half of the 128-bit product: a hash of 2^63 with size 1000 gives 500. The
  // result stays below size, and mainly the top bits decide it, so those must be well spread.
  return static_cast<std::size_t>((static_cast<unsigned __int128>(hash) * size) >> 64);
}

constexpr int kMostBaseShift = 8;  // rows kept apart: a base per 256 slots at most

// Bits 16-31 (or 16-23) of the key: the bucket reads the top bits and the slot a mix of all.
std::uint16_t check_of(std::uint64_t key, std::size_t bytes) {
  auto check = static_cast<std::uint16_t>(bytes == 2 ? key >> 16 : (key >> 16) & 0xff);
  return check == kEmpty ? 1 : check;
}

std::uint16_t read16(const std::uint8_t* at) {
  std::uint16_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// The codes' weights for a table's non-zero weights: 255 centres of
// one-dimensional k-means (start: quantiles), or an even grid.
std::vector<double> code_values(std::vector<float> weights, bool linear) {
  std::vector<double> centres;
  if (weights.empty()) return centres;
  std::sort(weights.begin(), weights.end());
  const int count = kCodes - 1;
  if (linear) {
    // The weights are sorted, so the largest magnitude is at one of the ends. Below, k - 127 runs
    // from -127 to 127; k = 127 is the zero centre, which is erased, leaving 254 codes.
    double most = std::max(std::fabs(weights.front()), std::fabs(weights.back()));
    // Codes for -most .. most, none for zero.
    for (int k = 0; k < count; ++k) centres.push_back(most * (k - count / 2) / (count / 2));
    centres.erase(centres.begin() + count / 2);
    return centres;
  }
  std::vector<double> sums(weights.size() + 1, 0.0);
  for (std::size_t i = 0; i < weights.size(); ++i) sums[i + 1] = sums[i] + weights[i];
  // Half the centres at quantiles (where most weights are), half on an even
  // grid (the few large weights, which decide much): quantiles alone would
  // fall together on the values that many weights share.
  double low = weights.front(), high = weights.back();
  for (int k = 0; k < count / 2; ++k)
    centres.push_back(weights[(weights.size() - 1) * (2 * k + 1) / count]);
  for (int k = 0; k < count - count / 2; ++k)
    centres.push_back(low + (high - low) * k / (count - count / 2 - 1));
  std::sort(centres.begin(), centres.end());
  for (int round = 0; round < 30; ++round) {
    centres.erase(std::unique(centres.begin(), centres.end()), centres.end());
    std::vector<double> next;
    std::size_t from = 0;
    for (std::size_t k = 0; k < centres.size(); ++k) {
      std::size_t to = weights.size();
      if (k + 1 < centres.size()) {
        double border = (centres[k] + centres[k + 1]) / 2;
        to = std::upper_bound(weights.begin() + from, weights.end(), border) - weights.begin();
      }
      // A centre that no weight falls to is dropped, so weights with three distinct values end
      // with at most three codes. The centres stay in ascending order, which the binary search in
      // pack needs.
      if (to > from) next.push_back((sums[to] - sums[from]) / static_cast<double>(to - from));
      from = to;
    }
    if (next == centres) break;
    centres = std::move(next);
  }
  return centres;
}

}  // namespace

// A packed table's storage while it is built (then the table's own).
struct OwnedTables {
  std::vector<std::uint16_t> pilots;
  std::vector<std::uint8_t> records, entries;
  std::vector<std::uint32_t> bases;
};

std::size_t WeightTable::bucket_of(std::uint64_t key) const {
  return range(key, pilots_.size());  // the key's top bits
}

std::size_t WeightTable::slot_of(std::uint64_t key, std::uint16_t pilot) const {
  // Each pilot shifts the key by another amount before the mix, and so throws the keys of a bucket
  // onto new, unrelated slots.
  return range(fmix64(key + (pilot + 1) * 0x9e3779b97f4a7c15ULL), slots_);
}

std::int32_t WeightTable::steps_at(const std::uint8_t* code) const {
  return code_bytes_ == 1 ? steps_[*code] : static_cast<std::int16_t>(read16(code));
}

std::uint16_t WeightTable::check_at(const std::uint8_t* record) const {
  return check_bytes_ == 2 ? read16(record) : *record;
}

std::uint32_t WeightTable::row_start(std::size_t slot) const {
  return bases_[slot >> base_shift_] + read16(records_.data() + slot * record_size_ + check_bytes_);
}

// Needs classes_, code_bytes_ and check_bytes_ set first. With a 2-byte check, 1-byte codes and 3
// classes inline, a record takes 2 + 3 = 5 bytes; with rows kept apart it takes 2 + 2, check and
// relative row start.
void WeightTable::set_layout() {
  class_bytes_ = classes_ > 256 ? 2 : 1;
  record_size_ = check_bytes_ + (inline_rows() ? classes_ * code_bytes_ : 2);
}

// Keys must be distinct and well mixed, and row r owns the items offsets[r] up to offsets[r + 1]
// of classes and weights. A key given twice hits the same slot with any pilot, so packing ends in
// the "no perfect hash" error.
WeightTable WeightTable::pack(int classes, const WeightRows& rows, const WeightPacking& packing) {
  if (classes <= 0 || classes > 65535) throw std::invalid_argument("weight table: classes");
  if (packing.check_bits != 8 && packing.check_bits != 16)
    throw std::invalid_argument("weight table: check bits");
  WeightTable table;
  table.classes_ = classes;
  table.check_bytes_ = packing.check_bits / 8;
  // Codes: centres as whole steps; a weight takes the nearest centre.
  table.code_bytes_ = packing.bits == 16 ? 2 : 1;
  std::vector<double> centres;
  double most = 0.0;
  if (table.code_bytes_ == 1) {
    centres = code_values(rows.weights, packing.linear);
    for (double c : centres) most = std::max(most, std::fabs(c));
  } else {
    for (float w : rows.weights) most = std::max(most, std::fabs(static_cast<double>(w)));
  }
  // The largest magnitude becomes 32,767 steps, so a step count fits 16 signed bits: a largest
  // value of 3.2767 gives a scale of 0.0001, and 0.5 becomes 5,000 steps. With no weights, 1
  // avoids a zero scale.
  table.scale_ = most > 0.0 ? static_cast<float>(most / 32767.0) : 1.0f;
  for (std::size_t k = 0; k < centres.size(); ++k) {
    // Shifted by one because code 0 is taken. values_ comes from the rounded steps, so integer and
    // float sums use the same weights.
    table.steps_[k + 1] = static_cast<std::int32_t>(std::lround(centres[k] / table.scale_));
    table.values_[k + 1] = static_cast<float>(table.steps_[k + 1]) * table.scale_;
  }
  // The bytes of a weight: its code, or its steps.
  auto put_code = [&](float w, std::uint8_t* at) {
    if (table.code_bytes_ == 2) {
      auto steps = static_cast<std::int16_t>(std::lround(w / table.scale_));
      std::memcpy(at, &steps, sizeof steps);
      return;
    }
    // The first centre not below w competes with the one before it; a tie goes to the higher. With
    // centres 0.2 and 0.6, a weight of 0.3 finds 0.6, lies nearer to 0.2 and gets code 1.
    auto found = std::lower_bound(centres.begin(), centres.end(), static_cast<double>(w));
    std::size_t k = found - centres.begin();
    if (k == centres.size() || (k > 0 && w - centres[k - 1] < centres[k] - w)) --k;
    *at = static_cast<std::uint8_t>(k + 1);
  };

  // The perfect hash: buckets by decreasing size, each with the first pilot
  // that puts its keys into free slots of their own.
  auto owned = std::make_shared<OwnedTables>();
  table.rows_ = rows.keys.size();
  double load = 0.97;
  for (;;) {
    // Some slots stay free so that the last buckets still find room: at the first load, 1,000 rows
    // get 1,031 slots and 251 pilots.
    table.slots_ = std::max<std::size_t>(1, static_cast<std::size_t>(table.rows_ / load) + 1);
    owned->pilots.assign(
        std::max<std::size_t>(1, static_cast<std::size_t>(table.rows_ / kBucketSize) + 1), 0);
    table.pilots_ = owned->pilots;
    std::vector<std::vector<std::uint32_t>> buckets(owned->pilots.size());
    for (std::uint32_t r = 0; r < table.rows_; ++r)
      buckets[table.bucket_of(rows.keys[r])].push_back(r);
    std::vector<std::uint32_t> order(buckets.size());
    std::iota(order.begin(), order.end(), 0);
    // Large buckets are the hardest to place, so they go first, while most slots are free. The
    // stable sort makes the layout depend on the input alone.
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
      return buckets[a].size() > buckets[b].size();
    });
    std::vector<std::uint32_t> row_of_slot(table.slots_, UINT32_MAX);
    std::vector<std::size_t> taken;
    bool placed = true;
    for (std::uint32_t b : order) {
      if (buckets[b].empty()) break;
      bool found = false;
      for (std::uint32_t pilot = 0; pilot <= 0xffff && !found; ++pilot) {
        taken.clear();
        found = true;
        for (std::uint32_t r : buckets[b]) {
          std::size_t slot = table.slot_of(rows.keys[r], static_cast<std::uint16_t>(pilot));
          // row_of_slot is filled only once the whole bucket fits, so two keys of this bucket that
          // clash are found through taken.
          if (row_of_slot[slot] != UINT32_MAX ||
              std::find(taken.begin(), taken.end(), slot) != taken.end()) {
            found = false;
            break;
          }
          taken.push_back(slot);
        }
        if (!found) continue;
        owned->pilots[b] = static_cast<std::uint16_t>(pilot);
        for (std::size_t k = 0; k < taken.size(); ++k) row_of_slot[taken[k]] = buckets[b][k];
      }
      if (!found) {
        placed = false;
        break;
      }
    }
    if (placed) {
      table.lay_out(rows, row_of_slot, put_code, *owned);
      break;
    }
    // The load falls from 0.97 to 0.52, ten attempts in all, each with fresh pilots. The codes do
    // not depend on it and are kept.
    load -= 0.05;  // rare: a bucket found no pilot; try again with more room
    if (load < 0.5) throw std::runtime_error("weight table: no perfect hash found");
  }
  // The vectors no longer grow from here on, so spans can point into them; owner_ keeps them
  // alive.
  table.records_ = owned->records;
  table.entries_ = owned->entries;
  table.bases_ = owned->bases;
  table.owner_ = owned;
  return table;
}

// The records in slot order; rows kept apart after them, each slot holding
// its row's start relative to its block's base.
template <typename PutCode>
void WeightTable::lay_out(const WeightRows& rows, const std::vector<std::uint32_t>& row_of_slot,
                          PutCode put_code, OwnedTables& owned) {
  set_layout();
  const std::size_t entry = class_bytes_ + code_bytes_;
  std::vector<std::uint32_t> starts(slots_ + 1, 0);
  // Zeros mean an empty slot in the check and no weight in an inline code. The record past the
  // last slot is there for its row start.
  owned.records.assign((slots_ + 1) * record_size_, 0);
  for (std::size_t s = 0; s < slots_; ++s) {
    std::uint8_t* record = owned.records.data() + s * record_size_;
    // Recorded for empty slots too: slot s ends where slot s + 1 starts, so an empty one gets an
    // empty range.
    starts[s] = static_cast<std::uint32_t>(owned.entries.size() / entry);
    std::uint32_t r = row_of_slot[s];
    if (r == UINT32_MAX) continue;
    std::uint16_t check = check_of(rows.keys[r], check_bytes_);
    std::memcpy(record, &check, check_bytes_);
    for (std::uint32_t e = rows.offsets[r]; e < rows.offsets[r + 1]; ++e) {
      if (inline_rows()) {
        put_code(rows.weights[e], record + check_bytes_ + rows.classes[e] * code_bytes_);
        continue;
      }
      owned.entries.push_back(static_cast<std::uint8_t>(rows.classes[e]));
      if (class_bytes_ == 2)
        owned.entries.push_back(static_cast<std::uint8_t>(rows.classes[e] >> 8));
      owned.entries.resize(owned.entries.size() + code_bytes_);
      put_code(rows.weights[e], &owned.entries.back() + 1 - code_bytes_);
    }
  }
  starts[slots_] = static_cast<std::uint32_t>(owned.entries.size() / entry);
  if (inline_rows()) return;
  // The widest blocks whose rows start within 65,535 entries of the block's first.
  for (base_shift_ = kMostBaseShift;; --base_shift_) {
    bool fits = true;
    // Shifting down and up gives the block's first slot: at shift 8, slot 300 is in the block from
    // 256. At shift 0 each slot is its own base, so the search ends there at the latest.
    for (std::size_t s = 0; s <= slots_ && fits; ++s)
      fits = starts[s] - starts[s >> base_shift_ << base_shift_] <= 0xffff;
    if (fits || base_shift_ == 0) break;
  }
  owned.bases.clear();
  for (std::size_t s = 0; s <= slots_; s += std::size_t{1} << base_shift_)
    owned.bases.push_back(starts[s]);
  for (std::size_t s = 0; s <= slots_; ++s) {
    auto relative = static_cast<std::uint16_t>(starts[s] - owned.bases[s >> base_shift_]);
    std::memcpy(owned.records.data() + s * record_size_ + check_bytes_, &relative, 2);
  }
}

std::size_t WeightTable::bytes() const {
  return pilots_.size_bytes() + records_.size_bytes() + entries_.size_bytes() + bases_.size_bytes();
}

void WeightTable::score(std::span<const std::uint64_t> features, std::span<float> scores) const {
  for (float& s : scores) s = 0.0f;
  if (inline_rows()) {
    // Inline rows are summed as integers and scaled once per class. A step is at most 32,767 in
    // size, so 32 bits hold the sum over 65,000 features.
    std::array<std::int32_t, kInline> steps{};
    add_steps(features, steps);
    for (int c = 0; c < classes_; ++c) scores[c] = static_cast<float>(steps[c]) * scale_;
  } else {
    add_scores(features, scores);
  }
}

// Adds to what steps already holds and reads weights from the records, so it is for tables with
// inline rows; add_scores serves the others.
void WeightTable::add_steps(std::span<const std::uint64_t> features,
                            std::span<std::int32_t> steps) const {
  if (rows_ > 0) score_rows(features, steps);
}

void WeightTable::add_scores(std::span<const std::uint64_t> features,
                             std::span<float> scores) const {
  if (rows_ > 0) score_rows(features, scores);
}

void WeightTable::prefetch(std::span<const std::uint64_t> features) const {
  if (rows_ == 0) return;
  for (std::uint64_t f : features) __builtin_prefetch(&pilots_[bucket_of(f)]);
}

// Takes up to 64 keys in three passes, because a record's address is known only once its pilot has
// been read: fetch pilots, compute slots and fetch records, then add. The type of the sums picks
// the layout, so it must agree with inline_rows().
template <typename Sums>
void WeightTable::score_rows(std::span<const std::uint64_t> features, Sums sums) const {
  constexpr std::size_t kChunk = 64;
  std::array<std::size_t, kChunk> slots;
  const std::uint8_t* records = records_.data();
  for (std::size_t from = 0; from < features.size(); from += kChunk) {
    std::size_t count = std::min(kChunk, features.size() - from);
    for (std::size_t k = 0; k < count; ++k)
      __builtin_prefetch(&pilots_[bucket_of(features[from + k])]);
    for (std::size_t k = 0; k < count; ++k) {
      std::uint64_t key = features[from + k];
      slots[k] = slot_of(key, pilots_[bucket_of(key)]);
      __builtin_prefetch(records + slots[k] * record_size_);
    }
    for (std::size_t k = 0; k < count; ++k) {
      const std::uint8_t* record = records + slots[k] * record_size_;
      // An empty slot has check 0, which check_of does not return. An unknown key that lands on a
      // used slot is mostly turned away here; about one in 65,000 with 16 bits, or one in 250 with
      // 8, matches and adds that row.
      if (check_at(record) != check_of(features[from + k], check_bytes_)) continue;
      if constexpr (std::is_same_v<Sums, std::span<std::int32_t>>) {
        for (int c = 0; c < classes_; ++c)
          sums[c] += steps_at(record + check_bytes_ + c * code_bytes_);
      } else {
        std::uint32_t begin = row_start(slots[k]), end = row_start(slots[k] + 1);
        std::size_t entry = class_bytes_ + code_bytes_;
        for (const std::uint8_t* e = entries_.data() + begin * entry;
             e != entries_.data() + end * entry; e += entry) {
          std::size_t klass = class_bytes_ == 1 ? e[0] : read16(e);
          sums[klass] += code_bytes_ == 1 ? values_[e[class_bytes_]]
                                          : static_cast<float>(steps_at(e + class_bytes_)) * scale_;
        }
      }
    }
  }
}

// load reads the values in this exact order. values_ is left out because load derives it from
// steps_ and scale_.
void WeightTable::save(ModelImageWriter& out) const {
  out.u32(static_cast<std::uint32_t>(classes_));
  out.u64(rows_);
  out.u64(slots_);
  out.f32(scale_);
  out.u32(static_cast<std::uint32_t>(code_bytes_));
  out.u32(static_cast<std::uint32_t>(check_bytes_));
  out.u32(static_cast<std::uint32_t>(base_shift_));
  out.array(std::span<const std::int32_t>(steps_));
  out.array(pilots_);
  out.array(records_);
  out.array(entries_);
  out.array(bases_);
}

WeightTable WeightTable::load(ModelImage& in, std::shared_ptr<const ModelImage> image) {
  WeightTable table;
  table.classes_ = static_cast<int>(in.u32());
  table.rows_ = in.u64();
  table.slots_ = in.u64();
  table.scale_ = in.f32();
  table.code_bytes_ = in.u32();
  table.check_bytes_ = in.u32();
  table.base_shift_ = static_cast<int>(in.u32());
  auto steps = in.array<std::int32_t>();
  table.pilots_ = in.array<std::uint16_t>();
  table.records_ = in.array<std::uint8_t>();
  table.entries_ = in.array<std::uint8_t>();
  table.bases_ = in.array<std::uint32_t>();
  // These tests come before set_layout and the shifts in check_consistent, which rely on them. A
  // class count too large for int turns negative and is refused too.
  if (steps.size() != table.steps_.size() || table.classes_ <= 0 || table.classes_ > 65535 ||
      (table.code_bytes_ != 1 && table.code_bytes_ != 2) ||
      (table.check_bytes_ != 1 && table.check_bytes_ != 2) || table.base_shift_ < 0 ||
      table.base_shift_ > kMostBaseShift)
    throw std::runtime_error("weight table: damaged");
  std::copy(steps.begin(), steps.end(), table.steps_.begin());
  for (int k = 0; k < kCodes; ++k)
    table.values_[k] = static_cast<float>(table.steps_[k]) * table.scale_;
  table.set_layout();
  // Apart from steps_, the tables are spans into the mapping, so image must be the one that in
  // reads, and the table holds on to it.
  table.owner_ = std::move(image);
  table.check_consistent();
  return table;
}

// Scoring trusts the tables, so a damaged file must not get that far: every
// slot and row a lookup can reach lies inside them.
void WeightTable::check_consistent() const {
  bool sound = std::isfinite(scale_) && scale_ > 0.0f && steps_[0] == 0 && rows_ <= slots_ &&
               slots_ > 0 && !pilots_.empty() && records_.size() == (slots_ + 1) * record_size_ &&
               slots_ < (std::size_t{1} << 32);
  for (std::int32_t s : steps_) sound = sound && s >= -32767 && s <= 32767;
  if (sound && inline_rows()) sound = entries_.empty() && bases_.empty();
  if (sound && !inline_rows()) {
    std::size_t entry = class_bytes_ + code_bytes_;
    sound = entries_.size() % entry == 0 && bases_.size() == (slots_ >> base_shift_) + 1;
    std::uint32_t previous = 0;
    for (std::size_t s = 0; sound && s <= slots_; ++s) {
      // Added in 64 bits, so that a large base cannot wrap round to a small start. Starts that do
      // not fall give each row a begin no later than its end; the record past the last slot is
      // checked as well.
      std::uint64_t start = std::uint64_t{bases_[s >> base_shift_]} +
                            read16(records_.data() + s * record_size_ + check_bytes_);
      sound = start >= previous && start <= entries_.size() / entry;
      previous = static_cast<std::uint32_t>(start);
    }
    for (std::size_t e = 0; sound && e < entries_.size(); e += entry) {
      // Scoring uses the class as an index without a check, so each stored one is tested here.
      std::size_t klass = class_bytes_ == 1 ? entries_[e] : read16(&entries_[e]);
      sound = klass < static_cast<std::size_t>(classes_);
    }
  }
  if (!sound) throw std::runtime_error("weight table: damaged");
}

}  // namespace german
