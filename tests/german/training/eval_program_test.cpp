// quantivo-eval started from anywhere: it finds the shared data beside the
// project, and a terminal, only a terminal, sees what it is doing.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/program_run.h"
#include "support/test_paths.h"

namespace {

using quantivo::testing::run_program;

TEST(EvalProgramTest, FindsTheSharedDataFromAnyWorkingDirectory) {
  if (!quantivo::testing::shared_data_dir()) GTEST_SKIP() << "no shared data";
  for (const bool terminal : {true, false}) {
    // --label-counts reads the treebanks and stops: the quickest use of the data.
    const auto run = run_program("quantivo-eval",
                                 {.args = {"--label-counts"},
                                  .working_dir = std::filesystem::temp_directory_path().string(),
                                  .errors_to_terminal = terminal});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.rfind("label\t", 0), 0u) << run.out.substr(0, 200);
    EXPECT_NE(run.out.find("\nROOT\t"), std::string::npos) << run.out.substr(0, 200);
    EXPECT_EQ(run.err.find("reading the treebanks") != std::string::npos, terminal) << run.err;
  }
}

}  // namespace
