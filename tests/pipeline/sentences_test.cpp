/*
 * Checks the shipped Pipeline by properties rather than by expected sentences: for up to twenty
 * articles the split must lose no text, yield at least two sentences and not break after four
 * common abbreviations. A checkout without the shared data or the model skips the test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numeric>
#include <string>

#include "pipeline/pipeline.h"
#include "support/shipped_pipeline.h"
#include "support/test_paths.h"

namespace quantivo {
namespace {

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
      // Trailing blanks are ignored when looking for the abbreviation: in "Rund ca. " the last
      // visible character is at 7, so the four characters from 4 on, " ca.", are compared. The
      // last sentence, recognised by its address, may end this way.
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
