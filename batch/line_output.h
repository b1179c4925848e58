#pragma once

// Where the record lines go. A file or pipe gets whole lines only: when a
// write fails part-way (a full disk, a file-size limit), the part of a line
// that reached a regular file is cut off again, so that the output ends with
// the last whole record.
//
// Thread safety: none; the extraction run writes from one thread at a time.

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

namespace quantivo::batch {

class LineOutput {
 public:
  virtual ~LineOutput() = default;
  // Takes whole lines, each ending in '\n'. False once the output has failed;
  // everything after that is dropped.
  virtual bool write(std::string_view lines) = 0;
  // Hands what is buffered on. False once the output has failed.
  virtual bool flush() = 0;
  // Why the output failed; empty while it has not.
  virtual std::string error() const = 0;
  // Lines that went out whole (buffered ones not yet).
  virtual std::size_t lines_written() const = 0;
};

// Over an open file descriptor, which stays the caller's. Buffers up to 64 KB.
class FileLineOutput : public LineOutput {
 public:
  explicit FileLineOutput(int fd);
  ~FileLineOutput() override;
  FileLineOutput(const FileLineOutput&) = delete;
  FileLineOutput& operator=(const FileLineOutput&) = delete;

  bool write(std::string_view lines) override;
  bool flush() override;
  std::string error() const override { return error_; }
  std::size_t lines_written() const override { return lines_written_; }

 private:
  void fail(int error_number, std::size_t partial_bytes);

  int fd_;
  std::string buffer_;
  std::string error_;
  std::size_t lines_written_ = 0;
};

// Over a stream (tests, embedding). No partial line is cut off again.
class StreamLineOutput : public LineOutput {
 public:
  explicit StreamLineOutput(std::ostream& out) : out_(out) {}
  bool write(std::string_view lines) override;
  bool flush() override;
  std::string error() const override;
  std::size_t lines_written() const override { return lines_written_; }

 private:
  std::ostream& out_;
  std::size_t lines_written_ = 0;
};

}  // namespace quantivo::batch
