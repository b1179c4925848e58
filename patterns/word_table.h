#pragma once

// An ordered word table: entries keep the order they were given in (tables are
// walked and the first match wins) and lookups by word are logarithmic. A word
// given twice keeps its first position and takes the later value.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quantivo {

template <class Value>
class WordTable {
 public:
  using Entry = std::pair<std::string, Value>;

  WordTable(std::vector<Entry> entries) {
    for (auto& [word, value] : entries) {
      auto [at, inserted] = positions_.emplace(word, entries_.size());
      if (inserted)
        entries_.emplace_back(std::move(word), std::move(value));
      else
        entries_[at->second].second = std::move(value);
    }
  }

  // The value for `word`, or null when it is not a key.
  const Value* find(std::string_view word) const {
    auto at = positions_.find(word);
    return at == positions_.end() ? nullptr : &entries_[at->second].second;
  }
  bool contains(std::string_view word) const { return positions_.find(word) != positions_.end(); }

  std::size_t size() const { return entries_.size(); }
  const std::vector<Entry>& entries() const { return entries_; }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
  std::map<std::string, std::size_t, std::less<>> positions_;
};

}  // namespace quantivo
