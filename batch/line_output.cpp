/*
 * Passes record lines on to a descriptor or a stream and counts those that went out. The
 * descriptor side gathers lines in a buffer, writes it out when full, and on a failure works out
 * which lines got through before cutting off the rest. A non-empty error message is its failed
 * state: from then on writes and flushes refuse.
 */
#include "batch/line_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace quantivo::batch {
namespace {

constexpr std::size_t kBufferBytes = 64 * 1024;

std::size_t newlines(std::string_view text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace

FileLineOutput::FileLineOutput(int fd) : fd_(fd) { buffer_.reserve(kBufferBytes); }

// A failure here can no longer be asked for, so a caller that needs to know must flush first.
FileLineOutput::~FileLineOutput() { flush(); }

bool FileLineOutput::write(std::string_view lines) {
  if (!error_.empty()) return false;
  buffer_.append(lines);
  return buffer_.size() < kBufferBytes || flush();
}

bool FileLineOutput::flush() {
  if (!error_.empty()) return false;
  std::size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t written = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      const int error_number = written < 0 ? errno : EIO;
      // The buffer starts at the beginning of a line. With two lines of 3 bytes each and 5 bytes
      // written, the last newline sent is at index 2, so whole is 3: one line counts and 2 bytes
      // are to be cut off.
      const std::size_t line_end = buffer_.rfind('\n', done == 0 ? 0 : done - 1);
      const std::size_t whole = done == 0 || line_end == std::string::npos ? 0 : line_end + 1;
      lines_written_ += newlines(std::string_view(buffer_).substr(0, whole));
      fail(error_number, done - whole);
      return false;
    }
    done += static_cast<std::size_t>(written);
  }
  lines_written_ += newlines(buffer_);
  buffer_.clear();
  return true;
}

void FileLineOutput::fail(int error_number, std::size_t partial_bytes) {
  error_ = std::strerror(error_number);
  buffer_.clear();
  if (partial_bytes == 0) return;
  // The offset after the failed write is where the partial line ends, also
  // for a file opened to append.
  struct stat status {};
  const off_t end = ::lseek(fd_, 0, SEEK_CUR);
  // ftruncate leaves the offset where it was; without the seek back, a later write through the
  // descriptor could leave a gap of zeros.
  if (::fstat(fd_, &status) == 0 && S_ISREG(status.st_mode) && end >= 0 &&
      ::ftruncate(fd_, end - static_cast<off_t>(partial_bytes)) == 0) {
    ::lseek(fd_, end - static_cast<off_t>(partial_bytes), SEEK_SET);
    return;
  }
  error_ += " (the last line is incomplete)";
}

bool StreamLineOutput::write(std::string_view lines) {
  if (!out_) return false;
  out_.write(lines.data(), static_cast<std::streamsize>(lines.size()));
  if (out_) lines_written_ += newlines(lines);
  return static_cast<bool>(out_);
}

bool StreamLineOutput::flush() { return static_cast<bool>(out_.flush()); }

std::string StreamLineOutput::error() const { return out_ ? "" : "the stream failed"; }

}  // namespace quantivo::batch
