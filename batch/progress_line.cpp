/*
 * Measures the inputs up front and keeps a single terminal line up to date from the counts passed
 * in. Counts add up even when nothing is drawn, so a later draw shows the full totals. After a
 * clear, the next advance redraws without waiting, if drawing is enabled.
 */
#include "batch/progress_line.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace quantivo::batch {
namespace {

std::optional<std::size_t> regular_file_bytes(const std::string& input) {
  struct stat status {};
  if (input == "-") {
    if (::fstat(STDIN_FILENO, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    const off_t at = ::lseek(STDIN_FILENO, 0, SEEK_CUR);
    // A 1000-byte file already read up to offset 200 counts as 800.
    return static_cast<std::size_t>(status.st_size - (at > 0 ? at : 0));
  }
  if (::stat(input.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return static_cast<std::size_t>(status.st_size);
}

}  // namespace

std::optional<std::size_t> known_input_bytes(const std::vector<std::string>& inputs) {
  std::size_t total = 0;
  for (const auto& input : inputs) {
    const auto bytes = regular_file_bytes(input);
    // One unknown size would make the share read wrong, so the whole total is given up.
    if (!bytes) return std::nullopt;
    total += *bytes;
  }
  return total;
}

ProgressLine::ProgressLine(std::ostream& err, bool enabled, std::optional<std::size_t> total_bytes)
    : err_(err),
      enabled_(enabled),
      total_bytes_(total_bytes),
      start_(Clock::now()),
      drawn_(start_) {}

void ProgressLine::advance(std::size_t articles, std::size_t bytes) {
  articles_ += articles;
  bytes_ += bytes;
  const auto now = Clock::now();
  if (!enabled_ || (visible_ && now - drawn_ < std::chrono::milliseconds(100))) return;
  draw(now);
}

void ProgressLine::clear() {
  if (!visible_) return;
  err_ << "\r\x1b[K" << std::flush;
  visible_ = false;
}

void ProgressLine::draw(Clock::time_point now) {
  drawn_ = now;
  visible_ = true;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  const double rate = seconds > 0 ? static_cast<double>(articles_) / seconds : 0.0;
  char line[200];
  int length = std::snprintf(line, sizeof line, "\r%zu articles  %.1f articles/s", articles_, rate);
  // After 30 seconds with 250 of 1000 bytes done, share is 0.25 and left is 30 * 0.75 / 0.25 = 90,
  // shown as 1:30. The tests on the total and on bytes_ keep both divisors above zero.
  if (total_bytes_ && *total_bytes_ > 0 && bytes_ > 0 && seconds > 0) {
    const double share = static_cast<double>(bytes_) / static_cast<double>(*total_bytes_);
    const double left = share < 1 ? seconds * (1 - share) / share : 0;
    const auto whole = static_cast<long>(left + 0.5);
    length += std::snprintf(line + length, sizeof line - static_cast<std::size_t>(length),
                            "  %.0f %%  %ld:%02ld left", 100 * (share < 1 ? share : 1), whole / 60,
                            whole % 60);
  }
  // Erasing to the end of the line removes what a longer earlier text left behind.
  err_ << line << "\x1b[K" << std::flush;
}

}  // namespace quantivo::batch
