#include "html/html_text.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace quantivo {
namespace {

struct DocumentDeleter {
  void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};

using Document = std::unique_ptr<xmlDoc, DocumentDeleter>;

const char* element_name(const xmlNode* node) {
  if (node->type != XML_ELEMENT_NODE || !node->name) return nullptr;
  return reinterpret_cast<const char*>(node->name);
}

bool is_hidden_element(const xmlNode* node) {
  const char* name = element_name(node);
  return name && (std::strcmp(name, "script") == 0 || std::strcmp(name, "style") == 0);
}

// Elements a browser lays out as blocks of their own (and br, which ends a
// line): their text never continues the text before or after them. libxml2
// gives HTML element names in lower case.
bool is_block_element(const xmlNode* node) {
  static constexpr std::array<std::string_view, 50> blocks = {
      "address",    "article", "aside",  "blockquote", "body",   "br",   "caption", "center",
      "dd",         "details", "dialog", "dir",        "div",    "dl",   "dt",      "fieldset",
      "figcaption", "figure",  "footer", "form",       "h1",     "h2",   "h3",      "h4",
      "h5",         "h6",      "header", "hgroup",     "hr",     "html", "legend",  "li",
      "main",       "menu",    "nav",    "ol",         "option", "p",    "pre",     "section",
      "summary",    "table",   "tbody",  "td",         "tfoot",  "th",   "thead",   "tr",
      "ul",         "title"};
  const char* name = element_name(node);
  return name && std::find(blocks.begin(), blocks.end(), std::string_view(name)) != blocks.end();
}

// Receives the text in document order: text(piece) for each text node,
// boundary() at the start and at the end of each block element.
template <typename Text, typename Boundary>
void walk_text(const xmlNode* first, Text text, Boundary boundary) {
  // Iterative, so that deeply nested markup cannot exhaust the stack.
  const xmlNode* node = first;
  while (node) {
    if ((node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) && node->content) {
      text(reinterpret_cast<const char*>(node->content));
    }
    if (is_block_element(node)) boundary();
    if (node->type == XML_ELEMENT_NODE && node->children && !is_hidden_element(node)) {
      node = node->children;
      continue;
    }
    while (!node->next) {
      node = node->parent;
      if (!node || node->type == XML_HTML_DOCUMENT_NODE || node->type == XML_DOCUMENT_NODE) return;
      if (is_block_element(node)) boundary();
    }
    node = node->next;
  }
}

Document parse_html(std::string_view html) {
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
  return Document(
      htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, "UTF-8", options));
}

}  // namespace

std::string html_text_content(std::string_view html) {
  if (html.empty()) return {};
  const Document document = parse_html(html);
  std::string text;
  if (document && document->children) {
    walk_text(
        document->children, [&](const char* piece) { text += piece; }, [] {});
  }
  return text;
}

std::vector<std::string> html_text_runs(std::string_view html) {
  if (html.empty()) return {};
  const Document document = parse_html(html);
  std::vector<std::string> runs;
  std::string run;
  const auto end_run = [&] {
    if (!run.empty()) runs.push_back(std::move(run));
    run.clear();
  };
  if (document && document->children) {
    walk_text(
        document->children, [&](const char* piece) { run += piece; }, end_run);
  }
  end_run();
  return runs;
}

}  // namespace quantivo
