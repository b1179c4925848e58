#include "patterns/polarity.h"

#include "base/regex.h"
#include "parse/tree_queries.h"
#include "patterns/change_lexicon.h"
#include "patterns/growth_rates.h"
#include "patterns/internal/polarity.h"
#include "patterns/number_values.h"

namespace quantivo {

namespace {

std::optional<int> lookup(const PolarityTable& table, const std::string& word) {
  const int* value = table.find(word);
  return value ? std::optional<int>(*value) : std::nullopt;
}

// An auxiliary or modal speaks of a change only through its verb complement.
const Regex& auxiliary_or_modal() {
  static const Regex pattern("^V[AM]");
  return pattern;
}

// *sinkende Zinsen*: a present participle of a change verb before the noun.
std::optional<int> participle_attribute_polarity(Token noun) {
  static const Regex participle("e[lr]?nde[rnms]?$");
  static const Regex final_d("d$");
  MaybeToken attribute = find_child(noun, {.pos = "ADJA"});
  if (!attribute || !participle.search(attribute->text())) return std::nullopt;
  return lookup(change_dictionary(), final_d.replace_all(lemmatize(attribute), ""));
}

}  // namespace

std::optional<int> find_polarity(const MaybeToken& token) {
  if (!token) return std::nullopt;
  std::string lemma = lemmatize(token);
  // A rate is a level (*die Inflationsrate lag bei 2 Prozent*, *Wachstumsraten
  // von 2 Prozent*), also where the lexicon lists it or a change word ends it.
  // A participle before it still says it changed (*sinkende Zinsen*).
  if (is_noun(token) && is_rate_noun(lemma)) {
    if (auto growth = stated_growth_rate(*token)) return growth;
    return token->tag() == "NN" ? participle_attribute_polarity(*token) : std::nullopt;
  }
  if (is_noun(token)) lemma = decompound(lemma, change_dictionary());
  if (is_change_word(*token, lemma)) return lookup(change_dictionary(), lemma);

  if (auxiliary_or_modal().matches(token->tag())) {
    // The complement decides, even when it has no polarity.
    if (MaybeToken complement = find_child(token, {.dep = {"oc"}, .pos = "V"}))
      return find_polarity(complement);
  }
  if (auto [polarity, words] = find_direction(*token); polarity) return polarity;
  if (token->tag() == "ADJD" || token->tag() == "ADJA") return adjective_polarity(*token);
  if (token->tag() == "NN") return participle_attribute_polarity(*token);
  return std::nullopt;
}

bool is_change_word(Token token, const std::string& lemma) {
  if (!change_dictionary().contains(lemma)) return false;
  // A sign is a change word only in front of a number (*+5*, *−3*).
  if (lemma == "-" || lemma == "+" || lemma == "\u2212") return is_sign_before_number(token);
  return true;
}

bool is_sign_before_number(Token sign) {
  static const Regex digit("\\d");
  const std::string& text = sign.text();
  if (text != "+" && text != "-" && text != "\u2212" && text != "plus" && text != "minus")
    return false;
  const MaybeToken next = sign.neighbour(1);
  if (!next || !digit.matches(next->text())) return false;
  return text != "-" || is_minus_sign(sign);
}

std::optional<int> adjective_polarity(Token token) {
  if (token.text() == "mehr") return 1;
  if (token.text() == "weniger") return -1;
  static const Regex inflection("e[nmrs]?$");
  std::string form;
  if (token.tag() == "ADJA")
    form = inflection.replace_all(token.text(), "");
  else if (token.tag() == "ADJD")
    form = token.text();
  else
    return std::nullopt;
  if (contains(pseudo_comparatives(), form)) return std::nullopt;
  if (form.ends_with("er")) return contains(negative_adjectives(), form) ? -1 : 1;
  return std::nullopt;
}

std::pair<std::optional<int>, std::vector<int>> find_direction(Token token) {
  if (!is_verb(token)) return {std::nullopt, {}};
  std::vector<int> words{token.index()};
  for (Token child : token.children()) {
    if (child.tag() == "ADV") {
      if (auto polarity = lookup(directions(), child.text())) {
        words.push_back(child.index());
        return {polarity, words};
      }
    } else if ((child.tag() == "APPR" && (child.text() == "in" || child.text() == "nach")) ||
               (child.tag() == "APPRART" && child.text() == "ins")) {
      for (Token word : child.children()) {
        auto polarity = lookup(directional_pp(), word.text());
        if (!polarity) continue;
        words.push_back(child.index());
        words.push_back(word.index());
        if (MaybeToken article = find_child(word, {.pos = "ART"}))
          words.push_back(article->index());
        return {polarity, words};
      }
    }
  }
  return {std::nullopt, {}};
}

}  // namespace quantivo
