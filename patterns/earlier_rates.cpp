/*
 * Gives leftover percent words the change of a neighbouring percent phrase, in two ways tried in
 * order: as the amount of a *nach* phrase, which leans on the nearest percent word of the
 * sentence, or else as a rate in parentheses right behind a paired one. Both look up only pairs
 * that were there at the start, since the results gather in a list of their own and go into
 * `pairs` at the end. An added pair names the same change Token as its model, so one change may
 * occur in several pairs.
 */
#include "patterns/earlier_rates.h"

#include <algorithm>
#include <optional>
#include <string>

#include "base/unicode.h"
#include "parse/tree_queries.h"
#include "patterns/percent_recognition.h"

namespace quantivo {
namespace {

bool is_nach_amount(Token percent) {
  return !percent.is_root() && percent.head().tag() == "APPR" &&
         to_lower(percent.head().text()) == "nach";
}

// *Prozentpunkte* and *Zähler* count as points, *Prozent* does not.
bool in_points(Token percent) {
  const std::string lower = to_lower(percent.text());
  return lower.find("punkt") != std::string::npos || lower.starts_with("zähler");
}

// *auf 30 Prozent*, *bei 2 Prozent*, *von 25 auf 30 Prozent*: a level.
bool is_level_phrase(Token percent) {
  if (percent.is_root()) return false;
  const Token head = percent.head();
  const std::string preposition = to_lower(head.text());
  if (head.tag() != "APPR") return false;
  if (preposition == "auf" || preposition == "bei") return true;
  // What *von* hangs under decides: a verb in *stieg von 25 auf 30 Prozent*, so a level; a noun in
  // *ein Wachstum von 1,5 Prozent*, so an amount.
  return preposition == "von" && !head.is_root() && is_verb(head.head());
}

// Another clause between the two: a finite verb other than the change, but
// for an auxiliary or modal with no comma between (*Nach 2 Prozent im Vorjahr
// wird ein Wachstum von 1,5 Prozent erwartet*).
bool clause_between(Token a, Token b, Token change) {
  // The *nach* phrase may stand before or after the other amount, so the two are put in text order
  // first.
  const Token first = std::min(a, b);
  const Token last = std::max(a, b);
  bool comma = false;
  bool auxiliary = false;
  for (Token token : first.sentence()) {
    if (token <= first || token >= last || token == change) continue;
    comma = comma || token.text() == ",";
    if (token.tag() == "VAFIN" || token.tag() == "VMFIN")
      auxiliary = true;
    else if (token.tag().ends_with("FIN"))
      return true;
  }
  // One comma anywhere between the two is enough, before or after the auxiliary.
  return auxiliary && comma;
}

// The percent Token of the sentence nearest to `percent`, itself excluded.
std::optional<Token> nearest_percent(Token percent) {
  std::optional<Token> nearest;
  for (Token token : percent.sentence()) {
    if (token == percent || !find_percent(token)) continue;
    // The comparison is strict, so of two percent words equally far away the earlier one in the
    // text wins.
    if (!nearest ||
        std::abs(token.index() - percent.index()) < std::abs(nearest->index() - percent.index()))
      nearest = token;
  }
  return nearest;
}

std::optional<PercentPair> earlier_rate_pair(Token percent, const std::vector<PercentPair>& pairs) {
  if (!is_nach_amount(percent)) return std::nullopt;
  const std::optional<Token> other = nearest_percent(percent);
  // Only the nearest percent word is tried: if it fails one of these tests or has no pair, a
  // farther one is not considered.
  if (!other || is_nach_amount(*other) || is_level_phrase(*other) ||
      in_points(*other) != in_points(percent))
    return std::nullopt;
  const auto pair = std::find_if(pairs.begin(), pairs.end(),
                                 [&other](const PercentPair& p) { return p.first == *other; });
  if (pair == pairs.end() || clause_between(percent, *other, pair->second)) return std::nullopt;
  return PercentPair(percent, pair->second);
}

// *Vorjahr*, *Vorjahreszeitraum*, *Vormonat*, *2022*, *zuvor*.
bool names_earlier_period(Token token) {
  const std::string& text = token.text();
  // The length test keeps out *Vor* itself and short words such as *Vorab*.
  return (text.starts_with("Vor") && text.size() > 5) || is_year(token) || text == "zuvor" ||
         text == "damals";
}

// *stieg um 5,4 Prozent (Vorjahr: 3,2 Prozent)*: "(", the period's name (a
// preposition and article may stand before it), perhaps a colon, the
// number, the percent word, ")"; right after the percent phrase of a change.
std::optional<PercentPair> parenthesized_rate_pair(Token percent,
                                                   const std::vector<PercentPair>& pairs) {
  const Document& document = percent.document();
  const Sentence sentence = percent.sentence();
  const int number = percent.index() - 1;
  if (number <= sentence.first_index() || percent.index() + 1 >= sentence.end_index() ||
      Token(document, number).tag() != "CARD" || Token(document, percent.index() + 1).text() != ")")
    return std::nullopt;
  // In *5,4 Prozent (im Vorjahr: 3,2 Prozent)* `at` skips the colon, passes *Vorjahr*, which sets
  // `named`, then *im*, and stops on the bracket; the token before that is the first *Prozent*,
  // which must be in `pairs`. At most three words may stand behind the bracket.
  int at = number - 1;
  if (Token(document, at).text() == ":") --at;
  bool named = false;
  for (int words = 0; at > sentence.first_index() && words < 3; --at, ++words) {
    const Token word(document, at);
    if (word.text() == "(") break;
    named = named || names_earlier_period(word);
  }
  if (!named || Token(document, at).text() != "(") return std::nullopt;
  const Token before(document, at - 1);
  const auto pair = std::find_if(pairs.begin(), pairs.end(),
                                 [&before](const PercentPair& p) { return p.first == before; });
  if (pair == pairs.end()) return std::nullopt;
  return PercentPair(percent, pair->second);
}

}  // namespace

void add_earlier_rates(std::vector<PercentPair>& pairs, const std::vector<Token>& unpaired) {
  std::vector<PercentPair> found;
  for (Token token : unpaired) {
    const bool paired = std::any_of(pairs.begin(), pairs.end(),
                                    [token](const PercentPair& p) { return p.first == token; });
    if (paired) continue;
    if (std::optional<PercentPair> pair = earlier_rate_pair(token, pairs))
      found.push_back(*pair);
    else if (std::optional<PercentPair> aside = parenthesized_rate_pair(token, pairs))
      found.push_back(*aside);
  }
  for (const PercentPair& pair : found) {
    // An insertion can move the elements of the vector, so the place is searched afresh for each
    // pair.
    const auto later = std::find_if(pairs.begin(), pairs.end(),
                                    [&pair](const PercentPair& p) { return p.first > pair.first; });
    pairs.insert(later, pair);
  }
}

}  // namespace quantivo
