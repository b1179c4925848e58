#include "batch/line_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace quantivo::batch {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A write that stops part-way (here at a file-size limit, as on a full disk)
// leaves whole lines: the part of a line that got out is cut off again. In a
// child process, so that the limit stays there.
TEST(LineOutputTest, AWriteThatStopsPartWayLeavesWholeLines) {
  const fs::path path =
      fs::temp_directory_path() / ("quantivo-line-output-" + std::to_string(::getpid()));
  const std::string line = std::string(29, 'x') + "\n";
  const std::size_t limit = 1000;  // 33 lines and 10 bytes of the 34th
  for (const bool append : {false, true}) {
    std::ofstream(path, std::ios::binary) << (append ? line : "");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit size{limit, limit};
      ::setrlimit(RLIMIT_FSIZE, &size);
      const int fd = ::open(path.c_str(), O_WRONLY | (append ? O_APPEND : O_TRUNC));
      int status = 3;
      {
        FileLineOutput out(fd);
        for (int k = 0; k < 50; ++k) out.write(line);
        // 0: failed as it should, with the reason kept.
        status = out.flush() ? 1 : out.error().empty() ? 2 : 0;
        if (out.write(line)) status = 4;  // nothing goes out after a failure
      }
      ::_exit(status);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "append " << append;
    const std::string written = read_file(path);
    EXPECT_EQ(written.size(), limit / line.size() * line.size()) << "append " << append;
    EXPECT_EQ(written.find_first_not_of(line), std::string::npos);
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.back(), '\n');
  }
  fs::remove(path);
}

TEST(LineOutputTest, AFullDeviceFailsWithTheReason) {
  const int fd = ::open("/dev/full", O_WRONLY);
  if (fd < 0) GTEST_SKIP() << "no /dev/full";
  FileLineOutput out(fd);
  EXPECT_TRUE(out.write("eins\n"));  // buffered
  EXPECT_FALSE(out.flush());
  EXPECT_EQ(out.error(), std::strerror(ENOSPC));
  ::close(fd);
}

}  // namespace
}  // namespace quantivo::batch
