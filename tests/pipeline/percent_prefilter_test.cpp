/*
 * Checks may_hold_percent, the cheap text test that decides whether a sentence can hold a percent
 * token. It may pass a sentence in vain, but refusing one that holds a percent token or gives a
 * record would lose results. Fixed sentences cover the written forms, and news text run through
 * the shipped model compares the check with what find_percent and analyze_doc really find. The
 * text goes through autocorrect_string first, as the check relies on the corrected spelling.
 */
#include "patterns/percent_prefilter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "parse/german_parser.h"
#include "patterns/percent_recognition.h"
#include "patterns/sentence_analysis.h"
#include "support/shipped_parser.h"
#include "support/shipped_pipeline.h"
#include "support/test_paths.h"
#include "text/corrections.h"
#include "text/sentence_splitting.h"

namespace quantivo {
namespace {

// Every kind of percent token, and texts that hold one only after the string
// corrections; the check always sees the corrected text.
TEST(PercentPrefilterTest, EveryKindOfPercentTokenPasses) {
  const char* cases[] = {
      "Der Umsatz stieg um 5 % auf 3 Euro.",
      "Der Umsatz stieg um 5%.",
      "Die Kosten fielen um -2,5%.",
      "Der Anteil liegt bei 12 Prozent.",
      "Die Quote sank um 0,3 Prozentpunkte.",
      "Es gab ein Prozent-Plus von drei.",
      "Sie bekommen eine zehnprozentige Erhöhung.",
      "Eine 10-prozentigen Steigerung.",
      "Der Zins stieg um ein Drittelprozent.",
      "Der Index verlor 120 Punkte.",
      "Er lag mit 3 Punkten vorn.",
      "Der Wert stieg um einen Punkt.",
      "Es sind drei von hundert Befragten.",
      "Es sind drei von Hundert Befragten.",
      "Der Zins stieg um 5 v.H. im Jahr.",
      "Der Zins stieg um 5 v. h. im Jahr.",
      "Es waren 5 von je hundert.",
      "Es starben 3 von 1 000 Patienten.",
      "Es sind 8 pro 100.000 Einwohner.",
      "Es sind 27 aus 1000.",
      "Es sind 27 aus 1,000.",
      "Es sind 8 pro 100,000.",
  };
  for (const char* text : cases) {
    EXPECT_TRUE(may_hold_percent(autocorrect_string(text))) << text;
  }
}

TEST(PercentPrefilterTest, DigitGroupsJoinedByTheCorrectionsAreSeen) {
  const std::string raw = "Es starben 3 von 1 000 Patienten.";
  // The gap inside "1 000" hides the number from the check; once the corrections have joined the
  // digits, "von" and the thousand are seen together.
  EXPECT_FALSE(may_hold_percent(raw));
  EXPECT_TRUE(may_hold_percent(autocorrect_string(raw)));
}

// On real news text with the shipped model: every sentence whose parse holds
// a percent token, or whose analysis gives a record, passes the check.
TEST(PercentPrefilterModelTest, NoSentenceWithAPercentTokenIsRejected) {
  const auto data = testing::shared_data_dir();
  if (!data) GTEST_SKIP() << "no shared data";
  std::string why;
  std::unique_ptr<GermanParser> parser = testing::shipped_parser(why);
  if (!parser) GTEST_SKIP() << "no German model: " << why;
  const auto pipeline = testing::shipped_pipeline(why);
  // Not a skip: the parser has loaded by now, so a pipeline that cannot be made is a real failure.
  ASSERT_TRUE(pipeline) << why;
  std::ifstream articles(*data / "news" / "articles.jsonl");
  int articles_read = 0, percent_sentences = 0, records = 0, rejected = 0;
  // The count is tested before getline, so reading stops after 25 articles that contain "Prozent";
  // the others are passed over without counting.
  for (std::string line; articles_read < 25 && std::getline(articles, line);) {
    const std::string text = nlohmann::json::parse(line)["text"];
    if (text.find("Prozent") == std::string::npos) continue;
    ++articles_read;
    for (const auto& sentence : pipeline->sentences(text)) {
      const std::string corrected = autocorrect_string(sentence);
      const bool passes = may_hold_percent(corrected);
      rejected += !passes;
      const auto document = parser->parse(corrected);
      const auto found = analyze_doc(*document, sentence);
      records += static_cast<int>(found.size());
      // Reads as an implication: it fails only for a sentence that was refused and still gave
      // records.
      EXPECT_TRUE(passes || found.empty()) << sentence;
      bool has_percent = false;
      for (Token token : *document) has_percent = has_percent || find_percent(token);
      percent_sentences += has_percent;
      EXPECT_TRUE(passes || !has_percent) << sentence;
    }
  }
  // Floors on the sample. Without them an unreadable or empty article file would leave the loop
  // unused and the test would pass having compared nothing.
  EXPECT_GT(percent_sentences, 10);
  EXPECT_GT(records, 5);
  EXPECT_GT(rejected, percent_sentences) << "most sentences hold no percent word";
}

}  // namespace
}  // namespace quantivo
