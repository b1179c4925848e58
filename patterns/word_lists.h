#pragma once

// The word lists the rules read at run time (the folder rsc/ of the source
// tree and of every installation: individuals.txt, the lemmas of nouns that
// count individuals). Loaded once, then read-only: any number of threads may
// read one WordLists at once.

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_set>

namespace quantivo {

class WordLists {
 public:
  // Reads the lists in `folder`. Throws std::runtime_error naming the file
  // when one is missing, unreadable or not UTF-8.
  static WordLists load(const std::filesystem::path& folder);
  // The shipped lists (the folder rsc/ that find_resource finds), read on
  // first use; for callers without a Pipeline, such as tests and benchmarks.
  static const WordLists& shipped();

  // The lemmas of nouns that denote countable individuals (*Patient*,
  // *Haushalt*): a share of them is a count of people or things.
  const std::unordered_set<std::string>& individuals() const { return individuals_; }

 private:
  std::unordered_set<std::string> individuals_;
};

// The lines of a word list: split at "\n", "\r\n" or "\r", untrimmed, a final
// line break adding the empty text. Throws std::runtime_error when `text` is
// not UTF-8.
std::unordered_set<std::string> read_word_list(std::string_view text);

}  // namespace quantivo
