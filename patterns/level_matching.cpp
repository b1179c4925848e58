/*
 * Links a percent phrase to the number it changes from or to by testing how the two hang in the
 * dependency tree. filter_doubles thins out the numbers first; check_percent_token then drops
 * unfit ones, sorts the rest by distance and runs the rules. Direct apposition is tried over all
 * candidates, then try_candidate takes one candidate through its whole rule list before the next,
 * and remote apposition comes last. Both orders decide the result, because the first hit ends the
 * search. Once a goal or start level is found, find_start_level or find_goal_level looks for its
 * partner among the same candidates.
 */
#include "patterns/level_matching.h"

#include <algorithm>
#include <cmath>

#include "base/one_of.h"
#include "base/regex.h"
#include "base/unicode.h"
#include "parse/tree_queries.h"
#include "patterns/expression_construction.h"
#include "patterns/internal/level_matching.h"
#include "patterns/number_values.h"
#include "patterns/percent_recognition.h"

namespace quantivo {
namespace {

// Defined below, where they are explained.
MaybeToken find_apposition(Token percent, const std::vector<Token>& supers);
MaybeToken find_start_level(const std::vector<Token>& candidates, Token perc, Token goal);
MaybeToken find_goal_level(const std::vector<Token>& candidates, Token perc, Token start);

bool contains(const std::vector<Token>& tokens, Token token) {
  return std::find(tokens.begin(), tokens.end(), token) != tokens.end();
}

// The word a percent phrase depends on when it stands in an apposition, a
// parenthesis or a coordination with "und"; rule "comparative/2" compares it
// with the level's noun phrase.
MaybeToken find_anchor(Token percent, Token change) {
  // In a coordination the percent token hangs under the conjunction, so two steps up lead to the
  // conjunct before it, whose place in the tree is the one to examine.
  Token base = percent;
  if (base.head().tag() == "KON") base = base.head().head();
  Token grandparent = base.head().head();
  MaybeToken anchor;
  if (grandparent.tag() == "KON" && grandparent.text() == "und") anchor = grandparent.head();
  // This test comes after the one for "und" and overwrites its anchor: an apposition or
  // parenthesis is compared with the word it is attached to, even if that word is itself a
  // conjunction.
  if (is_one_of(base.head().dep(), {"app", "par"})) {
    anchor = grandparent;
  } else if (change == base.head() && change.tag() == "PIS" &&
             is_one_of(change.dep(), {"oa", "mo"})) {
    anchor = grandparent;
  }
  return anchor;
}

bool fires_comparative_2(Token percent, Token change, Token n) {
  MaybeToken anchor = find_anchor(percent, change);
  MaybeToken np = np_head(n);
  if (!anchor || !np) return false;
  Token anchor_verb = *vp_head(anchor->head());
  // The anchor may be the level's noun phrase or the word directly above it. Failing that, the
  // verb over the anchor's head is compared with the same two, which accepts a level phrase
  // hanging straight from that verb.
  return *anchor == *np || *anchor == np->head() || anchor_verb == *np || anchor_verb == np->head();
}

// The heads under which a second level must hang to belong to this change.
bool under_related_head(Token candidate_head, Token perc, Token other) {
  // In *von 12.000 auf 9.000* with both prepositions under one verb and each number under its
  // preposition, the verb above "von" equals other.head().head(), so the two levels pair up.
  Token above = candidate_head.head();
  return above == perc || above == perc.head() || above == other.head() ||
         above == other.head().head();
}

// Rules 2 to 7 for one candidate, in order.
std::optional<Expression> try_candidate(Token percent, Token change, Token n, Token percent_verb,
                                        Token change_verb, std::size_t pair_count,
                                        const std::vector<Token>& candidates) {
  // An aside names no level by its structure, so it counts only when nothing is ambiguous: one
  // percent pair, one candidate, and that candidate stands before the percent token.
  if (pair_count == 1 && candidates.size() == 1 && n.index() < percent.index() && is_aside(percent))
    return hit(StatementCase::with_level, "aside", percent, change, n);
  MaybeToken pp = change_pp(n);
  // The preposition must share its verb with the change word; otherwise it belongs to another
  // clause. A missing start level does not stop the hit, the record then holds the goal alone.
  if (is_goal_level_preposition(pp) && vp_head(pp) == change_verb &&
      check_level_change_configuration(*pp, percent))
    return hit(StatementCase::with_level, "prototypical", percent, change, n,
               find_start_level(candidates, percent, n));
  if (is_start_level_preposition(pp) && vp_head(pp) == change_verb)
    return hit(StatementCase::with_level, "prototypical", percent, change,
               find_goal_level(candidates, percent, n), n);
  Token level_verb = *vp_head(n);
  if (is_mit_preposition(n) && percent_verb == level_verb)
    return hit(StatementCase::with_level, "comparative/1", percent, change, n,
               find_start_level(candidates, percent, n));
  if (fires_comparative_2(percent, change, n))
    return hit(StatementCase::with_level, "comparative/2", percent, change, n);
  if (subclause(percent_verb, level_verb) && find_level_in_subclause(n)) {
    // A clause with "während" states the value for the other side of the comparison, so its number
    // is passed as the start level and the goal stays empty. With other conjunctions, or none, the
    // number is the goal.
    if (find_conjunction(level_verb) == "während")
      return hit(StatementCase::with_level, "subclause", percent, change, std::nullopt, n);
    return hit(StatementCase::with_level, "subclause", percent, change, n);
  }
  return std::nullopt;
}

}  // namespace

std::optional<Expression> check_percent_token(Token percent, Token change,
                                              const std::vector<PercentPair>& percent_candidates,
                                              const std::vector<Token>& numeric_candidates,
                                              bool allow_double_percent) {
  Token percent_verb = *vp_head(percent);
  Token change_verb = *vp_head(change);
  // Each distance is computed once: on a long chain of clauses one costs a
  // climb to the root.
  std::vector<std::pair<int, Token>> by_distance;
  // The percent word's own number is its amount, never its level.
  for (Token n : numeric_candidates)
    if (check_terminology(percent, n, allow_double_percent) && !detect_change_part(change, n) &&
        !is_fraction(n, percent) && !(n.head() == percent && n < percent))
      by_distance.emplace_back(structural_distance(n, percent), n);
  // The sort must be stable and compare distances alone: candidates equally far away keep their
  // input order, and that order decides which of them reaches the rules first.
  std::stable_sort(by_distance.begin(), by_distance.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Token> candidates;
  for (const auto& entry : by_distance) candidates.push_back(entry.second);

  if (MaybeToken apposition = find_apposition(percent, candidates))
    return hit(StatementCase::with_level, "direct apposition", percent, change, apposition);
  for (Token n : candidates)
    if (auto record = try_candidate(percent, change, n, percent_verb, change_verb,
                                    percent_candidates.size(), candidates))
      return record;
  // An "auf" level that check_level_change_configuration turned down can still match here, since
  // this rule does not look at what stands between. For other levels, link finds the branch under
  // the verb that holds the number, and that branch must be subject or accusative object.
  if (is_noun(change)) {
    // *Der Export sank auf 4,7 Mrd., ein Minus von 3,8 Prozent*: the goal of
    // the verb is the goal of the change noun beside it, too.
    for (Token n : candidates)
      if (*vp_head(n) == change_verb && (is_one_of(link(n, change_verb).dep(), {"sb", "oa"}) ||
                                         is_goal_level_preposition(change_pp(n))))
        return hit(StatementCase::with_level, "remote apposition", percent, change, n);
  }
  return std::nullopt;
}

std::vector<Token> filter_doubles(const std::vector<Token>& numeric_tokens) {
  std::vector<Token> kept;
  for (Token n : numeric_tokens) {
    bool restatement = false;
    if (n.dep() == "par") {
      // Without a noun phrase above the parenthesis there is nothing to compare with, so the
      // number is kept. Numbers with a label other than "par" are kept in any case.
      MaybeToken phrase = np_head(n.head());
      for (Token m : numeric_tokens) {
        if (m == n || !phrase) continue;
        if (np_head(m) == phrase && same_numeric_value(n, m)) {
          restatement = true;
          break;
        }
      }
    }
    if (!restatement) kept.push_back(n);
  }
  return kept;
}

bool check_terminology(Token percent, Token level, bool allow_double_percent) {
  if (level == percent) return false;
  MaybeNumber percent_value = numeric_value(percent);
  MaybeNumber level_value = numeric_value(level);
  // The zero test guards the division. With 5 percent and a level of 1,000 the ratio is 0.005 and
  // the pair passes at once; with 400 it is 0.0125, and the words below have to decide.
  if (percent_value && level_value && level_value->value() != 0) {
    double ratio = std::abs(percent_value->value() / level_value->value());
    if (ratio <= 0.01 || ratio >= 100) return true;
  }
  if (allow_double_percent) return true;
  static const Regex percent_words("(%|Prozente?|[Hh]undert|100)$");
  static const Regex point_words("[Pp]unkte?n?\\b");
  // A percent token outside any noun phrase (*fünfprozentig*) speaks for itself.
  Token percent_head = np_head(percent).value_or(percent);
  Token level_head = np_head(level).value_or(level);
  bool percent_like = percent_words.search(percent_head.text());
  bool level_percent_like = percent_words.search(level_head.text());
  // Exactly one side may be percent-like. *Prozent* against *Euro* passes, *Prozent* against
  // *Prozent* does not. The pattern is tied to the end of the word, so *Prozentpunkte* is not
  // percent-like and may change a level in *Prozent*, but not one in *Euro*.
  if (percent_like == level_percent_like) return false;
  if (point_words.search(percent_head.text()) && point_words.search(level_head.text()))
    return false;
  return true;
}

bool detect_change_part(Token change_expression, Token numeric_expression) {
  // A number inside a "pro" phrase under the change word is the base of a rate, so
  // check_percent_token must not offer it as a level.
  MaybeToken phrase = np_head(numeric_expression);
  if (!phrase || phrase->dep() != "nk") return false;
  Token preposition = phrase->head();
  return is_one_of(preposition.tag(), {"APPR", "APPRART"}) && preposition.text() == "pro" &&
         preposition.head() == change_expression;
}

namespace {

// The candidate of which the percent phrase is an apposition, or nothing.
MaybeToken find_apposition(Token percent, const std::vector<Token>& supers) {
  Token sub = percent;
  if (sub.head().tag() == "KON") sub = sub.head().head();
  if (sub.dep() == "par" && contains(supers, sub.head())) return sub.head();
  if (sub.dep() == "mo" && sub.head().dep() == "mnr" && contains(supers, sub.head().head()))
    return sub.head().head();
  if (parenthesized(percent)) {
    MaybeToken scope = vp_head(percent);
    // The candidates arrive sorted by distance, so the first that fits is the nearest. It must
    // precede the percent token and share its verb.
    for (Token candidate : supers)
      if (candidate < percent && vp_head(candidate) == scope &&
          !between(candidate, percent, "", "[,.:;?!]"))
        return candidate;
  }
  return std::nullopt;
}

}  // namespace

bool is_aside(Token percent) {
  MaybeToken open, close;
  for (Token token : percent.sentence()) {
    if (!open && token.text() == "(") open = token;
    if (!close && token.text() == ")") close = token;
  }
  // The first opening and first closing parenthesis of the sentence must enclose the percent
  // token. With indices 3 and 12 the gap is 9 and passes, leaving room for eight tokens inside; a
  // gap of 10 is too long.
  if (!open || !close || !(*open < percent) || !(percent < *close) ||
      close->index() - open->index() >= 10)
    return false;
  for (int i = open->index() + 1; i < close->index(); ++i)
    if (is_one_of(percent.document()[static_cast<std::size_t>(i)].text(),
                  {"+", "-", "plus", "minus"}))
      return true;
  return false;
}

MaybeToken change_pp(Token node) {
  Token current = node;
  while (true) {
    // The node itself is tested before the climb. In *auf einen Wert von 9.000* the "von" hangs
    // under a noun and is no start level, so the climb goes on through *Wert* to "auf", as long as
    // each label on the way is in the list below.
    if (is_goal_level_preposition(current) || is_start_level_preposition(current)) return current;
    if (current.is_root()) return std::nullopt;
    if (!is_one_of(current.dep(), {"nk", "mnr", "mo", "op", "pg"})) return std::nullopt;
    current = current.head();
  }
}

bool is_goal_level_preposition(const MaybeToken& node) {
  return node && to_lower(node->text()) == "auf";
}

bool is_start_level_preposition(const MaybeToken& node) {
  // The verb condition keeps out the "von" of *ein Anstieg von 5 Prozent*, which gives the amount
  // of the change and not its start.
  return node && node->head().tag().starts_with("V") && to_lower(node->text()) == "von";
}

bool check_level_change_configuration(Token level_token, Token change_token) {
  // Here the percent phrase lies inside the "auf" phrase itself, so it cannot be a change that
  // leads to that level.
  if (change_token.head().head() == level_token) return false;
  int low = std::min(level_token.char_offset(), change_token.char_offset());
  int high = std::max(level_token.char_offset(), change_token.char_offset());
  // A subject, object or predicate of the same head standing strictly between the two separates
  // them. With offsets 20 and 50, a subject at 35 rejects the pair, while one at 10 does not
  // matter.
  for (Token child : find_children(level_token.head(), {.dep = {"oa", "da", "sb", "pd"}}))
    if (child.char_offset() > low && child.char_offset() < high) return false;
  return true;
}

namespace {

MaybeToken find_start_level(const std::vector<Token>& candidates, Token perc, Token goal) {
  for (Token candidate : candidates) {
    if (candidate == goal) continue;
    if (to_lower(candidate.head().text()) == "von" &&
        under_related_head(candidate.head(), perc, goal))
      return candidate;
    // A parenthesis under the goal may hold the earlier value. One with the same value merely
    // restates the goal and is passed over.
    if (parenthesized(candidate) && is_one_of(candidate.dep(), {"pd", "par", "nk"}) &&
        candidate.head() == goal && !same_numeric_value(candidate, goal))
      return candidate;
  }
  // This looser pass ignores where the preposition hangs and relies on the two numbers having the
  // same shape. It runs only after every candidate has failed the structural tests, so a
  // better-attached one further away still wins.
  for (Token candidate : candidates) {
    if (candidate == goal) continue;
    if (same_shape(candidate, goal) && is_one_of(to_lower(candidate.head().text()), {"von", "bei"}))
      return candidate;
  }
  return std::nullopt;
}

MaybeToken find_goal_level(const std::vector<Token>& candidates, Token perc, Token start) {
  for (Token candidate : candidates)
    if (candidate != start && to_lower(candidate.head().text()) == "auf" &&
        under_related_head(candidate.head(), perc, start))
      return candidate;
  return std::nullopt;
}

}  // namespace

bool is_mit_preposition(Token node) {
  if (node.is_root()) return false;
  Token preposition = node.head();
  if (preposition.tag() != "APPR") return false;
  // A comparison particle such as *als* or *wie* under the preposition ends the search with false;
  // the climb does not go on above it.
  if (is_one_of(to_lower(preposition.text()), {"bei", "mit", "zu"}))
    return !has_child(preposition, {.pred = [](Token t) { return t.tag() == "KOKOM"; }});
  // Other prepositions are passed through: in *mit einem Anteil von 20 Prozent* the climb goes
  // from "von" to *Anteil*, whose head "mit" matches.
  return is_mit_preposition(preposition.head());
}

bool subclause(Token a, Token b) { return is_subclause_of(a, b) || is_subclause_of(b, a); }

bool is_subclause_of(Token a, Token b) {
  if (is_one_of(a.dep(), {"mo", "rc", "cj"}) && a.head() == b) return true;
  // A coordinated clause with a noun or personal pronoun as subject starts a statement of its own,
  // so its level is not tied to this change.
  if (a.head().tag() == "KON" && a.head().head() == b) return check_pronoun_subject(a);
  // Two clauses with the same label under one head count as related; the a != b test keeps a verb
  // from being related to itself.
  if (a != b && a.dep() == b.dep() && a.head() == b.head()) return true;
  if (a.dep() == "rc" && a.head().tag() == "NN" && a.head().head() == b)
    return check_pronoun_subject(a);
  return false;
}

bool check_pronoun_subject(Token verb) {
  static const Regex pronoun_tag("^P[DRW]");
  // A verb without any subject child passes, as the loop then finds nothing to object to.
  for (Token child : find_children(verb, {.dep = {"sb", "ep"}}))
    if (!pronoun_tag.matches(child.tag())) return false;
  return true;
}

bool find_level_in_subclause(Token node) {
  // A subject or object with *mehr* or *weniger* below it is an amount of difference, not a level.
  // It is not rejected outright but can still qualify through the preposition test below.
  if (is_one_of(node.dep(), {"sb", "oa"}) && !has_child(node, {.text_re = "mehr|weniger"}))
    return true;
  Token phrase = par_head(node);
  if (phrase.dep() != "nk") return false;
  Token preposition = phrase.head();
  return preposition.tag().starts_with("APPR") &&
         is_one_of(to_lower(preposition.text()), {"auf", "bei", "mit", "von"});
}

std::string find_conjunction(Token token) {
  MaybeToken conjunction = find_child(token, {.pred = [](Token t) { return t.tag() == "KOUS"; }});
  return conjunction ? to_lower(conjunction->text()) : std::string();
}

Token link(Token sub, Token super) {
  // The root test ends the climb when `super` is not above `sub`; the root is then returned, and
  // callers see its label.
  Token current = sub;
  while (current.head() != super && !current.is_root()) current = current.head();
  return current;
}

}  // namespace quantivo
