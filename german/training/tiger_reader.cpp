/*
 * Reads TIGER-XML with libxml2 and copies each sentence into a PhraseTree. parse_tiger_xml builds
 * the document tree, collect_sentences looks for the "s" elements in it, and read_sentence numbers
 * the terminals and phrases of each one and resolves the edges to these numbers. The results hold
 * copies only, so the XML document can be freed when parsing returns.
 */
#include "german/training/tiger_reader.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>
#include <stdexcept>
#include <unordered_map>

#include "german/training/text_file.h"

namespace german {
namespace {

// Lets a unique_ptr own the document, so it is freed on an exception too.
struct DocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

// The type is checked first because the child lists also hold text and comment nodes.
bool named(const xmlNode* node, const char* name) {
  return node->type == XML_ELEMENT_NODE &&
         xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

// xmlGetProp returns a copy that the caller must free. A missing attribute and an empty one both
// give "".
std::string attribute(const xmlNode* node, const char* name) {
  xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  if (value == nullptr) return {};
  std::string result(reinterpret_cast<const char*>(value));
  xmlFree(value);
  return result;
}

const xmlNode* first_child(const xmlNode* node, const char* name) {
  for (const xmlNode* c = node->children; c != nullptr; c = c->next)
    if (named(c, name)) return c;
  return nullptr;
}

// Numbers the terminals first and the phrases after them: with three words and two phrases the
// words are 0 to 2 and the phrases 3 and 4. A sentence without a graph gives a tree with only its
// id.
PhraseTree read_sentence(const xmlNode* s) {
  PhraseTree tree;
  tree.id = attribute(s, "id");
  const xmlNode* graph = first_child(s, "graph");
  if (graph == nullptr) return tree;
  std::unordered_map<std::string, int> nodes;
  std::vector<const xmlNode*> nts;
  if (const xmlNode* terminals = first_child(graph, "terminals")) {
    for (const xmlNode* t = terminals->children; t != nullptr; t = t->next) {
      if (!named(t, "t")) continue;
      nodes[attribute(t, "id")] = static_cast<int>(tree.words.size());
      tree.words.push_back(attribute(t, "word"));
      tree.tags.push_back(attribute(t, "pos"));
      std::string lemma = attribute(t, "lemma");
      tree.lemmas.push_back(lemma == "--" ? std::string() : lemma);
    }
  }
  if (const xmlNode* nonterminals = first_child(graph, "nonterminals")) {
    for (const xmlNode* nt = nonterminals->children; nt != nullptr; nt = nt->next) {
      if (!named(nt, "nt")) continue;
      // Relies on all words having been read, since their count is the offset of the phrase
      // numbers.
      nodes[attribute(nt, "id")] = static_cast<int>(tree.words.size() + nts.size());
      nts.push_back(nt);
    }
  }
  // Edges may point forward, so phrases are filled once every id is known.
  for (const xmlNode* nt : nts) {
    Phrase phrase;
    phrase.category = attribute(nt, "cat");
    for (const xmlNode* e = nt->children; e != nullptr; e = e->next) {
      if (!named(e, "edge")) continue;
      auto found = nodes.find(attribute(e, "idref"));
      // An edge to an unknown id is dropped, but its phrase stays even when it has no edges left;
      // leaving it out would shift the numbers of all later phrases.
      if (found == nodes.end()) continue;
      phrase.edges.push_back({attribute(e, "label"), found->second});
    }
    tree.phrases.push_back(std::move(phrase));
  }
  auto root = nodes.find(attribute(graph, "root"));
  tree.root = root == nodes.end() ? -1 : root->second;
  return tree;
}

// Goes through the siblings and down into other elements, so sentences are found at any depth and
// in document order. The "head" element and the inside of a sentence aren't searched.
void collect_sentences(const xmlNode* node, std::vector<PhraseTree>& out) {
  for (const xmlNode* c = node; c != nullptr; c = c->next) {
    if (named(c, "s")) {
      out.push_back(read_sentence(c));
    } else if (c->type == XML_ELEMENT_NODE && !named(c, "head")) {
      collect_sentences(c->children, out);
    }
  }
}

}  // namespace

std::vector<PhraseTree> parse_tiger_xml(std::string_view xml, std::string_view source_name) {
  // The options forbid network access, keep libxml2 from printing its own messages, lift its size
  // limits for large corpora and drop blank text nodes. The source name is copied because a
  // string_view need not end in a zero byte.
  std::unique_ptr<xmlDoc, DocFree> doc(xmlReadMemory(
      xml.data(), static_cast<int>(xml.size()), std::string(source_name).c_str(), nullptr,
      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE |
          XML_PARSE_NOBLANKS));
  if (!doc) throw std::runtime_error("not well-formed TIGER-XML: " + std::string(source_name));
  std::vector<PhraseTree> sentences;
  collect_sentences(xmlDocGetRootElement(doc.get()), sentences);
  return sentences;
}

// The temporary string with the file's bytes lives until the call returns, so the view passed on
// stays valid.
std::vector<PhraseTree> read_tiger_xml(const std::filesystem::path& file) {
  return parse_tiger_xml(read_text_file(file), file.string());
}

}  // namespace german
