#pragma once

// The built `quantivo` binary run as the browser runs it: pipes on its
// standard input and output, its error stream to a file. For process-level
// tests of the host.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace quantivo::testing {

// One native-messaging frame: 4-byte native-order length, then the content.
std::string frame(std::string_view content);
// A header alone, announcing `length` bytes.
std::string frame_header(std::uint32_t length);

class HostProcess {
 public:
  // Starts binary_dir()/quantivo with the arguments a browser passes.
  explicit HostProcess(const std::filesystem::path& error_file);
  ~HostProcess();
  HostProcess(const HostProcess&) = delete;
  HostProcess& operator=(const HostProcess&) = delete;

  // Throws when the host no longer reads its input.
  void write(std::string_view bytes);
  void close_input();
  // The browser stops reading: the host's next write fails.
  void close_output();
  // Up to `count` bytes of output; fewer when the output ends or nothing
  // arrives for `idle_ms` (an unflushed answer never comes).
  std::string read(std::size_t count, int idle_ms = 60000);
  // The next frame, header included (whatever arrived, if it is cut short).
  std::string read_frame();
  std::string read_rest();

  struct Exit {
    int status;         // the exit status, or -1 when a signal ended the process
    long peak_rss_kib;  // the process's peak resident memory
  };
  // Waits for the process to end.
  Exit wait();

 private:
  pid_t pid_ = -1;
  int to_host_ = -1;
  int from_host_ = -1;
};

}  // namespace quantivo::testing
