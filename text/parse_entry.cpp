#include "text/parse_entry.h"

#include <utility>

#include "text/corrections.h"
#include "text/engine_log.h"
#include "text/log_redaction.h"

namespace quantivo {
namespace {

struct AnalysingParser {
  std::unique_ptr<GermanParser> parser;
  ParserFactory factory = load_german_parser;
};

AnalysingParser& analysing() {
  static AnalysingParser state;
  return state;
}

GermanParser& analysing_parser() {
  AnalysingParser& state = analysing();
  if (!state.parser) state.parser = state.factory();
  return *state.parser;
}

// The parser for a sentence text, announced in the log when it is made now.
GermanParser& analysing_parser_for_text() {
  if (!analysing().parser) engine::log("Loading the German parser for sentence analysis");
  return analysing_parser();
}

}  // namespace

std::unique_ptr<Document> parse_string(std::string_view sentence) {
  GermanParser& parser = analysing_parser_for_text();
  return parser.parse(correct_sentence(sentence));
}

std::string correct_sentence(std::string_view sentence) {
  std::string corrected = autocorrect_string(sentence);
  if (corrected != sentence) {
    engine::log("Original sentence:  " + logged_text(sentence));
    engine::log("Corrected sentence: " + logged_text(corrected));
  }
  return corrected;
}

std::unique_ptr<Document> parse_corrected(std::string_view corrected) {
  return analysing_parser_for_text().parse(corrected);
}

std::unique_ptr<Document> parse_words(const std::vector<std::string>& words) {
  GermanParser& parser = analysing_parser();
  auto document = parser.document_from_words(words);
  for (auto& step : parser.steps()) step(*document);
  return document;
}

void reset_analysing_parser(ParserFactory factory) {
  analysing() = AnalysingParser{nullptr, std::move(factory)};
}

}  // namespace quantivo
