#pragma once

// The model format that is mapped, not parsed (format version 3). A file is a
// 64-byte header followed by a body:
//
//   header: magic "QVM1" (u32), format version (u32), component name (24 bytes,
//           zero-padded), body size (u64), checksum of the body (u64), zeros
//   body:   the component's values in the order it writes them; small values
//           (u32, u64, f32, strings) inline, tables as their length (u64) and
//           then their items, starting at the next multiple of 64 bytes of the file.
//
// Integers are little-endian. ModelImage maps the file read-only, checks the
// header, the size and the checksum once, and hands out tables as spans into
// the mapping, so that a component reads its weights and dictionaries in place
// and processes on one machine share the pages. A file of an older format
// version (1: read into memory; 2: the dictionaries and weight rows laid out
// less compactly) is refused with a message that says to make the model again.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace german {

inline constexpr std::uint32_t kModelFormatVersion = 3;
inline constexpr std::size_t kModelAlignment = 64;

// The checksum of a file's body (64-bit, order-sensitive; not for security).
std::uint64_t model_checksum(std::span<const std::byte> bytes);

// Collects a component's values and writes the file at finish(). Not thread-safe.
class ModelImageWriter {
 public:
  ModelImageWriter(std::filesystem::path path, std::string_view component);
  void u32(std::uint32_t value);
  void u64(std::uint64_t value);
  void f32(float value);
  void str(std::string_view value);
  void strings(const std::vector<std::string>& values);
  // A table of plain values: its length, then its items at the next aligned offset.
  template <typename T>
  void array(std::span<const T> values) {
    u64(values.size());
    align();
    bytes(values.data(), values.size_bytes());
  }
  template <typename T, typename Allocator>
  void array(const std::vector<T, Allocator>& values) {
    array(std::span<const T>(values));
  }
  // Writes header and body; throws std::runtime_error when the file cannot be written.
  void finish();

 private:
  void bytes(const void* data, std::size_t size);
  void align();
  std::filesystem::path path_;
  std::string component_;
  std::string body_;
};

// A mapped model file. Tables handed out stay valid while the image (or any
// copy of the shared pointer to it) lives. Reading moves a cursor: not for two
// threads at once; the tables themselves are read-only and may be shared.
class ModelImage {
 public:
  // Throws std::runtime_error naming the file when it is missing, too short,
  // of another component, of another format version, or damaged (size or checksum).
  static std::shared_ptr<ModelImage> open(const std::filesystem::path& path,
                                          std::string_view component);
  ~ModelImage();
  ModelImage(const ModelImage&) = delete;
  ModelImage& operator=(const ModelImage&) = delete;

  std::uint32_t u32();
  std::uint64_t u64();
  float f32();
  std::string_view str();
  std::vector<std::string> strings();
  // A table written by ModelImageWriter::array; a length beyond the file is refused.
  template <typename T>
  std::span<const T> array() {
    const std::uint64_t count = u64();
    align();
    if (count > (size_ - pos_) / sizeof(T)) fail("truncated");
    const auto* at = reinterpret_cast<const T*>(data_ + pos_);
    pos_ += count * sizeof(T);
    return {at, static_cast<std::size_t>(count)};
  }
  bool at_end() const { return pos_ == size_; }
  const std::filesystem::path& path() const { return path_; }
  // Throws std::runtime_error naming the file.
  [[noreturn]] void fail(const std::string& what) const;

 private:
  ModelImage(std::filesystem::path path) : path_(std::move(path)) {}
  void take(void* out, std::size_t size);
  void align();
  std::filesystem::path path_;
  void* mapping_ = nullptr;
  std::size_t mapped_size_ = 0;
  const char* data_ = nullptr;  // the whole file
  std::size_t size_ = 0;
  std::size_t pos_ = 0;
};

}  // namespace german
