/*
 * Changes the case of single UTF-8 words and sorts them into simple kinds such as number,
 * punctuation or all capitals. Most functions decode the word to code points, apply the small
 * character tests at the top and encode the result again; lower_case() takes a shortcut for ASCII,
 * and is_number() looks at bytes alone. There is no shared state, so the functions can be called
 * in any order.
 */
#include "german/lemmatizer/word_form.h"

#include <utf8proc.h>

#include <algorithm>

namespace german {
namespace {

// A character counts as upper case when lower-casing changes it, so digits and signs do not.
bool is_upper(char32_t c) {
  auto cp = static_cast<utf8proc_int32_t>(c);
  return utf8proc_tolower(cp) != cp;
}
// ß is named on its own so that the answer does not hang on whether the library maps it to a
// capital.
bool is_lower(char32_t c) {
  auto cp = static_cast<utf8proc_int32_t>(c);
  return utf8proc_toupper(cp) != cp || c == U'ß';
}
// Relies on the five letter categories, Lu to Lo, being consecutive values in utf8proc.
bool is_letter(char32_t c) {
  auto category = utf8proc_category(static_cast<utf8proc_int32_t>(c));
  return category >= UTF8PROC_CATEGORY_LU && category <= UTF8PROC_CATEGORY_LO;
}
bool is_digit(char32_t c) {
  return utf8proc_category(static_cast<utf8proc_int32_t>(c)) == UTF8PROC_CATEGORY_ND;
}
char32_t lower(char32_t c) {
  return static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(c)));
}
char32_t upper(char32_t c) {
  // The upper case of ß is two letters; a word never starts with it anyway.
  return c == U'ß' ? c : static_cast<char32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(c)));
}

}  // namespace

std::string lower_case(std::string_view word) {
  // ASCII words are the common case and need no decoding.
  if (std::all_of(word.begin(), word.end(), [](char c) { return (c & 0x80) == 0; })) {
    std::string out(word);
    for (char& c : out)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
  }
  std::u32string cps = code_points(word);
  for (char32_t& c : cps) c = lower(c);
  return to_utf8(cps);
}

std::string title_case(std::string_view word) {
  std::u32string cps = code_points(word);
  for (std::size_t i = 0; i < cps.size(); ++i) cps[i] = i == 0 ? upper(cps[i]) : lower(cps[i]);
  return to_utf8(cps);
}

std::string lower_first(std::string_view word) {
  std::u32string cps = code_points(word);
  if (!cps.empty()) cps[0] = lower(cps[0]);
  return to_utf8(cps);
}

std::string upper_first(std::string_view word) {
  std::u32string cps = code_points(word);
  if (!cps.empty()) cps[0] = upper(cps[0]);
  return to_utf8(cps);
}

// Four bytes hold the longest UTF-8 character, so a long word need not be decoded in full. The cut
// may split a later character, but just the first one is looked at.
bool starts_upper(std::string_view word) {
  std::u32string cps = code_points(word.substr(0, std::min<std::size_t>(word.size(), 4)));
  return !cps.empty() && is_upper(cps[0]);
}

// Digits and hyphens do no harm: "A-1" passes, while "1" fails for lack of a letter.
bool all_upper(std::string_view word) {
  std::u32string cps = code_points(word);
  return std::any_of(cps.begin(), cps.end(), is_letter) &&
         std::none_of(cps.begin(), cps.end(), is_lower);
}

// After the optional sign a digit must come first, so "-" and ",5" fail. A comma or point counts
// only with a digit right after it: "1.000" passes, "3," does not.
bool is_number(std::string_view word) {
  std::size_t i = 0;
  if (i < word.size() && (word[i] == '-' || word[i] == '+')) ++i;
  if (i == word.size() || word[i] < '0' || word[i] > '9') return false;
  for (; i < word.size(); ++i) {
    char c = word[i];
    bool digit = c >= '0' && c <= '9';
    bool separator =
        (c == ',' || c == '.') && i + 1 < word.size() && word[i + 1] >= '0' && word[i + 1] <= '9';
    if (!digit && !separator) return false;
  }
  return true;
}

// An empty word is not punctuation.
bool is_punctuation(std::string_view word) {
  std::u32string cps = code_points(word);
  return !cps.empty() && std::none_of(cps.begin(), cps.end(),
                                      [](char32_t c) { return is_letter(c) || is_digit(c); });
}

// "GmbH" becomes "XxX". Runs of kept characters shrink as well, so "--" gives "-".
std::string word_shape(std::string_view word) {
  std::u32string shape;
  for (char32_t c : code_points(word)) {
    char32_t s = is_upper(c) ? U'X' : is_letter(c) ? U'x' : is_digit(c) ? U'd' : c;
    if (shape.empty() || shape.back() != s) shape.push_back(s);
  }
  return to_utf8(shape);
}

}  // namespace german
