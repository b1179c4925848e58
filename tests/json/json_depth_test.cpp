/*
 * Checks that json_depth finds the deepest nesting of a text without needing it to be valid, and
 * that check_json_depth throws once that depth passes a bound.
 */
#include "json/json_depth.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace quantivo {
namespace {

TEST(JsonDepthTest, CountsArraysAndObjectsOutsideStrings) {
  const struct {
    std::string text;
    std::size_t depth;
  } cases[] = {
      {"", 0},
      {"5", 0},
      {"[]", 1},
      {R"({"a": [1, {"b": []}], "c": {}})", 4},
      {R"(["[[[[", "{{"])", 1},
      {R"(["\"[[", "\\", [2]])", 2},
      {R"({"a\\": "]]", "b": [[[]]]})", 4},
      {"]]][[", 2},  // malformed: read as it comes, judged by the parser later
      {std::string(600, '[') + std::string(600, ']'), 600},
  };
  // "]]][[" gives 2: closers with nothing open must not count below zero, or the two openers would
  // end at -1.
  for (const auto& c : cases) EXPECT_EQ(json_depth(c.text), c.depth) << c.text;
}

TEST(JsonDepthTest, CheckRefusesOnlyWhatIsDeeperThanTheBound) {
  EXPECT_NO_THROW(check_json_depth(std::string(max_json_depth, '[')));
  EXPECT_THROW(check_json_depth(std::string(max_json_depth + 1, '[')), std::runtime_error);
  EXPECT_THROW(check_json_depth(R"({"a": [[[]]]})", 3), std::runtime_error);
  // The brackets inside the string do not count, which leaves { [ [ at depth 3, equal to the bound
  // and so accepted.
  EXPECT_NO_THROW(check_json_depth(R"({"a": "[[[[", "b": [[]]})", 3));
}

}  // namespace
}  // namespace quantivo
