/*
 * Gives leftover percent tokens a change word when a comparison or a rate phrase stands between
 * the two. Only a percent token hanging directly under *von* qualifies. From that *von* the search
 * first walks back through the words to a change noun, then climbs the tree to a change verb. Each
 * hit goes into the caller's pair list in place, while the list of unpaired tokens is only read.
 */
#include "patterns/separated_amounts.h"

#include <algorithm>
#include <optional>
#include <string>

#include "base/unicode.h"
#include "parse/tree_queries.h"
#include "patterns/change_lexicon.h"
#include "patterns/polarity.h"

namespace quantivo {
namespace {

// Absent outside the sentence (the end index is exclusive), so callers may step back past its
// first word without checking.
std::optional<Token> at(const Sentence& sentence, int index) {
  if (index < sentence.first_index() || index >= sentence.end_index()) return std::nullopt;
  return Token(sentence.document(), index);
}

// Either direction counts; a rate noun passes only where `find_polarity` reads a change from it.
bool is_change_noun(Token token) { return is_noun(token) && find_polarity(token).has_value(); }

// The change noun right before a comparison that ends before `von`.
std::optional<Token> noun_before_comparison(Token von) {
  const Sentence sentence = von.sentence();
  // In *Anstieg gegenüber dem Vorjahr von 3 Prozent* the walk passes *Vorjahr* and *dem*, meets
  // *gegenüber* three words before *von* and tests *Anstieg*.
  for (int index = von.index() - 1; index >= von.index() - 5; --index) {
    const std::optional<Token> token = at(sentence, index);
    if (!token) return std::nullopt;
    int before = index - 1;
    if (token->text() == "Höhe" && index == von.index() - 1) {
      // *ein Wachstum in Höhe von 3 Prozent*: the amount named as a height.
      const std::optional<Token> in = at(sentence, index - 1);
      if (!in || to_lower(in->text()) != "in") return std::nullopt;
      before = index - 2;
    } else if (token->text() == "Vergleich") {
      const std::optional<Token> im = at(sentence, index - 1);
      if (!im || to_lower(im->text()) != "im") return std::nullopt;
      before = index - 2;
    } else if (token->text() != "gegenüber") {
      const std::string& tag = token->tag();
      // Words that may fill the comparison's own phrase; a verb or comma ends the walk, so no noun
      // is taken from another clause.
      if (tag != "ART" && tag != "ADJA" && tag != "NN" && tag != "APPRART" && tag != "CARD" &&
          tag != "APPR")
        return std::nullopt;
      continue;
    }
    const std::optional<Token> noun = at(sentence, before);
    if (noun && is_change_noun(*noun)) return noun;
    return std::nullopt;
  }
  return std::nullopt;
}

// *wuchs mit einer Rate von 3 Prozent*: the change verb over *mit* and a
// rate noun (*Rate*, *Jahresrate*) that the *von* phrase belongs to.
std::optional<Token> verb_over_rate(Token von) {
  if (von.is_root()) return std::nullopt;
  const Token rate = von.head();
  // The suffix test on the lowercased lemma accepts both *Rate* and *Jahresrate*.
  if (!is_noun(rate) || !to_lower(lemmatize(rate)).ends_with("rate") || rate.is_root())
    return std::nullopt;
  const Token mit = rate.head();
  if (to_lower(mit.text()) != "mit" || mit.is_root()) return std::nullopt;
  const Token verb = mit.head();
  if (!is_verb(verb) || !find_polarity(verb)) return std::nullopt;
  return verb;
}

std::optional<PercentPair> separated_pair(Token percent) {
  if (percent.is_root()) return std::nullopt;
  const Token von = percent.head();
  if (von.tag() != "APPR" || to_lower(von.text()) != "von") return std::nullopt;
  // The noun goes first; in *wuchs mit einer Rate von 3 Prozent* its walk stops at the verb
  // *wuchs*, which leaves the phrase to `verb_over_rate`.
  if (std::optional<Token> noun = noun_before_comparison(von)) return PercentPair(percent, *noun);
  if (std::optional<Token> verb = verb_over_rate(von)) return PercentPair(percent, *verb);
  return std::nullopt;
}

}  // namespace

void add_separated_amounts(std::vector<PercentPair>& pairs, const std::vector<Token>& unpaired) {
  for (Token token : unpaired) {
    // The caller leaves a token in `unpaired` even after an earlier step has paired it, so without
    // this test it could get a second pair.
    const bool paired = std::any_of(pairs.begin(), pairs.end(),
                                    [token](const PercentPair& p) { return p.first == token; });
    if (paired) continue;
    const std::optional<PercentPair> pair = separated_pair(token);
    if (!pair) continue;
    // Inserting before the first later percent token keeps the pairs in text order.
    const auto later = std::find_if(pairs.begin(), pairs.end(),
                                    [token](const PercentPair& p) { return p.first > token; });
    pairs.insert(later, *pair);
  }
}

}  // namespace quantivo
