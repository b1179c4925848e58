/*
 * Runs analyze_text with fake parsers and compares what it writes to a string stream. A text goes
 * in whole, is split into sentences, and comes out in one of three forms: a JSON line for each
 * sentence, CoNLL-U, or plain text with trees. The returned count must match the sentences
 * written. Bad UTF-8 has to throw before output starts, and a blank text yields neither sentences
 * nor output.
 */
#include "diagnostics/analysis_command.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/fake_parser.h"

namespace quantivo {
namespace {

using nlohmann::ordered_json;

Pipeline fake_pipeline() {
  return Pipeline(std::make_unique<testing::FakeParser>(), std::make_unique<testing::FakeParser>());
}

// getline drops the line ends, and a newline at the very end adds no empty entry, while an empty
// line within the text is kept: "a\n\n" gives "a" and "".
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(AnalysisCommandTest, SentencesOfATextAreAnalysedOneByOne) {
  const Pipeline pipeline = fake_pipeline();
  std::ostringstream out;
  EXPECT_EQ(analyze_text(pipeline, "  Eins zwei. Drei vier fünf.\n", AnalysisForm::json_lines, out),
            2u);
  const auto lines = lines_of(out.str());
  ASSERT_EQ(lines.size(), 2u) << out.str();
  const auto first = ordered_json::parse(lines[0]);
  const auto second = ordered_json::parse(lines[1]);
  EXPECT_EQ(first.at("sentence"), "Eins zwei.");
  EXPECT_EQ(second.at("sentence"), "Drei vier fünf.");
  EXPECT_NE(lines[1].find("fünf"), std::string::npos) << "UTF-8, not \\u escapes";
  const auto& tokens = second.at("tokens");
  ASSERT_EQ(tokens.size(), 4u);
  // CoNLL-U numbering: ids from 1, and the fake parser's roots have head 0.
  EXPECT_EQ(tokens[0].at("id"), 1);
  EXPECT_EQ(tokens[3].at("id"), 4);
  EXPECT_EQ(tokens[3].at("form"), ".");
  EXPECT_EQ(tokens[2].at("head"), 0);
  // The order of the keys is part of the check; ordered_json keeps them as they were written,
  // where plain json would sort them.
  EXPECT_EQ(std::vector<std::string>({"id", "form", "lemma", "xpos", "head", "deprel", "start",
                                      "end", "space_after", "original_form"}),
            [&] {
              std::vector<std::string> keys;
              for (const auto& [key, value] : tokens[0].items()) keys.push_back(key);
              return keys;
            }());
  // Offsets in characters of the whole text ("ü" is one), as Python counts them.
  EXPECT_EQ(tokens[0].at("start"), 13);
  // 2 blanks, 10 characters of "Eins zwei.", 1 blank and 10 of "Drei vier " make 23. The end is
  // exclusive: 23 + 4 = 27, although "fünf" takes five bytes.
  EXPECT_EQ(tokens[2].at("start"), 23);
  EXPECT_EQ(tokens[2].at("end"), 27);
  // The full stop follows "fünf" directly; after the full stop comes the newline, which counts as
  // space.
  EXPECT_EQ(tokens[2].at("space_after"), false);
  EXPECT_EQ(tokens[3].at("space_after"), true);
  EXPECT_TRUE(tokens[3].at("original_form").is_null());
  EXPECT_TRUE(second.at("records").is_array());
}

TEST(AnalysisCommandTest, ConlluFormNumbersTheSentencesAndKeepsTheirText) {
  const Pipeline pipeline = fake_pipeline();
  std::ostringstream out;
  // The no-break space counts as one character and as a space: "Drei" is 11:15 without
  // SpaceAfter=No, and "vier" starts at 16. The last full stop has nothing after it and so gets
  // SpaceAfter=No.
  EXPECT_EQ(analyze_text(pipeline, "Eins zwei. Drei\u00a0vier.", AnalysisForm::conllu, out), 2u);
  EXPECT_EQ(
      lines_of(out.str()),
      (std::vector<std::string>{
          "# sent_id = 1", "# text = Eins zwei.", "1\tEins\t_\t_\t_\t_\t0\t_\t_\tTokenRange=0:4",
          "2\tzwei\t_\t_\t_\t_\t0\t_\t_\tSpaceAfter=No|TokenRange=5:9",
          "3\t.\t_\t_\t_\t_\t0\t_\t_\tTokenRange=9:10", "", "# sent_id = 2",
          "# text = Drei\u00a0vier.", "1\tDrei\t_\t_\t_\t_\t0\t_\t_\tTokenRange=11:15",
          "2\tvier\t_\t_\t_\t_\t0\t_\t_\tSpaceAfter=No|TokenRange=16:20",
          "3\t.\t_\t_\t_\t_\t0\t_\t_\tSpaceAfter=No|TokenRange=20:21", ""}))
      << out.str();
}

TEST(AnalysisCommandTest, TextFormPrintsEachSentenceWithItsTree) {
  const Pipeline pipeline = fake_pipeline();
  std::ostringstream out;
  EXPECT_EQ(analyze_text(pipeline, "Eins. Zwei.", AnalysisForm::text, out), 2u);
  const std::string text = out.str();
  const auto first = text.find("Eins.\n");
  const auto second = text.find("Zwei.\n");
  ASSERT_NE(first, std::string::npos) << text;
  ASSERT_NE(second, std::string::npos) << text;
  EXPECT_LT(text.find("Eins/-"), second) << text;  // the first tree before the second sentence
  EXPECT_GT(text.find("Zwei/-"), second) << text;
}

TEST(AnalysisCommandTest, BadUtf8IsRefusedBeforeTheAnalysis) {
  const Pipeline pipeline = fake_pipeline();
  std::ostringstream out;
  // The literal is split because a hex escape takes in all hex digits that follow, and "e" is one.
  // The first text has Latin-1 bytes, the second ends after the first byte of a two-byte
  // character.
  for (const char* text : {"Gr\xFC\xDF"
                           "e.",
                           "Ende \xC3"}) {
    try {
      analyze_text(pipeline, text, AnalysisForm::text, out);
      ADD_FAILURE() << "accepted " << text;
    } catch (const std::invalid_argument& error) {
      EXPECT_STREQ(error.what(), "the text is not valid UTF-8");
    }
  }
  EXPECT_EQ(out.str(), "");
}

TEST(AnalysisCommandTest, NothingButBlanksHasNoSentence) {
  const Pipeline pipeline = fake_pipeline();
  std::ostringstream out;
  EXPECT_EQ(analyze_text(pipeline, " \n\t", AnalysisForm::json_lines, out), 0u);
  EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace quantivo
