#include "json/json_reading.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <utility>

#include "base/unicode.h"
#include "json/json_depth.h"

namespace quantivo {
namespace {

using Json = nlohmann::ordered_json;
using Members = Json::object_t::Container;

constexpr int end_of_text = -1;
constexpr char32_t replacement_character = 0xFFFD;
// From this length on a string reserves room for the rest of the text at
// once, instead of doubling: a doubling copies the whole string and holds it
// twice for a moment.
constexpr std::size_t long_string = std::size_t{1} << 20;
// Objects with more members than this find repeated keys by a hash table, so
// that a request of a million keys costs linear time.
constexpr std::size_t few_members = 16;

bool is_high_surrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
bool is_digit(int c) { return c >= '0' && c <= '9'; }

// A byte a string holds as it is: printable ASCII other than the quote and
// the backslash.
bool is_plain(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\';
}

class TextSource final : public JsonSource {
 public:
  explicit TextSource(std::string_view text) : text_(text) {}
  std::string_view next_piece() override { return std::exchange(text_, {}); }
  std::size_t bytes_left_at_most() const override { return text_.size(); }

 private:
  std::string_view text_;
};

class Reader {
 public:
  explicit Reader(JsonSource& source) : source_(source) {}

  Json document() {
    skip_space();
    Json value = read_value(1);
    skip_space();
    if (peek() != end_of_text) fail("text after the value");
    return value;
  }

 private:
  int peek() {
    while (at_ == piece_.size()) {
      if (finished_) return end_of_text;
      start_ += piece_.size();
      piece_ = source_.next_piece();
      at_ = 0;
      if (piece_.empty()) finished_ = true;
    }
    return static_cast<unsigned char>(piece_[at_]);
  }

  std::size_t offset() const { return start_ + at_; }

  [[noreturn]] void fail_at(const char* kind, std::size_t at) const {
    throw JsonReadError(std::string("not valid JSON: ") + kind + " at byte " + std::to_string(at));
  }
  // At the byte in hand; the end of the text is a failure of its own kind.
  [[noreturn]] void fail(const char* kind) {
    if (peek() == end_of_text) fail_at("unexpected end of the text", offset());
    fail_at(kind, offset());
  }

  // The byte in hand, which must be `expected`.
  void take(char expected, const char* kind) {
    if (peek() != static_cast<unsigned char>(expected)) fail(kind);
    ++at_;
  }

  void skip_space() {
    for (int c = peek(); c == ' ' || c == '\t' || c == '\n' || c == '\r'; c = peek()) ++at_;
  }

  void enter(std::size_t depth) const {
    if (depth > max_json_depth) {
      throw JsonReadError("JSON nested deeper than " + std::to_string(max_json_depth) + " levels");
    }
  }

  Json read_value(std::size_t depth) {
    const int c = peek();
    switch (c) {
      case '{':
        return read_object(depth);
      case '[':
        return read_array(depth);
      case '"':
        return read_string();
      case 't':
        read_literal("true");
        return true;
      case 'f':
        read_literal("false");
        return false;
      case 'n':
        read_literal("null");
        return nullptr;
      default:
        if (c == '-' || is_digit(c)) return read_number();
        fail("unexpected character");
    }
  }

  void read_literal(const char* word) {
    for (const char* letter = word; *letter; ++letter) take(*letter, "invalid literal");
  }

  Json read_array(std::size_t depth) {
    enter(depth);
    ++at_;
    Json array = Json::array();
    skip_space();
    if (peek() == ']') {
      ++at_;
      return array;
    }
    while (true) {
      skip_space();
      array.push_back(read_value(depth + 1));
      skip_space();
      if (peek() == ']') {
        ++at_;
        return array;
      }
      take(',', "expected ',' or ']'");
    }
  }

  Json read_object(std::size_t depth) {
    enter(depth);
    ++at_;
    Json object = Json::object();
    // The members as the vector they are: the map's own insertion searches every key.
    auto& members = static_cast<Members&>(object.get_ref<Json::object_t&>());
    std::unordered_map<std::string, std::size_t> position_of;
    skip_space();
    if (peek() == '}') {
      ++at_;
      return object;
    }
    while (true) {
      skip_space();
      if (peek() != '"') fail("expected a key");
      std::string key = read_text();
      skip_space();
      take(':', "expected ':'");
      skip_space();
      add_member(members, position_of, std::move(key), read_value(depth + 1));
      skip_space();
      if (peek() == '}') {
        ++at_;
        return object;
      }
      take(',', "expected ',' or '}'");
    }
  }

  // A repeated key keeps its first place and takes the last value.
  static void add_member(Members& members,
                         std::unordered_map<std::string, std::size_t>& position_of, std::string key,
                         Json value) {
    std::size_t position = members.size();
    if (members.size() < few_members) {
      for (std::size_t i = 0; i < members.size(); ++i)
        if (members[i].first == key) position = i;
    } else {
      if (position_of.empty())
        for (std::size_t i = 0; i < members.size(); ++i) position_of.emplace(members[i].first, i);
      position = position_of.emplace(key, members.size()).first->second;
    }
    if (position < members.size()) {
      members[position].second = std::move(value);
    } else {
      members.emplace_back(std::move(key), std::move(value));
    }
  }

  Json read_string() { return Json(read_text()); }

  // The text of the string whose opening quote is in hand.
  std::string read_text() {
    ++at_;
    std::string text;
    while (true) {
      const int c = peek();
      if (c == end_of_text) fail("unexpected end of the text");
      std::size_t run = 0;
      while (at_ + run < piece_.size() && is_plain(piece_[at_ + run])) ++run;
      if (run > 0) {
        append(text, piece_.substr(at_, run));
        at_ += run;
      } else if (c == '"') {
        ++at_;
        return text;
      } else if (c == '\\') {
        ++at_;
        read_escape(text);
      } else if (c < 0x20) {
        fail("control character in a string");
      } else {
        read_utf8_sequence(text);
      }
    }
  }

