#pragma once

// The structural rules behind patterns/level_matching.h, for its own tests;
// callers outside patterns/ use that header.

#include <string>
#include <vector>

#include "parse/document.h"

namespace quantivo {

// Whether percent token and level use consistent terms (a percent level needs
// a change in points; values a factor 100 apart cannot be confused).
bool check_terminology(Token percent, Token level, bool allow_double_percent);
// Whether the candidate belongs to a "pro" phrase of the change (*Anstieg pro 100 Kilometer*).
bool detect_change_part(Token change_expression, Token numeric_expression);
// Whether the percent token stands in a short signed parenthesis: *(+5 %)*.
bool is_aside(Token percent);

// The nearest goal- or start-level preposition above a candidate.
MaybeToken change_pp(Token node);
bool is_goal_level_preposition(const MaybeToken& node);   // "auf", under any head
bool is_start_level_preposition(const MaybeToken& node);  // "von", under a verb
// Whether an "auf" phrase and the percent phrase form change plus goal.
bool check_level_change_configuration(Token level_token, Token change_token);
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
