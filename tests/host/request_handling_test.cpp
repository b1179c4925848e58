/*
 * Follows a request from its JSON to the answer. handle_message() takes the title and then the
 * content's fragments, has the first parser split them into sentences, corrects each sentence and
 * passes those with a percent word to the second parser. build_answer() groups the resulting
 * records by sentence. The fake parsers keep the texts they were given, so the tests can tell what
 * reached each stage. Corrections are reported through a separate engine log, whose sink a test
 * must put back after replacing it.
 */
#include "host/request_handling.h"

#include <gtest/gtest.h>

#include <sstream>

#include "base/engine_log.h"
#include "base/log_redaction.h"
#include "host/logging.h"
#include "json/json_writer.h"
#include "json/record_json.h"
#include "support/fake_parser.h"
#include "support/scoped_environment.h"

namespace quantivo::host {
namespace {

using nlohmann::ordered_json;
using Strings = std::vector<std::string>;

// Holds a pipeline and plain pointers to its two parsers. The pipeline owns them, so the pointers
// are good only while it lives.
class HandleMessageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto segmenter = std::make_unique<testing::FakeParser>();
    auto parser = std::make_unique<testing::FakeParser>();
    // Taken before the moves below, which leave both unique_ptrs empty.
    segmented = segmenter.get();
    analysed = parser.get();
    // The first parser splits text into sentences, the second analyses them. log_corrections makes
    // each changed sentence show up in the engine log.
    pipeline = std::make_unique<Pipeline>(std::move(segmenter), std::move(parser),
                                          PipelineOptions{.log_corrections = true});
    LogTarget target;
    target.system_log = true;
    configure_logging(errors, target, [this](std::string_view line) { lines.emplace_back(line); });
  }
  void TearDown() override { stop_logging(); }

  // Compares whole lines; a line that merely contains the text does not count.
  bool logged(const std::string& line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  // These tests read the article text in the log lines.
  testing::ScopedEnvironment full_text{log_text_variable, "1"};
  std::unique_ptr<Pipeline> pipeline;
  testing::FakeParser* segmented = nullptr;
  testing::FakeParser* analysed = nullptr;
  std::ostringstream errors;
  Strings lines;
};

TEST_F(HandleMessageTest, TitleFirstThenFragmentsBlankOnesSkipped) {
  const ordered_json request = {
      {"tab_id", 3},
      {"article_title", "Die <b>Lage</b>"},
      {"article_content",
       "<p>Es lief gut. Dann stieg er.</p>\n<p>&nbsp;</p><p>  </p><br>Z&uuml;rich<br>"}};
  const auto records = handle_message(*pipeline, request);
  EXPECT_TRUE(records.empty());
  // The non-breaking space counts as blank once decoded, so that paragraph is dropped like the
  // empty ones. Tags in the title are removed before parsing, although the log line below shows
  // the title as it came.
  EXPECT_EQ(segmented->parsed_texts,
            (Strings{"Die Lage", "Es lief gut. Dann stieg er.", "Zürich"}));
  EXPECT_TRUE(logged("Article title: Die <b>Lage</b>"));
  EXPECT_TRUE(logged("Calling analyze_text(Es lief gut. Dann stieg er.)"));
  EXPECT_TRUE(logged("split into 2 sentences"));
  // A sentence keeps the space that follows it, so the pieces join up to the original text.
  EXPECT_TRUE(logged("sentence == Es lief gut. "));
  EXPECT_TRUE(logged("Found 0 expressions in page"));
}

TEST_F(HandleMessageTest, SentencesAreCorrectedBeforeAnalysis) {
  handle_message(*pipeline,
                 {{"tab_id", 1}, {"article_content", "Es kostet EUR12 oder 5 % mehr. „Gut“ 3 %."}});
  // EUR12 gets its space and the German quotes disappear, while "5 %" stays as it is. Both
  // sentences contain a percent sign; without one they would not have reached this parser.
  EXPECT_EQ(analysed->parsed_texts, (Strings{"Es kostet EUR 12 oder 5 % mehr. ", "Gut 3 %."}));
}

// A sentence without any percent word is corrected and logged like every
// other, but neither parsed nor analysed.
TEST_F(HandleMessageTest, SentencesWithoutPercentWordsAreNotParsed) {
  Strings engine_lines;
  // The engine log is shared beyond this fixture and the new sink writes to a local list, so the
  // previous sink is kept and put back right after the call.
  const auto previous =
      engine::replace_log_sink([&](std::string_view line) { engine_lines.emplace_back(line); });
  handle_message(*pipeline, {{"tab_id", 1},
                             {"article_content",
                              "<p>Es kostet EUR12 mehr. Es lief gut.</p>"
                              "<p>Er stieg um 5 Prozent. Es lief gut.</p>"}});
  engine::replace_log_sink(previous);

  EXPECT_EQ(analysed->parsed_texts, Strings{"Er stieg um 5 Prozent. "});
  // Skips the lines logged before the first fragment, so that the rest can be compared as one
  // exact sequence.
  const auto first = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.starts_with("Calling analyze_text(");
  });
  // Counts are logged at three levels: sentence, fragment and page. The sentence lines show the
  // text before correction, with EUR12 still in one word.
  EXPECT_EQ(Strings(first, lines.end()),
            (Strings{"Calling analyze_text(Es kostet EUR12 mehr. Es lief gut.)",
                     "split into 2 sentences", "sentence == Es kostet EUR12 mehr. ",
                     "Found 0 expressions in sentence", "sentence == Es lief gut.",
                     "Found 0 expressions in sentence", "Found 0 expressions in fragment",
                     "Calling analyze_text(Er stieg um 5 Prozent. Es lief gut.)",
                     "split into 2 sentences", "sentence == Er stieg um 5 Prozent. ",
                     "Found 0 expressions in sentence", "sentence == Es lief gut.",
                     "Found 0 expressions in sentence", "Found 0 expressions in fragment",
                     "Found 0 expressions in page"}));
  // Four sentences went through correction, but only the one that changed is reported.
  EXPECT_EQ(engine_lines, (Strings{"Original sentence:  Es kostet EUR12 mehr. ",
                                   "Corrected sentence: Es kostet EUR 12 mehr. "}));
}

