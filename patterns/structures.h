#pragma once

// The two record classes of the rule engine, and the words the rule engine
// uses for what it finds:
//
// - A statement (of relative change) is what a sentence says: *Der Umsatz
//   stieg um 5 Prozent auf 3,2 Millionen Euro*. The rules find statements;
//   they never hold one as an object.
// - A record describes one statement: its words, values and the texts a
//   graphic needs. Its class is `Expression` (the class the answers and the
//   Python module name); "record" and "Expression" are one thing.
// - A `Span` is a group of words of a record: its Document positions
//   (ascending, not necessarily contiguous) and its display string.
// - A hit is a rule that fired on a percent token: `hit`
//   (expression_construction.h) is the one operation that builds a record,
//   whichever rule fired.
// - An instance is a statement found in one Sentence; `find_instances`
//   (sentence_analysis.cpp) gives the records of one Sentence.
// - The case of a record (`StatementCase`) says whether its statement names a
//   level; the answer carries it as the number under "case".
//
// Records keep positions and strings, never Tokens, so they outlive the
// Document they were found in. Neither class has value equality:
// `is_similar` is the duplicate test between records.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "parse/document.h"
#include "patterns/number.h"

namespace quantivo {

class Span {
 public:
  Span() = default;
  // Positions are stored sorted ascending; a position given twice stays twice.
  Span(std::string string, std::vector<int> indices);
  static Span empty() { return Span(); }
  // The words at the positions (all Tokens of the container without them),
  // joined with join_words. Positions are Document positions; one outside a
  // Sentence container names that position of the Sentence's Document.
  static Span from_tokens(const Document& container, const std::vector<int>& positions);
  static Span from_tokens(const Document& container);
  static Span from_tokens(const Sentence& container, const std::vector<int>& positions);
  static Span from_tokens(const Sentence& container);

  const std::string& string() const { return string_; }
  const std::vector<int>& indices() const { return indices_; }
  const std::map<int, std::string>& override_form() const { return override_form_; }
  bool is_empty() const { return indices_.empty(); }

  // Shows attributive adjectives under `node` in their base-like form (hohen
  // -> hohe), as a caption reads them; no Token, no change.
  void nominalize(const std::optional<Token>& node);
  std::vector<Token> tokens(const Document& container) const;
  std::vector<Token> tokens(const Sentence& container) const;
  // The Span without the words inside parentheses; the Span must not be empty.
  Span without_parenthesized(const Document& document) const;
  // "string [1, 2]", as logs and the analysis command show a Span.
  std::string printed() const;

  // Lexicographic order of the positions.
  friend bool operator<(const Span& a, const Span& b) { return a.indices_ < b.indices_; }

 private:
  std::string string_;
  std::vector<int> indices_;
  std::map<int, std::string> override_form_;
};

// Whether a record's statement names a level, by the number the answer
// carries under "case". A third kind, 4, once folded neighbouring level-less
// statements into one record; every statement now keeps a record of its own.
enum class StatementCase : int {
  with_level = 1,     // a start or goal level, or both (*um 5 Prozent auf 3,2 Millionen Euro*)
  without_level = 2,  // the amount alone (*stieg um 5 Prozent*)
};

// One value of a record's dictionary form.
using DictValue = std::variant<std::monostate, bool, std::int64_t, double, std::string, Span>;
using Dict = std::vector<std::pair<std::string, DictValue>>;

class Expression {
 public:
  Expression(StatementCase statement_case, std::optional<int> polarity)
      : statement_case(statement_case), polarity(polarity) {}

  const std::optional<std::string>& sentence() const { return sentence_; }
  // Stores the text without leading and trailing white space.
  void set_sentence(std::string_view text);
  // The percent words speak of points ("Prozentpunkte"), or the record is a
  // difference of two percent levels: a difference, not a ratio.
  bool absolute() const;
  bool is_similar(const Expression& other) const;
  // The record's dictionary form, keys in the answer's order.
  Dict to_dict() const;

  StatementCase statement_case;
  std::optional<int> polarity;
  std::string rule;
  Span change_expression;
  Span percent;
  Span start_level;
  Span goal_level;
  MaybeNumber percent_value;
  MaybeNumber start_level_value;
  MaybeNumber goal_level_value;
  std::optional<std::string> start_level_text;
  std::optional<std::string> goal_level_text;
  std::optional<std::string> measure;
  std::optional<std::string> title;
  std::optional<std::string> goal_caption;
  std::optional<std::string> start_caption;
  std::string black_caption = "Betroffene";
  std::string grey_caption = "andere";
  std::string changes_text;
  // A change given by two percent levels (*von 31,4 auf 26 Prozent*) is a
  // difference in points though it has no percent words.
  bool level_points = false;

 private:
  std::optional<std::string> sentence_;
};

// Order by percent positions, change positions, start-level string, goal-level string.
bool operator<(const Expression& a, const Expression& b);

// One display string for token texts, with German spacing around punctuation.
std::string join_words(const std::vector<std::string>& words);

// Printed form of a dictionary form for logs: {'key': value, ...}, Spans in
// their printed form.
std::string to_string(const Dict& dict);

}  // namespace quantivo
