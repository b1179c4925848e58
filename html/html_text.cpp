#include "html/html_text.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace quantivo {
namespace {

struct DocumentDeleter {
  void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};

bool is_hidden_element(const xmlNode* node) {
  if (node->type != XML_ELEMENT_NODE || !node->name) return false;
  const char* name = reinterpret_cast<const char*>(node->name);
  return std::strcmp(name, "script") == 0 || std::strcmp(name, "style") == 0;
}

// Iterative, so that deeply nested markup cannot exhaust the stack.
void collect_text(const xmlNode* first, std::string& out) {
  const xmlNode* node = first;
  while (node) {
    if ((node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) && node->content) {
      out += reinterpret_cast<const char*>(node->content);
    }
    if (node->type == XML_ELEMENT_NODE && node->children && !is_hidden_element(node)) {
      node = node->children;
      continue;
    }
    while (!node->next) {
      node = node->parent;
      if (!node || node->type == XML_HTML_DOCUMENT_NODE || node->type == XML_DOCUMENT_NODE) return;
    }
    node = node->next;
  }
}

}  // namespace

std::string html_text_content(std::string_view html) {
  if (html.empty()) return {};
  if (html.size() > INT_MAX) throw std::length_error("HTML fragment too large");
  // libxml2 ends a text node, or the rest of the fragment, at a NUL
  // character: NUL is read as a space, so that the text after it stays.
  std::string without_nul;
  if (html.find('\0') != std::string_view::npos) {
    without_nul.assign(html);
    std::replace(without_nul.begin(), without_nul.end(), '\0', ' ');
    html = without_nul;
  }
  const int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                      HTML_PARSE_NONET | HTML_PARSE_IGNORE_ENC;
  std::unique_ptr<xmlDoc, DocumentDeleter> document(
      htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, "UTF-8", options));
  std::string text;
  if (document && document->children) collect_text(document->children, text);
  return text;
}

}  // namespace quantivo
