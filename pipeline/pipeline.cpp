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

// Fills in the word-list folder beside the model's: <root>/models/de → <root>/rsc.
PipelineOptions with_word_lists_beside(const std::filesystem::path& model_dir,
                                       PipelineOptions options) {
  if (options.word_list_dir) return options;
  const std::filesystem::path beside =
      std::filesystem::absolute(model_dir).lexically_normal().parent_path().parent_path() / "rsc";
  if (std::filesystem::is_directory(beside)) options.word_list_dir = beside;
  return options;
}

GermanParsers& checked(GermanParsers& parsers) {
  if (!parsers.segmenting || !parsers.analysing)
    throw std::invalid_argument("pipeline: a parser is missing");
  return parsers;
}

// The characters of the byte range [begin, end) of `text`.
std::size_t characters(std::string_view text, std::size_t begin, std::size_t end) {
  return utf8_length(text.substr(begin, end - begin));
}

// From the first to the last word of the Span, in characters of the corrected text.
std::optional<TextRange> corrected_range(const Document& document, const Span& span) {
  std::optional<TextRange> range;
  for (const int index : span.indices()) {
    if (index < 0 || static_cast<std::size_t>(index) >= document.size()) continue;
    const Token token = document[static_cast<std::size_t>(index)];
    const auto start = static_cast<std::size_t>(token.char_offset());
    const TextRange word{start, start + utf8_length(token.text())};
    range = range ? TextRange{std::min(range->start, word.start), std::max(range->end, word.end)}
                  : word;
  }
  return range;
}

// Where the record stands; `sentence` is the sentence as given, `offset` the
// characters before it in the article text.
RecordPlace place_of(const Expression& record, const Document& document, std::string_view sentence,
                     const CorrectionAlignment& alignment, std::size_t offset) {
  RecordPlace place;
  auto in_article = [&](const Span& span) -> std::optional<TextRange> {
    const auto corrected = corrected_range(document, span);
    if (!corrected) return std::nullopt;
    const auto original = alignment.original(*corrected);
    if (!original) return std::nullopt;
    return TextRange{offset + original->start, offset + original->end};
  };
  if (record.sentence()) {
    const std::size_t lead = sentence.find(*record.sentence());
    if (lead != std::string_view::npos) {
      const std::size_t start = offset + characters(sentence, 0, lead);
      place.sentence = TextRange{start, start + utf8_length(*record.sentence())};
    }
  }
  place.percent = in_article(record.percent);
  place.change = in_article(record.change_expression);
  return place;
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
    : Pipeline(load_german_parsers(model_dir), with_word_lists_beside(model_dir, options)) {}

Pipeline::Pipeline(std::unique_ptr<GermanParser> segmenting,
                   std::unique_ptr<GermanParser> analysing, PipelineOptions options)
    : Pipeline(GermanParsers{std::move(segmenting), std::move(analysing)}, options) {}

Pipeline::Pipeline(GermanParsers parsers, PipelineOptions options)
    : segmenting_(std::move(checked(parsers).segmenting)),
      analysing_(std::move(parsers.analysing)),
      options_(options),
      words_(
          WordLists::load(options.word_list_dir ? *options.word_list_dir : find_resource("rsc"))) {
  segmenting_->add_step_before_parser(custom_seg);
  // Compiled now, so that a fault in it shows at start-up.
  sentence_boundary_re();
}

std::filesystem::path Pipeline::default_model_dir() { return find_model_dir(); }

ArticleAnalysis Pipeline::analyse_article(const Article& article, ArticleObserver* observer) const {
  if (article.title) require_utf8(*article.title, "the title");
  require_utf8(article.content, "the content");
  ArticleAnalysis analysis;
  ParseBudget budget;
  const bool trees = observer && observer->wants_trees();
  // One text at a time: a long article's texts are never all held at once.
  for_each_placed_article_text(article, [&](const PlacedText& placed) {
    const std::string& text = placed.text;
    const std::size_t text_start = placed.start;
    const auto split = placed_sentences(text);
    if (observer) observer->text_split(text, split.size());
    std::size_t found = 0;
    for (const auto& [sentence, sentence_start] : split) {
      const std::size_t offset = text_start + sentence_start;  // in the article text
      if (observer) observer->sentence_started(sentence);
      auto result = analysed(sentence, budget);
      std::vector<Expression> records;
      if (result) records = std::move(result->records);
      if (observer) observer->sentence_analysed(records);
      if (result && (trees || !records.empty())) {
        const CorrectionAlignment alignment(sentence, result->document->text());
        for (const auto& record : records)
          analysis.places.push_back(
              place_of(record, *result->document, sentence, alignment, offset));
        if (trees)
          for (const Sentence& part : result->document->sentences())
            if (part.size() > 0)
              observer->sentence_parsed(parsed_sentence(part, sentence, alignment, offset));
      }
      found += records.size();
      for (auto& record : records) analysis.records.push_back(std::move(record));
    }
    if (observer) observer->text_analysed(found);
  });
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

std::vector<Pipeline::PlacedSentence> Pipeline::placed_sentences(std::string_view text) const {
  // Sentences start at their first word: white space before it is in no sentence.
  std::vector<PlacedSentence> placed;
  std::size_t bytes = 0, counted = 0;
  for (auto& sentence : sentences(text)) {
    const std::size_t at = text.find(sentence, bytes);
    if (at != std::string_view::npos) {
      counted += characters(text, bytes, at);
      bytes = at;
    }
    placed.push_back({std::move(sentence), counted});
    counted += utf8_length(placed.back().text);
    bytes += placed.back().text.size();
  }
  return placed;
}

std::vector<Expression> Pipeline::sentence_records(std::string_view sentence,
                                                   ParseBudget& budget) const {
  require_utf8(sentence, "the sentence");
  auto result = analysed(sentence, budget);
  if (!result) return {};
  return std::move(result->records);
}

std::optional<AnalysedText> Pipeline::analysed(std::string_view sentence,
                                               ParseBudget& budget) const {
  // Most sentences hold no percent word and no two levels: they are corrected
  // like every other, but neither parsed nor analysed.
  const std::string text = corrected(sentence);
  if (!may_hold_statement(text) || !budget.spend(text)) return std::nullopt;
  AnalysedText result{analysing_->parse(text), {}};
  result.records = analyze_doc(*result.document, std::string(sentence), words_);
  return result;
}

ParsedText Pipeline::parsed_sentences(std::string_view text) const {
  ParsedText parsed;
  ParseBudget budget;
  for (const auto& [sentence, offset] : placed_sentences(text)) {
    const std::string corrected_text = corrected(sentence);
    if (!budget.spend(corrected_text)) continue;
    for (auto& tree : parsed_sentences_of(*analysing_->parse(corrected_text), sentence, offset))
      parsed.sentences.push_back(std::move(tree));
  }
  parsed.unparsed_sentences = budget.refused();
  return parsed;
}

AnalysedText Pipeline::analyse_sentence(const std::string& sentence) const {
  require_utf8(sentence, "the sentence");
  AnalysedText result{analysing_->parse(corrected(sentence)), {}};
  result.records = analyze_doc(*result.document, sentence, words_);
  return result;
}

AnalysedText Pipeline::analyse_words(const std::vector<std::string>& words) const {
  for (const auto& word : words) require_utf8(word, "a word");
  AnalysedText result{parse_words(*analysing_, words), {}};
  result.records = analyze_doc(*result.document, std::nullopt, words_);
  return result;
}

std::string Pipeline::corrected(std::string_view sentence) const {
  return options_.log_corrections ? logged_correction(sentence) : autocorrect_string(sentence);
}

}  // namespace quantivo
