#pragma once

// Small Unicode helpers over UTF-8 strings (utf8proc underneath).

#include <cstddef>
#include <string>
#include <string_view>

namespace quantivo {

// Number of code points in a UTF-8 text.
std::size_t utf8_length(std::string_view text);
// Byte offset of the code point with the given number (text size when past the end).
std::size_t utf8_offset(std::string_view text, std::size_t code_points);
// Full Unicode lower and upper case.
std::string to_lower(std::string_view text);
std::string to_upper(std::string_view text);
// True for the empty text and for text of Unicode white space only (the
// no-break space included).
bool is_blank(std::string_view text);
// Appends the UTF-8 form of one code point.
void append_utf8(std::string& out, char32_t code_point);
// The code points of a UTF-8 text; a stray byte stands for itself (U+0000–U+00FF).
std::u32string code_points(std::string_view text);
// The UTF-8 form of code points.
std::string to_utf8(std::u32string_view code_points);
// True when the text is valid UTF-8.
bool is_valid_utf8(std::string_view text);

}  // namespace quantivo

namespace quantivo {

// The text without leading and trailing Unicode white space.
std::string strip(std::string_view text);

}  // namespace quantivo
