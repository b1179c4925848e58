#include "parse/tree_queries.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string_view>
#include <unordered_set>

#include "base/one_of.h"
#include "base/regex.h"

namespace quantivo {

namespace {

// Filters and scans take their patterns as text; each is compiled once.
const Regex& compiled(const std::string& pattern) {
  thread_local std::map<std::string, Regex, std::less<>> cache;
  auto at = cache.find(pattern);
  if (at == cache.end()) at = cache.try_emplace(pattern, pattern).first;
  return at->second;
}

bool tag_starts_with(Token token, std::string_view prefix) {
  return token.tag().starts_with(prefix);
}

bool passes(Token child, Token parent, const ChildFilter& filter, bool with_direction) {
  if (!filter.dep.empty() &&
      std::find(filter.dep.begin(), filter.dep.end(), child.dep()) == filter.dep.end())
    return false;
  if (!filter.pos.empty() && !compiled(filter.pos).matches(child.tag())) return false;
  if (!filter.text.empty() && child.text() != filter.text) return false;
  if (!filter.text_re.empty() && !compiled(filter.text_re).matches(child.text())) return false;
  if (filter.pred && !filter.pred(child)) return false;
  if (with_direction) {
    if (filter.direction == "left" && !(child < parent)) return false;
    if (filter.direction == "right" && !(parent < child)) return false;
  }
  return true;
}

MaybeToken first_child(MaybeToken token, const ChildFilter& filter, bool with_direction) {
  if (!token) return std::nullopt;
  for (Token child : token->children())
    if (passes(child, *token, filter, with_direction)) return child;
  return std::nullopt;
}

// Tokens passed in one climb. Most climbs are short, and a vector searched
// from the front serves them best; a long one (a chain of thousands of nouns
// in a run-on sentence) moves to a hash set, so that it stays linear.
class Passed {
 public:
  bool contains(Token token) const {
    if (!many_.empty()) return many_.count(token.index()) > 0;
    return std::find(few_.begin(), few_.end(), token) != few_.end();
  }
  // False when the Token was passed before.
  bool insert(Token token) {
    if (contains(token)) return false;
    if (!many_.empty()) {
      many_.insert(token.index());
      return true;
    }
    few_.push_back(token);
    if (few_.size() > 32)
      for (Token passed : few_) many_.insert(passed.index());
    return true;
  }

