#pragma once

// Relating a percent phrase to the levels it leads from or to: a fixed
// sequence of structural rules over the repaired tree, nearest level
// candidate first. The first rule that fires builds the case-1 record and
// names itself in its `rule`.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "parse/document.h"
#include "patterns/structures.h"

namespace quantivo {

using PercentPair = std::pair<Token, Token>;  // percent token, change token

// The case-1 record for a percent token and its change token, or nothing.
// `percent_candidates` are all pairs of the Sentence (only their number
// counts), `numeric_candidates` the level candidates after filter_doubles.
std::optional<Expression> check_percent_token(Token percent, Token change,
                                              const std::vector<PercentPair>& percent_candidates,
                                              const std::vector<Token>& numeric_candidates,
                                              bool allow_double_percent);

// The candidates without parenthetical restatements of a value already given
// (*0,5 Prozent (5 von 1.000)*), in their order.
std::vector<Token> filter_doubles(const std::vector<Token>& numeric_tokens);

// Whether percent token and level use consistent terms (a percent level needs
// a change in points; values a factor 100 apart cannot be confused).
bool check_terminology(Token percent, Token level, bool allow_double_percent);
// Whether the candidate belongs to a "pro" phrase of the change (*Anstieg pro 100 Kilometer*).
bool detect_change_part(Token change_expression, Token numeric_expression);
// The candidate of which the percent phrase is an apposition, or nothing.
MaybeToken find_apposition(Token percent, const std::vector<Token>& supers);
// Whether the percent token stands in a short signed parenthesis: *(+5 %)*.
bool is_aside(Token percent);

// The nearest goal- or start-level preposition above a candidate.
MaybeToken change_pp(Token node);
bool is_goal_level_preposition(const MaybeToken& node);   // "auf", under any head
bool is_start_level_preposition(const MaybeToken& node);  // "von", under a verb
// Whether an "auf" phrase and the percent phrase form change plus goal.
bool check_level_change_configuration(Token level_token, Token change_token);
MaybeToken find_start_level(const std::vector<Token>& candidates, Token perc, Token goal);
MaybeToken find_goal_level(const std::vector<Token>& candidates, Token perc, Token start);
// Whether the candidate is, directly or through further prepositional
// phrases, the kernel of a "bei", "mit" or "zu" phrase.
bool is_mit_preposition(Token node);

// Clause tests on verb-phrase heads.
bool subclause(Token a, Token b);
bool is_subclause_of(Token a, Token b);
bool check_pronoun_subject(Token verb);
bool find_level_in_subclause(Token node);
// Lower-cased text of the first subordinating conjunction under the verb; "" without one.
std::string find_conjunction(Token token);
// The Token on the way up from `sub` whose head is `super` (`sub` itself at a root).
Token link(Token sub, Token super);

}  // namespace quantivo
