/*
 * Keeps the grid as rows of UTF-32 characters, so that one element is one column, and turns it
 * back into UTF-8 on output. A caller column plus offset_ gives the index in a row, and offset_
 * grows whenever blanks are put in front. The number of rows stays as constructed; a row outside
 * it makes at() throw.
 */
#include "diagnostics/canvas.h"

#include <utf8proc.h>

#include "base/unicode.h"

namespace quantivo {
namespace {

std::u32string decode(std::string_view text) {
  std::u32string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    utf8proc_int32_t cp = 0;
    auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + pos),
                              static_cast<utf8proc_ssize_t>(text.size() - pos), &cp);
    if (n <= 0) {  // a broken byte stands for itself
      cp = static_cast<unsigned char>(text[pos]);
      n = 1;
    }
    out.push_back(static_cast<char32_t>(cp));
    pos += static_cast<std::size_t>(n);
  }
  return out;
}

}  // namespace

Canvas::Canvas(int width, int height)
    : canvas_(static_cast<std::size_t>(height),
              std::u32string(static_cast<std::size_t>(width), U' ')) {}

int Canvas::write_at(std::string_view text, int column, int row) {
  std::u32string characters = decode(text);
  int length = static_cast<int>(characters.size());
  int g = column + offset_;
  // Every row gets the same blanks, or the columns would no longer line up. Writing at column -3
  // with offset_ 0 adds three blanks and sets offset_ to 3, so caller column 0 is index 3 from
  // then on.
  if (g < 0) {
    for (auto& line : canvas_) line.insert(0, static_cast<std::size_t>(-g), U' ');
    offset_ += -g;
    g = 0;
  }
  auto& line = canvas_.at(static_cast<std::size_t>(row));
  if (static_cast<int>(line.size()) <= g + length)
    line.resize(static_cast<std::size_t>(g + length), U' ');
  line.replace(static_cast<std::size_t>(g), characters.size(), characters);
  cursor_ = {g + length, row};
  return g + length / 2 - offset_;
}

int Canvas::write(std::string_view text) { return write_at(text, cursor_.first, cursor_.second); }

std::string Canvas::to_string() const {
  std::string out;
  for (auto line = canvas_.rbegin(); line != canvas_.rend(); ++line) {
    std::size_t end = line->find_last_not_of(U' ');
    std::size_t length = end == std::u32string::npos ? 0 : end + 1;
    for (std::size_t i = 0; i < length; ++i) append_utf8(out, (*line)[i]);
    out += '\n';
  }
  return out;
}

}  // namespace quantivo
