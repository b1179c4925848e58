#pragma once

// Reading a whole data file (treebanks, raw texts) into memory.

#include <filesystem>
#include <string>

namespace german {

// The file's bytes; throws std::runtime_error naming the file when it cannot be read.
std::string read_text_file(const std::filesystem::path& file);

}  // namespace german
