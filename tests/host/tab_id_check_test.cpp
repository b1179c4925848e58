/*
 * Checks the two log forms of a tab id: only the second quotes strings, and numbers and arrays
 * appear as JSON.
 */
#include "host/tab_id_check.h"

#include <gtest/gtest.h>

namespace quantivo::host {
namespace {

TEST(TabIdTest, TextAndQuotedForm) {
  EXPECT_EQ(tab_text(7), "7");
  EXPECT_EQ(tab_text("7"), "7");
  EXPECT_EQ(tab_repr(7), "7");
  EXPECT_EQ(tab_repr("7"), "'7'");
  EXPECT_EQ(tab_repr(nlohmann::ordered_json::array({1})), "[1]");
  EXPECT_EQ(tab_text("7\n8"), "7\\n8") << "a string stays on its log line";
}

}  // namespace
}  // namespace quantivo::host
