#include "patterns/change_expression.h"

#include <map>
#include <string>
#include <vector>

#include "base/one_of.h"
#include "base/regex.h"
#include "base/unicode.h"
#include "parse/tree_queries.h"
#include "patterns/change_lexicon.h"
#include "patterns/growth_rates.h"
#include "patterns/internal/change_expression.h"
#include "patterns/number_values.h"
#include "patterns/percent_recognition.h"
#include "patterns/polarity.h"

namespace quantivo {

namespace {

bool has_polarity(const MaybeToken& token) { return find_polarity(token).has_value(); }

// The percent patterns of the phrasal verbs, each compiled once.
const Regex& percent_pattern(const std::string& pattern) {
  static const std::map<std::string, Regex> patterns = [] {
    std::map<std::string, Regex> compiled;
    for (const auto& [verb, roles] : phrasal_change_verbs())
      compiled.try_emplace(roles.second, roles.second);
    return compiled;
  }();
  return patterns.at(pattern);
}

// Test 1: *Prozent-Plus* names the change in the percent word itself.
bool is_hyphenated_change(Token percent) {
  static const std::string prefix = "Prozent-";
  const std::string& text = percent.text();
  return text.starts_with(prefix) && change_dictionary().contains(text.substr(prefix.size()));
}

// Test 6: *5 Prozent über dem Vorjahr*.
MaybeToken following_preposition(Token percent) {
  if (follows_level_preposition(percent)) return std::nullopt;
  const MaybeToken next = percent.neighbour(1);
  if (has_tag(next, "APPR") && is_one_of(next->text(), {"unter", "über", "unterhalb", "oberhalb"}))
    return next;
  return std::nullopt;
}

// *eine Steigerung der Zahl der Gäste um 35 Prozent*, the tree hanging
// "um" under a verb without a direction: the nearest change noun before it in
// the same clause (*einen Rückgang der Unfälle, und zwar um 14 Prozent*).
MaybeToken preceding_change_noun(Token um) {
  constexpr int reach = 12;
  for (int k = 1; k <= reach; ++k) {
    const MaybeToken token = um.neighbour(-k);
    if (!token) return std::nullopt;
    if (token->text() == "zwar" && has_text(token->neighbour(-1), "und") &&
        has_text(token->neighbour(-2), ",")) {
      k += 2;
      continue;
    }
    if (token->tag().starts_with("$") || is_verb(token)) return std::nullopt;
    if (is_noun(token) && has_polarity(token)) return token;
  }
  return std::nullopt;
}

// *mit 4,5 Prozent im Jahr wachsen*, *gab es mit 7 Prozent den stärksten
// Anstieg*: "mit" gives the amount of a verb that changes by itself, or of
// the change noun that is the verb's object. Not of a verb with an object or a
// separable particle, nor of "gewinnen" or "verlieren": with "mit" they state
// a result (*stürzte mit 24 Prozent ab*, *verlor mit 10 Prozent*).
MaybeToken change_with_mit(Token mit) {
  const Token verb = mit.head();
  if (!is_verb(verb)) return std::nullopt;
  const MaybeToken object = find_child(verb, {.dep = {"oa"}});
  if (object) return is_noun(object) && has_polarity(object) ? object : std::nullopt;
  if (has_child(verb, {.pos = "PTKVZ"})) return std::nullopt;
  const std::string lemma = lemmatize(verb);
  const std::string* role = change_verbs().find(lemma);
  if (!role || *role != "sb" || lemma == "gewinnen" || lemma == "verlieren") return std::nullopt;
  return verb;
}

// The predicative adjective of the verb phrase at `token`, or absent.
MaybeToken find_predicate(Token token) {
  MaybeToken foot = vp_foot(token);
  if (!foot) return std::nullopt;
  return find_child(foot, {.dep = {"pd"}, .pos = "ADJD"});
}

// Test 7: the percent phrase is the object of a preposition.
MaybeToken prepositional_phrase(Token preposition) {
  // For *um 3 oder um 5 Prozent* the first preposition of the coordination.
  Token first = preposition;
  if (first.dep() == "cj" && first.head().tag() == "KON" && first.head().head().tag() == "APPR")
    first = first.head().head();

  // *ein Verlust von vier Prozentpunkten und ein Zuwachs von einem Punkt*:
  // "von" and its amount belong to the change noun right before them, even
  // when the tree hangs them under another one.
  const MaybeToken before = first.neighbour(-1);
  if (to_lower(first.text()) == "von" && is_noun(before) && has_polarity(before)) return before;
  if (is_change_preposition(preposition, preposition.head())) {
    // "gewinnen" above the phrase usually wins a share, not a change.
    if (MaybeToken head = change_head(first); head && lemmatize(head) != "gewinnen") return head;
    if (to_lower(preposition.text()) == "um") {
      if (MaybeToken predicate = find_predicate(preposition.head()); has_polarity(predicate))
        return predicate;
    }
  }
  if (before) {
    if (is_change_preposition(preposition, *before) && has_polarity(before)) return before;
    const Token governor = before->head();
    if (is_change_preposition(preposition, governor) && has_polarity(governor)) return governor;
  }
  const MaybeToken after = preposition.right_edge().neighbour(1);
  if (after && is_change_preposition(preposition, *after) && has_polarity(after)) return after;
  if (to_lower(first.text()) == "um") return preceding_change_noun(first);
  if (to_lower(preposition.text()) == "mit") return change_with_mit(preposition);
  return std::nullopt;
}

// *Die Teuerung betrug −0,4 Prozent*: the sign belongs to the level of a rate
// that a verb of being states.
bool states_rate_level(Token percent) {
  const MaybeToken verb = vp_head(percent);
  if (!verb || !is_verb(verb) || !phrasal_change_verbs().contains(lemmatize(find_full_verb(*verb))))
    return false;
  const MaybeToken subject = find_subject(*verb);
  return is_noun(subject) && is_rate_noun(lemmatize(subject)) && !stated_growth_rate(*subject);
}

// Test 8: *+ 5 %*; only a small number, and not the first half of a range.
MaybeToken sign_before_number(Token percent) {
  if (states_rate_level(percent)) return std::nullopt;
  const MaybeToken number = percent.neighbour(-1);
  const MaybeToken sign = percent.neighbour(-2);
  const MaybeToken next = percent.neighbour(1);
  // No sign is read at the Document's end, where no range can be ruled out.
  if (sign && is_sign_before_number(*sign) && number->tag() == "CARD" &&
      parse_number(number->text()).value() < 100 && next && next->text() != "-")
    return sign;
  return std::nullopt;
}

// Test 10: a bare percent noun in the genitive, under a change verb that has
// no object of its own.
MaybeToken genitive_percent(Token percent) {
  if (percent.dep() != "ag" || percent.tag() != "NN") return std::nullopt;
  if (has_child(percent, {.pos = "ART|PIAT|PDAT|PPOSAT|ADJA"})) return std::nullopt;
  MaybeToken verb = vp_head(percent);
  if (verb && !has_child(verb, {.dep = {"oa"}}) && has_polarity(verb)) return verb;
  return std::nullopt;
}

// Test 11: *Der Rückgang belief sich auf 5 Prozent*: the verb states the
// amount, the noun under it the change.
MaybeToken phrasal_change_noun(Token percent) {
  MaybeToken verb = vp_head(percent);
  if (!verb) return std::nullopt;
  const auto* roles = phrasal_change_verbs().find(lemmatize(find_full_verb(*verb)));
  if (!roles || roles->second.empty()) return std::nullopt;
  const Regex& pattern = percent_pattern(roles->second);
  if (!pattern.matches(percent.head().text()) && !pattern.matches(percent.dep()))
    return std::nullopt;

  const ChildFilter noun{.dep = {roles->first}, .pos = "NN"};
  MaybeToken child = find_child(verb, noun);
  // *Das Wachstum wird auf 3 Prozent geschätzt*: the passive's subject.
  if (!child && roles->first == "oa" && is_passive(*verb))
    child = find_child(verb, {.dep = {"sb"}, .pos = "NN"});
  if (!child && verb->dep() == "cj" && verb->head().tag() == "KON") {
    // The second verb of a coordination shares the first one's subject.
    Token first = verb->head().head();
    if (first.tag().ends_with("FIN")) child = find_child(first, noun);
  }
  return has_polarity(child) ? child : std::nullopt;
}

// Test 12: *5 Prozent mehr*, *5 Prozent höher*.
MaybeToken following_comparative(Token percent) {
  if (follows_level_preposition(percent)) return std::nullopt;
  const MaybeToken next = percent.neighbour(1);
  if (next && adjective_polarity(*next)) return next;
  return std::nullopt;
}

bool is_finite_verb(Token token) {
  return token.tag().starts_with("V") && token.tag().ends_with("FIN");
}

bool after_um_or_mit(Token percent) {
  const MaybeToken preposition = percent.neighbour(-2);
  return preposition && has_tag(percent.neighbour(-1), "CARD") &&
         is_one_of(to_lower(preposition->text()), {"um", "mit"});
}

// *ein Wachstum von 1,6 Prozent vorhergesagt, für 2017 1,5 Prozent*: the
// amount (or a list of bare amounts) right after a comma and an adjunct whose
// preposition stands before the earlier phrase too.
bool after_parallel_adjunct(Token percent, Token earlier_percent) {
  static const std::vector<std::string> conjunctions = {"und", "oder", "sowie", "beziehungsweise",
                                                        "bzw."};
  if (has_child(percent, {.pred = find_heavy_genitive})) return false;
  MaybeToken first = percent.neighbour(-1);
  if (!has_tag(first, "CARD")) return false;
  while (true) {
    const MaybeToken joint = first->neighbour(-1);
    const MaybeToken previous = first->neighbour(-2);
    if (!joint || !contains(conjunctions, joint->text()) || !has_tag(previous, "CARD")) break;
    first = previous;
  }
  const MaybeToken kernel = first->neighbour(-1);
  const MaybeToken preposition = first->neighbour(-2);
  if (!preposition || !is_nominal(*kernel) || !preposition->tag().starts_with("APPR") ||
      !has_tag(preposition->neighbour(-1), "$,"))
    return false;
  for (Token token : percent.sentence())
    if (token < earlier_percent && token.tag() == preposition->tag() &&
        to_lower(token.text()) == to_lower(preposition->text()))
      return true;
  return false;
}

}  // namespace

MaybeToken gapped_change(Token percent, Token other_percent, Token other_change) {
  if (percent == other_percent || percent.sentence() != other_percent.sentence())
    return std::nullopt;
  if (!after_um_or_mit(percent) &&
      !(other_percent < percent && after_parallel_adjunct(percent, other_percent)))
    return std::nullopt;
  if (other_percent < percent) {
    for (Token token : percent.sentence()) {
      if (token <= other_percent) continue;
      if (token > percent && token.tag().starts_with("$")) break;  // the clause ends
      if (is_finite_verb(token)) return std::nullopt;
    }
    return other_change;
  }
  bool coordinated = false;
  for (Token token : percent.sentence()) {
    if (token <= percent || token >= other_percent) continue;
    if (is_finite_verb(token) || token.tag() == "$.") return std::nullopt;
    // A conjunction, or a comma before a parallel phrase whose verb ends the
    // clause (*Die Einkommen sollen um 7 Prozent, die Einnahmen um 1,5 Prozent
    // steigen*).
    if (token.tag() == "KON" || (token.tag() == "$," && other_change > other_percent))
      coordinated = true;
  }
  return coordinated ? MaybeToken(other_change) : std::nullopt;
}

namespace {

// "(", the amount, the percent word, ")", right after a noun.
bool is_bare_aside(Token percent) {
  return has_tag(percent.neighbour(-1), "CARD") && has_text(percent.neighbour(-2), "(") &&
         has_text(percent.neighbour(1), ")") && is_noun(percent.neighbour(-3));
}

bool ends_clause(Token token) { return token.tag() == "$," || token.tag() == "$."; }

// A verb that only reports a change noun (*Einen Umsatzrückgang meldeten die
// Werke*): the change noun that is its object or subject.
MaybeToken reported_change_noun(Token verb) {
  for (Token child : find_children(verb, {.dep = {"oa", "sb"}}))
    if (is_noun(child) && has_polarity(child)) return child;
  return std::nullopt;
}

// The nearest verb before the aside in its clause, when it states a change or
// reports a change noun; the asides of a list before it are crossed, also
// after a comma (*in Linz (2,3 Prozent), in Graz (1,2 Prozent)*).
MaybeToken clause_change_before(Token percent) {
  for (int k = 3;; ++k) {
    const MaybeToken token = percent.neighbour(-k);
    if (!token) return std::nullopt;
    if (ends_clause(*token) && !(token->tag() == "$," && has_text(token->neighbour(-1), ")")))
      return std::nullopt;
    if (is_verb(token)) return has_polarity(token) ? token : reported_change_noun(*token);
  }
}

bool counts_points(Token percent) {
  static const Regex points("[Pp]unkt|Zähler");
  return points.search(percent.text());
}

}  // namespace

MaybeToken aside_rate_change(Token percent, MaybeToken earlier_percent, MaybeToken earlier_change) {
  if (!is_bare_aside(percent)) return std::nullopt;
  if (MaybeToken verb = clause_change_before(percent)) return verb;
  if (!earlier_percent || !earlier_change || *earlier_percent >= percent ||
      percent.sentence() != earlier_percent->sentence() ||
      counts_points(percent) != counts_points(*earlier_percent))
    return std::nullopt;
  bool after = false;
  for (Token token : percent.sentence()) {
    if (token <= *earlier_percent) continue;
    if (token > percent) after = true;
    if (after && ends_clause(token)) break;
    if (is_finite_verb(token)) return std::nullopt;
  }
  return earlier_change;
}

bool is_change_preposition(Token preposition, Token candidate) {
  std::string text = to_lower(preposition.text());
  if (text == "um") return true;
  if (text == "von") return is_noun(candidate) && has_polarity(candidate);
  return false;
}

MaybeToken change_head(Token token) {
  // Also out of a genitive attribute: the phrase after it belongs to what the
  // attribute belongs to (*stiegen an der Spitze des Index um 2,7 Prozent*).
  static const std::vector<std::string> climbing = {"ag", "ams", "nk", "mnr",
                                                    "mo", "op",  "pg", "sb"};
  // Also out of a coordination of phrases (*stieg in Wien um 2,4 und in Linz
  // um 1,1 Prozent*), but not of clauses: another verb has changes of its own.
  static const std::vector<std::string> coordination = {"cj", "cd"};
  Token current = token;
  while (true) {
    if (has_polarity(current)) return current;
    if (current.is_root()) return std::nullopt;
    if (!contains(climbing, current.dep()) &&
        !(contains(coordination, current.dep()) && !is_verb(current)))
      return std::nullopt;
    current = current.head();
  }
}

bool find_heavy_genitive(Token token) {
  static const std::vector<std::string> empty_nouns = {"Betrag", "Menge", "Mittel", "Wert",
                                                       "Stelle"};
  return token.dep() == "ag" && !contains(empty_nouns, lemmatize(token));
}

MaybeToken find_im_plus(Token percent) {
  const MaybeToken im = percent.neighbour(1);
  const MaybeToken plus = percent.neighbour(2);
  if (has_tag(im, "APPRART") && to_lower(im->text()) == "im" && has_tag(plus, "NN") &&
      is_one_of(plus->text(), {"Minus", "Plus"}))
    return plus;
  return std::nullopt;
}

MaybeToken find_change_expression(Token percent) {
  if (is_hyphenated_change(percent)) return percent;

  // The second conjunct of a coordination takes the first one's governor.
  Token governor = percent.head();
  if (governor.tag() == "KON") governor = governor.head().head();

  for (Token child : percent.children()) {
    if (child.dep() == "nk" && child.tag() == "NN" && has_polarity(child)) return child;
  }
  // *40 Prozent ihrer Einnahmen* is a share, not a change.
  if (percent.dep() != "ROOT" && has_child(percent, {.pred = find_heavy_genitive}))
    return std::nullopt;
  if (has_polarity(governor)) return governor;
  if (MaybeToken found = following_preposition(percent)) return found;
  if (governor.tag() == "APPR") {
    if (MaybeToken found = prepositional_phrase(governor)) return found;
  }
  if (MaybeToken found = sign_before_number(percent)) return found;
  if (MaybeToken found = find_im_plus(percent)) return found;
  if (MaybeToken found = genitive_percent(percent)) return found;
  if (MaybeToken found = phrasal_change_noun(percent)) return found;
  return following_comparative(percent);
}

}  // namespace quantivo
