#include "base/unicode.h"

#include <gtest/gtest.h>

#include <string>

namespace quantivo {
namespace {

TEST(Unicode, CodePointsAndBack) {
  EXPECT_EQ(code_points("Öl€"), (std::u32string{U'Ö', U'l', U'€'}));
  EXPECT_EQ(to_utf8(code_points("Grüße")), "Grüße");
  EXPECT_TRUE(code_points("").empty());
  // A stray byte stands for itself instead of ending the text.
  EXPECT_EQ(code_points("a\xff"
                        "b"),
            (std::u32string{U'a', U'\xff', U'b'}));
}

}  // namespace
}  // namespace quantivo
