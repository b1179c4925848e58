/*
 * Corrects sentences ahead of parsing and logs both forms when they differ. Ready-made words take
 * a separate path that leaves them as they are.
 */
#include "text/parse_entry.h"

#include "base/engine_log.h"
#include "base/log_redaction.h"
#include "text/corrections.h"

namespace quantivo {

std::string correct_sentence(std::string_view sentence) {
  std::string corrected = autocorrect_string(sentence);
  if (corrected != sentence) {
    engine::log("Original sentence:  " + logged_text(sentence));
    engine::log("Corrected sentence: " + logged_text(corrected));
  }
  return corrected;
}

std::unique_ptr<Document> parse_words(const GermanParser& parser,
                                      const std::vector<std::string>& words) {
  auto document = parser.document_from_words(words);
  // Steps work on the same document in order, so each sees the marks of those before it.
  for (auto& step : parser.steps()) step(*document);
  return document;
}

}  // namespace quantivo
