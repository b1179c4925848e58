/*
 * Reads a word list whole, checks its encoding and splits it into a set of lines, so duplicates
 * collapse and file order is lost. A failure at any step throws before a WordLists is handed out.
 */
#include "patterns/word_lists.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "base/resource_location.h"
#include "base/unicode.h"

namespace quantivo {
namespace {

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the word list " + path.string());
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace

std::unordered_set<std::string> read_word_list(std::string_view text) {
  if (!is_valid_utf8(text)) throw std::runtime_error("word list is not UTF-8");
  std::unordered_set<std::string> words;
  std::string piece;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      // Steps over the "\n" of a pair; otherwise "a\r\nb" would also add an empty word between "a"
      // and "b".
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      words.insert(piece);
      piece.clear();
    } else {
      piece += c;
    }
  }
  words.insert(piece);
  return words;
}

WordLists WordLists::load(const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / "individuals.txt";
  const std::string text = read_file(file);
  // read_word_list repeats this check, but its message cannot name the file.
  if (!is_valid_utf8(text))
    throw std::runtime_error("the word list " + file.string() + " is not UTF-8");
  WordLists lists;
  lists.individuals_ = read_word_list(text);
  return lists;
}

const WordLists& WordLists::shipped() {
  // If load throws, the static stays uninitialised and the next call tries again.
  static const WordLists lists = load(find_resource("rsc"));
  return lists;
}

}  // namespace quantivo
