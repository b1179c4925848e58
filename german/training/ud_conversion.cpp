#include "german/training/ud_conversion.h"

#include <algorithm>
#include <array>

#include "german/parser/punctuation_attachment.h"

namespace german {
namespace {

// One word while the tree is rebuilt: the UD relation it came with and, once a
// restructuring step has decided it, its TIGER label.
struct Node {
  std::string form, lemma, upos, tag, feats, rel, label;
  int head = -1;
  bool space_after = true;
  bool coordinated = false;  // a conjunct or a word with conjuncts
};

using Tree = std::vector<Node>;

bool is_preposition(const Node& n) {
  return n.tag == "APPR" || n.tag == "APPRART" || n.tag == "APPO" || n.tag == "APZR";
}

bool rel_is(const Node& n, std::string_view base) {
  return n.rel == base ||
         (n.rel.size() > base.size() && n.rel.starts_with(base) && n.rel[base.size()] == ':');
}

std::vector<int> children(const Tree& t, int head) {
  std::vector<int> out;
  for (int i = 0; i < static_cast<int>(t.size()); ++i)
    if (t[i].head == head) out.push_back(i);
  return out;
}

void attach(Tree& t, int word, int head, std::string label) {
  t[word].head = head;
  t[word].label = std::move(label);
}

// "zum" = "zu" + "dem" becomes one word: the word whose head lies outside
// the fused token keeps its place in the tree, the others vanish.
Tree merge_multiword_tokens(const UdSentence& s) {
  int n = static_cast<int>(s.words.size());
  std::vector<int> token_of(n, -1);
  for (std::size_t k = 0; k < s.multiword_tokens.size(); ++k) {
    const UdMultiwordToken& m = s.multiword_tokens[k];
    for (int i = std::max(m.first, 0); i <= m.last && i < n; ++i) token_of[i] = static_cast<int>(k);
  }
  std::vector<int> new_index(n, -1);
  Tree tree;
  std::vector<int> bearer_of(s.multiword_tokens.size(), -1);
  for (int i = 0; i < n; ++i) {
    int k = token_of[i];
    if (k < 0) {
      const UdWord& w = s.words[i];
      new_index[i] = static_cast<int>(tree.size());
      tree.push_back({w.form, w.lemma, w.upos, normalize_ud_tag(w.xpos), w.feats, w.deprel, "",
                      w.head, w.space_after});
      continue;
    }
    const UdMultiwordToken& m = s.multiword_tokens[k];
    if (bearer_of[k] < 0) {
      int bearer = m.first;
      for (int j = m.first; j <= m.last && j < n; ++j)
        if (s.words[j].head < m.first || s.words[j].head > m.last) {
          bearer = j;
          break;
        }
      const UdWord& w = s.words[bearer];
      bool fused_article =
          m.last - m.first == 1 && s.words[m.first].xpos == "APPR" && s.words[m.last].xpos == "ART";
      bearer_of[k] = static_cast<int>(tree.size());
      tree.push_back({m.form, w.lemma, w.upos, fused_article ? "APPRART" : normalize_ud_tag(w.xpos),
                      w.feats, w.deprel, "", w.head, m.space_after});
    }
    new_index[i] = bearer_of[k];
  }
  for (Node& node : tree)
    if (node.head >= 0) node.head = new_index[node.head];
  // A fused word may now point at itself (its article's head was its noun,
  // but the preposition's head too): such a head is the merged word's own.
  for (int i = 0; i < static_cast<int>(tree.size()); ++i)
    if (tree[i].head == i) tree[i].head = -1;
  return tree;
}

bool is_nominal(const Node& n) {
  return n.upos == "NOUN" || n.upos == "PROPN" || n.upos == "PRON" || n.upos == "NUM";
}

// Relations that belong to the clause rather than to its main verb, and so
// move to the finite verb that heads it.
bool moves_to_clause_head(const Node& dependent, bool copula, bool nominal_predicate) {
  static const std::array<std::string_view, 10> clause_level = {
      "nsubj",     "csubj", "mark",      "cc",       "conj",
      "parataxis", "punct", "discourse", "vocative", "expl"};
  if (dependent.rel == "expl:pv") return false;
  if (dependent.rel == "mark" && dependent.tag == "PTKZU") return false;
  for (std::string_view base : clause_level)
    if (rel_is(dependent, base)) return true;
  if (!copula) return false;
  if (rel_is(dependent, "obl") || rel_is(dependent, "advcl")) return true;
  return nominal_predicate && rel_is(dependent, "advmod");
}

// A predicate with auxiliaries or a copula: the finite one (else the last)
// heads the clause, the other verbs hang from it in a chain ("oc") from right
// to left, and the predicate under the last link ("oc", or "pd" after a copula).
void raise_auxiliaries(Tree& t, int predicate) {
  std::vector<int> verbs;
  int copula = -1;
  for (int c : children(t, predicate)) {
    if (rel_is(t[c], "aux")) verbs.push_back(c);
    if (t[c].rel == "cop") copula = c;
  }
  if (verbs.empty() && copula < 0) return;
  int top = -1;
  for (int v : verbs)
    if (t[v].tag.ends_with("FIN")) top = v;
  if (copula >= 0 && t[copula].tag.ends_with("FIN")) top = copula;
  if (top < 0) top = verbs.empty() ? copula : verbs.back();
  std::vector<int> chain = {top};
  std::vector<int> rest;
  for (int v : verbs)
    if (v != top) rest.push_back(v);
  std::sort(rest.rbegin(), rest.rend());
  chain.insert(chain.end(), rest.begin(), rest.end());
  if (copula >= 0 && copula != top) chain.push_back(copula);

  bool nominal = is_nominal(t[predicate]);
  for (int c : children(t, predicate))
    if (std::find(chain.begin(), chain.end(), c) == chain.end() &&
        moves_to_clause_head(t[c], copula >= 0, nominal))
      t[c].head = top;
  // "zu" belongs to the infinitive right after it ("krank zu sein").
  for (int c : children(t, predicate))
    if (t[c].tag == "PTKZU" && c + 1 < static_cast<int>(t.size()) &&
        std::find(chain.begin(), chain.end(), c + 1) != chain.end())
      t[c].head = c + 1;

  t[top].head = t[predicate].head;
  t[top].rel = t[predicate].rel;
  t[top].label = t[predicate].label;
  for (std::size_t k = 1; k < chain.size(); ++k) attach(t, chain[k], chain[k - 1], "oc");
  t[predicate].rel = "dep:predicate";
  attach(t, predicate, chain.back(), chain.back() == copula ? "pd" : "oc");
}

// Conjuncts as a chain: each under the conjunction before it ("cj"), the
// conjunction under the previous conjunct ("cd").
void chain_conjuncts(Tree& t, int first) {
  int previous = first;
  for (int c : children(t, first)) {
    if (t[c].rel != "conj") continue;
    int conjunction = -1;
    for (int d : children(t, c))
      if (t[d].rel == "cc" && d < c) conjunction = d;
    if (conjunction >= 0) {
      attach(t, conjunction, previous, "cd");
      attach(t, c, conjunction, "cj");
    } else {
      attach(t, c, previous, "cj");
    }
    previous = c;
  }
}

// UD heads a name by its first part, TIGER by its last ("Angela Merkel").
void invert_flat_name(Tree& t, int first) {
  std::vector<int> parts;
  for (int c : children(t, first))
    if (rel_is(t[c], "flat") && c > first) parts.push_back(c);
  if (parts.empty()) return;
  int last = parts.back();
  for (int c : children(t, first))
    if (c != last) t[c].head = last;
  t[last].head = t[first].head;
  t[last].rel = t[first].rel;
  t[last].label = t[first].label;
  for (int c : children(t, last))
    if (rel_is(t[c], "flat")) attach(t, c, last, "pnc");
  t[first].rel = "flat";
  attach(t, first, last, "pnc");
}

bool has_case_marker(const Tree& t, int word) {
  for (int c : children(t, word))
    if (t[c].rel == "case" && is_preposition(t[c])) return true;
  return false;
}

// "größer als der Nachbar": the compared noun is the adjective's "cc".
bool is_comparison_complement(const Tree& t, int i) {
  int head = t[i].head;
  if (head < 0) return false;
  const std::string& h = t[head].tag;
  if (h != "ADJA" && h != "ADJD" && h != "ADV" && h != "PIS" && h != "PIAT") return false;
  for (int c : children(t, i))
    if (t[c].rel == "case" && t[c].tag == "KOKOM") return true;
  return false;
}

std::string tiger_label(const Tree& t, int i, bool prepositional) {
  const Node& n = t[i];
  const std::string& r = n.rel;
  if (!prepositional && r != "conj" && is_comparison_complement(t, i)) return "cc";
  if (rel_is(n, "nsubj") || rel_is(n, "csubj")) return "sb";
  if (r == "obj") return "oa";
  if (r == "iobj") return "da";
  if (r == "obl:agent") return "sbp";
  if (r == "obl:arg") {
    if (prepositional) return "op";
    if (n.feats.find("Case=Dat") != std::string::npos) return "da";
    return n.feats.find("Case=Gen") != std::string::npos ? "og" : "oa";
  }
  if (rel_is(n, "obl") || rel_is(n, "advcl") || r == "discourse" || r == "orphan" || r == "fixed" ||
      r == "goeswith")
    return "mo";
  if (r == "advmod") return n.tag == "PTKNEG" ? "ng" : "mo";
  if (r == "amod" || rel_is(n, "det") || r == "nummod") return "nk";
  if (r == "nmod:poss") return "ag";
  if (rel_is(n, "nmod")) return prepositional ? "mnr" : "ag";
  if (r == "case") return n.tag == "KOKOM" ? "cm" : "ac";
  if (r == "conj") return "cj";
  // A conjunction outside any coordination joins its clause to the text ("Aber ...").
  if (r == "cc") return n.head >= 0 && !t[n.head].coordinated ? "ju" : "cd";
  if (r == "compound:prt") return "svp";
  if (r == "compound") return n.head >= 0 && t[n.head].tag == "NE" ? "pnc" : "nk";
  if (r == "acl:relcl") return "rc";
  if (r == "acl") {
    for (int c : children(t, i)) {
      const std::string& tag = t[c].tag;
      if (tag == "PRELS" || tag == "PRELAT" || tag == "PWAV" || tag == "PWS") return "rc";
    }
    return "oc";
  }
  if (r == "appos") return "app";
  if (rel_is(n, "flat")) return "pnc";
  if (r == "mark") return n.tag == "PTKZU" ? "pm" : n.tag == "KOKOM" ? "cm" : "cp";
  if (r == "ccomp" || r == "xcomp" || rel_is(n, "aux") || r == "cop") return "oc";
  if (r == "expl") return "ep";
  if (r == "expl:pv") return "oa";
  if (r == "parataxis") return "par";
  if (r == "vocative") return "vo";
  if (r == "dislocated") return "re";
  if (r == "punct") return "punct";
  if (n.tag == "ART" || n.tag == "PDAT" || n.tag == "PIAT" || n.tag == "PPOSAT") return "nk";
  return "mo";
}

// The preposition takes its noun's place and the noun hangs under it ("nk");
// a second adposition of the same noun ("bis zu", a circumposition's end)
// hangs under the first ("ac"). Comparison particles stay ("cm").
void raise_preposition(Tree& t, int noun) {
  int preposition = -1;
  for (int c : children(t, noun)) {
    if (t[c].rel != "case" || !is_preposition(t[c])) continue;
    if (preposition < 0 && t[c].tag != "APZR") {
      preposition = c;
    }
  }
  if (preposition < 0) return;
  std::string label = t[noun].label.empty() ? tiger_label(t, noun, true) : t[noun].label;
  // TIGER marks a noun's "von" phrase as a genitive substitute.
  const std::string& form = t[preposition].form;
  if (label == "mnr" && (form == "von" || form == "vom" || form == "Von" || form == "Vom"))
    label = "pg";
  for (int c : children(t, noun)) {
    if (c != preposition && t[c].rel == "case" && is_preposition(t[c]))
      attach(t, c, preposition, "ac");
    // Coordinated PPs ("in Berlin und in Paris") join at their prepositions.
    bool before = c < preposition && (t[c].rel == "cc" || t[c].rel == "punct");
    if (before || (t[c].rel == "conj" && has_case_marker(t, c))) t[c].head = preposition;
  }
  t[preposition].head = t[noun].head;
  t[preposition].rel = t[noun].rel;
  t[preposition].label = label;
  t[noun].rel = "dep:kernel";
  attach(t, noun, preposition, "nk");
}

}  // namespace

std::string normalize_ud_tag(std::string_view xpos) {
  if (xpos == "PAV") return "PROAV";
  if (xpos == "PIDAT") return "PIAT";
  if (xpos == "NNE") return "NE";
  return std::string(xpos);
}

TreebankSentence convert_ud_sentence(const UdSentence& sentence) {
  Tree t = merge_multiword_tokens(sentence);
  int n = static_cast<int>(t.size());
  for (int i = 0; i < n; ++i) invert_flat_name(t, i);
  for (int i = 0; i < n; ++i) raise_auxiliaries(t, i);
  std::vector<char> prepositional(n, 0);
  for (int i = 0; i < n; ++i) prepositional[i] = has_case_marker(t, i);
  for (int i = 0; i < n; ++i)
    if (prepositional[i]) raise_preposition(t, i);
  for (int i = 0; i < n; ++i) {
    if (t[i].rel != "conj") continue;
    t[i].coordinated = true;
    if (t[i].head >= 0) t[t[i].head].coordinated = true;
  }
  for (int i = 0; i < n; ++i) chain_conjuncts(t, i);
  for (int i = 0; i < n; ++i)
    if (t[i].label.empty()) t[i].label = tiger_label(t, i, false);

  TreebankSentence s;
  int root = -1;
  for (int i = 0; i < n; ++i) {
    const Node& node = t[i];
    s.words.push_back(node.form);
    s.tags.push_back(node.tag);
    s.lemmas.push_back(node.lemma);
    s.heads.push_back(node.head);
    s.labels.push_back(node.label);
    s.space_after.push_back(node.space_after);
    if (node.head < 0) {
      if (root < 0) {
        root = i;
        s.labels[i] = "ROOT";
      } else {
        s.heads[i] = root;  // a second root (damaged input) hangs under the first
      }
    }
  }
  // The TIGER treebanks' rule for punctuation, so that all sources agree.
  if (root >= 0) attach_punctuation(s, root);
  return s;
}

}  // namespace german
