#include "json/json_reading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/json_depth.h"

namespace quantivo {
namespace {

using Json = nlohmann::ordered_json;

// Gives the text one byte a piece, so that every escape, UTF-8 sequence and
// number is cut between pieces somewhere.
class BytewiseSource final : public JsonSource {
 public:
  explicit BytewiseSource(std::string_view text) : text_(text) {}
  std::string_view next_piece() override {
    if (at_ == text_.size()) return {};
    return text_.substr(at_++, 1);
  }
  std::size_t bytes_left_at_most() const override { return text_.size() - at_; }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

Json read_bytewise(std::string_view text) {
  BytewiseSource source(text);
  return read_json(source);
}

std::string failure_of(const std::string& text) {
  try {
    read_json(text);
  } catch (const JsonReadError& error) {
    return error.what();
  }
  return "accepted";
}

std::string bytewise_failure_of(const std::string& text) {
  try {
    read_bytewise(text);
  } catch (const JsonReadError& error) {
    return error.what();
  }
  return "accepted";
}

const std::string replacement = "\xEF\xBF\xBD";
const std::string grinning_face = "\xF0\x9F\x98\x80";

// Pages cut JavaScript strings in the middle of a surrogate pair; browsers
// decode such a half as U+FFFD, and so does the reader.
TEST(JsonReadingTest, LoneSurrogateEscapesReadAsTheReplacementCharacter) {
  const struct {
    std::string json;
    std::string text;
  } cases[] = {
      {R"("\ud83d")", replacement},
      {R"("Umsatz \ud83d stieg")", "Umsatz " + replacement + " stieg"},
      {R"("\ude00 am Anfang")", replacement + " am Anfang"},
      {R"("\ud83d\ude00")", grinning_face},
      {R"("\uD83D\uDE00")", grinning_face},
      {R"("\ud83d\ud83d\ude00")", replacement + grinning_face},
      {R"("\ud83d\u0041")", replacement + "A"},
      {R"("\ud83d\n")", replacement + "\n"},
      {R"("\ude00\ud83d")", replacement + replacement},
      {R"("\u00fc\u0000")", std::string("\xC3\xBC\0", 3)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_json(c.json), Json(c.text)) << c.json;
    EXPECT_EQ(read_bytewise(c.json), Json(c.text)) << c.json;
  }
}

// Whatever else it reads, the reader builds the tree the JSON library builds:
// kinds of numbers, member order, repeated keys, escapes.
TEST(JsonReadingTest, ValidTextGivesTheLibrarysTree) {
  std::string many_keys = "{";
  for (int i = 0; i < 40; ++i)
    many_keys += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
  many_keys += "\"k3\": \"again\", \"k39\": null}";
  const std::string cases[] = {
      R"({"tab_id": 7, "article_title": "Z\u00fcrich", "article_content": "<p>Text.</p>"})",
      R"( [1, -1, 0, -0, 2.5, -2.5e3, 1E2, 1e-400, 18446744073709551615, 18446744073709551616,
          -9223372036854775808, -9223372036854775809, 123456789012345678901234567890] )",
      R"({"a": true, "b": false, "c": null, "d": [], "e": {}, "a": "zweimal"})",
      R"("\"\\\/\b\f\n\r\t \u0041\u00e4\u20ac Grüße €")",
      "\"\x7f\"",
      many_keys,
  };
  for (const std::string& text : cases) {
    const Json expected = Json::parse(text);
    for (const Json& read : {read_json(text), read_bytewise(text)}) {
      EXPECT_EQ(read, expected) << text;
      EXPECT_EQ(read.dump(), expected.dump()) << text;  // kinds and order too
    }
  }
}

