#include "text/corrections.h"

#include <vector>

#include "base/regex.h"
#include "base/unicode.h"

namespace quantivo {
namespace {

struct Correction {
  Regex pattern;
  std::string replacement;
  // Every match holds one of these: a text without any of them is left as it
  // is without running the pattern, which most sentences are.
  std::vector<std::string_view> clues;
};

bool holds_any(std::string_view text, const std::vector<std::string_view>& clues) {
  for (std::string_view clue : clues)
    if (text.find(clue) != std::string_view::npos) return true;
  return false;
}

// A decomposed vowel (base letter, then U+0308 COMBINING DIAERESIS) becomes the
// precomposed letter: one pattern per vowel of the map.
void add_diaeresis_map(std::vector<Correction>& table, std::u32string_view vowels,
                       std::u32string_view images) {
  for (std::size_t i = 0; i < vowels.size(); ++i) {
    std::string pattern, image;
    append_utf8(pattern, vowels[i]);
    append_utf8(pattern, U'\u0308');
    append_utf8(image, images[i]);
    table.push_back({Regex(pattern), image, {"\u0308"}});
  }
}

const std::vector<Correction>& corrections() {
  // Zero-width space, non-joiner and joiner, word joiner, zero-width no-break space.
  static const std::string zero_width = "[\u200b\u200c\u200d\u2060\ufeff]";
  static const std::vector<Correction> table = [] {
    std::vector<Correction> t;
    t.push_back({Regex(R"((EUR)(\d))"), R"(\1 \2)", {"EUR"}});
    // Zero-width characters inside a number would cut it in two ("5\u200b0").
    t.push_back(
        {Regex("(?<=[0-9])" + zero_width + "+(?=[0-9.,])|(?<=[0-9.,])" + zero_width + "+(?=[0-9])"),
         "",
         {"\u200b", "\u200c", "\u200d", "\u2060", "\ufeff"}});
    t.push_back({Regex(R"((Mio|Mrd) \.)"), R"(\1.)", {"Mio .", "Mrd ."}});
    t.push_back({Regex(R"(v\.H\.)"), "v. H.", {"v.H."}});
    t.push_back({Regex("\u00b0"), "Grad", {"\u00b0"}});
    t.push_back({Regex("\u2013"), "-", {"\u2013"}});
    t.push_back({Regex(R"(\b([0-9]+)-([0-9]+)-([A-Z]))"), "\\1\u2010\\2\u2010\\3", {"-"}});
    // A sign glued to the amount before "%" or a Prozent word is split off; a
    // glued minus becomes U+2212 MINUS SIGN, so that it stays apart from a
    // hyphen-minus standing alone, which is a dash. A hyphen between two
    // numbers is a range and stays.
    t.push_back(
        {Regex(R"((?<![\p{L}\p{N}])\+([0-9,.]+ *(%|Prozent)))"), R"(+ \1)", {"%", "Prozent"}});
    t.push_back({Regex("(?<![\\p{L}\\p{N}])[-\u2212]([0-9,.]+ *(%|Prozent))"),
                 "\u2212 \\1",
                 {"%", "Prozent"}});
    // A minus that opens a parenthesis is a sign even with a blank after it
    // (*die Werften (- 3,2 %)*): a dash cannot open one.
    t.push_back(
        {Regex("\\(( *)[-\u2212] +([0-9,.]+ *(%|Prozent))"), "(\\1\u2212 \\2", {"%", "Prozent"}});
    t.push_back({Regex(R"(([0-9])'([0-9]))"), R"(\1.\2)", {"'"}});
    t.push_back({Regex(R"(\\+ *u202f)"), " ", {"u202f"}});
    t.push_back({Regex("\u00a0"), " ", {"\u00a0"}});
    // replace_combining_diaeresis
    add_diaeresis_map(t, U"aouAOU", U"äöüÄÖÜ");
    t.push_back({Regex(R"(& *sup *2 *;)"), "\u00b2", {"sup"}});
    // umlauted: after the map above only E, I, e and i can still carry the mark.
    add_diaeresis_map(t, U"AEIOUaeiou", U"ÄËÏÖÜäëïöü");
    t.push_back({Regex(R"((\d{1,3}) (\d{3}))"), R"(\1.\2)", {" "}});
    t.push_back({Regex(R"(. +(ats|apn|dpa|dts|epd|hpd|idea|sda|sid)\b[^.]*$)"),
                 "",
                 {"ats", "apn", "dpa", "dts", "epd", "hpd", "idea", "sda", "sid"}});
    t.push_back({Regex("[\u201e\u201c]"), "", {"\u201e", "\u201c"}});
    return t;
  }();
  return table;
}

}  // namespace

std::string autocorrect_string(std::string_view text) {
  // The first pattern always runs: matching checks the text's UTF-8 and fails
  // on broken UTF-8, as it always did. The replacements keep a valid text
  // valid, so the later patterns may be skipped.
  std::string result(text);
  bool checked = false;
  for (const auto& correction : corrections()) {
    if (checked && !holds_any(result, correction.clues)) continue;
    result = correction.pattern.replace_all(result, correction.replacement);
    checked = true;
  }
  return result;
}

}  // namespace quantivo
