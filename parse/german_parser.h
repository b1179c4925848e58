#pragma once

// The German parser as the rule engine drives it: tokenise a text, run the
// processing steps (tagging and lemmatising, any inserted step, then sentence
// splitting and dependency parsing), and hand back a Document.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "parse/document.h"

namespace german {
class Analyzer;
}

namespace quantivo {

// A processing step works on the Document in place.
using ParserStep = std::function<void(Document&)>;

// Once its steps are inserted, a parser is read-only: parse, document_from_words
// and steps may be called from any number of threads at once.
class GermanParser {
 public:
  virtual ~GermanParser() = default;
  // Inserts a step that runs after tokenisation and tagging and before the
  // dependency parser (which also decides the Sentences).
  virtual void add_step_before_parser(ParserStep step) = 0;
  virtual std::unique_ptr<Document> parse(std::string_view text) const = 0;
  // A Document whose Tokens are exactly the words, not yet analysed.
  virtual std::unique_ptr<Document> document_from_words(
      const std::vector<std::string>& words) const = 0;
  // The processing steps in order; run on a Document from document_from_words
  // they give what parse gives, with the words' tokenisation.
  virtual std::vector<ParserStep> steps() const = 0;
};

// The two parsers the rule engine needs, over one model loaded once: the
// segmenting parser stops after sentence splitting (splitting text into
// sentences reads nothing else, and this saves parsing every sentence twice);
// the analysing parser tags, lemmatises and parses as well.
struct GermanParsers {
  std::unique_ptr<GermanParser> segmenting;
  std::unique_ptr<GermanParser> analysing;
};

// Throws std::runtime_error when the model in `model_dir` cannot be loaded.
GermanParsers load_german_parsers(const std::filesystem::path& model_dir);

// The analysing parser alone over the shipped model (see `find_model_dir`),
// loading a model of its own.
std::unique_ptr<GermanParser> load_german_parser();

}  // namespace quantivo
