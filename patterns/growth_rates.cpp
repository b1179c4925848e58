#include "patterns/growth_rates.h"

#include <string>

#include "base/unicode.h"
#include "parse/tree_queries.h"
#include "patterns/change_lexicon.h"

namespace quantivo {
namespace {

// A noun of increase, by its last part: *Exportwachstum* and *Umsatzzuwachs*
// grow too. The change dictionary writes nouns with a capital.
bool is_growth_noun(const std::string& word) {
  const std::string base = decompound(word, change_dictionary());
  const int* polarity = change_dictionary().find(base);
  return polarity && *polarity == 1 && !base.empty() && base[0] >= 'A' && base[0] <= 'Z';
}

// *Zuwachsrate*, *Wachstumsraten*: the part before *-rate*, with or without
// its linking *s*, is an increase noun.
bool names_growth(const std::string& lemma) {
  std::string stem;
  for (const char* ending : {"raten", "rate"})
    if (lemma.ends_with(ending)) {
      stem = lemma.substr(0, lemma.size() - std::string(ending).size());
      break;
    }
  if (stem.empty()) return false;
  if (is_growth_noun(stem)) return true;
  return stem.ends_with("s") && is_growth_noun(stem.substr(0, stem.size() - 1));
}

}  // namespace

std::optional<int> stated_growth_rate(Token noun) {
  if (!is_noun(noun) || noun.dep() != "sb" || noun.is_root()) return std::nullopt;
  const Token verb = noun.head();
  if (!is_verb(verb) || !phrasal_change_verbs().contains(lemmatize(find_full_verb(verb))))
    return std::nullopt;
  if (!names_growth(lemmatize(noun))) return std::nullopt;
  return 1;
}

}  // namespace quantivo
