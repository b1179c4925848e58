/*
 * Tests the scoring of token and sentence boundaries, the joining of treebank tokens into the
 * house convention, and the search for given words in a raw text. All three work on half-open
 * spans of byte offsets. Gold words are first aligned with the text, and the spans found are then
 * joined, which is the path the convention test follows.
 */
#include "german/training/tokenization_evaluation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "german/training/token_alignment.h"

namespace german {
namespace {

std::vector<TokenSpan> spans(std::initializer_list<std::pair<std::size_t, std::size_t>> list) {
  std::vector<TokenSpan> out;
  for (auto [b, e] : list) out.push_back({b, e});
  return out;
}

std::string words_of(std::string_view text, const std::vector<TokenSpan>& tokens) {
  std::string out;
  for (const TokenSpan& t : tokens)
    out += "[" + std::string(text.substr(t.begin, t.end - t.begin)) + "]";
  return out;
}

TEST(TokenizationEvaluation, ScoresExactSpansOnly) {
  // The predicted span from 4 to 8 covers two gold tokens but equals neither, so it earns nothing.
  // That leaves 1 of 2 predicted and 1 of 3 gold, and an F1 of 2 · 1 / (2 + 3) = 0.4.
  F1Score s = compare_spans(spans({{0, 3}, {4, 7}, {7, 8}}), spans({{0, 3}, {4, 8}}));
  EXPECT_EQ(s.gold, 3u);
  EXPECT_EQ(s.predicted, 2u);
  EXPECT_EQ(s.correct, 1u);
  EXPECT_DOUBLE_EQ(s.precision(), 0.5);
  EXPECT_DOUBLE_EQ(s.recall(), 1.0 / 3);
  EXPECT_DOUBLE_EQ(s.f1(), 0.4);
  F1Score positions = compare_positions({5, 9, 20}, {9, 20, 30});
  EXPECT_EQ(positions.correct, 2u);
  // Adding sums the counts and does not average the scores: 3 + 3 gold.
  positions.add(s);
  EXPECT_EQ(positions.gold, 6u);
  // With no counts at all the score is 0 and not the result of dividing by zero.
  EXPECT_EQ(F1Score().f1(), 0.0);
}

TEST(TokenizationEvaluation, HouseConventionJoinsCompoundsTruncationsAndAbbreviations) {
  struct Case {
    std::string text;
    std::vector<std::string> gold_words;
    const char* joined;
  };
  // Blanks matter: the hyphen in "5 - 3" stays a token of its own, while "US-Präsident" is joined.
  // The full stop joins "ca" but not "Ende".
  const std::vector<Case> cases = {
      {"der US-Präsident kam", {"der", "US", "-", "Präsident", "kam"}, "[der][US-Präsident][kam]"},
      {"Ost-West-Konflikt", {"Ost", "-", "West", "-", "Konflikt"}, "[Ost-West-Konflikt]"},
      {"Rohstoff- und Energie", {"Rohstoff", "-", "und", "Energie"}, "[Rohstoff-][und][Energie]"},
      {"ca. 5 und z. B.", {"ca", ".", "5", "und", "z", ".", "B", "."}, "[ca.][5][und][z.][B.]"},
      {"5 - 3", {"5", "-", "3"}, "[5][-][3]"},
      {"auf 61 000 Euro, 2003 000",
       {"auf", "61", "000", "Euro", ",", "2003", "000"},
       "[auf][61 000][Euro][,][2003][000]"},
      {"Ende. \"Gut\".", {"Ende", ".", "\"", "Gut", "\"", "."}, "[Ende][.][\"][Gut][\"][.]"},
  };
  for (const Case& c : cases) {
    std::vector<TokenSpan> gold;
    // Each gold word must occur in its text, because the optional span is dereferenced unchecked.
    for (const auto& span : align_words(c.text, c.gold_words)) gold.push_back(*span);
    EXPECT_EQ(words_of(c.text, in_house_convention(c.text, gold)), c.joined) << c.text;
  }
}

TEST(TokenAlignment, FindsWordsSkipsWhatIsMissingAndReadsUnderscoresAsBlanks) {
  const std::string text = "Von 340 000 Menschen\nim Land.";
  auto found = align_words(text, {"Von", "340_000", "Leuten", "Menschen", "im", "Land", "."});
  ASSERT_EQ(found.size(), 7u);
  ASSERT_TRUE(found[1]);
  EXPECT_EQ(text.substr(found[1]->begin, found[1]->end - found[1]->begin), "340 000");
  // A word that is not found leaves an empty slot, and the search goes on from where it was, so
  // "Menschen" is still found at 4 + 7 + 1 = 12.
  EXPECT_FALSE(found[2]);
  ASSERT_TRUE(found[3]);
  EXPECT_EQ(found[3]->begin, 12u);
  ASSERT_TRUE(found[6]);
  EXPECT_EQ(found[6]->begin, text.size() - 1);
}

}  // namespace
}  // namespace german
