/*
 * Turns text or ready-made words into a Document and fills it through a list of steps. Inserted
 * steps come first and one built-in step comes last, which sets the Sentences and, in an analysing
 * parser, writes tags, lemmas, labels and heads. parse runs that list itself, while
 * document_from_words leaves the running to the caller, who gets the list from steps. Both parsers
 * of a pair share one read-only Analyzer and differ only in a flag.
 */
#include <stdexcept>

#include "base/resource_location.h"
#include "german/analyzer.h"
#include "parse/german_parser.h"

namespace quantivo {
namespace {

// GermanParser over our own statistical German parser.
class StatisticalParser : public GermanParser {
 public:
  StatisticalParser(std::shared_ptr<const german::Analyzer> analyzer, bool analyse)
      : analyzer_(std::move(analyzer)), analyse_(analyse) {}

  void add_step_before_parser(ParserStep step) override { inserted_.push_back(std::move(step)); }

  std::unique_ptr<Document> parse(std::string_view text) const override {
    std::vector<TokenBytes> spans;
    for (const auto& span : analyzer_->tokenize(text)) spans.push_back({span.begin, span.end});
    auto document = std::make_unique<Document>(std::string(text), spans);
    for (auto& step : steps()) step(*document);
    return document;
  }

  std::unique_ptr<Document> document_from_words(
      const std::vector<std::string>& words) const override {
    return Document::from_words(words);
  }

  std::vector<ParserStep> steps() const override {
    // The list is a copy, but its last step keeps a pointer to this parser, so the parser must
    // outlive the steps it hands out.
    std::vector<ParserStep> all = inserted_;
    all.push_back([this](Document& document) { split_and_parse(document); });
    return all;
  }

 private:
  // Sentence splitting honours the sentence_start marks the inserted steps
  // set; each Sentence is then tagged, lemmatised and parsed on its own.
  void split_and_parse(Document& document) const {
    std::vector<german::TokenSpan> spans;
    std::vector<std::optional<bool>> marks;
    std::size_t offset = 0;
    for (Token token : document) {
      // The Analyzer wants byte ranges, while a Token offers only a character offset. Searching on
      // from the previous Token's end gives a repeated word its own place: "die die" yields 0 to
      // 3, then 4 to 7.
      offset = document.text().find(token.text(), offset);
      spans.push_back({offset, offset + token.text().size()});
      offset += token.text().size();
      marks.push_back(token.sentence_start());
    }
    std::vector<int> starts;
    for (std::size_t start : analyzer_->split(document.text(), spans, marks))
      starts.push_back(static_cast<int>(start));
    // Segmentation has to start at 0, so an empty split still gives one Sentence.
    if (starts.empty()) starts.push_back(0);
    document.set_sentence_starts(starts);
    if (!analyse_) return;
    for (const Sentence& sentence : document.sentences()) analyze(document, sentence);
  }

  void analyze(Document& document, const Sentence& sentence) const {
    std::vector<std::string> words;
    for (Token token : sentence) words.push_back(token.text());
    german::SentenceAnalysis analysis = analyzer_->analyze(words);
    for (std::size_t k = 0; k < words.size(); ++k) {
      MutableToken token = document.edit(sentence[k]);
      token.set_tag(analysis.tags[k]);
      token.set_lemma(analysis.lemmas[k]);
      token.set_dep(analysis.labels[k]);
    }
    // Any order of writes is safe for a well-formed tree: every partial state
    // is a part of it. A parse with a cycle fails here loudly.
    for (std::size_t k = 0; k < words.size(); ++k) {
      int head = analysis.heads[k];
      // Heads count from the Sentence's first word. Tags and labels are already written when this
      // throws, so a caller running the steps itself keeps a half-filled Document.
      if (head < 0 || head >= static_cast<int>(words.size()))
        throw std::runtime_error("parser produced a head outside the sentence");
      if (head != static_cast<int>(k))
        document.edit(sentence[k]).set_head(sentence[static_cast<std::size_t>(head)]);
    }
  }

  std::shared_ptr<const german::Analyzer> analyzer_;
  bool analyse_;
  std::vector<ParserStep> inserted_;
};

}  // namespace

GermanParsers load_german_parsers(const std::filesystem::path& model_dir) {
  std::shared_ptr<const german::Analyzer> model = german::Analyzer::load(model_dir);
  return {std::make_unique<StatisticalParser>(model, false),
          std::make_unique<StatisticalParser>(model, true)};
}

std::unique_ptr<GermanParser> load_german_parser() {
  // The segmenting parser is dropped here; the shared pointer keeps the model alive for the other.
  return std::move(load_german_parsers(find_model_dir()).analysing);
}

}  // namespace quantivo
