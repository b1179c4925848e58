#include "pipeline/pipeline.h"

#include <stdexcept>
#include <string>

#include "base/engine_log.h"
#include "base/log_redaction.h"
#include "base/resource_location.h"
#include "base/unicode.h"
#include "html/article_fragments.h"
#include "patterns/percent_prefilter.h"
#include "patterns/sentence_analysis.h"
#include "text/corrections.h"
#include "text/sentence_splitting.h"

namespace quantivo {
namespace {

GermanParsers& checked(GermanParsers& parsers) {
  if (!parsers.segmenting || !parsers.analysing)
    throw std::invalid_argument("pipeline: a parser is missing");
  return parsers;
}

ParsedSentence parsed_tokens(const Sentence& sentence) {
  ParsedSentence tokens;
  for (Token token : sentence) {
    tokens.push_back({.form = token.text(),
                      .tag = token.tag(),
                      .lemma = token.lemma(),
                      .head = token.head().index() - sentence.first_index(),
                      .label = token.dep()});
  }
  return tokens;
}

// The parsers and the rules' regular expressions read UTF-8 only; anything
// else is refused here, with a message that says so.
void require_utf8(std::string_view text, const char* what) {
  if (!is_valid_utf8(text)) throw std::invalid_argument(std::string(what) + " is not valid UTF-8");
}

// The sentence with the string corrections applied; the original and the
// corrected text go to the rule engine's log when a correction changed it.
std::string logged_correction(std::string_view sentence) {
  std::string corrected = autocorrect_string(sentence);
  if (corrected != sentence) {
    engine::log("Original sentence:  " + logged_text(sentence));
    engine::log("Corrected sentence: " + logged_text(corrected));
  }
  return corrected;
}

// The words as Tokens, unchanged and uncorrected, run through the parser's steps.
std::unique_ptr<Document> parse_words(const GermanParser& parser,
                                      const std::vector<std::string>& words) {
  auto document = parser.document_from_words(words);
  for (const auto& step : parser.steps()) step(*document);
  return document;
}

}  // namespace

Pipeline::Pipeline(const std::filesystem::path& model_dir, PipelineOptions options)
    : Pipeline(load_german_parsers(model_dir), options) {}

Pipeline::Pipeline(std::unique_ptr<GermanParser> segmenting,
                   std::unique_ptr<GermanParser> analysing, PipelineOptions options)
    : Pipeline(GermanParsers{std::move(segmenting), std::move(analysing)}, options) {}

Pipeline::Pipeline(GermanParsers parsers, PipelineOptions options)
    : segmenting_(std::move(checked(parsers).segmenting)),
      analysing_(std::move(parsers.analysing)),
      options_(options) {
  segmenting_->add_step_before_parser(custom_seg);
}

std::filesystem::path Pipeline::default_model_dir() { return find_model_dir(); }

ArticleAnalysis Pipeline::analyse_article(const Article& article, ArticleObserver* observer) const {
  if (article.title) require_utf8(*article.title, "the title");
  require_utf8(article.content, "the content");
  ArticleAnalysis analysis;
  ParseBudget budget;
  for (const auto& text : article_texts(article)) {
    const auto split = sentences(text);
    if (observer) observer->text_split(text, split.size());
    std::size_t found = 0;
    for (const auto& sentence : split) {
      if (observer) observer->sentence_started(sentence);
      auto records = sentence_records(sentence, budget);
      if (observer) observer->sentence_analysed(records);
      found += records.size();
      for (auto& record : records) analysis.records.push_back(std::move(record));
    }
    if (observer) observer->text_analysed(found);
  }
  analysis.unparsed_sentences = budget.refused();
  return analysis;
}

std::vector<Expression> Pipeline::text_records(std::string_view text) const {
  ParseBudget budget;
  return text_records(text, budget);
}

std::vector<Expression> Pipeline::text_records(std::string_view text, ParseBudget& budget) const {
  std::vector<Expression> records;
  for (const auto& sentence : sentences(text))
    for (auto& record : sentence_records(sentence, budget)) records.push_back(std::move(record));
  return records;
}

std::vector<std::string> Pipeline::sentences(std::string_view text) const {
  require_utf8(text, "the text");
  // The splitter holds every Token of its text at once, so a long text is
  // split chunk by chunk.
  std::vector<std::string> found;
  for (const std::string_view chunk : text_chunks(text))
    for (const auto& sentence : split_sentences(*segmenting_, chunk))
      for (const std::string_view piece : sentence_pieces(sentence)) found.emplace_back(piece);
  return found;
}

std::vector<Expression> Pipeline::sentence_records(std::string_view sentence,
                                                   ParseBudget& budget) const {
  require_utf8(sentence, "the sentence");
  // Most sentences hold no percent word and no two levels: they are corrected
  // like every other, but neither parsed nor analysed.
  const std::string text = corrected(sentence);
  if (!may_hold_statement(text) || !budget.spend(text)) return {};
  return analyze_doc(*analysing_->parse(text), std::string(sentence));
}

std::vector<ParsedSentence> Pipeline::parsed_sentences(std::string_view text) const {
  std::vector<ParsedSentence> parsed;
  for (const auto& sentence : sentences(text)) {
    const auto document = analysing_->parse(corrected(sentence));
    for (const Sentence& part : document->sentences()) parsed.push_back(parsed_tokens(part));
  }
  return parsed;
}

AnalysedText Pipeline::analyse_sentence(const std::string& sentence) const {
  require_utf8(sentence, "the sentence");
  AnalysedText result{analysing_->parse(corrected(sentence)), {}};
  result.records = analyze_doc(*result.document, sentence);
  return result;
}

AnalysedText Pipeline::analyse_words(const std::vector<std::string>& words) const {
  for (const auto& word : words) require_utf8(word, "a word");
  AnalysedText result{parse_words(*analysing_, words), {}};
  result.records = analyze_doc(*result.document);
  return result;
}

std::string Pipeline::corrected(std::string_view sentence) const {
  return options_.log_corrections ? logged_correction(sentence) : autocorrect_string(sentence);
}

}  // namespace quantivo
