/*
 * Tests how long texts are cut into parts small enough to parse, and how the parsing work is
 * capped. The cutting tests share one pattern: the parts must join back to the input, respect the
 * bounds, be non-empty and not split a UTF-8 character. The parts are string_views, so each test
 * keeps its text in a named string while it looks at them.
 */
#include "text/analysis_bounds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/unicode.h"

namespace quantivo {
namespace {

std::string repeat(std::string_view part, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += part;
  return out;
}

std::string joined(const std::vector<std::string_view>& parts) {
  std::string out;
  for (const auto part : parts) out += part;
  return out;
}

// "3,2 Mio." counts 3, the comma, 2, Mio and the full stop, hence 5; "Übermäßig" stays one run
// because its umlauts and ß are letters too.
TEST(EstimatedTokensTest, CountsRunsOfLettersAndDigitsAndEveryOtherMark) {
  const struct {
    const char* text;
    std::size_t tokens;
  } cases[] = {
      {"", 0},         {"  \n\t", 0},    {"Der Umsatz stieg um 5 Prozent.", 7},
      {"3,2 Mio.", 5}, {"Übermäßig", 1}, {"5%5%", 4},
      {",,,", 3},
  };
  for (const auto& c : cases) EXPECT_EQ(estimated_tokens(c.text), c.tokens) << c.text;
}

TEST(SentencePiecesTest, SentencesWithinTheBoundsStayWhole) {
  // The last text has exactly max_piece_tokens tokens, so the bound itself is still allowed. The
  // empty text gives one empty piece, not none.
  for (const std::string& sentence : {std::string("Der Umsatz stieg um 5 Prozent. "),
                                      std::string(""), repeat("Wort ", max_piece_tokens)}) {
    EXPECT_EQ(sentence_pieces(sentence), std::vector<std::string_view>{sentence});
  }
}

// Every piece within both bounds, the pieces in order giving back the text,
// each valid UTF-8; `after_space`: every piece but the last ends in white space.
void expect_pieces(const std::string& sentence, std::size_t max_tokens, std::size_t max_bytes,
                   bool after_space) {
  const auto pieces = sentence_pieces(sentence, max_tokens, max_bytes);
  // Guards against a case that fits the bounds and so would test no cut.
  EXPECT_GT(pieces.size(), 1u);
  EXPECT_EQ(joined(pieces), sentence);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    EXPECT_LE(estimated_tokens(pieces[i]), max_tokens);
    EXPECT_LE(pieces[i].size(), max_bytes);
    EXPECT_FALSE(pieces[i].empty());
    EXPECT_TRUE(is_valid_utf8(pieces[i]));
    if (after_space && i + 1 < pieces.size()) {
      EXPECT_EQ(pieces[i].back(), ' ') << i;
    }
  }
}

TEST(SentencePiecesTest, OverlongSentencesAreCutWithinBothBounds) {
  // 105 tokens against a bound of 40, while the bytes stay far below 4000: here the token bound
  // forces the cuts.
  expect_pieces(repeat("Wort ", 100) + "stieg um 5 Prozent.", 40, 4000, true);
  expect_pieces(repeat("stieg um 5 Prozent und ", 50), 30, 4000, true);
  // Each word takes 20 bytes with its blank, 600 in all, so the byte bound of 100 forces the cuts.
  expect_pieces(repeat("Größenänderungen ", 30), 1000, 100, true);
  // Runs without white space are cut between characters.
  expect_pieces(repeat("5%", 100), 25, 4000, false);
  // "ü" takes two bytes, so a cut at the odd bound 101 would fall inside a character; the piece
  // has to end earlier.
  expect_pieces(repeat("ü", 300), 400, 101, false);
  expect_pieces("x " + repeat("€", 300), 400, 100, false);
}

TEST(TextChunksTest, LongTextsAreCutAfterSentenceEndsWhereTheyCan) {
  const std::string text = repeat("Der Umsatz stieg um 5 Prozent. Nr. 5 ", 20);
  const auto chunks = text_chunks(text, 100);
  EXPECT_EQ(joined(chunks), text);
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    EXPECT_LE(chunks[i].size(), 100u);
    if (i + 1 < chunks.size()) {
      // Only a full stop and a blank are asked for, so a cut after "Nr. " passes as well as one
      // after "Prozent. ".
      EXPECT_TRUE(chunks[i].ends_with(". ")) << chunks[i];
    }
  }
  // A bound equal to the text's length leaves it whole.
  EXPECT_EQ(text_chunks(text, text.size()), std::vector<std::string_view>{text});
}

TEST(TextChunksTest, TextsWithoutSentenceEndsOrWhiteSpaceAreCutAnyway) {
  for (const std::string& text :
       {repeat("Wort ", 100), repeat("ä", 500), "a " + repeat("ö", 200)}) {
    const auto chunks = text_chunks(text, 64);
    EXPECT_GT(chunks.size(), 1u) << text;
    EXPECT_EQ(joined(chunks), text);
    for (const auto chunk : chunks) {
      EXPECT_LE(chunk.size(), 64u);
      EXPECT_FALSE(chunk.empty());
      EXPECT_TRUE(is_valid_utf8(chunk));
    }
  }
}

TEST(ParseBudgetTest, RefusesOnceTheTokensAreSpent) {
  ParseBudget budget(10);
  EXPECT_TRUE(budget.spend("eins zwei drei vier"));
  // The first text leaves 6 of the 10 tokens. This one has 7 and is still accepted, bringing the
  // total to 11; from then on even an empty text is refused and counted.
  EXPECT_TRUE(budget.spend("fünf sechs sieben acht neun zehn elf"));  // may overshoot once
  EXPECT_EQ(budget.refused(), 0u);
  EXPECT_FALSE(budget.spend("zwölf"));
  EXPECT_FALSE(budget.spend(""));
  EXPECT_EQ(budget.refused(), 2u);
}

}  // namespace
}  // namespace quantivo