 private:
  std::vector<Token> few_;
  std::unordered_set<int> many_;
};

// The Token, its head, its head's head, ... up to the root.
std::vector<Token> path_to_root(Token token) {
  std::vector<Token> path{token};
  while (!path.back().is_root()) path.push_back(path.back().head());
  return path;
}

// How the parenthesis depth changes from just before `from` to just before
// `to` (two Tokens of one Sentence).
int depth_change(Token from, Token to) {
  const Document& document = from.document();
  return document.parenthesis_balance_before(to.index()) -
         document.parenthesis_balance_before(from.index());
}

// Climbs from `node` to the first Token that qualifies; the root when none
// does (met a second time through its own head).
Token climb_to(Token node, bool (*qualifies)(Token)) {
  Passed passed;
  Token at = node;
  while (!qualifies(at) && passed.insert(at)) at = at.head();
  return at;
}

bool is_np_tag(Token token) { return is_one_of(token.tag(), {"NN", "NE", "CARD", "ART", "ADJA"}); }

}  // namespace

bool has_text(MaybeToken token, std::string_view text) { return token && token->text() == text; }
bool has_tag(MaybeToken token, std::string_view tag) { return token && token->tag() == tag; }

// --- Child finders -----------------------------------------------------------

std::vector<Token> find_children(MaybeToken token, const ChildFilter& filter) {
  std::vector<Token> found;
  if (!token) return found;
  for (Token child : token->children())
    if (passes(child, *token, filter, true)) found.push_back(child);
  return found;
}

MaybeToken find_child(MaybeToken token, const ChildFilter& filter) {
  return first_child(token, filter, true);
}

bool has_child(MaybeToken token, const ChildFilter& filter) {
  return first_child(token, filter, false).has_value();
}

// --- Word classes ------------------------------------------------------------

bool is_verb(MaybeToken node) { return node && tag_starts_with(*node, "V"); }

bool is_noun(MaybeToken node) { return node && is_one_of(node->tag(), {"NN", "NE"}); }

bool is_pronoun(MaybeToken node) {
  return node && is_one_of(node->tag(), {"PDS", "PPER", "PPOSS"});
}

bool is_adverbial(Token node) { return is_one_of(node.tag(), {"APPR", "APPRART", "ADV", "PROAV"}); }

bool is_nominal(Token node) { return is_one_of(node.tag(), {"NN", "NE", "CARD"}); }

bool is_auxiliary(Token node) {
  static const Regex non_finite("V[AMV](INF|IZU|PP)");
  return is_one_of(node.dep(), {"pd", "oc"}) && non_finite.matches(node.tag()) &&
         tag_starts_with(node.head(), "V");
}

// --- Phrase heads ------------------------------------------------------------

Token par_head(Token node) {
  while (!node.is_root() && node.dep() == "par") node = node.head();
  return node;
}

MaybeToken np_head(Token node) {
  if (!is_np_tag(node)) return std::nullopt;
  Passed passed;
  Token at = node;
  // The depth is carried along the climb: rescanning the Sentence at every
  // step would make long noun chains cubic.
  int depth = depth_change(at.sentence().front(), at);
  while (!at.is_root() && !passed.contains(at) && is_np_tag(at.head()) &&
         !is_one_of(at.dep(), {"cj", "par", "pd"})) {
    const int head_depth = depth + depth_change(at, at.head());
    if ((depth > 0) != (head_depth > 0)) break;
    passed.insert(at);
    at = at.head();
    depth = head_depth;
  }
  return at;
}

MaybeToken core_noun(Token node) {
  if (is_nominal(node)) return node;
  if (tag_starts_with(node, "APPR"))
    return find_child(node, {.dep = {"nk"}, .pred = [](Token child) { return is_nominal(child); }});
  return std::nullopt;
}

// --- Verb phrases ------------------------------------------------------------

MaybeToken full_verb_above(MaybeToken node) {
  if (!node) return std::nullopt;
  return climb_to(*node, [](Token t) { return tag_starts_with(t, "VV"); });
}

MaybeToken vp_head(MaybeToken token) {
  if (!token) return std::nullopt;
  Token at = climb_to(*token, [](Token t) { return tag_starts_with(t, "V"); });
  // A root is its own head: a root left with an "oc" or "pd" label by tree
  // repair would otherwise be followed for ever.
  while (is_auxiliary(at) && !at.is_root()) at = at.head();
  return at;
}

Token find_full_verb(Token vp) {
  // Only the first verb child of each level is followed.
  while (!tag_starts_with(vp, "VV")) {
    MaybeToken verb = find_child(vp, {.pos = "V"});
    if (!verb) break;
    vp = *verb;
  }
  return vp;
}

MaybeToken vp_foot(Token token) {
  while (MaybeToken clause = find_child(token, {.dep = {"oc"}})) token = *clause;
  if (tag_starts_with(token, "V")) return token;
  return std::nullopt;
}

MaybeToken find_subject(MaybeToken node) {
  MaybeToken head = vp_head(node);
  return find_child(head, {.dep = {"sb"}});
}

MaybeToken find_object(Token node) { return find_child(vp_foot(node), {.dep = {"oa"}}); }

// --- Relations and distances -------------------------------------------------

bool ancestor(Token a, Token b) { return a == b || a.is_ancestor_of(b) || b.is_ancestor_of(a); }

int linear_distance(Token a, Token b) {
  int steps = 0;
  for (Token at = a; at != b; at = at.head()) {
    if (at.is_root()) throw std::invalid_argument("linear_distance: not an ancestor");
    ++steps;
  }
  return steps;
}

int structural_distance(Token a, Token b) {
  if (a == b) return 0;
  // Both ways up to the root, then the shared part is cut off from the top:
  // linear in the tree height, where asking is_ancestor_of at every step of
  // the climb was quadratic (level matching measures many pairs).
  const std::vector<Token> up_a = path_to_root(a);
  const std::vector<Token> up_b = path_to_root(b);
  if (up_a.back() != up_b.back()) return unconnected_distance;
  std::size_t own_a = up_a.size(), own_b = up_b.size();
  while (own_a > 0 && own_b > 0 && up_a[own_a - 1] == up_b[own_b - 1]) {
    --own_a;
    --own_b;
  }
  return static_cast<int>(own_a + own_b);
}

std::set<int> fringe(Token node) {
  std::set<int> indices;
  for (int i = node.left_edge().index(); i <= node.right_edge().index(); ++i)
    indices.insert(indices.end(), i);
  return indices;
}

bool adjacent(const std::set<int>& span1, const std::set<int>& span2) {
  std::set<int> both = span1;
  both.insert(span2.begin(), span2.end());
  return *both.rbegin() - *both.begin() == static_cast<int>(both.size()) - 1;
}

// --- Position tests ----------------------------------------------------------

bool parenthesized(Token node) { return depth_change(node.sentence().front(), node) > 0; }

bool between(Token node1, Token node2, const std::string& text, const std::string& regex) {
  const Sentence sentence = node1.sentence();
  if (node2.sentence() == sentence && node2 <= node1) return false;  // met before node1
  const Document& document = node1.document();
  for (int i = node1.index(); i < sentence.end_index(); ++i) {
    const Token token = document[static_cast<std::size_t>(i)];
    if (token == node2) return false;
    if (!text.empty() && token.text() != text) continue;
    if (!regex.empty() && !compiled(regex).matches(token.text())) continue;
    return true;
  }
  return false;
}

}  // namespace quantivo
