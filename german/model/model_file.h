#pragma once

// The streamed file format (format version 1): read into memory value by value.
// The shipped model was written in it before the mapped format (model_image.h);
// training keeps it for its own files (the parser's unjoined runs), and the
// conversion of an old parser reads it. A file starts with a magic word, the
// format version and the component's name; values follow in the order the
// writer wrote them. Integers are little-endian.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace german {

class ModelWriter {
 public:
  ModelWriter(const std::filesystem::path& path, std::string_view component);
  void u32(std::uint32_t value);
  void u64(std::uint64_t value);
  void f32(float value);
  void str(std::string_view value);
  void floats(const std::vector<float>& values);
  void strings(const std::vector<std::string>& values);
  // A table of plain values: its length, then its bytes.
  template <typename T, typename Allocator>
  void array(const std::vector<T, Allocator>& values) {
    u64(values.size());
    if (!values.empty()) bytes(values.data(), values.size() * sizeof(T));  // else no buffer
  }
  void bytes(const void* data, std::size_t size);
  // Flushes and checks that everything reached the disk; throws otherwise.
  void finish();

 private:
  std::filesystem::path path_;
  std::ofstream out_;
};

class ModelReader {
 public:
  // Throws std::runtime_error when the file is missing, of another component
  // or of another format version.
  ModelReader(const std::filesystem::path& path, std::string_view component);
  std::uint32_t u32();
  std::uint64_t u64();
  float f32();
  std::string str();
  std::vector<float> floats();
  std::vector<std::string> strings();
  // A table written by ModelWriter::array; a length beyond the rest of the
  // file is refused before anything is allocated.
  template <typename T, typename Allocator = std::allocator<T>>
  std::vector<T, Allocator> array() {
    const std::uint64_t count = length(sizeof(T));
    std::vector<T, Allocator> values(count);
    bytes(values.data(), count * sizeof(T));
    return values;
  }
  void bytes(void* data, std::size_t size);
  bool at_end() const { return pos_ == data_.size(); }

 private:
  const char* take(std::size_t size);
  // A table length read next, checked against the bytes left for items of `item_size`.
  std::uint64_t length(std::size_t item_size);
  std::filesystem::path path_;
  std::string data_;
  std::size_t pos_ = 0;
};

}  // namespace german
