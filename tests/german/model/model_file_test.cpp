/*
 * Writes arrays with ModelWriter and reads them back in the same order with ModelReader, then
 * checks that a stored count too large for the bytes left makes the read throw. The item type is
 * not stored, so the caller has to name the right one.
 */
#include "german/model/model_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace german {
namespace {

std::filesystem::path temp_model(const std::string& name) {
  return std::filesystem::temp_directory_path() /
         ("quantivo-model-file-" + std::to_string(::getpid()) + "-" + name);
}

TEST(ModelFile, ArraysComeBackAsWritten) {
  const auto path = temp_model("arrays.bin");
  const std::vector<std::uint32_t> words = {7, 0, 4294967295u};
  const std::vector<double> reals = {0.5, -2.25};
  const std::vector<std::uint64_t> none;
  {
    // The inner scope destroys the writer before a reader opens the file.
    ModelWriter out(path, "test");
    out.array(words);
    out.array(none);
    out.array(reals);
    out.finish();
  }
  ModelReader in(path, "test");
  EXPECT_EQ(in.array<std::uint32_t>(), words);
  EXPECT_TRUE(in.array<std::uint64_t>().empty());
  EXPECT_EQ(in.array<double>(), reals);
  EXPECT_TRUE(in.at_end());
  std::filesystem::remove(path);
}

// A damaged length is refused before a table of that size is allocated,
// whatever the item size.
TEST(ModelFile, ALengthBeyondTheFileIsRefused) {
  const auto path = temp_model("damaged.bin");
  {
    ModelWriter out(path, "test");
    out.u64(3);  // announces three items
    out.u64(1);
    out.u64(2);  // 16 bytes follow
    out.finish();
  }
  ModelReader in(path, "test");
  EXPECT_THROW(in.array<std::uint64_t>(), std::runtime_error) << "24 bytes announced";
  ModelReader again(path, "test");
  // The same count passes here, as 3 * 4 = 12 bytes fit into the 16 that follow. The check must
  // therefore multiply the count by the item size.
  EXPECT_EQ(again.array<std::uint32_t>().size(), 3u) << "12 bytes announced";

  {
    ModelWriter out(path, "test");
    out.u64(std::uint64_t{1} << 40);
    out.finish();
  }
  ModelReader huge(path, "test");
  EXPECT_THROW(huge.array<std::uint8_t>(), std::runtime_error);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace german