TEST_F(HandleMessageTest, MissingTitleIsLoggedNotAFailure) {
  handle_message(*pipeline, {{"tab_id", 1}, {"article_content", "<p>Text.</p>"}});
  EXPECT_EQ(segmented->parsed_texts, Strings{"Text."});
  // Searches for the quoted key alone, so the wording around it may change.
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find("'article_title'") != std::string::npos;
  }));
}

TEST_F(HandleMessageTest, MalformedRequestsFail) {
  // A title may be missing but not null. The last two requests are not objects at all, so they
  // have no members to look up.
  const ordered_json cases[] = {
      {{"tab_id", 1}},
      {{"tab_id", 1}, {"article_content", 5}},
      {{"tab_id", 1}, {"article_content", "x"}, {"article_title", nullptr}},
      ordered_json::array({1}),
      "article_content",
  };
  for (const auto& request : cases) {
    EXPECT_THROW(handle_message(*pipeline, request), std::exception) << write_json(request);
  }
  // Repeats the first case to read its message. If nothing were thrown this block would check
  // nothing, but the loop above already demands the exception.
  try {
    handle_message(*pipeline, {{"tab_id", 1}});
  } catch (const std::exception& failure) {
    EXPECT_NE(std::string(failure.what()).find("'article_content'"), std::string::npos);
  }
}

TEST(AnswerTest, GroupsBySentenceTextInFirstOccurrenceOrder) {
  std::vector<Expression> records;
  // The first and third sentences differ only in outer spaces and must fall into one group.
  for (const char* sentence : {" Erster Satz. ", "Zweiter Satz.", "Erster Satz."}) {
    records.emplace_back(StatementCase::without_level, std::nullopt);
    records.back().set_sentence(sentence);
    // Numbers the records 1, 2 and 3 in their order of arrival, so the groups have to come out as
    // 1 and 3, then 2.
    records.back().changes_text = std::to_string(records.size());
  }
  const auto answer = build_answer(records, "7");
  ASSERT_EQ(answer["result"].size(), 2u);
  EXPECT_EQ(answer["result"][0].size(), 2u);
  EXPECT_EQ(answer["result"][0][0]["changes_text"], "1");
  EXPECT_EQ(answer["result"][0][1]["changes_text"], "3");
  EXPECT_EQ(answer["result"][1][0]["sentence"], "Zweiter Satz.");
  EXPECT_TRUE(write_json(answer).ends_with("]], \"tab_id\": \"7\"}")) << write_json(answer);
  // No records give an empty list, not a missing key, and a numeric id stays a number.
  EXPECT_EQ(write_json(build_answer({}, 7)), "{\"result\": [], \"tab_id\": 7}");
}

