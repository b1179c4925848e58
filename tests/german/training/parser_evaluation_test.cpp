/*
 * Checks how AttachmentScore measures parsed trees against gold ones. add takes gold heads and
 * labels, then predicted ones, and sums over sentences; uas is the share of words with the right
 * head, las asks for the right label too, and labels gives an F1 for each label.
 */
#include "german/training/parser_evaluation.h"

#include <gtest/gtest.h>

namespace german {
namespace {

TEST(AttachmentScore, CountsHeadsLabelsAndLabelF1) {
  const std::vector<int> gold_heads = {1, -1, 1};
  const std::vector<std::string> gold_labels = {"sb", "ROOT", "oa"};
  struct Case {
    const char* name;
    std::vector<int> heads;
    std::vector<std::string> labels;
    double uas, las, sb_f1, oa_f1;
  };
  const std::vector<Case> cases = {
      {"all right", {1, -1, 1}, {"sb", "ROOT", "oa"}, 1.0, 1.0, 1.0, 1.0},
      // A right label under a wrong head counts for neither score.
      {"wrong head", {1, -1, 0}, {"sb", "ROOT", "oa"}, 2.0 / 3, 2.0 / 3, 1.0, 0.0},
      // Subject taken for an object: precision and recall of both labels suffer.
      {"wrong label", {1, -1, 1}, {"oa", "ROOT", "oa"}, 1.0, 2.0 / 3, 0.0, 2.0 / 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AttachmentScore score;
    score.add(gold_heads, gold_labels, c.heads, c.labels);
    EXPECT_EQ(score.words(), 3);
    EXPECT_DOUBLE_EQ(score.uas(), c.uas);
    EXPECT_DOUBLE_EQ(score.las(), c.las);
    EXPECT_DOUBLE_EQ(score.labels().at("sb").f1(), c.sb_f1);
    // In the wrong label case oa is predicted twice and right once: precision 1/2 and recall 1
    // give an F1 of 2/3.
    EXPECT_DOUBLE_EQ(score.labels().at("oa").f1(), c.oa_f1);
  }
}

TEST(AttachmentScore, AddsUpOverSentencesAndRejectsUnequalTrees) {
  AttachmentScore score;
  // Without words the score is 0 and not a division by zero.
  EXPECT_EQ(score.uas(), 0.0);
  score.add({-1}, {"ROOT"}, {-1}, {"ROOT"});
  score.add({1, -1}, {"nk", "ROOT"}, {-1, 0}, {"ROOT", "nk"});
  EXPECT_EQ(score.words(), 3);
  // Only the one-word sentence is right; both heads of the second are wrong, hence 1/3.
  EXPECT_DOUBLE_EQ(score.uas(), 1.0 / 3);
  EXPECT_THROW(score.add({1, -1}, {"nk", "ROOT"}, {-1}, {"ROOT"}), std::invalid_argument);
}

}  // namespace
}  // namespace german
