#include "base/resource_location.h"

#include <link.h>

#include <cstdint>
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

struct CodeObject {
  std::uintptr_t address;
  std::filesystem::path file;  // stays empty for the program itself
};

int find_code_object(dl_phdr_info* info, std::size_t, void* data) {
  auto* wanted = static_cast<CodeObject*>(data);
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const auto& segment = info->dlpi_phdr[i];
    const std::uintptr_t start = info->dlpi_addr + segment.p_vaddr;
    if (segment.p_type == PT_LOAD && wanted->address >= start &&
        wanted->address < start + segment.p_memsz) {
      // The program's own entry has an empty name.
      if (info->dlpi_name && *info->dlpi_name) wanted->file = info->dlpi_name;
      return 1;
    }
  }
  return 0;
}

// The folder of the shared object this code was linked into (the Python module
// quantivo/_native*.so), or empty when it is part of the program. A module
// installed by pip or a package keeps its model beside itself, whatever
// program loaded it.
std::filesystem::path library_dir() {
  CodeObject self{reinterpret_cast<std::uintptr_t>(&find_code_object), {}};
  dl_iterate_phdr(find_code_object, &self);
  if (self.file.empty()) return {};
  std::error_code error;
  auto file = std::filesystem::weakly_canonical(self.file, error);
  return error ? std::filesystem::path() : file.parent_path();
}

// Where the running code lives: the shared object holding it, else the program.
std::filesystem::path code_dir() {
  static const std::filesystem::path dir = [] {
    auto library = library_dir();
    return library.empty() ? executable_dir() : library;
  }();
  return dir;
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
  if (auto code = code_dir(); !code.empty()) {
    candidates.push_back(code / relative);
    candidates.push_back(code.parent_path() / relative);
    candidates.push_back(code.parent_path() / "share" / "quantivo" / relative);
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
