// quantivo-extract as people run it: from a pipe or files, with its reports on
// a terminal, into a closed pipe.

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/program_run.h"

namespace {

namespace fs = std::filesystem;
using quantivo::testing::ProgramRun;
using quantivo::testing::run_program;

// One complete JSON Lines article with a single statement of change. The tests below count on it
// giving exactly one record, and on its umlaut to show how non-ASCII text is written.
const std::string kArticle =
    "{\"id\": \"z\", \"text\": \"In Zürich stieg die Miete um 4 Prozent.\"}\n";

class ExtractProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so without a model no test of this fixture
    // starts the program.
    if (auto why = quantivo::testing::model_missing()) GTEST_SKIP() << *why;
  }
};

TEST_F(ExtractProgramTest, ReadsStandardInputWithoutInputsAndWritesUtf8) {
  const auto run = run_program("quantivo-extract", {.input = kArticle});
  EXPECT_EQ(run.status, 0) << run.err;
  // rfind with position 0 can match only at the start, which makes this a starts-with check
  // without searching the whole output.
  EXPECT_EQ(run.out.rfind("{\"id\": \"z\", \"record\": {\"sentence\": \"In Zürich stieg", 0), 0u)
      << run.out;
  EXPECT_EQ(run.out.find("\\u"), std::string::npos) << run.out;
  EXPECT_EQ(run.err, "");  // no terminal: no progress, no summary
}

// The summary goes to a terminal also when the records go elsewhere.
TEST_F(ExtractProgramTest, ReportsToATerminalWhileTheRecordsGoToAPipe) {
  const auto run = run_program("quantivo-extract", {.input = kArticle, .errors_to_terminal = true});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("Zürich"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("1 articles, 1 records, 0 bad inputs"), std::string::npos) << run.err;
}

TEST_F(ExtractProgramTest, ClosedOutputEndsTheRunQuietly) {
  std::string corpus;
  // Hundreds of records, so that the program still has output to write after its reader has gone.
  for (int k = 0; k < 400; ++k)
    corpus += "{\"id\": " + std::to_string(k) + ", \"text\": \"Die Miete stieg um 4 Prozent.\"}\n";
  const auto run = run_program("quantivo-extract", {.input = corpus, .output_limit = 1});
  // Both endings are right: the program may notice the failed write and finish with 0, or the
  // system may end it with SIGPIPE. What counts is that nothing appears on standard error.
  EXPECT_TRUE(run.status == 0 || run.signal == SIGPIPE)
      << "status " << run.status << ", signal " << run.signal;
  EXPECT_EQ(run.err, "");
}

TEST_F(ExtractProgramTest, HtmlIsReadInItsDeclaredCharset) {
  const fs::path file =
      fs::temp_directory_path() / ("quantivo-latin1-" + std::to_string(getpid()) + ".html");
  // \xFC is ü in ISO-8859-1 but no valid UTF-8 on its own, so the expected München can only come
  // out if the charset declared in the page is followed.
  std::ofstream(file, std::ios::binary)
      << "<html><head><meta charset=\"iso-8859-1\"></head><body>"
         "<p>In M\xFCnchen stieg die Miete um 4 Prozent.</p></body></html>";
  const auto run = run_program("quantivo-extract", {.args = {file.string()}});
  // Removed before the checks, so a failing expectation leaves no file behind.
  fs::remove(file);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("\"sentence\": \"In München stieg die Miete um 4 Prozent.\""),
            std::string::npos)
      << run.out;
}

TEST_F(ExtractProgramTest, WritesTheRecordsToTheFileOfOutput) {
  const fs::path file =
      fs::temp_directory_path() / ("quantivo-records-" + std::to_string(getpid()) + ".jsonl");
  const auto run =
      run_program("quantivo-extract", {.args = {"-o", file.string()}, .input = kArticle});
  // Read only after run_program has returned with the exit status, when the program has closed the
  // file.
  std::ifstream in(file);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fs::remove(file);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(written.rfind("{\"id\": \"z\", \"record\": {\"sentence\": \"In Zürich", 0), 0u)
      << written;
}

// With standard error alone on a terminal (records to a file), the progress
// line there shows the time left for regular files, and the summary follows.
TEST_F(ExtractProgramTest, ShowsProgressWithTimeLeftOnATerminalOfErrorsAlone) {
  const fs::path base =
      fs::temp_directory_path() / ("quantivo-progress-" + std::to_string(getpid()));
  // The article is written twice, hence the 2 articles and 2 records in the summary below.
  std::ofstream(base.string() + ".jsonl") << kArticle << kArticle;
  const auto run = run_program("quantivo-extract",
                               {.args = {base.string() + ".jsonl", "-o", base.string() + ".out"},
                                .errors_to_terminal = true});
  fs::remove(base.string() + ".jsonl");
  fs::remove(base.string() + ".out");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find(" left"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("2 articles, 2 records, 0 bad inputs"), std::string::npos) << run.err;
}

// A full disk fails the run with the reason and the summary, not in silence.
TEST_F(ExtractProgramTest, AFullDiskEndsTheRunWithTheReasonAndTheSummary) {
  // /dev/full is a Linux device whose writes fail with "No space left on device"; other systems
  // may lack it.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const auto run =
      run_program("quantivo-extract", {.args = {"-o", "/dev/full"}, .input = kArticle});
  // Status 1 marks a failed run, apart from the 2 of usage errors.
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("cannot write the output to /dev/full: No space left on device"),
            std::string::npos)
      << run.err;
  // The article was read and analysed and so is counted, but its record never reached the output
  // and is not.
  EXPECT_NE(run.err.find("1 articles, 0 records, 0 bad inputs"), std::string::npos) << run.err;
}

// Usage errors end with 2, as in the other commands.
TEST_F(ExtractProgramTest, UsageErrorsExitWithTwo) {
  // Covers a value out of range, an unknown option, an unknown format and an option without its
  // value. Help and version are in the table to show that they are no errors.
  const std::pair<std::vector<std::string>, int> cases[] = {
      {{"--jobs", "0"}, 2}, {{"--no-such-option"}, 2}, {{"--format", "pdf"}, 2},
      {{"-o"}, 2},          {{"--help"}, 0},           {{"--version"}, 0},
  };
  for (const auto& [args, status] : cases) {
    const auto run = run_program("quantivo-extract", {.args = args});
    EXPECT_EQ(run.status, status) << args.front() << ": " << run.err;
  }
}

}  // namespace
