#pragma once

// Articles as JSON lines, one object with a "text" per line: the news sample
// and any other raw text for the parser's teacher.

#include <filesystem>
#include <string>
#include <vector>

namespace german {

// The texts of the file's articles; blank lines are skipped. Throws
// std::runtime_error naming the file, and the line of a bad one.
std::vector<std::string> read_article_texts(const std::filesystem::path& file);

}  // namespace german
