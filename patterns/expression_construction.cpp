/*
 * Turns the tokens chosen for a statement (percent, change, start and goal level) into a finished
 * Expression. `hit` gathers the word indices of each part from the parse tree, makes Spans of
 * them, computes the values and then the texts. Between the two levels it evens out what is
 * written only once, a number word such as *Millionen* or a denominator, and a mix of digits and
 * words. The gathering helpers add to a set of indices, so a word reached by two paths counts once
 * and the words come out in text order.
 */
#include "patterns/expression_construction.h"

#include <set>

#include "base/one_of.h"
#include "base/regex.h"
#include "parse/tree_queries.h"
#include "patterns/fraction_amounts.h"
#include "patterns/internal/expression_construction.h"
#include "patterns/level_texts.h"
#include "patterns/measure_and_captions.h"
#include "patterns/number_formatting.h"
#include "patterns/number_values.h"
#include "patterns/percent_recognition.h"
#include "patterns/polarity.h"

namespace quantivo {
namespace {

// Label and tag of a child must both fit, so a relative clause or a prepositional phrase below the
// level stays out. The search ends at the grandchildren.
void add_modifiers(Token level, std::set<int>& words) {
  for (Token c : level.children()) {
    if (!is_one_of(c.dep(), {"ag", "mo", "nk", "nmc", "pnc", "par"}) ||
        !is_one_of(c.tag(), {"ADJA", "ART", "CARD", "NE", "NN"}))
      continue;
    words.insert(c.index());
    for (Token cc : c.children()) {
      // Numbers under a modifier, and the kernel words of a genitive attribute.
      if (cc.tag() == "CARD" || (c.dep() == "ag" && cc.dep() == "nk")) words.insert(cc.index());
    }
  }
}

// The noun right after the phrase when the level hangs below it (*3 Millionen
// Euro* seen from *Millionen*).
void add_following_noun(Token level, std::set<int>& words) {
  // `words` must not be empty here; it holds at least the level. Its greatest index is the last
  // word gathered so far.
  const MaybeToken next = Token(level.document(), *words.rbegin()).neighbour(1);
  if (has_tag(next, "NN") && next->is_ancestor_of(level)) words.insert(next->index());
}

void add_appositions(Token level, std::set<int>& words) {
  for (Token c : level.children()) {
    if (c.dep() != "app" || parenthesized(c)) continue;
    const std::set<int> range = fringe(c);
    // Adjacency is tested against the words gathered so far, so an apposition taken in can bring
    // the next one into reach.
    if (adjacent(words, range)) words.insert(range.begin(), range.end());
  }
}

void add_fraction(const Document& doc, std::set<int>& words) {
  for (int index : std::set<int>(words)) {
    // The first word in text order that is the numerator of a fraction settles it; later ones are
    // not looked at.
    const Fraction fraction = detect_fraction(doc[static_cast<std::size_t>(index)]);
    if (!fraction.numerator) continue;
    words.insert(fraction.preposition->index());
    words.insert(fraction.denominator->index());
    const Token denominator_head = fraction.denominator->head();
    if (denominator_head.tag() == "NN") words.insert(denominator_head.index());
    return;
  }
}

std::set<int> change_words(Token change) {
  std::set<int> words = {change.index()};
  if (change.tag().starts_with("VV")) {
    if (const MaybeToken particle = find_child(change, {.dep = {"svp", "mo"}, .pos = "PTKVZ"}))
      words.insert(particle->index());
    for (int index : find_direction(change).second) words.insert(index);
  } else {
    static const Regex modal_or_auxiliary("^V[MA]");
    if (modal_or_auxiliary.matches(change.tag())) {
      // The auxiliary or modal gives way to the foot of its verb phrase: for *wird steigen* the
      // set holds *steigen* alone. Without a foot it stays.
      if (const MaybeToken foot = vp_foot(change)) words = {foot->index()};
    }
  }
  return words;
}

std::optional<int> polarity_of(Token change) {
  // These prepositions can be the change word themselves. The match is exact, so a capitalised
  // *Über* goes on to find_polarity like other words.
  if (change.text() == "über" || change.text() == "oberhalb") return +1;
  if (change.text() == "unter" || change.text() == "unterhalb") return -1;
  return find_polarity(change);
}

std::set<int> percent_words(Token percent) {
  std::set<int> words = {percent.index()};
  for (Token child : find_children(percent, {.pred = is_number, .direction = "left"})) {
    words.insert(child.index());
    // In *4 1/2 Prozent* the 4 hangs under the 1/2 and not under *Prozent*, so it is reached
    // through the fraction.
    if (std::optional<Token> whole = whole_part(child)) words.insert(whole->index());
  }
  // *um einen halben Prozentpunkt*: the half belongs to the amount.
  for (Token child : percent.children())
    if (child < percent && child.tag() == "ADJA" && child.text().starts_with("halb"))
      words.insert(child.index());
  // *3,1 v. H.*: the number is the percent token, the fraction phrase its word.
  if (const Fraction fraction = detect_fraction(percent); fraction.numerator) {
    words.insert(fraction.preposition->index());
    words.insert(fraction.denominator->index());
  }
  return words;
}

std::vector<int> as_vector(const std::set<int>& words) { return {words.begin(), words.end()}; }

// A missing value does not count as zero.
bool is_zero(const MaybeNumber& value) { return value && value->value() == 0; }

Number times(const Number& value, std::int64_t factor) {
  // An integer stays an exact integer: 3 times 1000 gives the integer 3000, while 2.5 times 1000
  // gives the real 2500.
  if (value.is_integer()) return Number::integer(value.as_integer() * factor);
  return Number::real(value.value() * static_cast<double>(factor));
}

// The level's value scaled by the number word it borrowed from the other level.
MaybeNumber level_value(const MaybeToken& level, std::int64_t implicit_factor) {
  if (!level) return std::nullopt;
  const MaybeNumber value = numeric_value(level);
  if (!value || is_zero(value)) return value;
  return times(*value, implicit_factor);
}

void divide(MaybeNumber& value, const MaybeNumber& denominator) {
  // Without a value or a usable denominator the value stays as it is, which also rules out a
  // division by zero.
  if (!value || !denominator || is_zero(denominator)) return;
  value = Number::real(value->value() / denominator->value());
}

// Writes a level given in words like one in digits, or the other way round,
// so that the graphic shows both alike.
void harmonise_level_texts(Expression& record) {
  const auto& start = record.start_level_text;
  const auto& goal = record.goal_level_text;
  if (!start || !goal || start->empty() || goal->empty()) return;
  // Past this line exactly one of the two texts has a number in digits. The start level sets the
  // style, so the goal text is the one rewritten, whichever of them had the digits.
  if (find_decimal_number(*start).has_value() == find_decimal_number(*goal).has_value()) return;
  record.goal_level_text = format_like(*start, record.start_level_value, record.goal_level_value);
}

}  // namespace

std::vector<int> level_nodes(const MaybeToken& level_node) {
  if (!level_node) return {};
  const Token level = *level_node;
  std::set<int> words = {level.index()};
  // The order matters: the following noun is sought after the last modifier, appositions must
  // touch the phrase as it stands by then, and the fraction is looked for among all words
  // gathered.
  add_modifiers(level, words);
  add_following_noun(level, words);
  add_appositions(level, words);
  add_fraction(level.document(), words);
  return as_vector(words);
}

Expression hit(StatementCase statement_case, const std::string& rule, Token percent_node,
               Token change_node, const MaybeToken& goal_node, const MaybeToken& start_node) {
  const Document& doc = change_node.document();
  const Sentence sentence = percent_node.sentence();

  std::vector<int> goal_words = level_nodes(goal_node);
  std::vector<int> start_words = level_nodes(start_node);
  std::int64_t goal_factor = 1;
  std::int64_t start_factor = 1;
  if (!goal_words.empty() && !start_words.empty()) {
    // *von 3 auf 4 Millionen*: the number word is written once and serves both.
    const MaybeToken goal_compound = compound_number_token(goal_words, sentence);
    const MaybeToken start_compound = compound_number_token(start_words, sentence);
    // In *von 3 auf 4 Millionen* the start words gain *Millionen*, and the start value 3 is later
    // multiplied by that word's factor. If both levels have a number word, or neither has, both
    // factors stay 1.
    if (goal_compound && !start_compound) {
      start_words.push_back(goal_compound->index());
      start_factor = *compound_numbers().find(goal_compound->text());
    } else if (start_compound && !goal_compound) {
      goal_words.push_back(start_compound->index());
      goal_factor = *compound_numbers().find(start_compound->text());
    }
  }

  Expression record(statement_case, polarity_of(change_node));
  record.rule = rule;
  record.percent = Span::from_tokens(sentence, as_vector(percent_words(percent_node)));
  record.change_expression = Span::from_tokens(sentence, as_vector(change_words(change_node)));
  record.start_level = Span::from_tokens(sentence, start_words);
  record.goal_level = Span::from_tokens(sentence, goal_words);
  record.start_level.nominalize(start_node);
  record.goal_level.nominalize(goal_node);

  // A phrase without a value counts as 100 %; a stated 0 % stays 0, so that
  // *um 0 Prozent auf 5 Millionen* keeps the start level at 5 Millionen.
  record.percent_value = numeric_value(percent_node);
  if (!record.percent_value) record.percent_value = Number::integer(1);
  record.start_level_value = level_value(start_node, start_factor);
  record.goal_level_value = level_value(goal_node, goal_factor);
  if (start_node && goal_node) {
    // A level carries its own denominator; bring the other level to its scale.
    const MaybeNumber goal_denominator = find_denominator(*goal_node);
    const MaybeNumber start_denominator = find_denominator(*start_node);
    // With a goal denominator of 5 and none for the start, a start value of 2 becomes 0.4. If both
    // levels have one, or neither has, the values are left alone.
    if (goal_denominator && !start_denominator)
      divide(record.start_level_value, goal_denominator);
    else if (!goal_denominator && start_denominator)
      divide(record.goal_level_value, start_denominator);
  }

  // The level texts come after all scaling, so that they can rest on the final values, and before
  // the harmonising, which compares the two texts.
  compute_level_texts(record, doc);
  harmonise_level_texts(record);
  record.title = find_title(change_node, percent_node);
  const Captions captions = find_captions(change_node);
  record.start_caption = captions.start;
  record.goal_caption = captions.goal;
  compute_changes_text(record, doc);
  return record;
}

}  // namespace quantivo
