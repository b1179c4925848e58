/*
 * Fills the display texts of a record: the text of each level and the text that names the change.
 * For the levels, wording taken from the sentence comes first, and a missing side is then
 * calculated from the other side's value and the signed change, so polarity, percent value and the
 * known level must already be set. For the change, the syntax tree decides: if one of the two
 * phrases hangs below the other, the words linking them are included, otherwise the two are merged
 * by position. Both routes end in sorted, duplicate-free token indices, so words come out in
 * sentence order.
 */
#include "patterns/level_texts.h"

#include <algorithm>
#include <set>

#include "parse/tree_queries.h"
#include "patterns/internal/level_texts.h"
#include "patterns/number_formatting.h"

namespace quantivo {
namespace {

const char* const kRoundingHint = " (gerundet)";

// Arithmetic that keeps the kind of a value as the answer shows it: integers
// stay integers under +, - and *, a quotient is always real.
Number plus(const Number& a, const Number& b) {
  if (a.is_integer() && b.is_integer()) return Number::integer(a.as_integer() + b.as_integer());
  return Number::real(a.value() + b.value());
}
Number minus(const Number& a, const Number& b) {
  if (a.is_integer() && b.is_integer()) return Number::integer(a.as_integer() - b.as_integer());
  return Number::real(a.value() - b.value());
}
Number times(const Number& a, const Number& b) {
  if (a.is_integer() && b.is_integer()) return Number::integer(a.as_integer() * b.as_integer());
  return Number::real(a.value() * b.value());
}
// Does not check for a zero divisor; derive_missing_level replaces a zero factor before calling.
Number divided(const Number& a, const Number& b) { return Number::real(a.value() / b.value()); }

bool is_missing(const std::optional<std::string>& text) { return !text || text->empty(); }

// Without a direction there is no change to apply, so a level the sentence
// does not name stays missing rather than being guessed.
void derive_missing_level(Expression& expr) {
  if (!expr.polarity || !expr.percent_value) return;
  const Number change = times(*expr.percent_value, Number::integer(*expr.polarity));
  // The percent value acts as a fraction here: 0.05 with polarity -1 gives change -0.05 and factor
  // 0.95. Absolute changes ignore the factor and add the signed change itself.
  Number factor = plus(Number::integer(1), change);
  if (expr.start_level.is_empty()) {
    if (!expr.goal_level_value) return;
    const Number& goal = *expr.goal_level_value;
    Number start;
    if (expr.absolute()) {
      start = minus(goal, change);
    } else {
      // A drop of 100 percent makes the factor 0, and no start can be recovered by division. With
      // 1 instead, the start takes the goal's value and stays finite.
      if (factor.value() == 0) factor = Number::integer(1);
      start = divided(goal, factor);
    }
    expr.start_level_value = start;
    // The known level's text and value serve as the model; the empty fallback covers a level that
    // has a value but no text.
    expr.start_level_text = format_like(expr.goal_level_text.value_or(""), goal, start);
  } else {
    if (!expr.start_level_value) return;
    const Number& start = *expr.start_level_value;
    const Number goal = expr.absolute() ? plus(start, change) : times(start, factor);
    expr.goal_level_value = goal;
    expr.goal_level_text = format_like(expr.start_level_text.value_or(""), start, goal);
  }
}

std::set<int> as_set(const std::vector<int>& indices) { return {indices.begin(), indices.end()}; }

bool contains(const Span& span, int index) {
  // The binary search relies on the span's indices being in ascending order.
  return std::binary_search(span.indices().begin(), span.indices().end(), index);
}

// The path without a coordination it climbs through: in *um 300 Millionen
// Euro oder 4 Prozent* the percent phrase is the second conjunct, and the
// first one, an absolute amount, is no part of its change (its words came
// out as *um Euro oder 4 Prozent*).
std::vector<int> without_coordination(const Document& doc, const std::vector<int>& path) {
  std::vector<int> kept;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (doc[static_cast<std::size_t>(path[i])].tag() == "KON") {
      // The path runs upward, so the entry after a conjunction is its head. In {6, 4, 2} with 4 as
      // the conjunction, 4 and 2 are dropped and {6} remains.
      ++i;  // the conjunction's head, the first conjunct
      continue;
    }
    kept.push_back(path[i]);
  }
  return kept;
}

// The words of change and percent phrase with the words linking the lower one
// to the upper one, and the numbers of the nouns among them.
std::string dominated_text(const Document& doc, const Expression& expr, Token lower,
                           const Span& upper) {
  std::vector<int> words = expr.change_expression.indices();
  words.insert(words.end(), expr.percent.indices().begin(), expr.percent.indices().end());
  const std::vector<int> path = without_coordination(doc, find_path(lower, upper));
  words.insert(words.end(), path.begin(), path.end());
  // Runs after the path is added, so nouns on the linking path bring their numbers too.
  const std::vector<int> numbers = find_number_attributes(doc, words);
  words.insert(words.end(), numbers.begin(), numbers.end());
  return substring(doc, words);
}

}  // namespace

