#include "patterns/amount_lists.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include "base/regex.h"
#include "patterns/expression_construction.h"
#include "patterns/measure_and_captions.h"
#include "patterns/number_values.h"
#include "patterns/percent_recognition.h"

namespace quantivo {
namespace {

bool is_list_separator(Token token) {
  static constexpr std::array<std::string_view, 6> words = {
      ",", "und", "oder", "sowie", "beziehungsweise", "bzw."};
  for (std::string_view word : words)
    if (token.text() == word) return true;
  return false;
}

// *um 155.000 bzw. 0,4 Prozentpunkte*: a change given as a count and as a
// percentage; a number of a thousand or more is the count, no percentage.
bool is_amount(Token token) {
  if (token.tag() != "CARD" || is_year(token)) return false;
  const MaybeNumber value = numeric_value(token);
  return value && std::abs(value->value()) < 1000;
}

bool follows_um(Token token) {
  try {
    return token.neighbour(-1).text() == "um";
  } catch (const NoSuchNeighbour&) {
    return false;
  }
}

// *um 5, 4 beziehungsweise 3 Prozent*: "um" before the amount or before the
// list it stands in.
bool introduced_by_um(Token amount) {
  try {
    Token first = amount;
    while (is_list_separator(first.neighbour(-1)) && is_amount(first.neighbour(-2)))
      first = first.neighbour(-2);
    return follows_um(first);
  } catch (const NoSuchNeighbour&) {
    return false;
  }
}

// *um 5, 4 beziehungsweise 3 Prozent*: the numbers before the percent word's
// own one, separated by commas and conjunctions.
std::vector<Token> listed_before(Token percent) {
  std::vector<Token> amounts;
  try {
    Token first = percent.neighbour(-1);
    while (is_list_separator(first.neighbour(-1)) && is_amount(first.neighbour(-2))) {
      first = first.neighbour(-2);
      amounts.insert(amounts.begin(), first);
    }
    // A range (*zwischen 3 und 5 Prozent*) lists no changes.
    const std::string& before = first.neighbour(-1).text();
    if (before == "zwischen" || before == "bis") return {};
  } catch (const NoSuchNeighbour&) {
  }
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
bool sets_against(Token token) {
  return token.text() == "statt" || token.text() == "anstatt" || token.text() == "anstelle";
}

// *um 0,8 und ... um 0,4 Prozent*: a number after an *um* of its own, before
// a conjunction, comma or *statt*, whose percent word comes later.
std::vector<Token> elided_before(Token percent) {
  std::vector<Token> amounts;
  if (!follows_um(percent.neighbour(-1))) return {};
  for (Token token : percent.sentence()) {
    if (token >= percent) break;
    try {
      if (is_amount(token) && follows_um(token) &&
          (is_list_separator(token.neighbour(1)) || sets_against(token.neighbour(1))) &&
          next_percent(token) == percent)
        amounts.push_back(token);
    } catch (const NoSuchNeighbour&) {
    }
  }
  return amounts;
}

}  // namespace

std::vector<Token> shared_amounts(Token percent) {
  try {
    if (!is_amount(percent.neighbour(-1))) return {};
  } catch (const NoSuchNeighbour&) {
    return {};
  }
  std::vector<Token> amounts = elided_before(percent);
  for (Token token : listed_before(percent))
    if (std::find(amounts.begin(), amounts.end(), token) == amounts.end()) amounts.push_back(token);
  std::sort(amounts.begin(), amounts.end());
  return amounts;
}

bool lists_count_before(Token percent) {
  const int number = percent.index() - 1;
  if (number - 2 < percent.sentence().first_index()) return false;
  const Document& document = percent.document();
  const Token count(document, number - 2);
  return is_amount(Token(document, number)) && is_list_separator(Token(document, number - 1)) &&
         count.tag() == "CARD" && !is_year(count) && !is_amount(count) &&
         numeric_value(count).has_value();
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

Expression shared_amount_record(Token amount, Token percent, Token change) {
  Expression record = hit(2, "shared-amount", percent, change, std::nullopt);
  set_amount(record, amount, percent);
  record.title = find_title(change, percent, amount);
  return record;
}

void keep_own_amount(Expression& record, Token percent) {
  set_amount(record, percent.neighbour(-1), percent);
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

bool names_a_unit(Token token) {
  static const Regex unit("^(%|Prozent|Punkt|Zähler)");
  return unit.matches(token.text());
}

}  // namespace

MaybeToken amount_after_nach(Token percent) {
  try {
    if (percent.neighbour(1).text() != "nach") return std::nullopt;
    Token amount = percent.neighbour(2);
    static const Regex digits("^[0-9][0-9.,]*$");
    if (amount.tag() != "CARD" || is_year(amount) ||
        !digits.matches_whole(split_sign(amount.text()).second))
      return std::nullopt;
    try {
      if (names_a_unit(amount.neighbour(1))) return std::nullopt;
    } catch (const NoSuchNeighbour&) {
    }
    return amount;
  } catch (const NoSuchNeighbour&) {
    return std::nullopt;
  }
}

Expression earlier_period_record(Token amount, Token percent, Token change) {
  Expression record = hit(2, "earlier-period", percent, change, std::nullopt);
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