TEST(AnswerTest, RecordFormHasSpanStringsAndNumberKinds) {
  // Shows the form of a record with nothing found: missing texts are empty strings, missing
  // numbers null. changes_text equals the trimmed sentence although the test sets only the
  // sentence.
  Expression fresh(StatementCase::without_level, std::nullopt);
  fresh.set_sentence(" Text. ");
  EXPECT_EQ(write_json(expression_to_dict(fresh)),
            "{\"sentence\": \"Text.\", \"case\": 2, \"polarity\": null, \"change_expression\": "
            "\"\", \"percent\": \"\", \"percent_value\": null, \"start_level\": \"\", "
            "\"start_level_value\": null, \"goal_level\": \"\", \"goal_level_value\": null, "
            "\"absolute\": false, \"measure\": null, \"black_caption\": \"Betroffene\", "
            "\"grey_caption\": \"andere\", \"changes_text\": \"Text.\"}");

  Expression found(StatementCase::with_level, 1);
  found.percent = Span("5 Prozentpunkte", {4, 5});
  // A real number and an integer side by side: the first is written as 0.05, the second as 3
  // without a decimal point.
  found.percent_value = Number::real(0.05);
  found.start_level_value = Number::integer(3);
  const auto dict = expression_to_dict(found);
  EXPECT_EQ(dict["percent"], "5 Prozentpunkte");
  EXPECT_EQ(write_json(dict["percent_value"]), "0.05");
  EXPECT_EQ(write_json(dict["start_level_value"]), "3");
  // The test never assigns this member; it follows from the rest of the record, and was false for
  // the empty one above.
  EXPECT_EQ(dict["absolute"], true);
  EXPECT_EQ(dict["polarity"], 1);
}

// By default no system-log line carries the article's text (title, content,
// sentences, records), only lengths and hashes.
TEST_F(HandleMessageTest, ArticleTextReachesTheSystemLogOnlyWhenAskedFor) {
  // Overrides the fixture's setting for this test, since a null value removes the variable.
  testing::ScopedEnvironment unset(log_text_variable, nullptr);
  Strings engine_lines;
  const auto previous =
      engine::replace_log_sink([&](std::string_view line) { engine_lines.emplace_back(line); });
  // Title and both paragraphs contain "eheim", which matches with either case of the first letter.
  // EUR12 forces a correction, so that the engine log has lines to check as well.
  handle_message(*pipeline, {{"tab_id", 1},
                             {"article_title", "Geheimtitel"},
                             {"article_content",
                              "<p>Das Geheimnis stieg um 5 Prozent.</p><p>Geheim EUR12.</p>"}});
  engine::replace_log_sink(previous);
  // With empty lists the search below would pass without having looked at anything.
  ASSERT_FALSE(lines.empty());
  ASSERT_FALSE(engine_lines.empty());
  for (const auto* log : {&lines, &engine_lines}) {
    for (const auto& line : *log) EXPECT_EQ(line.find("eheim"), std::string::npos) << line;
  }
  // The text is replaced, not left out: the line is still there with the summary in its place.
  EXPECT_TRUE(logged("sentence == " + text_summary("Das Geheimnis stieg um 5 Prozent.")));
  EXPECT_TRUE(logged("Article title: " + text_summary("Geheimtitel")));
}

// A run-on sentence is parsed in pieces within the bounds, and an article
// stops being parsed once its budget is used up.
TEST_F(HandleMessageTest, HostileSentenceLengthsAreParsedInBoundedPieces) {
  std::string run_on;
  // 2000 repeats of 23 bytes make one sentence of 46000 bytes without a full stop, so it can only
  // be cut by the piece bounds.
  for (int i = 0; i < 2000; ++i) run_on += "stieg um 5 Prozent und ";
  std::string content = "<p>Er stieg um 5 Prozent.</p><p>" + run_on + "</p>";
  // Ordinary short sentences, enough of them to use up what is left of the article's budget.
  for (int i = 0; i < 5000; ++i) content += "Sie sank um 3 Prozent. ";
  handle_message(*pipeline, {{"tab_id", 1}, {"article_content", content}});

  ASSERT_NE(analysed, nullptr);
  ASSERT_GT(analysed->parsed_texts.size(), 2u);
  EXPECT_EQ(analysed->parsed_texts[0], "Er stieg um 5 Prozent.");
  std::size_t tokens = 0;
  for (const auto& text : analysed->parsed_texts) {
    EXPECT_LE(estimated_tokens(text), max_piece_tokens);
    EXPECT_LE(text.size(), max_piece_bytes);
    tokens += estimated_tokens(text);
  }
  // The first cut piece starts at the beginning of the run-on sentence; its 23 bytes are one full
  // repeat.
  EXPECT_EQ(analysed->parsed_texts[1].substr(0, 23), "stieg um 5 Prozent und ");
  EXPECT_GE(tokens, max_article_tokens);
  // A piece may start while the budget is not yet used up and then run over it. The excess is
  // therefore at most one piece, and the lower bound shows that parsing did not stop early.
  EXPECT_LE(tokens, max_article_tokens + max_piece_tokens);
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line.starts_with("Parse budget of the article used up: ");
  }));
}

}  // namespace
}  // namespace quantivo::host
