#include "patterns/percent_prefilter.h"

#include <algorithm>
#include <array>
#include <string>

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

}  // namespace

bool may_hold_percent(std::string_view corrected_text) {
  return contains_any(corrected_text, percent_word_parts) || may_hold_fraction(corrected_text);
}

}  // namespace quantivo
