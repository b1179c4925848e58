#include "german/tokenizer/segmenter.h"

#include <utf8proc.h>

#include "german/tokenizer/abbreviations.h"

namespace german {
namespace {

std::string_view token_text(std::string_view text, const TokenSpan& t) {
  return text.substr(t.begin, t.end - t.begin);
}

char32_t first_code(std::string_view s) {
  if (s.empty()) return 0;
  auto byte = static_cast<unsigned char>(s.front());
  if (byte < 0x80) return byte;
  utf8proc_int32_t code = 0;
  utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s.data()),
                   static_cast<utf8proc_ssize_t>(s.size()), &code);
  return code < 0 ? 0 : static_cast<char32_t>(code);
}

bool ends_sentence(std::string_view t) {
  if (t == "." || t == "!" || t == "?" || t == "…" || t == "?!" || t == "!?") return true;
  if (t.size() >= 2 && t.find_first_not_of('.') == std::string_view::npos) return true;
  return t.size() > 1 && t.back() == '.' && may_end_sentence(t.substr(0, t.size() - 1));
}

bool is_closing(std::string_view t) {
  return t == ")" || t == "]" || t == "\"" || t == "'" || t == "''" || t == "“" || t == "”" ||
         t == "«" || t == "»" || t == "‘" || t == "’";
}

// A sentence may begin with a capital, a digit, a quote, a bracket or a dash,
// but not with a lower-case word.
bool may_begin(std::string_view t) {
  char32_t c = first_code(t);
  if (c == 0) return false;
  auto category = utf8proc_category(static_cast<utf8proc_int32_t>(c));
  return category != UTF8PROC_CATEGORY_LL;
}

// A colon ends a sentence only after a clause of some length: "Die Klage ist
// alt bekannt: Mieter ..." splits, "Erstens: Die Gebühren ..." does not.
constexpr std::size_t kColonClauseTokens = 4;

bool is_upper(std::string_view t) {
  char32_t c = first_code(t);
  return c != 0 && utf8proc_category(static_cast<utf8proc_int32_t>(c)) == UTF8PROC_CATEGORY_LU;
}

bool is_opening_quote(std::string_view t) {
  return t == "\"" || t == "„" || t == "»" || t == "«" || t == "“" || t == "``";
}

// After a colon, a capitalised word (or a quote opening one) begins a
// statement of its own: "Klar ist: Keine Filiale wird geschlossen."
bool begins_statement(std::string_view text, const std::vector<TokenSpan>& tokens, std::size_t k) {
  std::string_view t = token_text(text, tokens[k]);
  if (is_opening_quote(t) && k + 1 < tokens.size()) t = token_text(text, tokens[k + 1]);
  return is_upper(t);
}

bool blank_line_between(std::string_view text, std::size_t from, std::size_t to) {
  std::string_view gap = text.substr(from, to - from);
  std::size_t first = gap.find('\n');
  return first != std::string_view::npos && gap.find('\n', first + 1) != std::string_view::npos;
}

}  // namespace

std::vector<std::size_t> split_sentences(std::string_view text,
                                         const std::vector<TokenSpan>& tokens,
                                         const std::vector<std::optional<bool>>& marks) {
  std::size_t n = tokens.size();
  std::vector<char> start(n, 0);
  std::size_t last_start = 0;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    if (blank_line_between(text, tokens[i].end, tokens[i + 1].begin)) start[i + 1] = 1;
    if (start[i]) last_start = i;
    std::string_view t = token_text(text, tokens[i]);
    if (t == ":" && i - last_start >= kColonClauseTokens && i + 1 < n &&
        begins_statement(text, tokens, i + 1))
      start[i + 1] = 1;
    if (!ends_sentence(t)) continue;
    std::size_t j = i + 1;
    // Closing quotes and brackets and further marks that touch the stop
    // belong to its sentence ("!!", ".\")").
    bool bracket = false;
    while (j < n && tokens[j].begin == tokens[j - 1].end) {
      std::string_view next = token_text(text, tokens[j]);
      if (!is_closing(next) && !ends_sentence(next)) break;
      bracket |= next == ")";
      ++j;
    }
    // "(scheinbare!)" exclaims inside a sentence.
    if (bracket && t != ".") continue;
    if (j < n && may_begin(token_text(text, tokens[j]))) start[j] = 1;
  }
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < n; ++i) {
    std::optional<bool> mark = i < marks.size() ? marks[i] : std::nullopt;
    if (i == 0 || (mark ? *mark : start[i] != 0)) starts.push_back(i);
  }
  return starts;
}

}  // namespace german
