#include "german/beam_search.h"

#include "german/perceptron.h"

namespace german {

int best_label(const std::vector<float>& scores) {
  int best = 1;
  for (int l = 2; l < static_cast<int>(scores.size()); ++l)
    if (scores[l] > scores[best]) best = l;
  return best;
}

std::uint64_t fingerprint(std::span<const std::uint64_t> features) {
  std::uint64_t key = 0x243f6a8885a308d3ULL;
  for (std::uint64_t f : features) key = mix_key(key, f);
  return key;
}

}  // namespace german
