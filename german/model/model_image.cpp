/*
 * Builds a model file in memory and, on the other side, maps one read-only so that strings can be
 * handed out as views into it. The writer gathers values in body_, and finish() puts a header with
 * size and checksum in front. ModelImage::open() maps the file, checks header and body, and sets
 * pos_ to the first body value. From there the reads must repeat the writer's sequence of types
 * and align() calls, since the file does not describe its own layout.
 */
#include "german/model/model_image.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace german {
namespace {

constexpr std::uint32_t kMagic = 0x51564d31;  // "QVM1", as in every format version
constexpr std::size_t kHeaderSize = 64;
constexpr std::size_t kNameSize = 24;

// Written and read as raw bytes, so the field order is the file format. The fields take 4 + 4 + 24
// + 8 + 8 = 48 bytes without padding, and zeros fills the rest up to 64.
struct Header {
  std::uint32_t magic;
  std::uint32_t version;
  char component[kNameSize];
  std::uint64_t body_size;
  std::uint64_t checksum;
  char zeros[kHeaderSize - 48];
};
static_assert(sizeof(Header) == kHeaderSize);

// Both multipliers are odd, so each step can be inverted: for a given lane, different words always
// give different results.
std::uint64_t mix(std::uint64_t lane, std::uint64_t word) {
  return std::rotl(lane ^ (word * 0x9e3779b97f4a7c15ULL), 29) * 0xbf58476d1ce4e5b9ULL;
}

}  // namespace

std::uint64_t model_checksum(std::span<const std::byte> bytes) {
  // Four independent lanes, so that the multiplications overlap: some GB/s.
  std::array<std::uint64_t, 4> lanes = {1, 2, 3, 4};
  std::size_t i = 0;
  for (; i + 32 <= bytes.size(); i += 32) {
    for (int k = 0; k < 4; ++k) {
      std::uint64_t word;
      std::memcpy(&word, bytes.data() + i + 8 * k, 8);
      lanes[k] = mix(lanes[k], word);
    }
  }
  // Takes the 0 to 31 bytes the loop left: of 70 bytes, the loop covers 64 and this the last 6.
  std::uint64_t tail = 0;
  for (std::size_t k = 0; i + k < bytes.size(); ++k)
    tail |= std::uint64_t{static_cast<unsigned char>(bytes[i + k])} << (8 * (k % 8));
  // The length goes in too; without it, bodies of 3 and of 4 zero bytes would have the same sum.
  std::uint64_t sum = mix(bytes.size(), tail);
  for (std::uint64_t lane : lanes) sum = mix(sum, lane);
  return sum;
}

ModelImageWriter::ModelImageWriter(std::filesystem::path path, std::string_view component)
    : path_(std::move(path)), component_(component) {
  // At most 23 bytes, so that a zero byte always ends the name in its field.
  if (component_.size() >= kNameSize) throw std::invalid_argument("model file: component name");
}

void ModelImageWriter::bytes(const void* data, std::size_t size) {
  if (size > 0) body_.append(static_cast<const char*>(data), size);
}

// Pads with zeros up to the next multiple; a body already at one stays as it is. The reader must
// call its own align() at the same point.
void ModelImageWriter::align() {
  // Offsets in the file: the header comes first and is itself a multiple.
  body_.resize((body_.size() + kModelAlignment - 1) / kModelAlignment * kModelAlignment, '\0');
}

void ModelImageWriter::u32(std::uint32_t value) { bytes(&value, sizeof value); }
void ModelImageWriter::u64(std::uint64_t value) { bytes(&value, sizeof value); }
void ModelImageWriter::f32(float value) { bytes(&value, sizeof value); }

void ModelImageWriter::str(std::string_view value) {
  u64(value.size());
  bytes(value.data(), value.size());
}

void ModelImageWriter::strings(const std::vector<std::string>& values) {
  u64(values.size());
  for (const auto& value : values) str(value);
}

// Size and checksum need the complete body, so nothing reaches the disk before this call. A failed
// open makes the writes do nothing and shows up in the single check at the end.
void ModelImageWriter::finish() {
  Header header{};
  header.magic = kMagic;
  header.version = kModelFormatVersion;
  std::memcpy(header.component, component_.data(), component_.size());
  header.body_size = body_.size();
  header.checksum = model_checksum(std::as_bytes(std::span(body_.data(), body_.size())));
  std::ofstream out(path_, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(&header), sizeof header);
  out.write(body_.data(), static_cast<std::streamsize>(body_.size()));
  out.flush();
  if (!out) throw std::runtime_error("model file " + path_.string() + ": write failed");
}

