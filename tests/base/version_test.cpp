/*
 * Checks the form of the version string, then starts each command-line program to see that it
 * answers version and help requests with status 0 and the expected text.
 */
#include "base/version.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace quantivo {
namespace {

using testing::run_program;

TEST(VersionTest, IsTheProjectsThreePartVersion) {
  // Three numbers joined by dots, as CMake's project(VERSION) gives it.
  std::vector<std::string> parts{""};
  // Splits at the dots, starting from one empty part so the first digit has a place to go. "1..2"
  // gives "1", "" and "2": the count of three holds, and only the check for empty parts catches
  // it.
  for (const char c : version()) {
    if (c == '.') {
      parts.emplace_back();
    } else {
      // The cast is needed because isdigit is undefined for negative char values.
      EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c))) << version();
      parts.back() += c;
    }
  }
  EXPECT_EQ(parts.size(), 3u) << version();
  for (const auto& part : parts) EXPECT_FALSE(part.empty()) << version();
  EXPECT_EQ(version_line("quantivo-tree"), "quantivo-tree " + std::string(version()));
}

// Without the model too: both answers come before anything is loaded.
TEST(VersionTest, EveryProgramAnswersVersionAndHelp) {
  for (const char* program : {"quantivo", "quantivo-analyze", "quantivo-tree", "quantivo-extract",
                              "quantivo-train", "quantivo-eval"}) {
    // QUANTIVO_HOME points nowhere, so a program that looked for its model first would fail here.
    const auto shown = run_program(
        program, {.args = {"--version"}, .environment = {{"QUANTIVO_HOME", "/nonexistent"}}});
    EXPECT_EQ(shown.status, 0) << program << ": " << shown.err;
    EXPECT_EQ(shown.out, version_line(program) + "\n") << program;
    const auto help = run_program(program, {.args = {"--help"}});
    EXPECT_EQ(help.status, 0) << program << ": " << help.err;
    EXPECT_NE(help.out.find("--version"), std::string::npos) << program << ": " << help.out;
    EXPECT_NE(help.out.find("Usage"), std::string::npos) << program << ": " << help.out;
  }
}

}  // namespace
}  // namespace quantivo