// A failure says what and at which byte, the same however the text arrives,
// and never quotes the text: a request holds what a person read.
TEST(JsonReadingTest, FailuresNameKindAndByteButNoText) {
  const std::string secret = "IBAN DE89 3704";
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"", "not valid JSON: unexpected end of the text at byte 0"},
      {"  ", "not valid JSON: unexpected end of the text at byte 2"},
      {R"({"a": ")" + secret, "not valid JSON: unexpected end of the text at byte 21"},
      {R"({"a": ")" + secret + "\xC3\x28\"}", "not valid JSON: ill-formed UTF-8 at byte 22"},
      {"\"" + secret + "\xED\xA0\x80\"", "not valid JSON: ill-formed UTF-8 at byte 16"},
      {"\"" + secret + "\xC0\xAF\"", "not valid JSON: ill-formed UTF-8 at byte 15"},
      {"\"" + secret + "\xF4\x90\x80\x80\"", "not valid JSON: ill-formed UTF-8 at byte 16"},
      {"\"" + secret + "\n\"", "not valid JSON: control character in a string at byte 15"},
      {R"({"a": ")" + secret + R"(\x"})", "not valid JSON: invalid escape at byte 22"},
      {R"([")" + secret + R"(\u12g4"])", R"(not valid JSON: invalid \u escape at byte 20)"},
      {R"({"a": ")" + secret + R"(",})", "not valid JSON: expected a key at byte 23"},
      {R"({"a" ")" + secret + R"("})", "not valid JSON: expected ':' at byte 5"},
      {R"([")" + secret + R"(" "x"])", "not valid JSON: expected ',' or ']' at byte 18"},
      {R"({"a": 1 "b": 2})", "not valid JSON: expected ',' or '}' at byte 8"},
      {R"(["x", tru])", "not valid JSON: invalid literal at byte 9"},
      {R"(["x", NaN])", "not valid JSON: unexpected character at byte 6"},
      {R"([01])", "not valid JSON: expected ',' or ']' at byte 2"},
      {R"([1.])", "not valid JSON: invalid number at byte 3"},
      {R"([-])", "not valid JSON: invalid number at byte 2"},
      {R"(["x", 1e400])", "not valid JSON: number out of range at byte 6"},
      {R"(["x", -1e400])", "not valid JSON: number out of range at byte 6"},
      {R"({} {})", "not valid JSON: text after the value at byte 3"},
      {"\"" + secret + "\"\xC3\xBC", "not valid JSON: text after the value at byte 16"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(failure_of(c.text), c.message) << c.text;
    EXPECT_EQ(bytewise_failure_of(c.text), c.message) << c.text;
  }
}

// The request object is the first level; depth is refused as it is read, and
// in a whole text before it is read, malformed or not.
TEST(JsonReadingTest, NestingIsBounded) {
  const auto nested = [](std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
  };
  EXPECT_NO_THROW(read_json(nested(max_json_depth)));
  EXPECT_NO_THROW(read_bytewise(nested(max_json_depth)));
  const std::string refused = "JSON nested deeper than 512 levels";
  EXPECT_EQ(failure_of(nested(max_json_depth + 1)), refused);
  EXPECT_EQ(bytewise_failure_of(nested(max_json_depth + 1)), refused);
  EXPECT_EQ(bytewise_failure_of(std::string(60000, '[')), refused);
  EXPECT_EQ(failure_of(std::string(60000, '{')), refused);
}

// A long string is read into room reserved once by what is left of the text
// (no copies of itself); it still comes out exactly as written.
TEST(JsonReadingTest, LongStringsAndManyKeysReadWhole) {
  std::string long_text;
  while (long_text.size() < (3u << 20)) long_text += "Die Preise stiegen um 3 Prozent. \\u00e4 ";
  const Json read = read_json(R"({"a": ")" + long_text + R"(", "b": 1})");
  EXPECT_EQ(read, Json::parse(R"({"a": ")" + long_text + R"(", "b": 1})"));
  std::string keys = "{";
  for (int i = 0; i < 200000; ++i) keys += "\"" + std::to_string(i) + "\": 1, ";
  keys += "\"0\": 2}";
  const Json object = read_json(keys);
  EXPECT_EQ(object.size(), 200000u);
  EXPECT_EQ(object.begin().value(), 2);
}

}  // namespace
}  // namespace quantivo
