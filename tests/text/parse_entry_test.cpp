#include "text/parse_entry.h"

#include <gtest/gtest.h>

#include "support/fake_parser.h"
#include "support/scoped_environment.h"
#include "text/engine_log.h"
#include "text/log_redaction.h"

namespace quantivo {
namespace {

class ParseEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_analysing_parser([this] {
      ++created;
      auto parser = std::make_unique<testing::FakeParser>();
      fake = parser.get();
      return parser;
    });
    previous_sink =
        engine::replace_log_sink([this](std::string_view line) { lines.emplace_back(line); });
  }
  void TearDown() override {
    engine::replace_log_sink(previous_sink);
    reset_analysing_parser();
  }

  int created = 0;
  testing::FakeParser* fake = nullptr;
  std::vector<std::string> lines;
  engine::LogSink previous_sink;
};

TEST_F(ParseEntryTest, ParserIsCreatedOnFirstParseOnlyAndAnnounced) {
  EXPECT_EQ(created, 0);
  parse_string("Der Umsatz stieg.");
  EXPECT_EQ(created, 1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Loading"), std::string::npos);
  parse_string("Er fiel.");
  EXPECT_EQ(created, 1);
  EXPECT_EQ(lines.size(), 1u) << "an unchanged sentence logs nothing";
  EXPECT_EQ(fake->parsed_texts, (std::vector<std::string>{"Der Umsatz stieg.", "Er fiel."}));
}

TEST_F(ParseEntryTest, ParsesTheCorrectedTextAndLogsBothForms) {
  testing::ScopedEnvironment full_text(log_text_variable, "1");
  parse_words({"x"});
  EXPECT_TRUE(lines.empty()) << "parse_words creates the parser without a line";
  const auto document = parse_string("Es sind EUR12 Mio . mehr.");
  EXPECT_EQ(document->text(), "Es sind EUR 12 Mio. mehr.");
  EXPECT_EQ(lines, (std::vector<std::string>{"Original sentence:  Es sind EUR12 Mio . mehr.",
                                             "Corrected sentence: Es sind EUR 12 Mio. mehr."}));
}

TEST_F(ParseEntryTest, CorrectingAloneLogsButMakesNoParser) {
  testing::ScopedEnvironment full_text(log_text_variable, "1");
  EXPECT_EQ(correct_sentence("Es sind EUR12 mehr."), "Es sind EUR 12 mehr.");
  EXPECT_EQ(correct_sentence("Es sind 12 Euro mehr."), "Es sind 12 Euro mehr.");
  EXPECT_EQ(lines, (std::vector<std::string>{"Original sentence:  Es sind EUR12 mehr.",
                                             "Corrected sentence: Es sind EUR 12 mehr."}));
  EXPECT_EQ(created, 0);
}

TEST_F(ParseEntryTest, SentencesAreLoggedAsLengthAndHashByDefault) {
  testing::ScopedEnvironment unset(log_text_variable, nullptr);
  correct_sentence("Es sind EUR12 mehr.");
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Original sentence:  " + text_summary("Es sind EUR12 mehr."),
                       "Corrected sentence: " + text_summary("Es sind EUR 12 mehr.")}));
}

TEST_F(ParseEntryTest, ParseCorrectedParsesTheTextAsGiven) {
  const auto document = parse_corrected("Es sind EUR12 Mio . mehr.");
  EXPECT_EQ(document->text(), "Es sind EUR12 Mio . mehr.") << "no second correction";
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Loading"), std::string::npos);
  parse_corrected("Er fiel.");
  EXPECT_EQ(created, 1);
  EXPECT_EQ(lines.size(), 1u);
}

TEST_F(ParseEntryTest, ParseWordsKeepsTheWordsAndRunsTheSteps) {
  const std::vector<std::string> words{"EUR12", "Mio", ".", "3 000", "Euro", "."};
  const auto document = parse_words(words);
  ASSERT_EQ(document->size(), words.size());
  for (std::size_t i = 0; i < words.size(); ++i) EXPECT_EQ((*document)[i].text(), words[i]);
  EXPECT_EQ(document->sentences().size(), 2u) << "the parser's steps split the sentences";
  EXPECT_TRUE(fake->parsed_texts.empty());
  EXPECT_EQ(created, 1);
}

}  // namespace
}  // namespace quantivo
