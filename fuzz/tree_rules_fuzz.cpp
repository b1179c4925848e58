// Tree repair and the extraction rules on arbitrary but well-formed parses.
// The input is read as a lenient one-Token-per-line format, so that seeds are
// readable trees and mutations stay close to them:
//
//   text  tag  label  head  [lemma]
//
// `head` is the head's line number within the Sentence (1-based, 0 for the
// root), taken modulo the Sentence length; a blank line ends a Sentence.
// Missing columns get defaults, a head that would close a cycle is dropped,
// and every further root is hung under the first, so each Sentence is one tree
// whatever the bytes.
//
// Properties: analysing the Document ends; afterwards the heads are still
// acyclic, and children and edges agree with the heads; every
// record's positions lie in the Document and its answer form is strict JSON.

#include <charconv>
#include <stdexcept>

#include "base/unicode.h"
#include "fuzz/fuzz_support.h"
#include "json/json_writer.h"
#include "json/record_json.h"
#include "patterns/sentence_analysis.h"

namespace {

using quantivo::fuzz::check;

struct Line {
  std::string text, tag, label, lemma;
  int head = 0;
};

std::vector<std::string> fields_of(std::string_view line) {
  std::vector<std::string> fields;
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t begin = line.find_first_not_of(" \t\r", at);
    if (begin == std::string_view::npos) break;
    const std::size_t end = std::min(line.find_first_of(" \t\r", begin), line.size());
    fields.emplace_back(line.substr(begin, end - begin));
    at = end;
  }
  return fields;
}

// Sentences of Lines; empty Sentences are dropped.
std::vector<std::vector<Line>> read_sentences(std::string_view input) {
  std::vector<std::vector<Line>> sentences(1);
  while (!input.empty()) {
    const std::size_t end = std::min(input.find('\n'), input.size());
    const auto fields = fields_of(input.substr(0, end));
    input.remove_prefix(std::min(end + 1, input.size()));
    if (fields.empty()) {
      if (!sentences.back().empty()) sentences.emplace_back();
      continue;
    }
    Line line{fields[0], fields.size() > 1 ? fields[1] : "NN", fields.size() > 2 ? fields[2] : "--",
              fields.size() > 4 ? fields[4] : fields[0]};
    if (fields.size() > 3) {
      const std::string& head = fields[3];
      std::from_chars(head.data(), head.data() + head.size(), line.head);
    }
    sentences.back().push_back(std::move(line));
  }
  if (sentences.back().empty()) sentences.pop_back();
  return sentences;
}

std::unique_ptr<quantivo::Document> build_document(
    const std::vector<std::vector<Line>>& sentences) {
  std::vector<std::string> words;
  std::vector<int> starts;
  for (const auto& sentence : sentences) {
    starts.push_back(static_cast<int>(words.size()));
    for (const auto& line : sentence) words.push_back(line.text);
  }
  auto document = quantivo::Document::from_words(words);
  document->set_sentence_starts(starts);
  for (std::size_t s = 0; s < sentences.size(); ++s) {
    const auto& lines = sentences[s];
    const std::size_t first = static_cast<std::size_t>(starts[s]);
    const int count = static_cast<int>(lines.size());
    for (std::size_t k = 0; k < lines.size(); ++k) {
      const quantivo::MutableToken token = (*document)[first + k];
      token.set_tag(lines[k].tag);
      token.set_dep(lines[k].label);
      token.set_lemma(lines[k].lemma);
    }
    for (std::size_t k = 0; k < lines.size(); ++k) {
      const int head = ((lines[k].head % (count + 1)) + count + 1) % (count + 1);
      if (head == 0) continue;
      try {
        (*document)[first + k].set_head((*document)[first + static_cast<std::size_t>(head - 1)]);
      } catch (const std::logic_error&) {
        // The head would close a cycle: the Token stays a root.
      }
    }
    std::optional<quantivo::Token> root;
    for (std::size_t k = 0; k < lines.size(); ++k) {
      const quantivo::MutableToken token = (*document)[first + k];
      if (!token.is_root()) continue;
      if (root) {
        token.set_head(*root);
      } else {
        root = token;
      }
    }
  }
  return document;
}

void check_positions(const quantivo::Span& span, std::size_t size) {
  for (int index : span.indices()) {
    check(index >= 0 && static_cast<std::size_t>(index) < size, "a record names no Token");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  quantivo::fuzz::silence_logs();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = quantivo::fuzz::as_text(data, size);
  // Parsers deliver valid UTF-8 texts.
  if (!quantivo::is_valid_utf8(input)) return 0;
  const auto sentences = read_sentences(input);
  if (sentences.empty()) return 0;
  const auto document = build_document(sentences);
  quantivo::fuzz::check_tree(*document);

  const auto records = quantivo::analyze_doc(*document);
  quantivo::fuzz::check_tree(*document);
  for (const auto& record : records) {
    for (const auto* span :
         {&record.change_expression, &record.percent, &record.start_level, &record.goal_level}) {
      check_positions(*span, document->size());
    }
    quantivo::fuzz::check_browser_readable(
        quantivo::write_json(quantivo::expression_to_dict(record)));
  }
  return 0;
}
