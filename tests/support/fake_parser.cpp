/*
 * Builds a Document from plain text without a model. fake_tokenize turns the text into byte
 * ranges, then parse runs the inserted steps in the order they were added and split_at_full_stops
 * after them, so the split can obey the marks those steps leave on Tokens. steps() puts this
 * sequence together anew on each call, and parse takes it from there.
 */
#include "support/fake_parser.h"

#include <cctype>
#include <string_view>

namespace quantivo::testing {
namespace {

bool is_space(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }
bool is_punctuation(char c) {
  return std::string_view(".,;:!?()\"").find(c) != std::string_view::npos;
}
bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// One Sentence after every "." that the next Token does not forbid.
void split_at_full_stops(Document& document) {
  // The first Sentence starts at 0 without any full stop; "Er stieg . Sie fiel" as five Tokens
  // gives the starts 0 and 3.
  std::vector<int> starts{0};
  for (std::size_t i = 0; i + 1 < document.size(); ++i) {
    const Token next = document[i + 1];
    if (document[i].text() == "." && next.sentence_start() != false) {
      starts.push_back(next.index());
    }
  }
  document.set_sentence_starts(starts);
}

}  // namespace

std::vector<TokenBytes> fake_tokenize(std::string_view text) {
  std::vector<TokenBytes> tokens;
  std::size_t i = 0;
  while (i < text.size()) {
    if (is_space(text[i])) {
      ++i;
      continue;
    }
    const std::size_t begin = i;
    if (is_punctuation(text[i])) {
      tokens.push_back({begin, ++i});
      continue;
    }
    while (i < text.size() && !is_space(text[i])) {
      // In "3,2 Mio." the comma has digits on both sides and stays, giving "3,2", "Mio" and ".";
      // the final "." has nothing after it and breaks off. The bounds tests come before the
      // neighbouring characters are read.
      const bool inner_separator = (text[i] == '.' || text[i] == ',') && i > begin &&
                                   is_digit(text[i - 1]) && i + 1 < text.size() &&
                                   is_digit(text[i + 1]);
      if (is_punctuation(text[i]) && !inner_separator) break;
      ++i;
    }
    tokens.push_back({begin, i});
  }
  return tokens;
}

void FakeParser::add_step_before_parser(ParserStep step) { inserted_.push_back(std::move(step)); }

std::unique_ptr<Document> FakeParser::parse(std::string_view text) const {
  {
    // The lock covers the recording alone, so tokenising and the steps run outside it.
    const std::lock_guard guard(parsed_lock_);
    parsed_texts.emplace_back(text);
  }
  auto document = std::make_unique<Document>(std::string(text), fake_tokenize(text));
  for (auto& step : steps()) step(*document);
  return document;
}

std::unique_ptr<Document> FakeParser::document_from_words(
    const std::vector<std::string>& words) const {
  return Document::from_words(words);
}

std::vector<ParserStep> FakeParser::steps() const {
  std::vector<ParserStep> all = inserted_;
  all.push_back(split_at_full_stops);
  return all;
}

}  // namespace quantivo::testing
