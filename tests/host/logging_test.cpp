/*
 * Logging is set up once with an error stream, a target and an optional callback for the system
 * log, and the free functions log() and emit() then use that set-up. With a system log, log() goes
 * there and emit() to the error stream. Without one, both reach the error stream with a time stamp
 * and the file without. The set-up outlasts the call that made it, so the tests must end it with
 * stop_logging().
 */
#include "host/logging.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

namespace quantivo::host {
namespace {

// Ends logging after each test, because the streams and callbacks handed to configure_logging()
// are locals of the test body.
class LoggingTest : public ::testing::Test {
 protected:
  void TearDown() override { stop_logging(); }

  static std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::filesystem::path make_temp_dir() {
    auto dir = std::filesystem::temp_directory_path() /
               ("quantivo-log-test-" + std::to_string(::getpid()));
    // A folder left by an earlier process with the same id would add old lines to the log file.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
  }
};

TEST_F(LoggingTest, LineFormatHasLocalTimeWithMilliseconds) {
  // The value is copied before setenv() can invalidate the pointer. Afterwards old_tz only tells
  // an unset variable from an empty one, which are restored differently.
  const char* old_tz = std::getenv("TZ");
  const std::string saved = old_tz ? old_tz : "";
  setenv("TZ", "UTC", 1);
  tzset();
  // 2019-03-01 14:05:09 UTC
  const auto second = std::chrono::system_clock::from_time_t(1551449109);
  EXPECT_EQ(format_log_line(second + std::chrono::milliseconds(42), Level::debug, "x y"),
            "2019-03-01 14:05:09,042 DEBUG x y");
  // Fractions are cut, not rounded: 999999 microseconds give 999, where rounding would carry into
  // second 10.
  EXPECT_EQ(format_log_line(second + std::chrono::microseconds(999999), Level::critical, ""),
            "2019-03-01 14:05:09,999 CRITICAL ");
  EXPECT_EQ(format_log_line(second, Level::debug, "a"), "2019-03-01 14:05:09,000 DEBUG a");
  old_tz ? setenv("TZ", saved.c_str(), 1) : unsetenv("TZ");
  tzset();
}

TEST_F(LoggingTest, TargetIsTheSystemLogElseTheLocalAppDataFile) {
  EXPECT_TRUE(choose_log_target(true, "/tmp/x").system_log);
  // The system log wins even if a folder is given, so the same line is not kept twice.
  EXPECT_FALSE(choose_log_target(true, "/tmp/x").file);
  EXPECT_EQ(choose_log_target(false, "/tmp/x").file, std::filesystem::path("/tmp/x/quantivo.log"));
  EXPECT_FALSE(choose_log_target(false, "/tmp/x").system_log);
  // An empty folder counts as none, like a null pointer. Otherwise the file would land in the root
  // or the current folder.
  EXPECT_FALSE(choose_log_target(false, "").file);
  EXPECT_FALSE(choose_log_target(false, nullptr).file);
}

TEST_F(LoggingTest, SystemLogTakesTheHostLinesOnly) {
  std::ostringstream errors;
  std::vector<std::string> system_lines;
  configure_logging(errors, choose_log_target(true, nullptr),
                    [&](std::string_view line) { system_lines.emplace_back(line); });
  log("received message from tab 7");
  emit(Level::debug, "entering main loop");
  EXPECT_EQ(system_lines, std::vector<std::string>{"received message from tab 7"});
  const std::string text = errors.str();
  EXPECT_EQ(text.find("received message"), std::string::npos);
  // The stamp "2019-03-01 14:05:09,042" has 23 characters, so the rest starts at the space before
  // the level. Comparing all of it also shows that no second line followed.
  EXPECT_EQ(text.substr(23), " DEBUG entering main loop\n");
}

TEST_F(LoggingTest, WithoutSystemLogEveryRecordReachesFileBare) {
  const auto dir = make_temp_dir();
  // The temporary stream closes at the end of this statement, so the old line is on disk before
  // logging opens the file and has to append to it.
  std::ofstream(dir / "quantivo.log") << "earlier\n";
  std::ostringstream errors;
  configure_logging(errors, choose_log_target(false, dir.c_str()));
  log("Received message.");
  emit(Level::critical, "Unhandled exception: boom");
  // TearDown calls this again, so a repeated stop has to be harmless.
  stop_logging();
  EXPECT_EQ(read_file(dir / "quantivo.log"),
            "earlier\nReceived message.\nUnhandled exception: boom\n");
  std::istringstream lines(errors.str());
  std::string first, second;
  std::getline(lines, first);
  std::getline(lines, second);
  EXPECT_EQ(first.substr(23), " DEBUG Received message.");
  EXPECT_EQ(second.substr(23), " CRITICAL Unhandled exception: boom");
  std::filesystem::remove_all(dir);
}

TEST_F(LoggingTest, UnopenableLogFileIsReportedAndLeftOut) {
  std::ostringstream errors;
  LogTarget target;
  target.file = "/nonexistent-quantivo-folder/quantivo.log";
  configure_logging(errors, target);
  log("still logged");
  EXPECT_NE(errors.str().find("cannot open log file"), std::string::npos);
  EXPECT_NE(errors.str().find(" DEBUG still logged\n"), std::string::npos);
}

TEST(AbbrevTest, ShowsLineFeedsAndShortensNothing) {
  EXPECT_EQ(abbrev("a\nb\n\n"), "a\\nb\\n\\n");
  const std::string long_text(100000, 'x');
  EXPECT_EQ(abbrev(long_text), long_text);
  // Only line feeds are replaced; a carriage return or tab passes through as it is.
  EXPECT_EQ(abbrev("\r\t"), "\r\t");
  EXPECT_EQ(abbrev("\nab"), "\\nab");
  EXPECT_EQ(abbrev(""), "");
}

}  // namespace
}  // namespace quantivo::host
