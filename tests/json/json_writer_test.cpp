#include "json/json_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "json/json_depth.h"
#include "patterns/number.h"

namespace quantivo::host {
namespace {

using nlohmann::ordered_json;

struct RealCase {
  double value;
  const char* text;
};

TEST(JsonWriterTest, RealsInShortestRoundTripForm) {
  // The change to exponent form falls between 9999999999999998.0 and 1e+16 for large values and
  // between 0.0001 and 1e-05 for small ones. Whole numbers in plain form keep ".0", so that they
  // still read as reals.
  const RealCase cases[] = {
      {5.0, "5.0"},
      {100.0, "100.0"},
      {3200000.0, "3200000.0"},
      {12.5, "12.5"},
      {0.05, "0.05"},
      {0.027, "0.027"},
      {0.0001, "0.0001"},
      {0.00012345, "0.00012345"},
      {1e-05, "1e-05"},
      {2.5e-07, "2.5e-07"},
      {-1.5e-10, "-1.5e-10"},
      {5e-324, "5e-324"},
      {9999999999999998.0, "9999999999999998.0"},
      {1e16, "1e+16"},
      {1.5e16, "1.5e+16"},
      {1e100, "1e+100"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {123456789012345.6, "123456789012345.6"},
      {0.1 + 0.2, "0.30000000000000004"},
      {-0.0, "-0.0"},
      {-2.0, "-2.0"},
      {std::numeric_limits<double>::quiet_NaN(), "null"},
      {std::numeric_limits<double>::infinity(), "null"},
      {-std::numeric_limits<double>::infinity(), "null"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(write_json(ordered_json(c.value)), c.text) << c.text;
    // NaN is unequal even to itself, so only finite values can be read back and compared. -0.0
    // equals 0.0 in this comparison, so its sign is guarded by the text check alone.
    if (std::isfinite(c.value)) {
      EXPECT_EQ(std::strtod(write_real(c.value).c_str(), nullptr), c.value)
          << c.text << " must read back";
    }
  }
  // Outside JSON the non-finite values keep their names, so the text of write_real is not always a
  // JSON value.
  EXPECT_EQ(write_real(std::numeric_limits<double>::quiet_NaN()), "NaN");
  EXPECT_EQ(write_real(-std::numeric_limits<double>::infinity()), "-Infinity");
}

struct ValueCase {
  ordered_json value;
  const char* text;
};

TEST(JsonWriterTest, ValuesStringsAndContainers) {
  // U+1F600 lies beyond four hex digits and needs a surrogate pair: less 0x10000 it is 0xF600,
  // whose upper ten bits 0x3D give d83d and lower ten bits 0x200 give de00. Strings holding a zero
  // byte are given their length, as a plain literal would end at that byte.
  const ValueCase cases[] = {
      {nullptr, "null"},
      {true, "true"},
      {false, "false"},
      {5, "5"},
      {-12, "-12"},
      {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
      {std::numeric_limits<std::uint64_t>::max(), "18446744073709551615"},
      {"Zürich", "\"Z\\u00fcrich\""},
      {"a\u00a0b", "\"a\\u00a0b\""},
      {"\u20ac", "\"\\u20ac\""},
      {"\U0001F600", "\"\\ud83d\\ude00\""},
      {"\"\\/\b\f\n\r\t", "\"\\\"\\\\/\\b\\f\\n\\r\\t\""},
      {std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\\u007f\""},
      {std::string("a\0b", 3), "\"a\\u0000b\""},
      {"", "\"\""},
      {ordered_json::array(), "[]"},
      {ordered_json::object(), "{}"},
      {ordered_json::array({1, 2.0, "x"}), "[1, 2.0, \"x\"]"},
  };
  for (const auto& c : cases) EXPECT_EQ(write_json(c.value), c.text) << c.text;
}

// Corpus output keeps the characters themselves; what JSON must escape stays escaped.
TEST(JsonWriterTest, Utf8TextKeepsCharactersBeyondAscii) {
  const ValueCase cases[] = {
      {"Zürich", "\"Zürich\""},
      {"a\u00a0b \u20ac \U0001F600", "\"a\u00a0b \u20ac \U0001F600\""},
      {"\"\\\n\t", "\"\\\"\\\\\\n\\t\""},
      {std::string("\x01\x7f", 2), "\"\\u0001\\u007f\""},
      {ordered_json{{"ä", "ö"}, {"n", 2.0}}, "{\"ä\": \"ö\", \"n\": 2.0}"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(write_json(c.value, JsonCharacters::utf8), c.text) << c.text;
  // 0xc3 opens a two-byte sequence that "(" cannot continue, so keeping characters must not mean
  // copying bytes unchecked.
  EXPECT_THROW(write_json(ordered_json(std::string("\xc3(", 2)), JsonCharacters::utf8),
               std::invalid_argument);
}

TEST(JsonWriterTest, ObjectMembersKeepInsertionOrder) {
  ordered_json answer;
  answer["result"] = ordered_json::array({ordered_json::array()});
  answer["tab_id"] = 7;
  // The library turns a braced list into an object when each item is a pair starting with a
  // string, so this is {"z": 1, "ä": null} and not an array of arrays.
  answer["a"] = {{"z", 1}, {"ä", nullptr}};
  EXPECT_EQ(write_json(answer),
            "{\"result\": [[]], \"tab_id\": 7, \"a\": {\"z\": 1, \"\\u00e4\": null}}");
}

TEST(JsonWriterTest, RefusesWhatHasNoJsonText) {
  EXPECT_THROW(write_json(ordered_json(std::string("\xff", 1))), std::invalid_argument);
  EXPECT_THROW(write_json(ordered_json::binary({1, 2})), std::invalid_argument);
}

// Arrays and objects in turn, `depth` levels in all, built without recursion.
ordered_json nested_value(std::size_t depth) {
  ordered_json value = ordered_json::array();
  // Wraps from the inside out: for depth 3, [] becomes {"k": []} at level 1 and [{"k": []}] at
  // level 2.
  for (std::size_t level = 1; level < depth; ++level) {
    ordered_json outer = level % 2 ? ordered_json::object() : ordered_json::array();
    if (outer.is_object()) {
      // Moved, since a copy would walk the whole value built so far at each level, and recurse to
      // do it.
      outer["k"] = std::move(value);
    } else {
      outer.push_back(std::move(value));
    }
    value = std::move(outer);
  }
  return value;
}

// The writer recurses once per level: values nested beyond its bound are
// refused, never written until the stack runs out.
TEST(JsonWriterTest, RefusesNestingBeyondItsBound) {
  EXPECT_EQ(write_json(nested_value(3)), R"([{"k": []}])");
  EXPECT_EQ(json_depth(write_json(nested_value(max_written_depth))), max_written_depth);
  EXPECT_THROW(write_json(nested_value(max_written_depth + 1)), std::invalid_argument);
  EXPECT_THROW(write_json(nested_value(100000)), std::invalid_argument);
}

// A level's value in a caption or level text is written as the answer writes
// the value itself.
TEST(JsonWriterTest, RealsAreWrittenAsTheRulesWriteThem) {
  // 2880000.0000000005 is the double next above 2880000, so a path that rounded to 15 digits would
  // show up as 2880000.0.
  for (double value : {0.0, -0.0, 1.0, 2.5, 1e-05, 0.0001, 123456789.125, 1e16, 9.5e15, -3e-7,
                       1.0 / 3.0, 2880000.0000000005})
    EXPECT_EQ(to_string(Number::real(value)), write_real(value)) << value;
}

}  // namespace
}  // namespace quantivo::host
