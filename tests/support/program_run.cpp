#include "support/program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <stdexcept>

#include "base/resource_location.h"
#include "support/test_paths.h"

namespace quantivo::testing {
namespace {

// A pseudo-terminal: the program gets the follower side, the test keeps the
// leader side open while the program runs (once it is closed, the follower no
// longer counts as a terminal).
struct Terminal {
  int leader = -1;
  int follower = -1;
};

Terminal open_terminal() {
  Terminal terminal;
  terminal.leader = posix_openpt(O_RDWR | O_NOCTTY);
  if (terminal.leader < 0 || grantpt(terminal.leader) != 0 || unlockpt(terminal.leader) != 0)
    throw std::runtime_error("no pseudo-terminal");
  terminal.follower = open(ptsname(terminal.leader), O_RDWR | O_NOCTTY);
  if (terminal.follower < 0) throw std::runtime_error("cannot open the pseudo-terminal");
  return terminal;
}

void close_fd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

[[noreturn]] void become(const std::string& program, const ProgramRun& run, int in, int out,
                         int err) {
  dup2(in, 0);
  dup2(out, 1);
  dup2(err, 2);
  // Nothing else of the test's stays open (a terminal's leader side would keep
  // the program's input from ending), and SIGPIPE is as a shell leaves it.
  for (int fd = 3; fd < 1024; ++fd) close(fd);
  std::signal(SIGPIPE, SIG_DFL);
  for (const auto& [name, value] : run.environment) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
  if (!run.working_dir.empty() && chdir(run.working_dir.c_str()) != 0) _exit(126);
  const std::string path = (binary_dir() / program).string();
  std::vector<char*> argv{const_cast<char*>(path.c_str())};
  for (const auto& arg : run.args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  execv(path.c_str(), argv.data());
  _exit(127);
}

// Reads what is there into `into`; false once the stream has ended (a
// terminal whose program has gone says so with EIO).
bool drain(int fd, std::string& into) {
  char buffer[65536];
  const ssize_t n = read(fd, buffer, sizeof buffer);
  if (n > 0) into.append(buffer, static_cast<std::size_t>(n));
  return n > 0 || (n < 0 && errno == EINTR);
}

}  // namespace

ProgramResult run_program(const std::string& program, const ProgramRun& run) {
  // A program that stops reading its input must not end the test.
  std::signal(SIGPIPE, SIG_IGN);
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe failed");
  Terminal input_terminal, error_terminal;
  if (run.input_is_terminal) input_terminal = open_terminal();
  if (run.errors_to_terminal) error_terminal = open_terminal();
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    become(program, run, run.input_is_terminal ? input_terminal.follower : in[0], out[1],
           run.errors_to_terminal ? error_terminal.follower : err[1]);
  }
  close_fd(in[0]);
  close_fd(out[1]);
  close_fd(err[1]);
  close_fd(input_terminal.follower);
  close_fd(error_terminal.follower);
  if (run.errors_to_terminal) close_fd(err[0]);
  int to_program = in[1];
  int from_out = out[0];
  int from_err = run.errors_to_terminal ? error_terminal.leader : err[0];
  if (run.input.empty()) close_fd(to_program);

  ProgramResult result;
  std::size_t written = 0;
  while (from_out >= 0 || from_err >= 0) {
    pollfd fds[3] = {{from_out, POLLIN, 0}, {from_err, POLLIN, 0}, {to_program, POLLOUT, 0}};
    // A program that waits on its terminal for input nobody types gets an end
    // of input after a while instead of holding the test forever.
    const int ready = poll(fds, 3, input_terminal.leader >= 0 ? 20000 : -1);
    if (ready == 0) close_fd(input_terminal.leader);
    if (ready < 0 && errno != EINTR) break;
    if (fds[0].revents && !drain(from_out, result.out)) close_fd(from_out);
    if (from_out >= 0 && result.out.size() >= run.output_limit) close_fd(from_out);
    if (fds[1].revents && !drain(from_err, result.err)) close_fd(from_err);
    if (fds[2].revents) {
      const ssize_t n = write(to_program, run.input.data() + written, run.input.size() - written);
      if (n > 0) written += static_cast<std::size_t>(n);
      if (n <= 0 || written == run.input.size()) close_fd(to_program);
    }
  }
  close_fd(to_program);
  close_fd(input_terminal.leader);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

std::optional<std::string> model_missing() {
  try {
    find_model_dir();
    return std::nullopt;
  } catch (const std::runtime_error& error) {
    return std::string(error.what());
  }
}

}  // namespace quantivo::testing
