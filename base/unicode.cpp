/*
 * Walks UTF-8 text for counting, case mapping, white-space tests and conversion to and from code
 * points. Functions that read a code point's value decode with next_code_point(), and each handles
 * a broken sequence its own way: the tests answer false, case mapping copies the byte,
 * code_points() uses the byte's value. utf8_length() and utf8_offset() decode nothing and only
 * look for bytes that start a character.
 */
#include "base/unicode.h"

#include <utf8proc.h>

namespace quantivo {
namespace {

// Decodes the code point at `pos`; returns its length in bytes, or 0 for a
// broken sequence.
std::size_t next_code_point(std::string_view text, std::size_t pos, utf8proc_int32_t& cp) {
  auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + pos),
                            static_cast<utf8proc_ssize_t>(text.size() - pos), &cp);
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

// True when every code point passes the test (and the text is valid UTF-8).
template <typename Test>
bool all_code_points(std::string_view text, Test test) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    utf8proc_int32_t cp = 0;
    std::size_t n = next_code_point(text, pos, cp);
    if (n == 0 || !test(cp)) return false;
    pos += n;
  }
  return true;
}

// One code point maps to one, so their number stays the same while the byte length may change.
template <typename Map>
std::string map_code_points(std::string_view text, Map map) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    utf8proc_int32_t cp = 0;
    std::size_t n = next_code_point(text, pos, cp);
    if (n == 0) {  // keep a broken byte as it is
      out.push_back(text[pos++]);
      continue;
    }
    append_utf8(out, static_cast<char32_t>(map(cp)));
    pos += n;
  }
  return out;
}

}  // namespace

std::size_t utf8_length(std::string_view text) {
  std::size_t count = 0;
  // Continuation bytes have the form 10xxxxxx and are skipped: "é" is C3 A9 and counts once.
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

// In "aéb" (61 C3 A9 62), number 2 gives offset 3: the bytes at 0 and 1 use up the count, A9 is
// passed over, and 62 is reached with 0 left.
std::size_t utf8_offset(std::string_view text, std::size_t code_points) {
  std::size_t pos = 0;
  for (; pos < text.size(); ++pos) {
    if ((static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80) {
      if (code_points == 0) return pos;
      --code_points;
    }
  }
  return text.size();
}

std::string to_lower(std::string_view text) {
  return map_code_points(text, [](utf8proc_int32_t cp) { return utf8proc_tolower(cp); });
}

std::string to_upper(std::string_view text) {
  return map_code_points(text, [](utf8proc_int32_t cp) { return utf8proc_toupper(cp); });
}

bool is_blank(std::string_view text) {
  return all_code_points(text, [](utf8proc_int32_t cp) {
    auto category = utf8proc_category(cp);
    // Tab to carriage return, U+001C to U+001F and U+0085 are control characters by category, so
    // the separator categories miss them and they are listed by value.
    return category == UTF8PROC_CATEGORY_ZS || category == UTF8PROC_CATEGORY_ZL ||
           category == UTF8PROC_CATEGORY_ZP || (cp >= 0x09 && cp <= 0x0D) || cp == 0x1C ||
           cp == 0x1D || cp == 0x1E || cp == 0x1F || cp == 0x85;
  });
}

void append_utf8(std::string& out, char32_t code_point) {
  utf8proc_uint8_t buffer[4];
  // Yields 0 bytes for a value above U+10FFFF, which then appends nothing.
  auto n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(code_point), buffer);
  out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
}

std::u32string code_points(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    utf8proc_int32_t cp = 0;
    std::size_t n = next_code_point(text, pos, cp);
    if (n == 0) {
      // to_utf8() does not undo this: byte FF becomes U+00FF and is written back as C3 BF.
      cp = static_cast<unsigned char>(text[pos]);
      n = 1;
    }
    out.push_back(static_cast<char32_t>(cp));
    pos += n;
  }
  return out;
}

std::string to_utf8(std::u32string_view code_points) {
  std::string out;
  out.reserve(code_points.size());
  for (char32_t c : code_points) append_utf8(out, c);
  return out;
}

bool is_valid_utf8(std::string_view text) {
  return all_code_points(text, [](utf8proc_int32_t) { return true; });
}

}  // namespace quantivo

namespace quantivo {

std::string strip(std::string_view text) {
  auto first_char_end = [&](std::size_t pos) {
    std::size_t end = pos + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    return end;
  };
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t end = first_char_end(begin);
    if (!is_blank(text.substr(begin, end - begin))) break;
    begin = end;
  }
  std::size_t end = text.size();
  // Goes back to each character's first byte, since is_blank() needs whole characters: a no-break
  // space is C2 A0, and A0 alone is not blank. For an all-blank text begin equals end and the loop
  // is skipped.
  while (end > begin) {
    std::size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    if (!is_blank(text.substr(start, end - start))) break;
    end = start;
  }
  return std::string(text.substr(begin, end - begin));
}

}  // namespace quantivo
