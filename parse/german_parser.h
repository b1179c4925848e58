#pragma once

// The German parser as the rule engine drives it: tokenise a text, run the
// processing steps (tagging and lemmatising, any inserted step, then sentence
// splitting and dependency parsing), and hand back a Document.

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

class GermanParser {
 public:
  virtual ~GermanParser() = default;
  // Inserts a step that runs after tokenisation and tagging and before the
  // dependency parser (which also decides the Sentences).
  virtual void add_step_before_parser(ParserStep step) = 0;
  virtual std::unique_ptr<Document> parse(std::string_view text) = 0;
  // A Document whose Tokens are exactly the words, not yet analysed.
  virtual std::unique_ptr<Document> document_from_words(const std::vector<std::string>& words) = 0;
  // The processing steps in order; run on a Document from document_from_words
  // they give what parse gives, with the words' tokenisation.
  virtual std::vector<ParserStep> steps() = 0;
};

// The statistical parser over the shipped German model (see
// `find_model_dir`). Parsers made on one thread share one loaded model; each
// thread loads its own, since the model keeps per-thread caches. Throws
// std::runtime_error when the model cannot be loaded.
std::unique_ptr<GermanParser> load_german_parser();

// The same parser stopping after sentence splitting: splitting text into
// sentences reads nothing else, and this saves parsing every sentence twice.
std::unique_ptr<GermanParser> load_segmenting_parser();

// Either parser over a model the caller loaded (german::Analyzer::load), for
// callers that choose the model folder themselves; `analyse` false stops after
// sentence splitting. Not for two threads at once (the model's caches).
std::unique_ptr<GermanParser> make_german_parser(std::shared_ptr<const german::Analyzer> model,
                                                 bool analyse);

}  // namespace quantivo
