#pragma once

// One updating line on standard error while a corpus is read: articles, their
// rate and, when the input's size is known beforehand (regular files), the
// share read and the time left. The size is taken from the file system, so
// no input is read twice: a pipe or FIFO gives its data once, and then only
// counts and the rate are shown.
//
// Thread safety: none; one thread at a time draws and clears.

#include <chrono>
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quantivo::batch {

// The bytes of the inputs when every one is a regular file ("-": standard
// input, counted from where it stands); nullopt otherwise.
std::optional<std::size_t> known_input_bytes(const std::vector<std::string>& inputs);

class ProgressLine {
 public:
  ProgressLine(std::ostream& err, bool enabled, std::optional<std::size_t> total_bytes);

  // Articles and input bytes that are done; redraws at most ten times a second.
  void advance(std::size_t articles, std::size_t bytes);
  // Takes the line away before anything else is written to the terminal.
  void clear();

 private:
  using Clock = std::chrono::steady_clock;
  void draw(Clock::time_point now);

  std::ostream& err_;
  bool enabled_;
  std::optional<std::size_t> total_bytes_;
  std::size_t articles_ = 0;
  std::size_t bytes_ = 0;
  bool visible_ = false;
  Clock::time_point start_;
  Clock::time_point drawn_;
};

}  // namespace quantivo::batch
