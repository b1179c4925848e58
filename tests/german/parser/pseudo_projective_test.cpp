/*
 * Checks that lifting crossing arcs to make a tree projective can be undone. projectivize rewrites
 * heads and labels in place and leaves marks in the labels, and deprojectivize uses those marks to
 * restore the old heads. Heads are 0-based word positions, with -1 at the root.
 */
#include "german/parser/pseudo_projective.h"

#include <gtest/gtest.h>

#include "german/parser/transition_system.h"

namespace german {
namespace {

TEST(PseudoProjective, LiftsCrossingArcsAndRestoresThem) {
  struct Case {
    std::vector<int> heads;
    std::vector<std::string> labels;
  };
  // An extraposed relative clause: "Er hat den Mann gesehen , der lacht": the
  // clause (7) belongs to "Mann" (3) but stands behind the participle.
  const std::vector<Case> cases = {
      {{1, -1, 3, 4, 1, 7, 7, 3}, {"sb", "ROOT", "nk", "oa", "oc", "punct", "sb", "rc"}},
      {{2, 3, -1, 2, 1}, {"sb", "oa", "ROOT", "mo", "nk"}},
      {{3, 4, 0, -1, 3, 1}, {"nk", "oa", "nk", "ROOT", "mo", "ag"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.heads));
    // A tree without crossing arcs would pass the round trip with nothing lifted.
    ASSERT_FALSE(is_projective(c.heads));
    // Both functions change their arguments, so they work on copies and the case stays for
    // comparison.
    auto heads = c.heads;
    auto labels = c.labels;
    projectivize(heads, labels);
    EXPECT_TRUE(is_projective(heads));
    EXPECT_NE(labels, c.labels);  // some label carries a lift mark
    deprojectivize(heads, labels);
    EXPECT_EQ(heads, c.heads);
    EXPECT_EQ(labels, c.labels);
  }
}

TEST(PseudoProjective, LeavesProjectiveTreesAlone) {
  std::vector<int> heads{1, 2, -1, 2};
  std::vector<std::string> labels{"nk", "sb", "ROOT", "oa"};
  projectivize(heads, labels);
  EXPECT_EQ(heads, (std::vector<int>{1, 2, -1, 2}));
  EXPECT_EQ(labels, (std::vector<std::string>{"nk", "sb", "ROOT", "oa"}));
}

TEST(PseudoProjective, UnmatchedMarkKeepsTheLiftedHead) {
  std::vector<int> heads{1, -1, 1};
  std::vector<std::string> labels{"sb", "ROOT", "mo|xx"};
  // No word here is labelled xx, so the mark finds no target: the head stays 1 and only the part
  // from the bar on is cut off.
  deprojectivize(heads, labels);
  EXPECT_EQ(heads, (std::vector<int>{1, -1, 1}));
  EXPECT_EQ(labels[2], "mo");
  EXPECT_EQ(base_label("oa|sb"), "oa");
  EXPECT_EQ(base_label("oa"), "oa");
}

}  // namespace
}  // namespace german
