#include "german/training/token_alignment.h"

namespace german {
namespace {

bool is_blank_byte(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The word at pos; an underscore in the word stands for a blank in the text
// ("220_000" for "220 000").
bool word_at(std::string_view text, std::size_t pos, std::string_view word) {
  if (pos + word.size() > text.size()) return false;
  for (std::size_t k = 0; k < word.size(); ++k) {
    char t = text[pos + k];
    if (t != word[k] && !(word[k] == '_' && is_blank_byte(t))) return false;
  }
  return true;
}

// How far ahead a word that failed to match may be looked for again.
constexpr std::size_t kResyncWindow = 200;

}  // namespace

std::vector<std::optional<TokenSpan>> align_words(std::string_view text,
                                                  const std::vector<std::string>& words,
                                                  std::size_t from) {
  std::vector<std::optional<TokenSpan>> spans(words.size());
  std::size_t pos = from;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    std::size_t p = pos;
    while (p < text.size() && is_blank_byte(text[p])) ++p;
    if (!w.empty() && word_at(text, p, w)) {
      spans[i] = TokenSpan{p, p + w.size()};
      pos = p + w.size();
      continue;
    }
    std::size_t found = w.empty() ? std::string_view::npos : text.find(w, p);
    if (found != std::string_view::npos && found - p <= kResyncWindow) {
      spans[i] = TokenSpan{found, found + w.size()};
      pos = found + w.size();
    }
  }
  return spans;
}

}  // namespace german
