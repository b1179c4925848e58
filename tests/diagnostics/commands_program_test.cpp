// quantivo-analyze and quantivo-tree as a developer runs them.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace {

using quantivo::testing::run_program;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Skipping in SetUp keeps the test body from running, so without the model these tests are
// reported as skipped instead of failing.
class CommandsProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (auto why = quantivo::testing::model_missing()) GTEST_SKIP() << *why;
  }
};

TEST_F(CommandsProgramTest, AnalyzeSplitsStandardInputAndPrintsJson) {
  // No text argument and "-" both mean standard input, so the two runs must give the same result.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--json"}, std::vector<std::string>{"--json", "-"}}) {
    const auto run = run_program(
        "quantivo-analyze",
        {.args = args, .input = "Der Umsatz stieg um 5 Prozent. In Köln fiel die Miete um 2 %.\n"});
    EXPECT_EQ(run.status, 0) << run.err;
    const auto lines = lines_of(run.out);
    ASSERT_EQ(lines.size(), 2u) << run.out;
    const auto first = nlohmann::json::parse(lines[0]);
    const auto second = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(first.at("sentence"), "Der Umsatz stieg um 5 Prozent.");
    EXPECT_EQ(second.at("sentence"), "In Köln fiel die Miete um 2 %.");
    ASSERT_EQ(first.at("records").size(), 1u) << lines[0];
    // Percentages are held as fractions, 5 Prozent as 0.05, and the falling rent in the second
    // sentence has polarity -1.
    EXPECT_EQ(first.at("records")[0].at("percent_value"), 0.05);
    EXPECT_EQ(second.at("records")[0].at("polarity"), -1);
    EXPECT_EQ(first.at("tokens")[2].at("form"), "stieg");
    // Head 0 marks the root of the tree; "stieg" is the third token, at index 2.
    EXPECT_EQ(first.at("tokens")[2].at("head"), 0);
  }
}

// An empty or blank text given on the command line is an empty result, not a failure, and
// standard input is not read then.
TEST_F(CommandsProgramTest, AnalyzeOfAnEmptyTextIsEmpty) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--json", ""}, std::vector<std::string>{""},
        std::vector<std::string>{"--json", " \n "}}) {
    // The input holds a sentence that would give a record, so a program that fell back to reading
    // it would show up as output.
    const auto run =
        run_program("quantivo-analyze", {.args = args, .input = "Der Umsatz stieg um 5 Prozent."});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(CommandsProgramTest, AnalyzeRefusesBadUtf8Plainly) {
  // The bytes are Latin-1. The literal is split in two since the "e" would otherwise be read as
  // another digit of the hex escape.
  const auto run = run_program("quantivo-analyze", {.args = {"Gr\xFC\xDF"
                                                             "e stiegen um 3 Prozent."}});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "quantivo-analyze: the text is not valid UTF-8\n");
  EXPECT_EQ(run.out, "");
}

TEST_F(CommandsProgramTest, AnalyzeStopsOnAQuantivoHomeThatIsNoFolder) {
  // A setting that names no folder must end the run, with the variable and its value in the
  // message, even though the sentence itself is fine.
  const auto run = run_program("quantivo-analyze",
                               {.args = {"Der Umsatz stieg um 5 Prozent."},
                                .environment = {{"QUANTIVO_HOME", "/nonexistent/quantivo"}}});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("QUANTIVO_HOME is /nonexistent/quantivo"), std::string::npos) << run.err;
}

// The third case has neither argument nor input, so its label can come only from the built-in
// sentence. The labels are form/tag, followed by the relation, and the search finds them anywhere
// in the drawing.
TEST_F(CommandsProgramTest, TreeOfTheGivenSentenceOrElseTheFixedOne) {
  const struct {
    std::vector<std::string> args;
    std::string input;
    const char* label;
  } cases[] = {
      {{"Die Preise sanken."}, "", "sanken/VVFIN-ROOT"},
      {{"-"}, "Die Preise sanken.\n", "sanken/VVFIN-ROOT"},
      {{}, "", "Syntaxbaum/NN"},
  };
  for (const auto& c : cases) {
    const auto run = run_program("quantivo-tree", {.args = c.args, .input = c.input});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(c.label), std::string::npos) << run.out;
  }
}

}  // namespace
