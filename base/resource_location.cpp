#include "base/resource_location.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace quantivo {
namespace {

std::filesystem::path executable_dir() {
  std::error_code error;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : exe.parent_path();
}

}  // namespace

std::filesystem::path find_resource(std::string_view relative) {
  std::vector<std::filesystem::path> candidates;
  if (const char* home = std::getenv("QUANTIVO_HOME"); home && *home) {
    // A mistyped root would otherwise quietly give the built-in model instead.
    std::error_code error;
    if (!std::filesystem::is_directory(home, error))
      throw std::runtime_error(std::string("QUANTIVO_HOME is ") + home + ", which is not a folder");
    candidates.push_back(std::filesystem::path(home) / relative);
  }
  if (auto exe = executable_dir(); !exe.empty()) {
    candidates.push_back(exe / relative);
    candidates.push_back(exe.parent_path() / relative);
    candidates.push_back(exe.parent_path() / "share" / "quantivo" / relative);
  }
  candidates.push_back(std::filesystem::path(QUANTIVO_SOURCE_ROOT) / relative);
  std::string tried;
  for (const auto& candidate : candidates) {
    std::error_code error;
    if (std::filesystem::exists(candidate, error)) return candidate;
    tried += (tried.empty() ? "" : ", ") + candidate.string();
  }
  throw std::runtime_error("cannot find " + std::string(relative) + " (tried " + tried + ")");
}

std::filesystem::path find_model_dir() { return find_resource("models/de"); }

std::filesystem::path find_shared_data() { return find_resource("../shared/data"); }

}  // namespace quantivo
