/*
 * Checks what sentence correction writes to the engine log, and that ready-made words skip
 * correction but still go through the parser's steps. The fixture swaps in a sink that collects
 * lines, so each test compares the whole log of its own calls, order included.
 */
#include "text/parse_entry.h"

#include <gtest/gtest.h>

#include "base/engine_log.h"
#include "base/log_redaction.h"
#include "support/fake_parser.h"
#include "support/scoped_environment.h"

namespace quantivo {
namespace {

class ParseEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_sink =
        engine::replace_log_sink([this](std::string_view line) { lines.emplace_back(line); });
  }
  // The collecting sink captures this fixture, so the previous one has to be back before the
  // fixture is destroyed.
  void TearDown() override { engine::replace_log_sink(previous_sink); }

  std::vector<std::string> lines;
  engine::LogSink previous_sink;
};

TEST_F(ParseEntryTest, CorrectingLogsBothFormsOnlyWhenTheTextChanges) {
  testing::ScopedEnvironment full_text(log_text_variable, "1");
  EXPECT_EQ(correct_sentence("Es sind EUR12 mehr."), "Es sind EUR 12 mehr.");
  // An unchanged sentence logs nothing, so the two lines expected below both come from the first
  // call.
  EXPECT_EQ(correct_sentence("Es sind 12 Euro mehr."), "Es sind 12 Euro mehr.");
  EXPECT_EQ(lines, (std::vector<std::string>{"Original sentence:  Es sind EUR12 mehr.",
                                             "Corrected sentence: Es sind EUR 12 mehr."}));
}

TEST_F(ParseEntryTest, SentencesAreLoggedAsLengthAndHashByDefault) {
  testing::ScopedEnvironment unset(log_text_variable, nullptr);
  correct_sentence("Es sind EUR12 mehr.");
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Original sentence:  " + text_summary("Es sind EUR12 mehr."),
                       "Corrected sentence: " + text_summary("Es sind EUR 12 mehr.")}));
}

TEST_F(ParseEntryTest, ParseWordsKeepsTheWordsAndRunsTheSteps) {
  testing::FakeParser fake;
  // Correction would turn "EUR12" into "EUR 12" and "3 000" into "3.000", so finding both
  // unchanged shows that it did not run.
  const std::vector<std::string> words{"EUR12", "Mio", ".", "3 000", "Euro", "."};
  const auto document = parse_words(fake, words);
  ASSERT_EQ(document->size(), words.size());
  for (std::size_t i = 0; i < words.size(); ++i) EXPECT_EQ((*document)[i].text(), words[i]);
  EXPECT_EQ(document->sentences().size(), 2u) << "the parser's steps split the sentences";
  EXPECT_TRUE(fake.parsed_texts.empty());
  EXPECT_TRUE(lines.empty()) << "words are not corrected";
}

}  // namespace
}  // namespace quantivo
