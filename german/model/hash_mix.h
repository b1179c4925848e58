#pragma once

// The one bit mixer of the German model's hashed tables (features, weight
// tables): the finaliser of MurmurHash3, which spreads every input bit over
// the whole key. Model files store positions it chose, so it must not change.

#include <cstdint>

namespace german {

inline std::uint64_t fmix64(std::uint64_t k) {
  k ^= k >> 33;
  k *= 0xff51afd7ed558ccdULL;
  k ^= k >> 33;
  k *= 0xc4ceb9fe1a85ec53ULL;
  k ^= k >> 33;
  return k;
}

}  // namespace german
