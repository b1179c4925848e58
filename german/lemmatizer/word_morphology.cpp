/*
 * Turns dictionary tags into case, number and person bits and collects such bits for the words of
 * a sentence. morphology_of_tag() works on one tag; sentence_morphology() asks the lexicon for the
 * bits of whole forms and tries other spellings when a word yields none.
 */
#include "german/lemmatizer/word_morphology.h"

#include <array>

#include "german/lemmatizer/lexicon.h"
#include "german/lemmatizer/word_form.h"

namespace german {
namespace {

// The position in this list fixes the bit pair of each case, so it must agree with cases() in the
// header.
int case_index(std::string_view field) {
  static constexpr std::array<std::string_view, 4> kCases = {"NOM", "GEN", "DAT", "AKK"};
  for (std::size_t c = 0; c < kCases.size(); ++c)
    if (field == kCases[c]) return static_cast<int>(c);
  return -1;
}

}  // namespace

// "ART:DEF:DAT:SIN:MAS" has case 2 and singular, giving 1 << 4 = 0x10. "VER:3:PLU:PRT:NON" has
// person index 2 and plural, giving bit 8 + 4 + 1 = 13.
Morphology morphology_of_tag(std::string_view tag) {
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    std::size_t end = tag.find(':', start);
    fields.push_back(tag.substr(start, end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  std::string_view head = fields[0];
  bool singular = false, plural = false;
  int kase = -1, person = -1;
  for (std::size_t i = 1; i < fields.size(); ++i) {
    std::string_view f = fields[i];
    if (f == "SIN") singular = true;
    if (f == "PLU") plural = true;
    if (kase < 0) kase = case_index(f);
    if (head == "VER" && person < 0 && f.size() == 1 && f[0] >= '1' && f[0] <= '3')
      person = f[0] - '1';
  }
  if (head == "VER") {
    // A verb needs a person and exactly one number; infinitives and participles have no person and
    // give 0.
    if (person < 0 || singular == plural) return 0;
    return static_cast<Morphology>(1u << (8 + 2 * person + (plural ? 1 : 0)));
  }
  if (kase < 0) return 0;
  if (!singular && !plural) singular = plural = true;  // a preposition's case, "beide"
  unsigned bits = (singular ? 1u : 0u) | (plural ? 2u : 0u);
  return static_cast<Morphology>(bits << (2 * kase));
}

std::vector<Morphology> sentence_morphology(const Lexicon& lexicon,
                                            const std::vector<std::string>& words) {
  std::vector<Morphology> result;
  result.reserve(words.size());
  for (const std::string& word : words) {
    Morphology m = lexicon.morphology(word);
    if (m == 0 && starts_upper(word)) m = lexicon.morphology(lower_first(word));
    // Runs only if the earlier spellings gave nothing, and needs text on both sides of the last
    // hyphen. "Kurs-plus" is looked up as "Plus".
    if (std::size_t hyphen = word.rfind('-');
        m == 0 && hyphen != std::string::npos && hyphen + 1 < word.size() && hyphen > 0)
      m = lexicon.morphology(upper_first(std::string_view(word).substr(hyphen + 1)));
    result.push_back(m);
  }
  return result;
}

}  // namespace german
