/*
 * Checks the rule that assigns sentences to test, dev and train, and the trees read from the real
 * treebanks. The split depends only on a sentence's position modulo ten, so it stays the same
 * between runs. The tests on real data are skipped where the shared data folder is absent.
 */
#include "german/training/treebank.h"

#include <gtest/gtest.h>

#include "support/test_paths.h"

namespace german {
namespace {

TEST(Treebank, FixedSplitByPositionModuloTen) {
  const std::vector<std::pair<std::size_t, SplitPart>> cases = {
      {0, SplitPart::test},  {1, SplitPart::dev},  {2, SplitPart::train}, {9, SplitPart::train},
      {10, SplitPart::test}, {21, SplitPart::dev}, {35, SplitPart::train}};
  for (const auto& [k, part] : cases) EXPECT_EQ(split_part(k), part) << k;
}

// The length checks come first because the loop indexes all lists with the same i. A failed ASSERT
// leaves only this function, so the caller goes on with the next sentence.
void expect_well_formed(const TreebankSentence& s) {
  std::size_t n = s.words.size();
  ASSERT_GT(n, 0u) << s.id;
  ASSERT_EQ(s.tags.size(), n);
  ASSERT_EQ(s.lemmas.size(), n);
  ASSERT_EQ(s.heads.size(), n);
  ASSERT_EQ(s.labels.size(), n);
  ASSERT_EQ(s.space_after.size(), n);
  int roots = 0;
  for (std::size_t i = 0; i < n; ++i) {
    int h = s.heads[i];
    ASSERT_LT(h, static_cast<int>(n)) << s.id;
    if (h < 0) {
      ++roots;
      EXPECT_EQ(s.labels[i], "ROOT") << s.id;
    } else {
      // Holds in both directions: punctuation tags get the label punct and no other tag does. The
      // root is exempt, as its label is ROOT.
      EXPECT_EQ(s.tags[i].starts_with("$"), s.labels[i] == "punct") << s.id;
    }
    EXPECT_FALSE(s.labels[i].empty()) << s.id;
    EXPECT_NE(s.tags[i], "PIDAT") << s.id;
    EXPECT_NE(s.tags[i], "NNE") << s.id;
    std::size_t steps = 0;
    // Climbs from head to head. A path without a cycle reaches the root in at most n steps, so
    // more than that means a loop.
    for (int x = h; x >= 0; x = s.heads[x]) ASSERT_LE(++steps, n) << "cycle in " << s.id;
  }
  ASSERT_EQ(roots, 1) << s.id;
}

// One pass over the real treebanks: every sentence is one well-formed tree.
TEST(Treebank, ReadsEverySourceAsWellFormedTrees) {
  auto data = quantivo::testing::shared_data_dir();
  if (!data) GTEST_SKIP() << "shared data not available";
  for (const auto& sentences : {read_squoia(*data), read_pcc(*data), read_gsd(*data)}) {
    ASSERT_GT(sentences.size(), 1000u);
    for (const TreebankSentence& s : sentences) expect_well_formed(s);
  }
}

TEST(Treebank, SplitFollowsCorpusOrderWithinASource) {
  auto data = quantivo::testing::shared_data_dir();
  if (!data) GTEST_SKIP() << "shared data not available";
  std::vector<TreebankSentence> all = read_gsd(*data);
  Corpus corpus = load_corpus(*data, {.squoia = false, .pcc = false, .gsd = true});
  ASSERT_EQ(corpus.test.size() + corpus.dev.size() + corpus.train.size(), all.size());
  for (std::size_t k = 0; k < all.size(); ++k) {
    const auto& part = k % 10 == 0 ? corpus.test : k % 10 == 1 ? corpus.dev : corpus.train;
    // Each full block of ten gives one sentence to test, one to dev and eight to train. For k = 35
    // that is 3 · 8 + 5 - 2 = 27 in train; for k = 21 it is 2 in dev.
    std::size_t position = k % 10 <= 1 ? k / 10 : k / 10 * 8 + k % 10 - 2;
    ASSERT_LT(position, part.size());
    EXPECT_EQ(part[position].id, all[k].id) << k;
  }
}

}  // namespace
}  // namespace german