void compute_level_texts(Expression& expr, const Document& doc) {
  if (expr.statement_case != StatementCase::with_level) return;
  if (!expr.start_level.string().empty())
    expr.start_level_text = expr.start_level.without_parenthesized(doc).string();
  if (!expr.goal_level.string().empty())
    expr.goal_level_text = expr.goal_level.without_parenthesized(doc).string();
  // Both texts must be copied before this, since the derivation formats the missing level after
  // the other one's text.
  if (is_missing(expr.start_level_text) || is_missing(expr.goal_level_text))
    derive_missing_level(expr);
  if (expr.start_level_text && expr.goal_level_text &&
      *expr.start_level_text == *expr.goal_level_text) {
    *expr.start_level_text += kRoundingHint;
    *expr.goal_level_text += kRoundingHint;
  }
}

void compute_changes_text(Expression& expr, const Document& doc) {
  const MaybeToken c = head(expr.change_expression, doc);
  const MaybeToken p = head(expr.percent, doc);
  if (c && p && c->is_ancestor_of(*p)) {
    expr.changes_text = dominated_text(doc, expr, *p, expr.change_expression);
  } else if (c && p && p->is_ancestor_of(*c)) {
    expr.changes_text = dominated_text(doc, expr, *c, expr.percent);
  } else {
    // Also handles an empty span, which has no head: the result is then the other span's words.
    expr.changes_text =
        common_substring(doc, expr.change_expression.indices(), expr.percent.indices());
  }
}

// Returns the first token whose own head lies outside the span, or that is the root; an empty span
// gives nothing.
MaybeToken head(const Span& span, const Document& doc) {
  for (int index : span.indices()) {
    const Token token = doc[index];
    if (token.is_root() || !contains(span, token.head().index())) return token;
  }
  return std::nullopt;
}

// Excludes both the token itself and the span word reached. Climbing 7, 5, 3 to a span holding 2
// gives {5, 3}; a token directly below the span gives an empty path. If the span is never met, the
// path ends with the root.
std::vector<int> find_path(Token token, const Span& span) {
  std::vector<int> path;
  Token current = token;
  while (!current.is_root() && !contains(span, current.head().index())) {
    current = current.head();
    path.push_back(current.index());
  }
  return path;
}

std::vector<int> find_number_attributes(const Document& doc, const std::vector<int>& indices) {
  std::vector<int> numbers;
  for (int index : indices) {
    const Token token = doc[index];
    if (token.tag() != "NN") continue;
    for (Token child : find_children(token, {.dep = {"nk", "nmc"}, .pos = "CARD"}))
      numbers.push_back(child.index());
  }
  return numbers;
}

std::string substring(const Document& doc, const std::vector<int>& indices) {
  std::vector<std::string> words;
  for (int index : as_set(indices)) words.push_back(doc[index].text());
  return join_words(words);
}

std::string common_substring(const Document& doc, const std::vector<int>& indices1,
                             const std::vector<int>& indices2) {
  const std::set<int> first = as_set(indices1);
  std::set<int> second = as_set(indices2);
  // An empty first set counts as included, so past these two checks both sets are non-empty and
  // each has an index the other lacks.
  if (std::includes(second.begin(), second.end(), first.begin(), first.end()))
    return substring(doc, indices2);
  if (std::includes(first.begin(), first.end(), second.begin(), second.end()))
    return substring(doc, indices1);
  // Shared words stay only in the first set, so none is printed twice.
  for (int index : first) second.erase(index);
  std::vector<int> earlier(first.begin(), first.end());
  std::vector<int> later(second.begin(), second.end());
  // The sets are now disjoint, so their smallest indices decide which comes first.
  if (later < earlier) std::swap(earlier, later);
  // {3, 4} and {5, 6} touch and read as one phrase; {3, 4} and {7, 8} are joined with a comma.
  if (earlier.back() + 1 == later.front()) {
    earlier.insert(earlier.end(), later.begin(), later.end());
    return substring(doc, earlier);
  }
  return substring(doc, earlier) + ", " + substring(doc, later);
}

}  // namespace quantivo
