#pragma once

// One of the built programs run to its end as a user runs it: arguments,
// standard input from a string, the environment changed, standard input or
// standard error on a terminal. For process-level tests of the binaries.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quantivo::testing {

struct ProgramRun {
  std::vector<std::string> args;
  std::string input;  // written to standard input, which is then closed
  // Variables set in the program's environment; nullopt removes one.
  std::vector<std::pair<std::string, std::optional<std::string>>> environment;
  std::string working_dir;          // empty: the test's own
  bool input_is_terminal = false;   // standard input a terminal (that sends nothing)
  bool errors_to_terminal = false;  // standard error a terminal; `err` is what it showed
  // Standard output is closed once this many bytes have come, as `| head` does.
  std::size_t output_limit = SIZE_MAX;
};

struct ProgramResult {
  int status = -1;  // the exit status; -1 when a signal ended the program
  int signal = 0;   // that signal
  std::string out;
  std::string err;
};

// Runs binary_dir()/<program>.
ProgramResult run_program(const std::string& program, const ProgramRun& run = {});

// Why the programs cannot load the German model here; nullopt when they can
// find it. Tests that need it skip with this reason.
std::optional<std::string> model_missing();

}  // namespace quantivo::testing