std::shared_ptr<ModelImage> ModelImage::open(const std::filesystem::path& path,
                                             std::string_view component) {
  std::shared_ptr<ModelImage> image(new ModelImage(path));
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) image->fail("cannot be opened");
  struct stat info {};
  // A directory can be opened for reading too, but only a regular file has a usable size and
  // contents to map.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    image->fail("cannot be read");
  }
  image->size_ = static_cast<std::size_t>(info.st_size);
  // mmap refuses a length of 0; an empty file goes on unmapped to the size check below.
  if (image->size_ > 0) {
    void* at = mmap(nullptr, image->size_, PROT_READ, MAP_PRIVATE, fd, 0);
    if (at == MAP_FAILED) {
      ::close(fd);
      image->fail("cannot be mapped");
    }
    // From here on the image owns the mapping, so a check that throws below also unmaps it.
    image->mapping_ = at;
    image->mapped_size_ = image->size_;
    image->data_ = static_cast<const char*>(at);
  }
  ::close(fd);  // the mapping keeps the file

  // 8 bytes hold magic and version, enough to name an older format even in a file shorter than the
  // header. Header bytes the file lacks stay zero.
  if (image->size_ < 8) image->fail("not a model file");
  Header header{};
  std::memcpy(&header, image->data_, std::min(image->size_, sizeof header));
  if (header.magic != kMagic) image->fail("not a model file");
  if (header.version < kModelFormatVersion)
    image->fail("a model of format version " + std::to_string(header.version) +
                (header.version == 1 ? " (read into memory)" : "") +
                "; this program maps format version " + std::to_string(kModelFormatVersion) +
                ": make the model again with quantivo-train");
  if (header.version != kModelFormatVersion)
    image->fail("format version " + std::to_string(header.version) + ", this program reads " +
                std::to_string(kModelFormatVersion));
  if (image->size_ < kHeaderSize) image->fail("truncated");
  // strnlen stops at the field's end even if the file has no zero byte there.
  std::string_view name(header.component, strnlen(header.component, kNameSize));
  if (name != component)
    image->fail("holds component '" + std::string(name) + "', expected '" + std::string(component) +
                "'");
  // Relies on the size check above: in a shorter file the subtraction would wrap.
  if (header.body_size != image->size_ - kHeaderSize) image->fail("truncated or too long");
  auto body = std::as_bytes(std::span(image->data_ + kHeaderSize, image->size_ - kHeaderSize));
  // Reads the whole body once, so opening takes time in proportion to the file size.
  if (model_checksum(body) != header.checksum) image->fail("damaged (checksum)");
  image->pos_ = kHeaderSize;
  return image;
}

ModelImage::~ModelImage() {
  if (mapping_) munmap(mapping_, mapped_size_);
}

void ModelImage::fail(const std::string& what) const {
  throw std::runtime_error("model file " + path_.string() + ": " + what);
}

// Copies instead of casting the pointer, because a value after a string can start at any offset.
// As pos_ stays within size_, the subtraction cannot wrap.
void ModelImage::take(void* out, std::size_t size) {
  if (size > size_ - pos_) fail("truncated");
  std::memcpy(out, data_ + pos_, size);
  pos_ += size;
}

void ModelImage::align() {
  std::size_t aligned = (pos_ + kModelAlignment - 1) / kModelAlignment * kModelAlignment;
  if (aligned > size_) fail("truncated");
  pos_ = aligned;
}

std::uint32_t ModelImage::u32() {
  std::uint32_t value;
  take(&value, sizeof value);
  return value;
}

std::uint64_t ModelImage::u64() {
  std::uint64_t value;
  take(&value, sizeof value);
  return value;
}

float ModelImage::f32() {
  float value;
  take(&value, sizeof value);
  return value;
}

// The view points into the mapping: it is valid only while the image lives, and no zero byte ends
// it.
std::string_view ModelImage::str() {
  std::uint64_t size = u64();
  if (size > size_ - pos_) fail("truncated");
  std::string_view value(data_ + pos_, size);
  pos_ += size;
  return value;
}

std::vector<std::string> ModelImage::strings() {
  std::uint64_t count = u64();
  // Each string needs at least its 8-byte length, which bounds the count before reserve()
  // allocates for it.
  if (count > (size_ - pos_) / sizeof(std::uint64_t)) fail("truncated");
  std::vector<std::string> values;
  values.reserve(count);
  for (std::uint64_t i = 0; i < count; ++i) values.emplace_back(str());
  return values;
}

}  // namespace german
