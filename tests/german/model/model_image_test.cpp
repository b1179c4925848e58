/*
 * Writes values and tables into a model image under a component name, opens it again and reads
 * them in the order written. The other tests damage a valid file or give it an old format version
 * and expect open to refuse it with a message that names the cause. They compare parts of that
 * message, which open_error returns as a string, because the exception type alone would not tell
 * the causes apart.
 */
#include "german/model/model_image.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "german/model/model_file.h"

namespace german {
namespace {

std::filesystem::path temp_file(const std::string& name) {
  return std::filesystem::temp_directory_path() /
         ("quantivo_model_image_" + std::to_string(getpid()) + "_" + name);
}

// Mixes numbers, strings and tables of different item sizes, one of them empty, so that wrong
// padding between them would spoil a later value. The reading test must follow the same order.
void write_sample(const std::filesystem::path& path) {
  ModelImageWriter out(path, "sample");
  out.u32(7);
  out.str("Umsatz");
  out.array(std::vector<std::uint64_t>{1, 2, 3});
  out.f32(0.5f);
  out.array(std::vector<std::uint16_t>{});
  out.strings({"a", "bc"});
  out.finish();
}

// The message of the error `open` throws, or "" when it opens.
std::string open_error(const std::filesystem::path& path, std::string_view component) {
  try {
    // The image is dropped at once, since only a failure matters here. An exception of another
    // type is not caught and fails the test.
    ModelImage::open(path, component);
    return "";
  } catch (const std::runtime_error& error) {
    return error.what();
  }
}

TEST(ModelImage, ReadsValuesBackWithTablesAlignedInPlace) {
  auto path = temp_file("sample");
  write_sample(path);
  auto image = ModelImage::open(path, "sample");
  EXPECT_EQ(image->u32(), 7u);
  EXPECT_EQ(image->str(), "Umsatz");
  auto table = image->array<std::uint64_t>();
  EXPECT_EQ(std::vector<std::uint64_t>(table.begin(), table.end()),
            (std::vector<std::uint64_t>{1, 2, 3}));
  // The table is used where it lies in the image, so its address in memory must be aligned, not
  // just its place in the file.
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(table.data()) % kModelAlignment, 0u);
  EXPECT_EQ(image->f32(), 0.5f);
  EXPECT_TRUE(image->array<std::uint16_t>().empty());
  EXPECT_EQ(image->strings(), (std::vector<std::string>{"a", "bc"}));
  EXPECT_TRUE(image->at_end());
  EXPECT_THROW(image->u32(), std::runtime_error);  // nothing left
  std::filesystem::remove(path);
}

TEST(ModelImage, RefusesFilesItCannotTrust) {
  auto path = temp_file("bad");
  // Besides measuring, this writes the sample anew. Calling it repairs whatever an earlier case
  // did to the file.
  auto size = [&] {
    write_sample(path);
    return std::filesystem::file_size(path);
  };
  auto flip = [&](std::size_t at) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekg(static_cast<std::streamoff>(at));
    char byte = 0;
    file.read(&byte, 1);
    // The read moved the position on, so this goes back to the same byte. A file stream also needs
    // a seek between reading and writing.
    file.seekp(static_cast<std::streamoff>(at));
    // XOR with 0x10 flips one bit whatever the byte was, so the file is sure to change.
    file.put(static_cast<char>(byte ^ 0x10));
  };
  struct Case {
    const char* name;
    std::function<void()> damage;
    const char* message;
  };
  // A wrong size or a changed first byte must be reported as such and not as a checksum error. The
  // lambdas hold references to path, size and flip, so they must not outlive this test.
  std::vector<Case> cases = {
      {"missing", [&] { std::filesystem::remove(path); }, "cannot be opened"},
      {"empty", [&] { std::ofstream(path, std::ios::trunc); }, "not a model file"},
      {"cut in the header", [&] { std::filesystem::resize_file(path, 30); }, "truncated"},
      {"cut in the body", [&] { std::filesystem::resize_file(path, size() - 3); }, "truncated"},
      {"longer", [&] { std::ofstream(path, std::ios::app) << "x"; }, "too long"},
      {"a flipped bit in a table", [&] { flip(size() - 20); }, "checksum"},
      {"a flipped bit in the magic", [&] { flip(0); }, "not a model file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from a whole file again, as the case before may have removed or cut it.
    size();
    c.damage();
    EXPECT_NE(open_error(path, "sample").find(c.message), std::string::npos)
        << open_error(path, "sample");
  }
  size();
  EXPECT_NE(open_error(path, "tagger").find("holds component 'sample'"), std::string::npos);
  std::filesystem::remove(path);
}

TEST(ModelImage, NamesTheFormatOfAnOlderModel) {
  // A file of format version 1, as the model before the mapped format was written.
  auto old = temp_file("old");
  {
    ModelWriter out(old, "parser");
    out.u32(5);
    out.finish();
  }
  // A mapped file of format version 2, whole and with its checksum right.
  auto mapped = temp_file("mapped");
  {
    ModelImageWriter out(mapped, "parser");
    out.u32(5);
    out.finish();
    // Opening for input and output keeps the content, where output alone would empty the file.
    // Only bytes 4 to 7, which hold the version, are then replaced.
    std::fstream file(mapped, std::ios::in | std::ios::out | std::ios::binary);
    std::uint32_t version = 2;
    file.seekp(4);
    file.write(reinterpret_cast<const char*>(&version), sizeof version);
  }
  for (const auto& [path, version] :
       {std::pair{old, "format version 1"}, std::pair{mapped, "format version 2"}}) {
    std::string message = open_error(path, "parser");
    EXPECT_NE(message.find(version), std::string::npos) << message;
    EXPECT_NE(message.find("make the model again with quantivo-train"), std::string::npos)
        << message;
    EXPECT_NE(message.find(path.string()), std::string::npos) << message;
    std::filesystem::remove(path);
  }
}

}  // namespace
}  // namespace german
