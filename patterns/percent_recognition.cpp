#include "patterns/percent_recognition.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "base/one_of.h"
#include "base/regex.h"
#include "base/unicode.h"
#include "parse/tree_queries.h"
#include "patterns/change_lexicon.h"
#include "patterns/internal/percent_recognition.h"
#include "patterns/number_values.h"

namespace quantivo {
namespace {

// "Drittelp|Viertelp|Fünftelp|Zehntelp": a fraction word joined to "prozent".
std::string fraction_prefixes() {
  std::string alternatives;
  for (const auto& entry : common_fractions()) {
    if (!alternatives.empty()) alternatives += "|";
    alternatives += entry.first + "p";
  }
  return alternatives;
}

bool is_percent_word(std::string_view text) {
  static const Regex word("[0-9,.]*%|(" + fraction_prefixes() +
                          "|P)rozent|Punkt(en?)?$|Zähler(n)?$");
  return word.matches(text);
}

// A percent word whose amount is a range (*3-5 Prozent*, *3 bis 5 Prozent*)
// states no single change.
bool has_range_child(Token token) {
  static const Regex joined_range("\\d+[–-]\\d+");
  for (Token child : token.children())
    if (joined_range.matches(child.text())) return true;
  for (Token child : token.children())
    if (child.tag() == "CARD" && is_range_expression(child)) return true;
  return false;
}

// Points (*Punkte*, in polls also *Zähler*) are percentage points only beside
// a percentage: in a sentence that names one (*ein Verlust von vier
// Prozentpunkten und ein Zuwachs von einem Punkt*, *kommt auf 27 Prozent,
// zwei Zähler mehr*). Alone they count index,
// league or test points (*Der Leitindex gab 38 Punkte nach*), and so they do
// when a percentage restates them (*fiel um 38 Punkte oder 0,3 Prozent*).
bool are_percentage_points(Token punkt) {
  static const Regex percentage("^([0-9,.]*%|Prozent)");
  // A rate counts in percent too: *die Inflationsrate stieg um 0,3 Punkte*.
  bool named = false;
  for (Token token : punkt.sentence())
    if (token != punkt &&
        (percentage.search(token.text()) || (is_noun(token) && is_rate_noun(lemmatize(token)))))
      named = true;
  if (!named) return false;
  const MaybeToken next = punkt.neighbour(1);
  if (next && is_one_of(next->text(), {"oder", "bzw.", "beziehungsweise", "("})) {
    for (int k = 2; k <= 4; ++k)
      if (MaybeToken later = punkt.neighbour(k); later && percentage.search(later->text()))
        return false;
  }
  // *stieg um 3,4 % (52,10 Punkte)*: points in parentheses right after a
  // percentage restate it.
  for (int k = 1; k <= 4; ++k)
    if (has_text(punkt.neighbour(-k), "(")) {
      const MaybeToken before = punkt.neighbour(-k - 1);
      return !(before && percentage.search(before->text()));
    }
  return true;
}

bool has_number_child(Token token) {
  const auto& children = token.children();
  return std::any_of(children.begin(), children.end(),
                     [](Token child) { return is_number(child); });
}

// *zehnprozentige*, *10-prozentigen*: the amount is written into the adjective.
bool is_prozentig_adjective(std::string_view text) {
  static const Regex adjective("^([a-z0-9]+)-?prozentig(e[nrms]?)?$");
  auto groups = adjective.find(text);
  if (!groups || !adjective.matches_whole(text)) return false;
  const std::string& amount = (*groups)[1];
  return numeral_values().contains(amount) || (amount[0] >= '0' && amount[0] <= '9');
}

bool is_time_noun(std::string_view lemma) {
  static constexpr std::array<std::string_view, 7> nouns = {"Jahr",  "Quartal", "Halbjahr", "Monat",
                                                            "Woche", "Tag",     "Stunde"};
  return is_one_of(lemma, nouns);
}

bool is_time_preposition(std::string_view text) {
  static constexpr std::array<std::string_view, 10> words = {
      "seit", "in", "im", "vor", "von", "bei", "danach", "zuvor", "unter", "über"};
  return is_one_of(text, words);
}

// *vor fünf Jahren*, *im Jahr*, *innerhalb von zwei Monaten*, *zwei Jahre nach*.
bool is_time_phrase(Token noun) {
  Token head = noun.head();
  if ((noun.dep() == "ams" || noun.dep() == "nk") && is_time_preposition(to_lower(head.text())))
    return true;
  if (head.text() == "von") {
    for (Token child : head.children())
      if (child.text() == "innerhalb") return true;
  }
  const MaybeToken next = noun.neighbour(1);
  return next && is_one_of(next->text(), {"nach", "vor"});
}

// *um 20, 25 Prozent*: two whole numbers, the smaller first, split by a
// comma alone, say "some 20 to 25". A list of amounts needs a conjunction
// (*um 5, 4 oder 3 Prozent*).
bool is_loose_range(Token token) {
  static const Regex whole("^[0-9]+$");
  const MaybeToken first = token.neighbour(-2);
  const MaybeToken before = token.neighbour(-3);
  if (!before || !whole.matches_whole(token.text()) || !has_text(token.neighbour(-1), ",") ||
      first->tag() != "CARD" || !whole.matches_whole(first->text()))
    return false;
  const auto is_joint = [](MaybeToken t) { return has_tag(t, "KON") || has_text(t, ","); };
  if (is_joint(before) || before->tag() == "CARD" || is_joint(token.neighbour(1))) return false;
  return parse_number(first->text()).value() < parse_number(token.text()).value();
}

bool has_mehr_after(Token token) {
  for (Token child : token.children())
    if (child.dep() == "mo" && child.text() == "mehr" && child > token) return true;
  return false;
}

}  // namespace

bool find_percent(Token token) {
  static const Regex amount_first("^(\\d|" + fraction_prefixes() + ").*");
  const std::string& text = token.text();
  if (is_percent_word(text)) {
    if (has_range_child(token)) return false;
    if ((text.starts_with("Punkt") || text.starts_with("Zähler")) && !are_percentage_points(token))
      return false;
    if (amount_first.matches(text)) return true;
    if (has_number_child(token)) return true;
  }
  if (is_prozentig_adjective(text)) return true;
  MaybeToken denominator = detect_fraction(token).denominator;
  if (!denominator) return false;
  std::string lower = to_lower(denominator->text());
  return lower == "hundert" || lower == "h.";
}

bool follows_level_preposition(Token percent) {
  MaybeToken before = percent.neighbour(-2);
  if (!before || !has_tag(percent.neighbour(-1), "CARD")) return false;
  if (before->tag() == "ADV") before = before->neighbour(-1);
  return before && is_one_of(before->text(), {"mit", "bei"});
}

namespace {

// *3 - 5*, *3 bis 5*, *zwischen 3 und 5*, read from the words around the
// number. At the Document's end none is read, not even one whose words all
// stand before it; the tree still shows a "bis" among the children.
bool is_written_range(Token token) {
  const MaybeToken next = token.neighbour(1);
  if (!next) return false;
  if (next->text() == "-") return true;
  const MaybeToken previous = token.neighbour(-1);
  if (!previous) return false;
  // *um 0,02 bis 0,09 Prozent*, whichever number the tree hangs "bis" under.
  const MaybeToken first = token.neighbour(-2);
  if (is_one_of(previous->text(), {"-", "bis"}) && first && is_number(*first)) return true;
  return to_lower(previous->text()) == "zwischen" && to_lower(next->text()) == "und";
}

}  // namespace

bool is_range_expression(Token token) {
  if (is_written_range(token) || is_loose_range(token)) return true;
  for (Token child : token.children())
    if (child.text() == "bis" && child.tag() == "KON") return true;
  return false;
}

Fraction detect_fraction(Token token) {
  static constexpr std::array<std::string_view, 4> prepositions = {"von", "v.", "pro", "aus"};
  static constexpr std::array<std::string_view, 7> denominators = {
      "hundert", "h.", "1000", "1.000", "1,000", "100.000", "100,000"};
  if (token.tag() != "CARD") return {};
  const MaybeToken preposition = token.neighbour(1);
  if (!preposition || !is_one_of(preposition->text(), prepositions)) return {};
  MaybeToken denominator = token.neighbour(2);
  if (has_text(denominator, "je")) denominator = token.neighbour(3);
  if (denominator && is_one_of(to_lower(denominator->text()), denominators))
    return {token, preposition, denominator};
  return {};
}

bool is_fraction(Token candidate, Token percent) {
  if (candidate.head().head() != percent) return false;
  Fraction fraction = detect_fraction(percent);
  return fraction.numerator && fraction.denominator == candidate;
}

bool is_year(Token token) {
  static const Regex year("^\\d+([–-]\\d+)?$");
  if (!year.matches_whole(token.text())) return false;
  MaybeNumber value = numeric_value(token);
  if (!value || value->value() == 0) return false;
  return value->value() > 1800 && value->value() <= 2050;
}

bool is_temporal(Token token) {
  MaybeToken noun = core_noun(token);
  if (!noun) return false;
  if (is_year(*noun)) return true;
  for (Token child : noun->children())
    if (is_year(child)) return true;
  return is_time_noun(lemmatize(noun)) && is_time_phrase(*noun);
}

bool is_quantity(const MaybeToken& token) {
  if (!token) return false;
  MaybeToken head = np_head(*token);
  if (!head) return false;
  // Of a quantity phrase only its head is a candidate.
  if (*head != *token && is_quantity(head)) return false;
  if (is_temporal(*head)) return false;
  if (has_mehr_after(*head)) return false;
  MaybeNumber value = numeric_value(token);
  return value && value->value() != 0;
}

}  // namespace quantivo
