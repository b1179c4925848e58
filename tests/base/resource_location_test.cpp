/*
 * Checks where the model and the shared data are looked for. The tests change the environment and
 * the working directory, which belong to the whole process, so each change is undone before the
 * test ends.
 */
#include "base/resource_location.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "support/scoped_environment.h"
#include "support/test_paths.h"

namespace quantivo {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnvironment;

// A root with models/de in it, removed afterwards.
class HomeFolder {
 public:
  // The process id keeps test programs that run at the same time out of each other's folders.
  HomeFolder() : path_(fs::temp_directory_path() / ("quantivo-home-" + std::to_string(getpid()))) {
    fs::create_directories(path_ / "models" / "de");
  }
  ~HomeFolder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

TEST(ResourceLocationTest, QuantivoHomeComesFirst) {
  HomeFolder home;
  ScopedEnvironment set("QUANTIVO_HOME", home.path().c_str());
  EXPECT_EQ(find_model_dir(), home.path() / "models" / "de");
}

// A mistyped root must not silently give the shipped model instead.
TEST(ResourceLocationTest, QuantivoHomeThatIsNoFolderIsAnError) {
  HomeFolder home;
  const fs::path file = home.path() / "file";
  std::ofstream(file) << "x";
  // Two ways to be wrong: a path that does not exist, and one that exists but is a plain file.
  for (const fs::path& wrong : {home.path() / "missing", file}) {
    ScopedEnvironment set("QUANTIVO_HOME", wrong.c_str());
    try {
      find_model_dir();
      ADD_FAILURE() << "accepted " << wrong;
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find("QUANTIVO_HOME is " + wrong.string()),
                std::string::npos)
          << error.what();
    }
  }
}

TEST(ResourceLocationTest, SharedDataDoesNotDependOnTheWorkingDirectory) {
  const auto data = testing::shared_data_dir();
  if (!data) GTEST_SKIP() << "no shared data";
  ScopedEnvironment unset("QUANTIVO_HOME", nullptr);
  const fs::path before = fs::current_path();
  fs::current_path(fs::temp_directory_path());
  fs::path found;
  // The working directory must be restored on the failing path too, or later tests in this process
  // would run in the temporary folder.
  try {
    found = find_shared_data();
  } catch (...) {
    fs::current_path(before);
    throw;
  }
  fs::current_path(before);
  // Compared in canonical form, since the lookup may return a path with links or dot segments.
  EXPECT_EQ(fs::canonical(found), *data);
}

}  // namespace
}  // namespace quantivo
