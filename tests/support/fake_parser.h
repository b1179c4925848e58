#pragma once

// A stand-in for the German parser in tests of text preparation and request
// handling: tokenises on blanks and punctuation (a "." or "," between digits
// stays inside the number), runs the inserted steps, and ends a Sentence after
// every "." unless the next Token's sentence_start mark is false. Tokens stay
// untagged roots. It counts what it was asked, so tests can see the calls.

#include <mutex>
#include <string>
#include <vector>

#include "parse/german_parser.h"

namespace quantivo::testing {

class FakeParser : public GermanParser {
 public:
  void add_step_before_parser(ParserStep step) override;
  std::unique_ptr<Document> parse(std::string_view text) const override;
  std::unique_ptr<Document> document_from_words(
      const std::vector<std::string>& words) const override;
  std::vector<ParserStep> steps() const override;

  // Texts handed to parse, in order. Worker threads may share one FakeParser
  // (a Pipeline is shared), so parse records under a lock; tests read the
  // list once the work is done.
  mutable std::vector<std::string> parsed_texts;

 private:
  mutable std::mutex parsed_lock_;
  std::vector<ParserStep> inserted_;
};

// The byte ranges of the fake tokenisation.
std::vector<TokenBytes> fake_tokenize(std::string_view text);

}  // namespace quantivo::testing
