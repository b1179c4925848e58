#pragma once

// Whether a word is one of a few written out in the code: tags, labels,
// prepositions. Exact, case-sensitive comparison.

#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace quantivo {

inline bool is_one_of(std::string_view text, std::initializer_list<std::string_view> choices) {
  return std::find(choices.begin(), choices.end(), text) != choices.end();
}

// The same for a named table (an array or vector of words).
template <typename Words>
bool is_one_of(std::string_view text, const Words& words) {
  return std::find(std::begin(words), std::end(words), text) != std::end(words);
}

}  // namespace quantivo