  void append(std::string& text, std::string_view bytes) {
    if (text.size() + bytes.size() > text.capacity() && text.size() >= long_string) {
      // What is left of the text bounds what is left of the string.
      const std::size_t left = (piece_.size() - at_) + source_.bytes_left_at_most();
      if (left <= 8 * text.size()) text.reserve(text.size() + left);
    }
    text.append(bytes);
  }

  void append_code_point(std::string& text, char32_t code_point) {
    std::string bytes;
    append_utf8(bytes, code_point);
    append(text, bytes);
  }

  // One code point of two to four bytes, checked as the Unicode standard
  // says (no overlong forms, no surrogates, nothing beyond U+10FFFF).
  void read_utf8_sequence(std::string& text) {
    const int lead = peek();
    int length = 0;
    int low = 0x80;
    int high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      fail("ill-formed UTF-8");
    }
    char bytes[4] = {static_cast<char>(lead)};
    ++at_;
    for (int i = 1; i < length; ++i) {
      const int next = peek();
      if (next < low || next > high) fail("ill-formed UTF-8");
      bytes[i] = static_cast<char>(next);
      ++at_;
      low = 0x80;
      high = 0xBF;
    }
    append(text, std::string_view(bytes, static_cast<std::size_t>(length)));
  }

  // After the backslash.
  void read_escape(std::string& text) {
    if (peek() != 'u') return read_simple_escape(text);
    ++at_;
    char32_t unit = read_hex4();
    // A high half needs a low half right after it; what else follows is
    // read on its own.
    while (is_high_surrogate(unit)) {
      if (peek() != '\\') return append_code_point(text, replacement_character);
      ++at_;
      if (peek() != 'u') {
        append_code_point(text, replacement_character);
        return read_simple_escape(text);
      }
      ++at_;
      const char32_t next = read_hex4();
      if (is_low_surrogate(next)) {
        return append_code_point(text, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
      }
      append_code_point(text, replacement_character);
      unit = next;
    }
    append_code_point(text, is_low_surrogate(unit) ? replacement_character : unit);
  }

  void read_simple_escape(std::string& text) {
    char decoded = 0;
    switch (peek()) {
      case '"':
      case '\\':
      case '/':
        decoded = static_cast<char>(peek());
        break;
      case 'b':
        decoded = '\b';
        break;
      case 'f':
        decoded = '\f';
        break;
      case 'n':
        decoded = '\n';
        break;
      case 'r':
        decoded = '\r';
        break;
      case 't':
        decoded = '\t';
        break;
      default:
        fail("invalid escape");
    }
    ++at_;
    append(text, std::string_view(&decoded, 1));
  }

  char32_t read_hex4() {
    char32_t unit = 0;
    for (int i = 0; i < 4; ++i) {
      const int c = peek();
      int digit = 0;
      if (is_digit(c)) {
        digit = c - '0';
      } else if (c >= 'a' && c <= 'f') {
        digit = c - 'a' + 10;
      } else if (c >= 'A' && c <= 'F') {
        digit = c - 'A' + 10;
      } else {
        fail("invalid \\u escape");
      }
      unit = unit * 16 + static_cast<char32_t>(digit);
      ++at_;
    }
    return unit;
  }

  void take_digits(std::string& number) {
    if (!is_digit(peek())) fail("invalid number");
    while (is_digit(peek())) {
      number += static_cast<char>(peek());
      ++at_;
    }
  }

  Json read_number() {
    const std::size_t begin = offset();
    std::string number;
    bool integer = true;
    if (peek() == '-') {
      number += '-';
      ++at_;
    }
    if (peek() == '0') {
      number += '0';
      ++at_;
    } else {
      take_digits(number);
    }
    if (peek() == '.') {
      integer = false;
      number += '.';
      ++at_;
      take_digits(number);
    }
    if (peek() == 'e' || peek() == 'E') {
      integer = false;
      number += 'e';
      ++at_;
      if (peek() == '+' || peek() == '-') {
        number += static_cast<char>(peek());
        ++at_;
      }
      take_digits(number);
    }
    const char* first = number.data();
    const char* last = first + number.size();
    if (integer && number[0] == '-') {
      std::int64_t value = 0;
      if (std::from_chars(first, last, value).ec == std::errc()) return value;
    } else if (integer) {
      std::uint64_t value = 0;
      if (std::from_chars(first, last, value).ec == std::errc()) return value;
    }
    double value = 0;
    if (std::from_chars(first, last, value).ec == std::errc()) return value;
    // Out of range: too small a number reads as the nearest double (0 or a
    // subnormal), too large a one has no value.
    value = std::strtod(number.c_str(), nullptr);
    if (!std::isfinite(value)) fail_at("number out of range", begin);
    return value;
  }

  JsonSource& source_;
  std::string_view piece_;
  std::size_t at_ = 0;     // in piece_
  std::size_t start_ = 0;  // offset of piece_ in the text
  bool finished_ = false;
};

}  // namespace

Json read_json(std::string_view text) {
  // Brackets are counted first, so that malformed text nested too deeply is
  // refused for its depth, as the host's error message documents.
  if (json_depth(text) > max_json_depth) {
    throw JsonReadError("JSON nested deeper than " + std::to_string(max_json_depth) + " levels");
  }
  TextSource source(text);
  return read_json(source);
}

Json read_json(JsonSource& source) { return Reader(source).document(); }

}  // namespace quantivo
