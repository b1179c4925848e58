#include "patterns/sentence_analysis.h"

#include <algorithm>

#include "base/unicode.h"
#include "parse/tree_queries.h"
#include "patterns/amount_lists.h"
#include "patterns/change_expression.h"
#include "patterns/coordinated_amounts.h"
#include "patterns/earlier_rates.h"
#include "patterns/expression_construction.h"
#include "patterns/internal/sentence_analysis.h"
#include "patterns/level_matching.h"
#include "patterns/level_texts.h"
#include "patterns/measure_and_captions.h"
#include "patterns/number_values.h"
#include "patterns/percent_recognition.h"
#include "patterns/separated_amounts.h"
#include "patterns/tree_repair.h"
#include "patterns/two_levels.h"

namespace quantivo {
namespace {

// Defined below, where they are explained.
std::vector<Expression> find_instances(const Sentence& sentence, const WordLists& words);

bool contains(const std::vector<Expression>& records, const Expression& record) {
  return std::any_of(records.begin(), records.end(),
                     [&record](const Expression& r) { return r.is_similar(record); });
}

// The copy for *um jeweils 5 Prozent auf 3 und 4 Euro*: the second number takes
// the first one's place in the goal, and the goal value scales with it.
std::optional<Expression> jeweils_copy(const Expression& record, const Sentence& sentence) {
  if (!find_jeweils(record.percent.tokens(sentence)) || record.goal_level.is_empty())
    return std::nullopt;
  const Document& document = sentence.document();
  Token first = document[static_cast<std::size_t>(record.goal_level.indices().front())];
  const MaybeToken second = first.neighbour(2);
  if (first.tag() != "CARD" || !has_tag(first.neighbour(1), "KON") || !has_tag(second, "CARD"))
    return std::nullopt;
  MaybeNumber first_value = numeric_value(first);
  MaybeNumber second_value = numeric_value(second);
  if (!first_value || !second_value || first_value->value() == 0) return std::nullopt;

  Expression copy = record;
  std::vector<int> goal = record.goal_level.indices();
  goal.front() += 2;
  copy.goal_level = Span::from_tokens(sentence, goal);
  if (record.goal_level_value)
    copy.goal_level_value = Number::real(record.goal_level_value->value() * second_value->value() /
                                         first_value->value());
  compute_level_texts(copy, document);
  return copy;
}

// Adds a `with_level` record unless a similar one is there, with its "jeweils" copy.
void offer(std::vector<Expression>& collection, Expression record, const Sentence& sentence) {
  if (contains(collection, record)) return;
  std::optional<Expression> copy = jeweils_copy(record, sentence);
  collection.push_back(std::move(record));
  if (copy) collection.push_back(std::move(*copy));
}

bool holds(const Span& span, int index) {
  return std::find(span.indices().begin(), span.indices().end(), index) != span.indices().end();
}

// *Siemens und Bayer legten um 0,8 beziehungsweise 1,9 Prozent zu*: as many
// amounts as the coordinated subject has nouns, so each amount is titled by
// its own noun.
void title_by_conjunct(std::vector<Expression>& collection, const std::vector<Token>& amounts,
                       Token percent, Token change) {
  if (!is_verb(change)) return;
  const MaybeToken topic = topic_noun(change);
  if (!topic) return;
  const std::vector<Token> nouns = conjuncts(*topic);
  std::vector<Token> numbers = amounts;
  numbers.push_back(percent.neighbour(-1).value());  // its own amount, which the list shares
  if (nouns.size() < 2 || nouns.size() != numbers.size()) return;
  for (Expression& record : collection)
    for (std::size_t i = 0; i < numbers.size(); ++i)
      if (holds(record.percent, numbers[i].index()) && holds(record.percent, percent.index()) &&
          holds(record.change_expression, change.index()))
        record.title = conjunct_title(nouns[i]);
}

// Switches of the rule engine; the only one, "allow-double-percent", is off.
const std::map<std::string, bool>& flags() {
  static const std::map<std::string, bool> switches = {{"allow-double-percent", false}};
  return switches;
}

}  // namespace

std::vector<Expression> analyze_doc(Document& document, const std::optional<std::string>& sentence,
                                    const WordLists& words) {
  std::vector<Expression> running;
  for (const Sentence& s : document.sentences()) {
    autocorrect_tree(document, s);
    for (Expression& record : find_instances(s, words)) running.push_back(std::move(record));
  }
  // Every change keeps its own record, also without levels: folding the
  // level-less ones into one record lost every amount and direction but the
  // first (*Strom um 4 Prozent teurer, Gas um 7 Prozent billiger*).
  const std::string& text = sentence ? *sentence : document.text();
  for (Expression& record : running) record.set_sentence(text);
  return running;
}

namespace {

// The records of one Sentence, sorted by the record ordering.
// Each record gets its measure as soon as it is made, before anything copies
// or narrows it.
std::vector<Expression> find_instances(const Sentence& sentence, const WordLists& words) {
  std::vector<PercentPair> pairs;
  std::vector<Token> quantities;
  std::vector<Token> unpaired;
  for (Token token : sentence) {
    if (!find_percent(token)) continue;
    MaybeToken change = find_change_expression(token);
    if (!change && !pairs.empty())
      change = gapped_change(token, pairs.back().first, pairs.back().second);
    // An aside shares the first change of the sentence, not another aside's.
    if (!change)
      change = pairs.empty() ? aside_rate_change(token, std::nullopt, std::nullopt)
                             : aside_rate_change(token, pairs.front().first, pairs.front().second);
    if (change)
      pairs.emplace_back(token, *change);
    else
      unpaired.push_back(token);
  }
  // A phrase before the verb it shares with a later one.
  for (Token token : unpaired) {
    const auto later = std::find_if(pairs.begin(), pairs.end(), [token](const PercentPair& pair) {
      return pair.first > token;
    });
    if (later == pairs.end()) continue;
    if (MaybeToken change = gapped_change(token, later->first, later->second))
      pairs.insert(later, PercentPair(token, *change));
  }
  add_coordinated_amounts(pairs, unpaired);
  add_separated_amounts(pairs, unpaired);
  add_earlier_rates(pairs, unpaired);
  for (Token token : sentence)
    if (is_quantity(token)) quantities.push_back(token);
  std::vector<Token> candidates = filter_doubles(quantities);
  // A number that shares a percent word is an amount, never a level.
  for (const auto& pair : pairs)
    for (Token amount : shared_amounts(pair.first)) std::erase(candidates, amount);

  std::vector<Expression> collection;
  std::vector<Token> done;
  bool allow_double_percent = flags().at("allow-double-percent");
  for (const auto& [percent, change] : pairs) {
    std::optional<Expression> record =
        check_percent_token(percent, change, pairs, candidates, allow_double_percent);
    if (!record) continue;
    compute_measure(*record, sentence.document(), words);
    done.push_back(percent);
    for (const Span* level : {&record->start_level, &record->goal_level})
      for (Token token : level->tokens(sentence)) done.push_back(token);
    offer(collection, std::move(*record), sentence);
  }
  for (const auto& [percent, change] : pairs)
    if (std::find(done.begin(), done.end(), percent) == done.end()) {
      collection.push_back(
          hit(StatementCase::without_level, "default", percent, change, std::nullopt));
      compute_measure(collection.back(), sentence.document(), words);
    }
  // Each amount of a list sharing the percent word is a change of its own.
  for (const auto& [percent, change] : pairs) {
    const std::vector<Token> amounts = shared_amounts(percent);
    if (amounts.empty() && !lists_count_before(percent)) continue;
    for (Expression& record : collection)
      if (std::find(record.percent.indices().begin(), record.percent.indices().end(),
                    percent.index()) != record.percent.indices().end())
        keep_own_amount(record, percent);
    for (Token amount : amounts)
      if (std::find(done.begin(), done.end(), amount) == done.end())
        collection.push_back(shared_amount_record(amount, percent, change, words));
    title_by_conjunct(collection, amounts, percent, change);
  }
  for (const auto& [percent, change] : pairs)
    if (MaybeToken amount = amount_after_nach(percent))
      collection.push_back(earlier_period_record(*amount, percent, change, words));
  // Changes given by their two levels, where no record took the levels.
  for (Expression& record : two_level_records(sentence, collection, words))
    collection.push_back(std::move(record));
  std::stable_sort(collection.begin(), collection.end());
  return collection;
}

}  // namespace

MaybeToken find_jeweils(const std::vector<Token>& tokens) {
  for (Token token : tokens)
    for (Token child : token.children()) {
      std::string text = to_lower(child.text());
      if (text == "je" || text == "jeweils") return child;
    }
  return std::nullopt;
}

}  // namespace quantivo
