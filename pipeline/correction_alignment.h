#pragma once

// Where the words of a corrected sentence stand in the sentence as it was
// given. The string corrections (text/corrections.h) insert, remove and
// replace characters, so the parser's token offsets are offsets in the
// corrected text; callers that show or cut the source text need them in the
// original one.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace quantivo {

// A stretch [start, end) of a text in characters (Unicode code points, as
// Python's str counts them).
struct TextRange {
  std::size_t start = 0;
  std::size_t end = 0;
  friend bool operator==(const TextRange&, const TextRange&) = default;
};

// An alignment of the two texts' characters: the shortest edit script
// between them, with each run of inserted and removed characters taken as
// one replaced stretch. Immutable once built; safe to share.
class CorrectionAlignment {
 public:
  // Both texts in UTF-8 (valid). Texts that differ in more than
  // `max_edits` characters are not aligned (the corrections change a few
  // characters, and the search costs time and memory with the square of the
  // edits): original() then gives nullopt.
  CorrectionAlignment(std::string_view original, std::string_view corrected,
                      std::size_t max_edits = 1000);

  // The stretch of the original text that the corrected stretch came from. A
  // character the corrections put in stands for the whole stretch it
  // replaced; characters they only removed at either edge are left out.
  // nullopt for an empty or out-of-range stretch, or texts not aligned.
  std::optional<TextRange> original(TextRange corrected) const;

 private:
  bool aligned_ = true;
  // Per corrected character: where its original stretch starts and ends.
  std::vector<std::size_t> starts_;
  std::vector<std::size_t> ends_;
};

}  // namespace quantivo
