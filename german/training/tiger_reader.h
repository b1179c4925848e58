#pragma once

// TIGER-XML phrase trees as they are in the file: terminals with word, STTS tag
// and lemma, and phrase nodes whose edges point to terminals or other phrases.
// Nothing is converted here; tiger_conversion turns these into dependencies.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace german {

// A node number below the number of words is a terminal (word position);
// from there on it is a phrase: phrases[node - words.size()].
struct PhraseEdge {
  std::string label;  // TIGER edge label as written ("HD", "NK", ...)
  int child = 0;      // node number
};

struct Phrase {
  std::string category;  // "NP", "PP", "S", ...
  std::vector<PhraseEdge> edges;
};

struct PhraseTree {
  std::string id;
  std::vector<std::string> words, tags, lemmas;  // lemma "" where the file has "--"
  std::vector<Phrase> phrases;
  int root = -1;  // node number named by the graph's root attribute; -1 if none

  int phrase_node(std::size_t phrase) const { return static_cast<int>(words.size() + phrase); }
  bool is_terminal(int node) const { return node < static_cast<int>(words.size()); }
};

// Reads every sentence of a TIGER-XML document, in document order. Throws
// std::runtime_error naming the source when the XML is not well formed.
std::vector<PhraseTree> read_tiger_xml(const std::filesystem::path& file);
std::vector<PhraseTree> parse_tiger_xml(std::string_view xml, std::string_view source_name);

}  // namespace german
