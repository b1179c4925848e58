/*
 * Pins the abbreviation rule at three levels: the word table, the marks custom_seg sets on single
 * tokens, and the sentences that come out of running text. The last level uses a fake parser with
 * custom_seg inserted before its parser step.
 */
#include "text/sentence_splitting.h"

#include <gtest/gtest.h>

#include <numeric>
#include <set>

#include "support/fake_parser.h"

namespace quantivo {
namespace {

TEST(AbbreviationsTest, TableIsExactAndCaseSensitive) {
  const auto& table = abbreviations();
  // The set drops duplicates, so this counts distinct words; it changes whenever a word is added
  // to or removed from the rule.
  EXPECT_EQ(std::set<std::string_view>(table.begin(), table.end()).size(), 72u);
  for (const char* word :
       {"ca", "mio", "mrd", "dr", "evt.", "i.H.v.", "z.B", "i.Ü", "o.ä", "zzt"}) {
    EXPECT_TRUE(is_abbreviation(word)) << word;
  }
  // The listed spelling decides, full stop included: "evt." is listed and "evt" is not, while
  // "z.B" is listed and "z.B." is not.
  for (const char* word : {"Ca", "Mio", "Mrd", "Dr", "evt", "i.H.v", "z.B.", "Prozent", ""}) {
    EXPECT_FALSE(is_abbreviation(word)) << word;
  }
}

struct SegCase {
  std::vector<std::string> words;
  std::set<int> forbidden;  // positions whose sentence start custom_seg forbids
};

TEST(CustomSegTest, ForbidsSentenceStartAfterAbbreviationFullStop) {
  // In "ca . . x" only token 2 is marked, because the second full stop follows a full stop and not
  // an abbreviation. In "etwa ca ." the full stop is the last token, so there is nothing after it
  // to mark.
  const SegCase cases[] = {
      {{"um", "ca", ".", "5", "Prozent"}, {3}},
      {{"Ca", ".", "5"}, {}},
      {{"5", "Mio", ".", "Euro"}, {}},
      {{"5", "Mrd", ".", "Euro"}, {}},
      {{"5", "mrd", ".", "Euro"}, {3}},
      {{"evt.", ".", "morgen"}, {2}},
      {{"z.B", ".", "Autos", "und", "Dr", ".", "X", "ca", "."}, {2}},
      {{".", "ca"}, {}},
      {{"etwa", "ca", "."}, {}},
      {{"ca", ".", ".", "x"}, {2}},
      {{"Es", "stieg", ".", "Dann"}, {}},
  };
  for (const auto& c : cases) {
    auto document = Document::from_words(c.words);
    custom_seg(*document);
    for (const Token token : *document) {
      const bool forbidden = c.forbidden.contains(token.index());
      // A token the rule leaves alone holds no value rather than true, so this also catches marks
      // set where the parser should stay free to decide.
      EXPECT_EQ(token.sentence_start(), forbidden ? std::optional<bool>(false) : std::nullopt)
          << c.words.front() << "... token " << token.index();
    }
  }
}

class SplitSentencesTest : public ::testing::Test {
 protected:
  void SetUp() override { segmenting.add_step_before_parser(custom_seg); }
  testing::FakeParser segmenting;
};

TEST_F(SplitSentencesTest, SentencesCarryTheirSpaceAndJoinToTheText) {
  const struct {
    std::string text;
    std::vector<std::string> sentences;
  } cases[] = {
      {"Der Umsatz stieg. Dann fiel er.", {"Der Umsatz stieg. ", "Dann fiel er."}},
      {"Ein Satz.", {"Ein Satz."}},
      {"Er stieg um ca. 5 Prozent. Gut.  \n", {"Er stieg um ca. 5 Prozent. ", "Gut.  \n"}},
      {"Es waren 5 Mio. Euro.", {"Es waren 5 Mio. ", "Euro."}},
      {"Es waren 5 mio. Euro.", {"Es waren 5 mio. Euro."}},
      {"Zürich", {"Zürich"}},
  };
  for (const auto& c : cases) {
    const auto sentences = split_sentences(segmenting, c.text);
    EXPECT_EQ(sentences, c.sentences) << c.text;
    EXPECT_EQ(std::accumulate(sentences.begin(), sentences.end(), std::string()), c.text);
  }
}

TEST_F(SplitSentencesTest, WithoutAbbreviationSplitsAsTheParserAlone) {
  const std::string text = "Die Quote sank. Sie lag bei 5,2 Prozent. Das ist neu.";
  // This parser lacks custom_seg. The text holds no listed abbreviation, so the extra step must
  // not change the split.
  testing::FakeParser plain;
  std::vector<std::string> expected;
  const auto document = plain.parse(text);
  for (const Sentence& sentence : document->sentences()) {
    expected.push_back(sentence.text_with_space());
  }
  EXPECT_EQ(split_sentences(segmenting, text), expected);
  EXPECT_EQ(expected.size(), 3u);
}

}  // namespace
}  // namespace quantivo
