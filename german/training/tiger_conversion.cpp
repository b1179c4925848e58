/*
 * Turns a phrase tree into one head and one label per word. Converter works from the bottom up:
 * head_of finds the lexical head of a node, and attach links the heads of a phrase's other
 * children to the chosen one. convert_tiger_tree first drops markup tokens, then runs the
 * converter over every node and repairs what is left: cycles, loose words, punctuation and missing
 * labels. The repairs build on each other, so their order matters.
 */
#include "german/training/tiger_conversion.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>

#include "german/parser/punctuation_attachment.h"

namespace german {

namespace {

// Decides both how the head is chosen and whether the children are linked as a chain, so a
// category added here changes both.
bool is_coordination(std::string_view category) {
  static const std::array<std::string_view, 10> kinds = {"CNP", "CS",  "CVP", "CAP", "CAVP",
                                                         "CPP", "CAC", "CO",  "CVZ", "CCP"};
  return std::find(kinds.begin(), kinds.end(), category) != kinds.end();
}

bool is_preposition_tag(std::string_view tag) {
  return tag == "APPR" || tag == "APPRART" || tag == "APPO" || tag == "APZR";
}

// Kernel-noun classes, best first: nouns, then pronouns, then numbers.
int kernel_class(std::string_view tag) {
  // A lower number is better; kernel compares these classes, and link uses "below 3" to mean noun,
  // pronoun or number.
  if (tag == "NN" || tag == "NE" || tag == "NNE") return 0;
  static const std::array<std::string_view, 7> pronouns = {"PPER",  "PIS", "PDS", "PPOSS",
                                                           "PRELS", "PWS", "PRF"};
  if (std::find(pronouns.begin(), pronouns.end(), tag) != pronouns.end()) return 1;
  if (tag == "CARD") return 2;
  return 3;
}

// Labels of a noun's own dependents, which a flat PP holds beside its kernel.
bool is_noun_modifier(std::string_view label) {
  static const std::array<std::string_view, 9> labels = {"NK",  "AG", "RC", "MNR", "PG",
                                                         "APP", "GL", "GR", "NMC"};
  return std::find(labels.begin(), labels.end(), label) != labels.end();
}

std::string lower(std::string_view label) {
  std::string out(label);
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which bytes of non-ASCII letters can have.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A phrase's child as attach sees it. Both positions count kept words and leave punctuation out;
// first equals head when the head word is also the leftmost one, as with a single word.
struct Child {
  std::string_view label;
  int head = -1;   // lexical head (word position)
  int first = -1;  // leftmost word of its yield
};

// Fills heads and labels while head_of runs through the nodes. It keeps references to tree, kept
// and tags, which must outlive it. A word gets its head in the phrase where it heads a child that
// isn't the phrase's own head, so the top word keeps -1.
class Converter {
 public:
  // kept maps the tree's terminals to word positions (-1 for dropped ones);
  // tags are the kept words' tags.
  Converter(const PhraseTree& tree, const std::vector<int>& kept,
            const std::vector<std::string>& tags)
      : heads(tags.size(), -1), labels(tags.size()), tree_(tree), kept_(kept), tags_(tags) {
    std::size_t nodes = tree.words.size() + tree.phrases.size();
    // -2 means not computed yet, while -1 is a result: the node has no usable word. Mixing them up
    // would recompute empty nodes or break the cycle guard.
    head_.assign(nodes, -2);
    first_.assign(nodes, -2);
  }

  // Lexical head of a node (-1 for a node without words), computing every
  // phrase below it on the way.
  int head_of(int node) {
    // Also takes node numbers that don't exist, which then count as nodes without words.
    if (node < 0 || node >= static_cast<int>(head_.size())) return -1;
    if (head_[node] != -2) return head_[node];
    if (tree_.is_terminal(node)) {
      // Dropped tokens and punctuation give -1 and so never become children of a phrase. They get
      // no head here; punctuation is attached at the end of convert_tiger_tree.
      int word = kept_[node];
      bool usable = word >= 0 && !is_punctuation_tag(tree_.tags[node]);
      head_[node] = usable ? word : -1;
      first_[node] = head_[node];
      return head_[node];
    }
    head_[node] = -1;  // guards against cycles in a damaged file
    const Phrase& phrase = tree_.phrases[node - tree_.words.size()];
    std::vector<Child> children;
    for (const PhraseEdge& edge : phrase.edges) {
      int h = head_of(edge.child);
      // Leaves out children without words, and also a child that leads back to a phrase still
      // being computed, since that one answers -1.
      if (h >= 0) children.push_back({edge.label, h, first_[edge.child]});
    }
    // Edges may come in any order, but the head rules below speak of first and last child, so
    // children are put in text order.
    std::sort(children.begin(), children.end(),
              [](const Child& a, const Child& b) { return a.first < b.first; });
    // From here on the list has at least one child, which choose_head and attach rely on.
    if (children.empty()) return -1;
    int first = children.front().first;
    int h = attach(phrase.category, children);
    head_[node] = children[h].head;
    first_[node] = first;
    return head_[node];
  }

  // The words' heads and labels as linked so far; -1 and "" where none yet.
  std::vector<int> heads;
  std::vector<std::string> labels;

 private:
  const std::string& tag(int word) const { return tags_[word]; }

  void link(const Child& dependent, int governor, std::string_view label) {
    heads[dependent.head] = governor;
    // A second HD ("der Marke DEinternational") is a kernel word beside the head.
    if (label == "HD") label = kernel_class(tag(dependent.head)) < 3 ? "NK" : "MO";
    labels[dependent.head] = lower(label);
  }

  // Gives the leftmost child with the label, as the children are sorted by position.
  int find_label(const std::vector<Child>& children, std::string_view label) const {
    for (std::size_t i = 0; i < children.size(); ++i)
      if (children[i].label == label) return static_cast<int>(i);
    return -1;
  }

  // The last noun (else pronoun, else number) among the NK children, else the
  // last NK child; -1 when there is no NK child at all.
  int kernel(const std::vector<Child>& children, int skip) const {
    // 4 is worse than every class, so the first NK child is taken whatever its tag.
    int best = -1, best_class = 4;
    for (std::size_t i = 0; i < children.size(); ++i) {
      // skip is the number of a child already chosen as head, which can't be its own kernel; -1
      // skips none.
      if (static_cast<int>(i) == skip || children[i].label != "NK") continue;
      int c = kernel_class(tag(children[i].head));
      // "<=" lets the later of two equals win. In "5 Prozent" the number has class 2 and the noun
      // 0, so "Prozent" wins; in "Kapitel 5" the noun comes first and 2 doesn't beat 0.
      if (c <= best_class) best = static_cast<int>(i), best_class = c;
    }
    return best;
  }

  // Searches from the right and falls back to the last child, whatever its label.
  int last_single_word_modifier(const std::vector<Child>& children) const {
    for (int i = static_cast<int>(children.size()) - 1; i >= 0; --i)
      if (children[i].label == "MO" && children[i].first == children[i].head) return i;
    return static_cast<int>(children.size()) - 1;
  }

  // For clauses and verb phrases without an HD child. A child headed by its leftmost word with a
  // verb tag comes first, then the labels below.
  int clause_head(const std::vector<Child>& children) const {
    for (std::size_t i = 0; i < children.size(); ++i)
      if (children[i].first == children[i].head && tag(children[i].head).starts_with("V"))
        return static_cast<int>(i);
    // The order of the labels decides, not the position in the text: with SB before PD in the
    // sentence, PD still becomes head.
    for (std::string_view label : {"PD", "OC", "SB", "OA", "DA", "MO"}) {
      int found = find_label(children, label);
      if (found >= 0) return found;
    }
    return 0;
  }

  // The order of the tests is the rule: a preposition wins over an HD child in a PP, and name and
  // number phrases take their last part even if another child is HD. Only then does HD count, and
  // the remaining cases are for phrases without one.
  int choose_head(std::string_view category, const std::vector<Child>& children) const {
    int last = static_cast<int>(children.size()) - 1;
    if (is_coordination(category)) {
      int cj = find_label(children, "CJ");
      return cj >= 0 ? cj : 0;
    }
    if (category == "PP") {
      for (std::size_t i = 0; i < children.size(); ++i)
        if ((children[i].label == "AC" || children[i].label == "HD") &&
            is_preposition_tag(tag(children[i].head)))
          return static_cast<int>(i);
    }
    if (category == "PN" || category == "NM" || category == "CH" || category == "MTA" ||
        category == "ISU")
      return last;
    int hd = find_label(children, "HD");
    if (hd >= 0) return hd;
    if (category == "PP") {
      // An AC child whose tag is no preposition tag heads the PP only when there is no HD either.
      int ac = find_label(children, "AC");
      if (ac >= 0) return ac;
    }
    if (category == "NP" || category == "PP") {
      int k = kernel(children, -1);
      return k >= 0 ? k : last;
    }
    if (category == "S" || category == "VP" || category == "VZ") return clause_head(children);
    if (category == "AP" || category == "AVP" || category == "AA")
      return last_single_word_modifier(children);
    if (category == "PH") {
      int ph = find_label(children, "PH");
      return ph >= 0 ? ph : 0;
    }
    if (category == "DL") {
      int rs = find_label(children, "RS");
      return rs >= 0 ? rs : 0;
    }
    return 0;
  }

  // Links every child but the head; returns the head child's number.
  int attach(std::string_view category, const std::vector<Child>& children) {
    int h = choose_head(category, children);
    int governor = children[h].head;
    if (is_coordination(category)) {
      attach_coordination(children, h);
      return h;
    }
    int k = -1;
    // A kernel is sought only under a real preposition. Otherwise k stays -1 and every child goes
    // straight to the head.
    if (category == "PP" && is_preposition_tag(tag(governor))) k = kernel(children, h);
    for (std::size_t i = 0; i < children.size(); ++i) {
      if (static_cast<int>(i) == h) continue;
      const Child& c = children[i];
      if (k < 0 || static_cast<int>(i) == k) {
        link(c, governor, c.label);
        continue;
      }
      // A flat PP: the kernel noun's own dependents go under the kernel, and
      // so does a modifier standing between preposition and kernel ("um rund 5 Prozent").
      bool inside = c.first > children[h].first && c.first < children[k].first;
      bool to_kernel = is_noun_modifier(c.label) || (c.label == "MO" && inside);
      link(c, to_kernel ? children[k].head : governor, c.label);
    }
    return h;
  }

  // Builds the chain from left to right. In "Äpfel, Birnen und Pflaumen", "Birnen" goes under
  // "Äpfel", "und" under "Birnen" and "Pflaumen" under "und".
  void attach_coordination(const std::vector<Child>& children, int h) {
    int previous = children[h].head;
    int conjunction = -1;
    for (std::size_t i = 0; i < children.size(); ++i) {
      if (static_cast<int>(i) == h) continue;
      const Child& c = children[i];
      // Whatever stands before the head conjunct, such as a leading conjunction, or is neither CJ
      // nor CD stays outside the chain and goes directly under the head.
      if (c.first < children[h].first || (c.label != "CJ" && c.label != "CD")) {
        link(c, children[h].head, c.label);
      } else if (c.label == "CD") {
        link(c, previous, "CD");
        conjunction = c.head;
      } else {
        link(c, conjunction >= 0 ? conjunction : previous, "CJ");
        previous = c.head;
        // A conjunction takes only the next conjunct; one that follows without a conjunction hangs
        // from the conjunct before it.
        conjunction = -1;
      }
    }
  }

  const PhraseTree& tree_;
  const std::vector<int>& kept_;
  const std::vector<std::string>& tags_;
  std::vector<int> head_, first_;  // per node: lexical head, leftmost word; -2 before computed
};

}  // namespace

std::string normalize_tiger_tag(std::string_view tag) {
  if (tag == "PIDAT") return "PIAT";
  if (tag == "NNE") return "NE";
  return std::string(tag);
}

// Compares each arc with all others, so the time grows with the square of the length. Each
// crossing arc counts once: heads {2, 3, -1, 2} give 3, as the arcs 0-2 and -1-2 both cross 1-3.
int count_non_projective_arcs(const std::vector<int>& heads) {
  // A root hangs from a virtual word before the first one.
  int n = static_cast<int>(heads.size()), crossing = 0;
  auto head_of = [&](int i) { return heads[i] < 0 ? -1 : heads[i]; };
  for (int i = 0; i < n; ++i) {
    int lo = std::min(i, head_of(i)), hi = std::max(i, head_of(i));
    for (int j = 0; j < n; ++j) {
      if (j == i) continue;
      int a = std::min(j, head_of(j)), b = std::max(j, head_of(j));
      bool one_inside = (a > lo && a < hi) != (b > lo && b < hi);
      // Arcs that meet in a word touch but don't cross, for example two dependents of one head.
      bool shares_end = a == lo || a == hi || b == lo || b == hi;
      if (one_inside && !shares_end) {
        ++crossing;
        break;
      }
    }
  }
  return crossing;
}

TreebankSentence convert_tiger_tree(const PhraseTree& tree, TigerConversionNotes* notes) {
  TigerConversionNotes local;
  TreebankSentence s;
  // Maps old to new positions: with the second of three tokens dropped it is {0, -1, 1}.
  std::vector<int> kept(tree.words.size(), -1);
  for (std::size_t i = 0; i < tree.words.size(); ++i) {
    if (tree.tags[i] == "--") {
      ++local.dropped_markup;
      continue;
    }
    kept[i] = static_cast<int>(s.words.size());
    s.words.push_back(tree.words[i]);
    s.tags.push_back(normalize_tiger_tag(tree.tags[i]));
    s.lemmas.push_back(tree.lemmas[i]);
  }
  int n = static_cast<int>(s.words.size());
  if (n == 0) {
    if (notes) *notes = local;
    return s;
  }
  Converter converter(tree, kept, s.tags);
  std::vector<char> punct(n, 0);
  for (int i = 0; i < n; ++i) punct[i] = is_punctuation_tag(s.tags[i]);

  // Visits every node and not just the root's tree, so phrases the root doesn't reach are linked
  // inside as well. Results are stored per node, so repeated visits cost little.
  for (std::size_t node = 0; node < tree.words.size() + tree.phrases.size(); ++node)
    converter.head_of(static_cast<int>(node));
  int root = tree.root >= 0 ? converter.head_of(tree.root) : -1;
  // The lists are moved out, so head_of must not be called after this.
  s.heads = std::move(converter.heads);
  s.labels = std::move(converter.labels);

  // Break any cycle a damaged file may have produced.
  for (int i = 0; i < n; ++i) {
    // A path without a cycle leaves the sentence after at most n steps. If it hasn't, the word
    // loses its head and is treated as a loose top below.
    int x = i, steps = 0;
    while (x >= 0 && steps <= n) x = s.heads[x], ++steps;
    if (x >= 0) s.heads[i] = -1;
  }

  // A root word that hangs from another word can't be the root; the first loose top takes its
  // place.
  if (root >= 0 && s.heads[root] >= 0) root = -1;
  std::vector<int> tops;
  // Words that have no head and aren't punctuation: the root itself and every fragment outside its
  // tree.
  for (int i = 0; i < n; ++i)
    if (!punct[i] && s.heads[i] < 0) tops.push_back(i);
  if (root < 0 && !tops.empty()) root = tops.front();
  if (root < 0) root = 0;  // punctuation only
  for (int top : tops) {
    if (top == root) continue;
    s.heads[top] = root;
    // A word cut loose from a cycle still has its label and keeps it; "mo" is only for those that
    // never got one.
    if (s.labels[top].empty()) s.labels[top] = "mo";
    ++local.detached_fragments;
  }
  s.heads[root] = -1;
  // Comes after the fragments are joined, so that punctuation is placed in a tree that already
  // holds all other words.
  attach_punctuation(s, root);
  s.labels[root] = "ROOT";
  for (int i = 0; i < n; ++i)
    if (s.labels[i].empty()) s.labels[i] = "mo";
  // The phrase tree says nothing about spacing, so true is a starting value for the caller to
  // replace.
  s.space_after.assign(n, true);
  // Counted on the final heads, so arcs made by the repairs are included.
  local.non_projective_arcs = count_non_projective_arcs(s.heads);
  if (notes) *notes = local;
  return s;
}

}  // namespace german
