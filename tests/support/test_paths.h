#pragma once

#include <filesystem>
#include <optional>

namespace quantivo::testing {

// Folder of the hand-written test fixtures (tests/fixtures).
std::filesystem::path fixture_dir();

// The third-party data beside the project (../shared/data), when it is there.
// Tests that need it call GTEST_SKIP() when this is empty.
std::optional<std::filesystem::path> shared_data_dir();

// The build folder, for tests that start the project's binaries.
std::filesystem::path binary_dir();

}  // namespace quantivo::testing
