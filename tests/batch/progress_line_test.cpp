/*
 * Covers the total of the input sizes and the progress display built on it. The first part
 * measures real files and expects no total once one path is a FIFO or missing; the second reads
 * back from a string stream what a terminal would be sent. A display that is switched off must
 * leave its stream untouched.
 */
#include "batch/progress_line.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace quantivo::batch {
namespace {

namespace fs = std::filesystem;

// The size for the time left comes from regular files only; anything else
// (a FIFO, a shell's <(...)) would have to be read to be measured.
TEST(ProgressLineTest, OnlyRegularFilesGiveAKnownSize) {
  const fs::path folder =
      fs::temp_directory_path() / ("quantivo-progress-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  // Each temporary stream closes at the end of its statement, so both sizes are final here: 10 + 5
  // = 15 bytes.
  std::ofstream(folder / "a.jsonl") << "0123456789";
  std::ofstream(folder / "b.jsonl") << "01234";
  ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
  const std::string a = (folder / "a.jsonl").string();
  const std::string b = (folder / "b.jsonl").string();
  EXPECT_EQ(known_input_bytes({a, b}), 15u);
  EXPECT_EQ(known_input_bytes({a, (folder / "fifo").string()}), std::nullopt);
  EXPECT_EQ(known_input_bytes({a, (folder / "missing").string()}), std::nullopt);
  fs::remove_all(folder);
}

TEST(ProgressLineTest, ShowsTheTimeLeftWhenTheSizeIsKnown) {
  for (const bool known : {true, false}) {
    std::ostringstream err;
    ProgressLine progress(err, true, known ? std::optional<std::size_t>(1000) : std::nullopt);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // 250 of 1000 bytes is the 25 % looked for; without a total, neither a percentage nor a time
    // left may appear.
    progress.advance(3, 250);
    const std::string shown = err.str();
    EXPECT_NE(shown.find("3 articles"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("25 %") != std::string::npos, known) << shown;
    EXPECT_EQ(shown.find(" left") != std::string::npos, known) << shown;
    progress.clear();
    // Compares just what clear() added: back to the first column, then the ANSI sequence that
    // erases the rest of the line.
    EXPECT_EQ(err.str().substr(shown.size()), "\r\x1b[K");
  }
  std::ostringstream quiet;
  ProgressLine off(quiet, false, 1000);
  off.advance(1, 10);
  off.clear();
  EXPECT_EQ(quiet.str(), "");
}

}  // namespace
}  // namespace quantivo::batch
