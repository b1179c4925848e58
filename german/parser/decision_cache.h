#pragma once

// A map from 64-bit keys to values for the decisions of one sentence: open
// addressing in one array, emptied at once by counting up a generation, so
// that parsing sentence after sentence allocates only while the table grows.

#include <cstdint>
#include <utility>
#include <vector>

namespace german {

template <typename Value>
class DecisionCache {
 public:
  // Forgets every entry.
  void clear() {
    used_ = 0;
    if (++generation_ != 0) return;
    for (Slot& slot : slots_) slot.generation = 0;  // after 2^32 clears
    generation_ = 1;
  }

  std::size_t size() const { return used_; }
  std::size_t bytes() const { return slots_.capacity() * sizeof(Slot); }

  // Makes room for `more` keys, so that the values of that many calls of
  // find_or_add stay where they are.
  void make_room(std::size_t more) {
    while (2 * (used_ + more) > slots_.size()) grow();
  }

  // The key's value, and true when the key is new: its value is then the
  // caller's to fill. The pointer holds until the table grows: a later call
  // beyond the room made for it.
  std::pair<Value*, bool> find_or_add(std::uint64_t key) {
    make_room(1);
    std::size_t mask = slots_.size() - 1;
    for (std::size_t i = home(key);; i = (i + 1) & mask) {
      Slot& slot = slots_[i];
      if (slot.generation != generation_) {
        slot = Slot{key, generation_, Value{}};
        ++used_;
        return {&slot.value, true};
      }
      if (slot.key == key) return {&slot.value, false};
    }
  }

 private:
  struct Slot {
    std::uint64_t key = 0;
    std::uint32_t generation = 0;  // the entry is live when it is the table's
    Value value{};
  };

  // Keys may be packed positions rather than hashes: a multiply spreads them.
  std::size_t home(std::uint64_t key) const {
    return static_cast<std::size_t>((key * 0x9e3779b97f4a7c15ULL) >> shift_);
  }

  void grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    std::size_t size = old.empty() ? 64 : 2 * old.size();
    slots_.assign(size, Slot{});
    shift_ = 64;
    for (std::size_t s = size; s > 1; s >>= 1) --shift_;
    std::size_t mask = size - 1;
    for (const Slot& slot : old) {
      if (slot.generation != generation_) continue;
      std::size_t i = home(slot.key);
      while (slots_[i].generation == generation_) i = (i + 1) & mask;
      slots_[i] = slot;
    }
  }

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
  std::uint32_t generation_ = 1;
  int shift_ = 64;
};

}  // namespace german
