#pragma once

// A character grid that grows to the right and to the left as text is
// written; the tree printer draws on it. Row 0 is the bottom row. Callers give
// columns in their own coordinates, which stay valid when columns are added on
// the left. Characters, not bytes, are counted, so umlauts do not shift columns.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quantivo {

class Canvas {
 public:
  Canvas(int width, int height);

  // Writes the text from the caller column on in that row and returns the
  // caller column of the text's midpoint.
  int write_at(std::string_view text, int column, int row);
  // write_at at the cursor, just after the last written text.
  int write(std::string_view text);
  // The rows from the top down, without trailing blanks, each ending in a line feed.
  std::string to_string() const;

  std::pair<int, int> cursor() const { return cursor_; }
  int offset() const { return offset_; }

 private:
  std::vector<std::u32string> canvas_;
  std::pair<int, int> cursor_{0, 0};
  int offset_ = 0;
};

}  // namespace quantivo
