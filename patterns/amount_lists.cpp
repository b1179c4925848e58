#include "patterns/amount_lists.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include "base/one_of.h"
#include "base/regex.h"
#include "parse/tree_queries.h"
#include "patterns/expression_construction.h"
#include "patterns/measure_and_captions.h"
#include "patterns/number_values.h"
#include "patterns/percent_recognition.h"

namespace quantivo {
namespace {

bool is_list_separator(MaybeToken token) {
  static constexpr std::array<std::string_view, 6> words = {
      ",", "und", "oder", "sowie", "beziehungsweise", "bzw."};
  return token && is_one_of(token->text(), words);
}

// *um 84.000 bzw. 0,6 Prozentpunkte*: a change given as a count and as a
// percentage; a number of a thousand or more is the count, no percentage.
bool is_amount(MaybeToken token) {
  if (!has_tag(token, "CARD") || is_year(*token)) return false;
  const MaybeNumber value = numeric_value(*token);
  return value && std::abs(value->value()) < 1000;
}

bool follows_um(Token token) { return has_text(token.neighbour(-1), "um"); }

// The amount before `amount` in a list (*5, 4 beziehungsweise 3*), if any.
MaybeToken previous_in_list(Token amount) {
  if (!is_list_separator(amount.neighbour(-1))) return std::nullopt;
  MaybeToken previous = amount.neighbour(-2);
  return is_amount(previous) ? previous : std::nullopt;
}

// *um 5, 4 beziehungsweise 3 Prozent*: "um" before the amount or before the
// list it stands in.
bool introduced_by_um(Token amount) {
  Token first = amount;
  while (MaybeToken previous = previous_in_list(first)) first = *previous;
  return follows_um(first);
}

// *um 5, 4 beziehungsweise 3 Prozent*: the numbers before the percent word's
// own one, separated by commas and conjunctions.
std::vector<Token> listed_before(Token own_amount) {
  std::vector<Token> amounts;
  Token first = own_amount;
  while (MaybeToken previous = previous_in_list(first)) {
    first = *previous;
    amounts.insert(amounts.begin(), first);
  }
  // A range (*zwischen 3 und 5 Prozent*) lists no changes.
  MaybeToken before = first.neighbour(-1);
  if (before && is_one_of(before->text(), {"zwischen", "bis"})) return {};
  return amounts;
}

// The first percent token after `token` in its Sentence.
MaybeToken next_percent(Token token) {
  for (Token t : token.sentence())
    if (t > token && find_percent(t)) return t;
  return std::nullopt;
}

// *um 1,5 statt der zugesagten Anhebung um 2 Prozent*: the amount set against
// another one that has the percent word.
bool sets_against(MaybeToken token) {
  return token && is_one_of(token->text(), {"statt", "anstatt", "anstelle"});
}

// *um 0,8 und ... um 0,4 Prozent*: a number after an *um* of its own, before
// a conjunction, comma or *statt*, whose percent word comes later.
std::vector<Token> elided_before(Token own_amount, Token percent) {
  std::vector<Token> amounts;
  if (!follows_um(own_amount)) return {};
  for (Token token : percent.sentence()) {
    if (token >= percent) break;
    const MaybeToken next = token.neighbour(1);
    if (is_amount(token) && follows_um(token) && (is_list_separator(next) || sets_against(next)) &&
        next_percent(token) == percent)
      amounts.push_back(token);
  }
  return amounts;
}

}  // namespace

std::vector<Token> shared_amounts(Token percent) {
  const MaybeToken own_amount = percent.neighbour(-1);
  if (!is_amount(own_amount)) return {};
  std::vector<Token> amounts = elided_before(*own_amount, percent);
  for (Token token : listed_before(*own_amount))
    if (std::find(amounts.begin(), amounts.end(), token) == amounts.end()) amounts.push_back(token);
  std::sort(amounts.begin(), amounts.end());
  return amounts;
}

bool lists_count_before(Token percent) {
  const MaybeToken count = percent.neighbour(-3);
  return is_amount(percent.neighbour(-1)) && is_list_separator(percent.neighbour(-2)) &&
         has_tag(count, "CARD") && !is_year(*count) && !is_amount(count) &&
         numeric_value(*count).has_value();
}

namespace {

// The changes text names the change, the amount and the percent word (*stieg
// um 2,4 Prozent*): the words between them belong to the other amounts.
void set_amount(Expression& record, Token amount, Token percent) {
  record.percent = Span::from_tokens(percent.sentence(), {amount.index(), percent.index()});
  record.percent_value = Number::real(numeric_value(amount)->value() / 100.0);
  std::string text = record.change_expression.string();
  if (introduced_by_um(amount)) text += " um";
  record.changes_text = text + " " + amount.text() + " " + percent.text();
}

}  // namespace

Expression shared_amount_record(Token amount, Token percent, Token change, const WordLists& words) {
  Expression record =
      hit(StatementCase::without_level, "shared-amount", percent, change, std::nullopt);
  compute_measure(record, percent.sentence().document(), words);
  set_amount(record, amount, percent);
  record.title = find_title(change, percent, amount);
  return record;
}

void keep_own_amount(Expression& record, Token percent) {
  set_amount(record, percent.neighbour(-1).value(), percent);
}

namespace {

// The sign glued to an amount (*+0,1*, *-0,2*, *−0,2*) and the digits after it.
std::pair<int, std::string_view> split_sign(std::string_view text) {
  static constexpr std::string_view minus = "\u2212";
  if (text.starts_with("+")) return {1, text.substr(1)};
  if (text.starts_with("-")) return {-1, text.substr(1)};
  if (text.starts_with(minus)) return {-1, text.substr(minus.size())};
  return {0, text};
}

bool names_a_unit(MaybeToken token) {
  static const Regex unit("^(%|Prozent|Punkt|Zähler)");
  return token && unit.matches(token->text());
}

}  // namespace

MaybeToken amount_after_nach(Token percent) {
  static const Regex digits("^[0-9][0-9.,]*$");
  const MaybeToken amount = percent.neighbour(2);
  if (!has_text(percent.neighbour(1), "nach") || !has_tag(amount, "CARD") || is_year(*amount) ||
      !digits.matches_whole(split_sign(amount->text()).second) ||
      names_a_unit(amount->neighbour(1)))
    return std::nullopt;
  return amount;
}

Expression earlier_period_record(Token amount, Token percent, Token change,
                                 const WordLists& words) {
  Expression record =
      hit(StatementCase::without_level, "earlier-period", percent, change, std::nullopt);
  compute_measure(record, percent.sentence().document(), words);
  const auto [sign, digits] = split_sign(amount.text());
  const double value = parse_number(digits).value() / 100.0;
  record.percent = Span::from_tokens(percent.sentence(), {amount.index()});
  record.percent_value = Number::real(sign < 0 ? -value : value);
  if (sign != 0) record.polarity = sign;
  record.changes_text = (sign != 0 ? std::string() : record.change_expression.string() + " ") +
                        amount.text() + " " + percent.text();
  return record;
}

}  // namespace quantivo
