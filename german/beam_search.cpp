#include "german/beam_search.h"

#include <bit>

namespace german {

int best_label(const std::vector<float>& scores) {
  int best = 1;
  for (int l = 2; l < static_cast<int>(scores.size()); ++l)
    if (scores[l] > scores[best]) best = l;
  return best;
}

std::uint64_t fingerprint(std::span<const std::uint64_t> features) {
  // The features are well-spread hashes already: a rotate and a multiply per
  // feature keep their order and spread them enough.
  std::uint64_t key = 0x243f6a8885a308d3ULL;
  for (std::uint64_t f : features) key = std::rotl(key ^ f, 23) * 0x9e3779b97f4a7c15ULL;
  return key;
}

}  // namespace german
