#include "patterns/percent_prefilter.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "patterns/internal/percent_prefilter.h"

namespace quantivo {
namespace {

// Tokens are verbatim, non-overlapping byte ranges of the parsed text, in
// order; the tests of `find_percent` on a Token's own text need one of these
// in it (the "%" alternative, "Prozent"/"...prozent"/"prozentig", the "Punkt"
// words).
constexpr std::array<std::string_view, 3> percent_word_parts = {"%", "rozent", "Punkt"};

// A fraction phrase's preposition, compared exactly.
constexpr std::array<std::string_view, 4> fraction_prepositions = {"von", "v.", "pro", "aus"};

// The denominators of a fraction phrase, compared lower-cased. Only "hundert"
// and "h." make a percent token today; the others are kept so that a per-mille
// reading of the same phrase would not be filtered away unseen.
constexpr std::array<std::string_view, 7> fraction_denominators = {
    "hundert", "h.", "1000", "1.000", "1,000", "100.000", "100,000"};

bool contains_any(std::string_view text, const auto& parts) {
  return std::any_of(parts.begin(), parts.end(), [text](std::string_view part) {
    return text.find(part) != std::string_view::npos;
  });
}

// The denominator's text is compared after `to_lower`; the only code points
// that lower to the letters of the denominators are those letters and their
// ASCII capitals, so folding ASCII alone finds every one.
std::string ascii_lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

// A fraction phrase is a number, a preposition Token and, one or two Tokens
// later, the denominator Token: some preposition ends before the denominator
// starts.
bool may_hold_fraction(std::string_view text) {
  std::size_t after_preposition = std::string_view::npos;
  for (std::string_view preposition : fraction_prepositions) {
    const std::size_t at = text.find(preposition);
    if (at != std::string_view::npos)
      after_preposition = std::min(after_preposition, at + preposition.size());
  }
  if (after_preposition == std::string_view::npos) return false;
  return contains_any(ascii_lower(text.substr(after_preposition)), fraction_denominators);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The position of the first digit in [from, from + reach), or npos.
std::size_t digit_within(std::string_view text, std::size_t from, std::size_t reach) {
  const std::size_t end = std::min(text.size(), from + reach);
  for (std::size_t i = from; i < end; ++i)
    if (is_digit(text[i])) return i;
  return std::string_view::npos;
}

// The positions after every occurrence of the word (not inside another word).
std::vector<std::size_t> after_word(std::string_view text, std::string_view word) {
  std::vector<std::size_t> positions;
  for (std::size_t at = text.find(word); at != std::string_view::npos;
       at = text.find(word, at + 1)) {
    const std::size_t end = at + word.size();
    if ((at == 0 || !is_ascii_letter(text[at - 1])) &&
        (end == text.size() || !is_ascii_letter(text[end])))
      positions.push_back(end);
  }
  return positions;
}

}  // namespace

bool may_hold_two_levels(std::string_view corrected_text) {
  // Hedges may stand between preposition and number (*auf nur noch 9.000*);
  // up to eight words between the levels (*von 5.120 Fällen im Jahr 2019*).
  constexpr std::size_t to_number = 24;
  constexpr std::size_t between_levels = 96;
  const std::vector<std::size_t> aufs = after_word(corrected_text, "auf");
  std::vector<std::size_t> vons = after_word(corrected_text, "von");
  for (std::size_t capital : after_word(corrected_text, "Von")) vons.push_back(capital);
  for (std::size_t von : vons) {
    const std::size_t start = digit_within(corrected_text, von, to_number);
    if (start == std::string_view::npos) continue;
    for (std::size_t auf : aufs)
      if (auf > start && auf - start <= between_levels &&
          digit_within(corrected_text, auf, to_number) != std::string_view::npos)
        return true;
  }
  return false;
}

bool may_hold_statement(std::string_view corrected_text) {
  return may_hold_percent(corrected_text) || may_hold_two_levels(corrected_text);
}

bool may_hold_percent(std::string_view corrected_text) {
  return contains_any(corrected_text, percent_word_parts) || may_hold_fraction(corrected_text);
}

}  // namespace quantivo
