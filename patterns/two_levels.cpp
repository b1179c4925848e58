#include "patterns/two_levels.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/unicode.h"
#include "parse/tree_queries.h"
#include "patterns/change_expression.h"
#include "patterns/change_lexicon.h"
#include "patterns/level_texts.h"
#include "patterns/measure_and_captions.h"
#include "patterns/number_values.h"
#include "patterns/percent_recognition.h"
#include "patterns/polarity.h"

namespace quantivo {
namespace {

// One level as written: its number and the words after it that make its unit
// (*3,2 Millionen Euro*, *26 Prozent*, *5.120 Fällen*, or the bare *31,4*).
struct WrittenLevel {
  Token number;
  std::vector<int> words;  // ascending Document positions: number, number word, unit noun
  MaybeToken unit;         // the unit noun, absent for a bare number
  double value;            // the number times its number word, before a percent word's 1/100
};

// Start and goal of *von X auf Y* after the preposition `von`, with the word
// that says what changed. The two levels must be one quantity: units that
// differ, a bare pair of years, a range (*bis*, *zwischen*) or a replaced
// level (*statt*) give none. Goals listed with *bzw.* give a pair each (*von
// 30 auf 27 bzw. 25 Euro*); of goals offered with *oder* the first counts. A
// bare level takes the unit of the other (*von 31,4 auf 26 Prozent*).
struct LevelPair {
  Token change;
  Token von;
  WrittenLevel start;
  WrittenLevel goal;
};

// Words between the preposition and the number that leave the level as it is
// (*von rund 5*, *auf knapp 26*, *auf mehr als 9.000*, *auf nur noch 3*).
bool is_hedge(Token token) {
  static const std::vector<std::string> words = {"über", "unter", "als", "noch", "nur"};
  return token.tag() == "ADV" || token.tag() == "ADJD" || token.tag() == "PIAT" ||
         token.tag() == "PIS" || contains(words, to_lower(token.text()));
}

bool is_percent_word(Token token) {
  return token.text() == "%" || lemmatize(token) == "Prozent" || token.text() == "Prozent";
}

MaybeToken at(const Document& document, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= document.size()) return std::nullopt;
  return document[static_cast<std::size_t>(index)];
}

bool has_digit(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The level that starts after the preposition at `preposition`.
std::optional<WrittenLevel> read_level(Token preposition) {
  const Document& document = preposition.document();
  const Sentence sentence = preposition.sentence();
  int index = preposition.index() + 1;
  for (int hedges = 0; hedges < 3; ++hedges) {
    const MaybeToken token = at(document, index);
    if (!token || token->sentence() != sentence || !is_hedge(*token)) break;
    ++index;
  }
  const MaybeToken number = at(document, index);
  if (!number || number->sentence() != sentence || number->tag() != "CARD") return std::nullopt;
  if (!has_digit(number->text()) && !numeral_values().find(to_lower(number->text())))
    return std::nullopt;
  const MaybeNumber value = numeric_value(Token(*number));
  if (!value || !std::isfinite(value->value())) return std::nullopt;
  WrittenLevel level{*number, {number->index()}, std::nullopt, value->value()};
  MaybeToken next = at(document, index + 1);
  if (next && next->sentence() == sentence && is_compound_number(*next)) {
    level.value *= static_cast<double>(*compound_numbers().find(next->text()));
    level.words.push_back(next->index());
    next = at(document, next->index() + 1);
  }
  if (next && next->sentence() == sentence && (next->tag() == "NN" || next->text() == "%")) {
    level.unit = next;
    level.words.push_back(next->index());
  }
  return level;
}

bool ends_level_run(Token token) {
  static const std::vector<std::string> stops = {"bis", "von", "zwischen"};
  return token.tag().starts_with("V") || token.tag().starts_with("$") || token.tag() == "KON" ||
         contains(stops, to_lower(token.text()));
}

// *auf* within a few words after the start level, in the same clause.
MaybeToken following_auf(const WrittenLevel& start) {
  const Document& document = start.number.document();
  constexpr int reach = 8;
  for (int k = 1; k <= reach; ++k) {
    const MaybeToken token = at(document, start.words.back() + k);
    if (!token || token->sentence() != start.number.sentence() || ends_level_run(*token))
      return std::nullopt;
    if (to_lower(token->text()) == "auf") return token;
  }
  return std::nullopt;
}

bool followed_by(const WrittenLevel& level, const std::vector<std::string>& words) {
  const Document& document = level.number.document();
  const MaybeToken next = at(document, level.words.back() + 1);
  if (!next || next->sentence() != level.number.sentence()) return false;
  if (contains(words, to_lower(next->text()))) return true;
  // A dash before another number makes a range (*5–6 Prozent*); a dash after
  // the level opens an aside (*auf 35,8 Prozent – wie die Tabelle zeigt*).
  const MaybeToken after = at(document, next->index() + 1);
  return (next->text() == "-" || next->text() == "\u2013") && after && after->tag() == "CARD";
}

std::string unit_key(const MaybeToken& unit) {
  if (!unit) return "";
  return is_percent_word(*unit) ? "%" : lemmatize(*unit);
}

// A bare number takes the scale of the other level when that brings the two
// closer together: *von 31,4 auf 26 Prozent* is 31,4 Prozent, *von 3 auf 4
// Millionen Euro* 3 Millionen, but *von 900.000 auf 1,2 Millionen* 900.000.
void borrow_scale(WrittenLevel& bare, const WrittenLevel& other) {
  const MaybeNumber other_number = numeric_value(other.number);
  if (!other_number || other_number->value() == 0 || bare.value == 0 || other.value == 0) return;
  const double factor = other.value / other_number->value();
  const double as_written = std::abs(std::log(std::abs(bare.value / other.value)));
  const double scaled = std::abs(std::log(std::abs(bare.value * factor / other.value)));
  if (scaled < as_written) bare.value *= factor;
}

// The word that says what changed: the nearest change word above either
// preposition.
// *stieg die Quote, wie erwartet (von 48 auf 53 Prozent)*: levels
// in parentheses give the change of the nearest change word before them.
MaybeToken change_before_parenthesis(Token von) {
  if (!has_text(von.neighbour(-1), "(")) return std::nullopt;
  for (int k = 2;; ++k) {
    const MaybeToken token = von.neighbour(-k);
    if (!token || token->tag() == "$.") return std::nullopt;
    if ((is_verb(token) || is_noun(token)) && find_polarity(*token)) return token;
  }
}

MaybeToken change_of(Token von, Token auf) {
  MaybeToken change = change_head(von);
  if (!change) change = change_head(auf);
  if (!change) change = change_before_parenthesis(von);
  // An auxiliary or modal changes nothing itself: its verb does (*steigen wird*).
  if (change && (change->tag().starts_with("VA") || change->tag().starts_with("VM")))
    if (const MaybeToken foot = vp_foot(*change); foot && find_polarity(foot)) return foot;
  return change;
}

bool inside(const WrittenLevel& level, Token token) {
  return std::ranges::find(level.words, token.index()) != level.words.end();
}

std::vector<int> with_particle(Token change) {
  std::vector<int> words = {change.index()};
  if (const MaybeToken particle = find_child(change, {.dep = {"svp", "mo"}, .pos = "PTKVZ"}))
    words.push_back(particle->index());
  std::ranges::sort(words);
  return words;
}

double rounded(double value) { return std::round(value * 1e10) / 1e10; }

std::vector<LevelPair> find_level_pairs(Token von) {
  if (to_lower(von.text()) != "von") return {};
  std::optional<WrittenLevel> start = read_level(von);
  if (!start) return {};
  const MaybeToken auf = following_auf(*start);
  if (!auf) return {};
  std::optional<WrittenLevel> goal = read_level(*auf);
  if (!goal) return {};
  // A replaced level or a range.
  static const std::vector<std::string> replaced = {"statt", "anstatt", "anstelle", "bis"};
  if (followed_by(*start, replaced) || followed_by(*goal, replaced)) return {};
  std::vector<WrittenLevel> goals = {*goal};
  // *auf 27 bzw. 25 Euro*: each goal a change of its own; *auf 5,8 oder 5,9
  // Prozent*: one change, to the first goal. Either way the first goal may
  // have its unit only after the second.
  if (followed_by(*goal, {"bzw.", "beziehungsweise", "oder"})) {
    const Token conjunction =
        goal->number.document()[static_cast<std::size_t>(goal->words.back() + 1)];
    if (std::optional<WrittenLevel> second = read_level(conjunction)) {
      if (!goal->unit && second->unit) {
        goals.front().unit = second->unit;
        borrow_scale(goals.front(), *second);
      }
      if (to_lower(conjunction.text()) != "oder") goals.push_back(*second);
    }
  }
  const MaybeToken change = change_of(von, *auf);
  if (!change || inside(*start, *change)) return {};
  std::vector<LevelPair> pairs;
  for (WrittenLevel& level : goals) {
    WrittenLevel from = *start;
    if (inside(level, *change)) return {};
    if (from.unit && level.unit && unit_key(from.unit) != unit_key(level.unit)) return {};
    if (unit_key(from.unit) == "Uhr" || unit_key(level.unit) == "Uhr") return {};
    if (!from.unit && !level.unit && (is_year(from.number) || is_year(level.number))) return {};
    if (!from.unit && level.unit) {
      borrow_scale(from, level);
      from.unit = level.unit;
    } else if (from.unit && !level.unit) {
      borrow_scale(level, from);
      level.unit = from.unit;
    }
    pairs.push_back(LevelPair{*change, von, from, level});
  }
  return pairs;
}

// The record of a level pair; nothing when the levels are equal, when the
// start is 0 (no relative change), or when the change word's own direction
// contradicts the levels' order (a sign the levels were misread).
std::optional<Expression> two_level_record(const LevelPair& pair, const WordLists& lists) {
  const bool percent_levels = (pair.start.unit && is_percent_word(*pair.start.unit)) ||
                              (pair.goal.unit && is_percent_word(*pair.goal.unit));
  const double scale = percent_levels ? 0.01 : 1.0;
  const double start = pair.start.value * scale;
  const double goal = pair.goal.value * scale;
  if (start == goal || (!percent_levels && start == 0)) return std::nullopt;
  const int polarity = goal > start ? 1 : -1;
  if (const auto stated = find_polarity(pair.change); stated && *stated != polarity)
    return std::nullopt;

  const Document& doc = pair.change.document();
  const Sentence sentence = pair.start.number.sentence();
  Expression record(StatementCase::with_level, polarity);
  record.rule = "two-levels";
  record.level_points = percent_levels;
  record.change_expression = Span::from_tokens(sentence, with_particle(pair.change));
  record.start_level = Span::from_tokens(sentence, pair.start.words);
  record.goal_level = Span::from_tokens(sentence, pair.goal.words);
  record.start_level_value = Number::real(rounded(start));
  record.goal_level_value = Number::real(rounded(goal));
  record.percent_value = Number::real(percent_levels ? rounded(std::abs(goal - start))
                                                     : std::abs(goal - start) / std::abs(start));

  compute_level_texts(record, doc);
  // The start level stands for the percent phrase: a *von* phrase holding it
  // stays out of the title (*die Mittel von 3,1 Prozent des BIP*).
  record.title = find_title(pair.change, pair.start.unit.value_or(pair.start.number));
  const Captions captions = find_captions(pair.change);
  record.start_caption = captions.start;
  record.goal_caption = captions.goal;
  // The change word and the words from *von* to the goal's last word.
  std::vector<int> words = record.change_expression.indices();
  for (int i = pair.von.index(); i <= pair.goal.words.back(); ++i) words.push_back(i);
  record.changes_text = substring(doc, words);
  compute_measure(record, doc, lists);
  return record;
}

}  // namespace

std::vector<Expression> two_level_records(const Sentence& sentence,
                                          const std::vector<Expression>& found,
                                          const WordLists& words) {
  std::vector<int> used;
  for (const Expression& record : found)
    for (const Span* span :
         {&record.change_expression, &record.percent, &record.start_level, &record.goal_level})
      used.insert(used.end(), span->indices().begin(), span->indices().end());
  const auto is_used = [&used](int index) { return std::ranges::find(used, index) != used.end(); };

  std::vector<Expression> records;
  for (Token token : sentence) {
    const std::vector<LevelPair> pairs = find_level_pairs(token);
    if (pairs.empty() || is_used(pairs.front().change.index()) ||
        std::ranges::any_of(pairs, [&is_used](const LevelPair& pair) {
          return std::ranges::any_of(pair.start.words, is_used) ||
                 std::ranges::any_of(pair.goal.words, is_used);
        }))
      continue;
    for (const LevelPair& pair : pairs)
      if (std::optional<Expression> record = two_level_record(pair, words))
        records.push_back(std::move(*record));
  }
  return records;
}

}  // namespace quantivo
