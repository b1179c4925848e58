/*
 * Starts the host as a child process and talks to it over two pipes, one for each direction. A
 * test writes frames, reads answers, closes the input so that the host sees its end, and then
 * collects the exit status. The object owns both pipe ends and the child; -1 marks a descriptor
 * already closed or a process already reaped, so the destructor does only what is left.
 */
#include "support/host_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

#include "support/test_paths.h"

namespace quantivo::testing {

std::string frame_header(std::uint32_t length) {
  return std::string(reinterpret_cast<const char*>(&length), sizeof length);
}

std::string frame(std::string_view content) {
  return frame_header(static_cast<std::uint32_t>(content.size())) + std::string(content);
}

HostProcess::HostProcess(const std::filesystem::path& error_file) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe failed");
  const std::string binary = (binary_dir() / "quantivo").string();
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    const int err = open(error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(err, 2);
    // The copies on 0 to 2 are enough. If the child kept in[1], it would hold its own input open
    // and never see it end.
    close(in[0]);
    close(in[1]);
    close(out[0]);
    close(out[1]);
    close(err);
    execl(binary.c_str(), "quantivo", "chrome-extension://abcdefgh/", "--parent-window=0",
          static_cast<char*>(nullptr));
    // Reached only when execl fails; _exit skips the exit handlers and buffers inherited from the
    // test.
    _exit(127);
  }
  // With the child's ends closed here, the host holds the last write end of its output, so read
  // sees the end once the host is gone.
  close(in[0]);
  close(out[1]);
  to_host_ = in[1];
  from_host_ = out[0];
}

HostProcess::~HostProcess() {
  // Closing the input comes before waitpid, because a host still waiting for requests would
  // otherwise never finish.
  close_input();
  if (from_host_ >= 0) close(from_host_);
  if (pid_ > 0) waitpid(pid_, nullptr, 0);
}

void HostProcess::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(to_host_, bytes.data(), bytes.size());
    if (n <= 0) throw std::runtime_error("the host no longer reads its input");
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void HostProcess::close_input() {
  if (to_host_ >= 0) close(to_host_);
  to_host_ = -1;
}

void HostProcess::close_output() {
  if (from_host_ >= 0) close(from_host_);
  from_host_ = -1;
}

std::string HostProcess::read(std::size_t count, int idle_ms) {
  std::string data;
  char buffer[65536];
  while (data.size() < count) {
    pollfd ready{from_host_, POLLIN, 0};
    if (poll(&ready, 1, idle_ms) <= 0) break;
    // Asking for no more than is still missing leaves the next frame's bytes in the pipe. The idle
    // time starts again with each poll, so it does not limit the whole read.
    const ssize_t n = ::read(from_host_, buffer, std::min(sizeof buffer, count - data.size()));
    if (n <= 0) break;
    data.append(buffer, static_cast<std::size_t>(n));
  }
  return data;
}

std::string HostProcess::read_frame() {
  const std::string head = read(4);
  // A head shorter than four bytes holds no usable length. A length of 5 makes the full result 9
  // bytes.
  if (head.size() < 4) return head;
  std::uint32_t length = 0;
  std::memcpy(&length, head.data(), sizeof length);
  return head + read(length);
}

// Until the host closes its output: a sanitized host may think for minutes
// over a huge request, and a hung one is stopped by the test's own time limit.
std::string HostProcess::read_rest() { return read(SIZE_MAX, 600000); }

HostProcess::Exit HostProcess::wait() {
  int status = 0;
  rusage usage{};
  wait4(pid_, &status, 0, &usage);
  // Keeps the destructor from waiting again for a process already reaped.
  pid_ = -1;
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss};
}

}  // namespace quantivo::testing
