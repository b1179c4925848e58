#pragma once

// Questions the rules ask of the dependency tree: children by label, tag,
// text, pattern or test; noun-phrase and verb-phrase heads; tree distances;
// parentheses and scans within a Sentence. No query changes the tree, and all
// stay correct while tree repair rewrites heads Token by Token.

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "parse/document.h"

namespace quantivo {

// Filters for the child finders. A filter takes part only when it is given
// and non-empty; all given filters must pass.
struct ChildFilter {
  std::vector<std::string> dep = {};  // the child's label is one of these
  std::string pos = {};               // pattern matched at the start of the child's tag
  std::string text = {};              // the child's text equals this
  std::string text_re = {};           // pattern matched at the start of the child's text
  std::function<bool(Token)> pred = {};
  std::string direction = {};  // "left": before the Token; "right": after it; else no filter
};

// Children of `token` passing the filter, in text order; none for an absent Token.
std::vector<Token> find_children(MaybeToken token, const ChildFilter& filter = {});
MaybeToken find_child(MaybeToken token, const ChildFilter& filter = {});
// Like find_child, but `direction` is not a filter here.
bool has_child(MaybeToken token, const ChildFilter& filter = {});

// A Token's text or tag; false for an absent Token, such as a neighbour past
// either end of the text.
bool has_text(MaybeToken token, std::string_view text);
bool has_tag(MaybeToken token, std::string_view tag);

// Word classes by tag.
bool is_verb(MaybeToken node);     // tag starts with "V"
bool is_noun(MaybeToken node);     // "NN", "NE"
bool is_pronoun(MaybeToken node);  // "PDS", "PPER", "PPOSS"
bool is_adverbial(Token node);     // "APPR", "APPRART", "ADV", "PROAV"
bool is_nominal(Token node);       // "NN", "NE", "CARD"
// A non-finite verb labelled "pd" or "oc" under a verb: part of a verb chain.
bool is_auxiliary(Token node);

// Phrase heads.
Token par_head(Token node);
MaybeToken np_head(Token node);
MaybeToken core_noun(Token node);

// Verb-phrase navigation.
MaybeToken full_verb_above(MaybeToken node);
MaybeToken vp_head(MaybeToken token);
Token find_full_verb(Token vp);
MaybeToken vp_foot(Token token);
MaybeToken find_subject(MaybeToken node);
MaybeToken find_object(Token node);

// Tree relations and distances.
bool ancestor(Token a, Token b);
// Head steps from `a` up to `b`; `b` must be `a` or one of its ancestors.
int linear_distance(Token a, Token b);
// Tree distance through the lowest common ancestor; 999999 across trees.
int structural_distance(Token a, Token b);
inline constexpr int unconnected_distance = 999999;
// Every index from the left edge to the right edge of `node`'s subtree.
std::set<int> fringe(Token node);
// The union of two non-empty index sets is one run without a gap.
bool adjacent(const std::set<int>& span1, const std::set<int>& span2);

// Position tests within a Sentence.
bool parenthesized(Token node);
// Whether a Token from `node1` (included) up to `node2` (excluded) in
// `node1`'s Sentence has the text `text` and matches `regex` at its start
// (empty: not given).
bool between(Token node1, Token node2, const std::string& text = "", const std::string& regex = "");

}  // namespace quantivo
