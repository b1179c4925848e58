/*
 * Streams typed values to a file and reads them back from a copy held in memory. The writer's
 * constructor puts out magic, version and component name, and the reader's constructor consumes
 * the same three before a caller gets at the values. No value carries a type tag, so reads must
 * repeat the writes in type and order. Reads go through take(), which advances the shared position
 * pos_ and throws rather than pass the end.
 */
#include "german/model/model_file.h"

#include <cstring>
#include <stdexcept>

namespace german {
namespace {

constexpr std::uint32_t kMagic = 0x51564d31;  // "QVM1"
constexpr std::uint32_t kVersion = 1;

[[noreturn]] void fail(const std::filesystem::path& path, const std::string& what) {
  throw std::runtime_error("model file " + path.string() + ": " + what);
}

}  // namespace

ModelWriter::ModelWriter(const std::filesystem::path& path, std::string_view component)
    : path_(path), out_(path, std::ios::binary | std::ios::trunc) {
  if (!out_) fail(path_, "cannot be written");
  u32(kMagic);
  u32(kVersion);
  str(component);
}

// Copies values in the host's byte order. A failed write only sets the stream's error state here;
// finish() turns it into an exception.
void ModelWriter::bytes(const void* data, std::size_t size) {
  out_.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}
void ModelWriter::u32(std::uint32_t value) { bytes(&value, sizeof value); }
void ModelWriter::u64(std::uint64_t value) { bytes(&value, sizeof value); }
void ModelWriter::f32(float value) { bytes(&value, sizeof value); }

void ModelWriter::str(std::string_view value) {
  u64(value.size());
  bytes(value.data(), value.size());
}

void ModelWriter::floats(const std::vector<float>& values) { array(values); }

void ModelWriter::strings(const std::vector<std::string>& values) {
  u64(values.size());
  for (const auto& value : values) str(value);
}

// Must come last: the stream's destructor would close the file without reporting an error. The
// check follows the flush because buffered bytes may fail only then.
void ModelWriter::finish() {
  out_.flush();
  if (!out_) fail(path_, "write failed");
  out_.close();
}

ModelReader::ModelReader(const std::filesystem::path& path, std::string_view component)
    : path_(path) {
  // Opened at the end, so that tellg() gives the file size.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) fail(path_, "cannot be opened");
  // One read into a buffer of the file's size: models are tens of megabytes.
  data_.resize(static_cast<std::size_t>(in.tellg()));
  in.seekg(0);
  if (!in.read(data_.data(), static_cast<std::streamsize>(data_.size())))
    fail(path_, "cannot be read");
  if (u32() != kMagic) fail(path_, "not a model file");
  if (u32() != kVersion) fail(path_, "unsupported format version");
  if (std::string name = str(); name != component)
    fail(path_, "holds component '" + name + "', expected '" + std::string(component) + "'");
}

// The returned pointer lies in data_ and lives as long as the reader. Since pos_ never exceeds the
// size, the subtraction cannot wrap, whereas pos_ + size could with a damaged length.
const char* ModelReader::take(std::size_t size) {
  if (size > data_.size() - pos_) fail(path_, "truncated");
  const char* at = data_.data() + pos_;
  pos_ += size;
  return at;
}

void ModelReader::bytes(void* data, std::size_t size) {
  const char* from = take(size);
  if (size > 0) std::memcpy(data, from, size);  // an empty vector may hand a null pointer
}

std::uint32_t ModelReader::u32() {
  std::uint32_t value;
  bytes(&value, sizeof value);
  return value;
}

std::uint64_t ModelReader::u64() {
  std::uint64_t value;
  bytes(&value, sizeof value);
  return value;
}

float ModelReader::f32() {
  float value;
  bytes(&value, sizeof value);
  return value;
}

std::string ModelReader::str() {
  std::uint64_t size = u64();
  const char* at = take(size);
  return std::string(at, size);
}

// Divides the rest instead of multiplying the count, which could overflow: with 20 bytes left and
// items of 8, a count of 2 passes and 3 is refused.
std::uint64_t ModelReader::length(std::size_t item_size) {
  const std::uint64_t count = u64();
  if (count > (data_.size() - pos_) / item_size) fail(path_, "truncated");
  return count;
}

std::vector<float> ModelReader::floats() { return array<float>(); }

std::vector<std::string> ModelReader::strings() {
  const std::uint64_t count = length(sizeof(std::uint64_t));  // each string has its length
  std::vector<std::string> values;
  values.reserve(count);
  for (std::uint64_t i = 0; i < count; ++i) values.push_back(str());
  return values;
}

}  // namespace german
