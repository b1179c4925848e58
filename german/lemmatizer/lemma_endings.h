#pragma once

// What the lemmatiser's suffix rules key on, the same when they are learned
// and when they are applied: the tag classes they serve and a word's ending.

#include <cstddef>
#include <string>
#include <string_view>

namespace german {

inline constexpr std::size_t kLongestEnding = 5;  // code points

// Tags of open word classes (nouns, names, adjectives, verbs, adverbs,
// truncations), whose lemmas the dictionaries may lack.
bool is_open_tag(std::string_view tag);

// The last `length` code points of the lower-cased word (all of a shorter one).
std::string ending(std::string_view word, std::size_t length);

}  // namespace german
