#include "german/parser/punctuation_attachment.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace german {

bool is_punctuation_tag(std::string_view tag) { return !tag.empty() && tag.front() == '$'; }

namespace {

// Lowest common ancestor of two words; -1 when they share none.
int common_ancestor(const std::vector<int>& heads, int a, int b) {
  std::vector<char> above_a(heads.size(), 0);
  for (int x = a, steps = 0; x >= 0 && steps <= static_cast<int>(heads.size());
       x = heads[x], ++steps)
    above_a[x] = 1;
  for (int x = b, steps = 0; x >= 0 && steps <= static_cast<int>(heads.size());
       x = heads[x], ++steps)
    if (above_a[x]) return x;
  return -1;
}

// Whether a quote or bracket opens (1), closes (-1) a pair, or may do either
// (0: a straight quote, closing only an open one of its own kind).
int bracket_side(std::string_view w) {
  if (w == "(" || w == "[" || w == "{" || w == "„" || w == "``" || w == "‚") return 1;
  if (w == ")" || w == "]" || w == "}" || w == "”" || w == "''") return -1;
  if (w == "\"" || w == "“" || w == "»" || w == "«" || w == "'" || w == "‘") return 0;
  return 2;
}

bool closes(std::string_view open, std::string_view close) {
  if (close == ")") return open == "(";
  if (close == "]") return open == "[";
  if (close == "}") return open == "{";
  if (close == "“" || close == "”") return open == "„" || open == "“";
  if (close == "‘") return open == "‚" || open == "‘";
  if (close == "''") return open == "``";
  if (close == "«") return open == "»";
  if (close == "»") return open == "«";
  return open == close;  // straight quotes
}

// Pairs of quotes and brackets, as (opening, closing) word positions.
std::vector<std::pair<int, int>> bracket_pairs(const TreebankSentence& s,
                                               const std::vector<char>& punct) {
  std::vector<std::pair<int, int>> pairs;
  std::vector<int> open;
  for (int i = 0; i < static_cast<int>(s.words.size()); ++i) {
    if (!punct[i]) continue;
    const std::string& w = s.words[i];
    int side = bracket_side(w);
    if (side == 2) continue;
    auto match =
        std::find_if(open.rbegin(), open.rend(), [&](int o) { return closes(s.words[o], w); });
    if (side != 1 && match != open.rend()) {
      pairs.push_back({*match, i});
      open.erase(std::next(match).base(), open.end());
    } else if (side != -1) {
      open.push_back(i);
    }
  }
  return pairs;
}

// The one word of [from, to] whose head lies outside that stretch, when no
// word outside hangs from any other word inside (so that marks hung from it
// cross no arc); -1 otherwise. Punctuation is ignored.
int single_head(const TreebankSentence& s, const std::vector<char>& punct, int from, int to) {
  int found = -1;
  for (int i = from; i <= to; ++i) {
    if (punct[i]) continue;
    int h = s.heads[i];
    if (h >= from && h <= to) continue;
    if (found >= 0) return -1;
    found = i;
  }
  for (int i = 0; i < static_cast<int>(s.words.size()); ++i) {
    if (punct[i] || (i >= from && i <= to)) continue;
    int h = s.heads[i];
    if (h >= from && h <= to && h != found) return -1;
  }
  return found;
}

}  // namespace

void attach_punctuation(TreebankSentence& s, int root) {
  int n = static_cast<int>(s.words.size());
  std::vector<char> punct(n, 0), done(n, 0);
  for (int i = 0; i < n; ++i) punct[i] = is_punctuation_tag(s.tags[i]) && i != root;
  // Quotes and brackets go with what they enclose when that is one subtree;
  // marks inside them then stay inside (the innermost pair wins).
  struct Enclosure {
    int open, close, head;
  };
  std::vector<Enclosure> enclosures;
  for (auto [open, close] : bracket_pairs(s, punct)) {
    int head = single_head(s, punct, open + 1, close - 1);
    if (head < 0) continue;
    enclosures.push_back({open, close, head});
    for (int mark : {open, close}) {
      s.heads[mark] = head;
      s.labels[mark] = "punct";
      done[mark] = 1;
    }
  }
  for (int i = 0; i < n; ++i) {
    if (!punct[i] || done[i]) continue;
    int from = 0, to = n - 1, fallback = root;
    for (const Enclosure& e : enclosures) {
      if (e.open < i && i < e.close && e.close - e.open < to - from + 2) {
        from = e.open + 1;
        to = e.close - 1;
        fallback = e.head;
      }
    }
    int left = i - 1, right = i + 1;
    while (left >= from && punct[left]) --left;
    while (right <= to && punct[right]) ++right;
    int governor = fallback;
    if (left >= from && right <= to) {
      int lca = common_ancestor(s.heads, left, right);
      if (lca >= 0) governor = lca;
    }
    s.heads[i] = governor;
    s.labels[i] = "punct";
  }
}

}  // namespace german
