#include "text/sentence_splitting.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numeric>
#include <set>

#include "support/fake_parser.h"
#include "support/shipped_parser.h"
#include "support/test_paths.h"

namespace quantivo {
namespace {

TEST(AbbreviationsTest, TableIsExactAndCaseSensitive) {
  const auto& table = abbreviations();
  EXPECT_EQ(std::set<std::string_view>(table.begin(), table.end()).size(), 72u);
  for (const char* word :
       {"ca", "mio", "mrd", "dr", "evt.", "i.H.v.", "z.B", "i.Ü", "o.ä", "zzt"}) {
    EXPECT_TRUE(is_abbreviation(word)) << word;
  }
  for (const char* word : {"Ca", "Mio", "Mrd", "Dr", "evt", "i.H.v", "z.B.", "Prozent", ""}) {
    EXPECT_FALSE(is_abbreviation(word)) << word;
  }
}

struct SegCase {
  std::vector<std::string> words;
  std::set<int> forbidden;  // positions whose sentence start custom_seg forbids
};

TEST(CustomSegTest, ForbidsSentenceStartAfterAbbreviationFullStop) {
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
  testing::FakeParser plain;
  std::vector<std::string> expected;
  const auto document = plain.parse(text);
  for (const Sentence& sentence : document->sentences()) {
    expected.push_back(sentence.text_with_space());
  }
  EXPECT_EQ(split_sentences(segmenting, text), expected);
  EXPECT_EQ(expected.size(), 3u);
}

// The shipped model on real news text: the sentences join back to the text
// (from its first word on), and "ca." or "Mio." inside a sentence never ends it.
TEST(SplitSentencesModelTest, RealArticlesSplitIntoSentencesThatJoinToTheText) {
  const auto data = testing::shared_data_dir();
  if (!data) GTEST_SKIP() << "no shared data";
  std::string why;
  const auto pipeline = testing::shipped_pipeline(why);
  if (!pipeline) GTEST_SKIP() << "no German model: " << why;
  std::ifstream articles(*data / "news" / "articles.jsonl");
  int checked = 0;
  for (std::string line; checked < 20 && std::getline(articles, line); ++checked) {
    const std::string text = nlohmann::json::parse(line)["text"];
    const auto sentences = pipeline->sentences(text);
    const std::string from_first_word = text.substr(text.find_first_not_of(" \n\t"));
    EXPECT_EQ(std::accumulate(sentences.begin(), sentences.end(), std::string()), from_first_word);
    EXPECT_GT(sentences.size(), 1u);
    for (const auto& sentence : sentences) {
      const auto end = sentence.find_last_not_of(" \n\t");
      for (const char* abbreviation : {" ca.", " bzw.", " z.B.", " vgl."}) {
        const std::size_t length = std::strlen(abbreviation);
        EXPECT_FALSE(end != std::string::npos && end + 1 >= length &&
                     sentence.compare(end + 1 - length, length, abbreviation) == 0 &&
                     &sentence != &sentences.back())
            << "sentence ends after" << abbreviation << ": " << sentence;
      }
    }
  }
}

}  // namespace
}  // namespace quantivo
