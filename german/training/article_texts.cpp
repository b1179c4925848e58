/*
 * Turns a file of JSON lines into a list of strings in file order, holding one parsed object at a
 * time; the first bad line discards everything read so far.
 */
#include "german/training/article_texts.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace german {

std::vector<std::string> read_article_texts(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::vector<std::string> texts;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    // Counted before the blank check, so the number in an error matches the line in an editor.
    ++number;
    if (line.empty()) continue;
    try {
      texts.push_back(nlohmann::json::parse(line).at("text").get<std::string>());
    } catch (const nlohmann::json::exception& error) {
      throw std::runtime_error(file.string() + ", line " + std::to_string(number) +
                               ": no article text (" + error.what() + ")");
    }
  }
  return texts;
}

}  // namespace german
