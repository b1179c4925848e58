/*
 * Resolves the test folders from compile-time paths, environment variables and the current
 * directory.
 */
#include "support/test_paths.h"

#include <cstdlib>

namespace quantivo::testing {

std::filesystem::path fixture_dir() { return QUANTIVO_TEST_FIXTURES; }

std::optional<std::filesystem::path> shared_data_dir() {
  std::filesystem::path dir = QUANTIVO_SHARED_DATA;
  // An empty variable keeps the compiled-in path.
  if (const char* env = std::getenv("QUANTIVO_SHARED_DATA"); env && *env) dir = env;
  std::error_code error;
  // The error code makes a missing folder yield nullopt rather than throw, and canonical then gets
  // an existing path.
  if (!std::filesystem::is_directory(dir / "treebanks", error)) return std::nullopt;
  return std::filesystem::canonical(dir);
}

std::filesystem::path binary_dir() {
  const char* env = std::getenv("QUANTIVO_BINARY_DIR");
  return env ? std::filesystem::path(env) : std::filesystem::current_path();
}

}  // namespace quantivo::testing
