#include "python/extractor_adapter.h"

#include <mutex>
#include <stdexcept>
#include <utility>

#include "german/analyzer.h"
#include "host/batch_extraction.h"
#include "host/html_text.h"
#include "host/request_handling.h"
#include "parse/german_parser.h"
#include "text/resource_location.h"
#include "text/text_preprocessing.h"
#include "text/unicode.h"

namespace quantivo::python {
namespace {

// The loaded model keeps caches that are not safe for two threads at once,
// and parsers made on one thread share their model with every other parser
// of the process. Until the pipeline is one thread-safe object, every call
// into it takes this lock, so that any number of Python threads (with the
// GIL released) and Extractors stay correct; they only do not run at once.
std::mutex& pipeline_lock() {
  static std::mutex lock;
  return lock;
}

void require_utf8(std::string_view text, const char* what) {
  if (!is_valid_utf8(text)) throw std::invalid_argument(std::string(what) + " is not valid UTF-8");
}

}  // namespace

struct ExtractorAdapter::Parsers {
  host::ArticleAnalyser analyser;        // exactly what quantivo-extract runs per article
  std::unique_ptr<GermanParser> parser;  // abbreviation step included, for parse()
};

ExtractorAdapter::ExtractorAdapter(const std::string& model_dir) {
  const std::lock_guard guard(pipeline_lock());
  model_dir_ = model_dir.empty() ? find_model_dir().string() : model_dir;
  std::shared_ptr<const german::Analyzer> model = german::Analyzer::load(model_dir_);
  const auto segmenting = [&model] { return make_german_parser(model, false); };
  const auto analysing = [&model] { return make_german_parser(model, true); };
  parsers_.reset(new Parsers{host::ArticleAnalyser(segmenting, analysing), analysing()});
  parsers_->parser->add_step_before_parser(custom_seg);
}

ExtractorAdapter::~ExtractorAdapter() {
  const std::lock_guard guard(pipeline_lock());
  parsers_.reset();
}

std::vector<nlohmann::ordered_json> ExtractorAdapter::extract(std::string_view content,
                                                              std::optional<std::string_view> title,
                                                              bool html) const {
  require_utf8(content, "the content");
  if (title) require_utf8(*title, "the title");
  host::Article article;
  if (title) {
    std::string text = html ? host::html_text_content(*title) : std::string(*title);
    if (!is_blank(text)) article.texts.push_back(std::move(text));
  }
  for (auto& text : html ? host::html_fragments(content) : host::text_fragments(content)) {
    article.texts.push_back(std::move(text));
  }
  std::vector<Expression> records;
  {
    const std::lock_guard guard(pipeline_lock());
    records = parsers_->analyser.analyse(article);
  }
  std::vector<nlohmann::ordered_json> dicts;
  for (const auto& record : records) dicts.push_back(host::expression_to_dict(record));
  return dicts;
}

std::vector<ParsedSentence> ExtractorAdapter::parse(std::string_view text) const {
  require_utf8(text, "the text");
  std::unique_ptr<Document> document;
  {
    const std::lock_guard guard(pipeline_lock());
    document = parsers_->parser->parse(text);
  }
  std::vector<ParsedSentence> sentences;
  for (const Sentence& sentence : document->sentences()) {
    if (sentence.begin() == sentence.end()) continue;  // a text without tokens
    ParsedSentence tokens;
    const int first = (*sentence.begin()).index();
    for (Token token : sentence) {
      const int head = token.is_root() ? -1 : token.head().index() - first;
      tokens.push_back({token.text(), token.tag(), token.lemma(), head, token.dep()});
    }
    sentences.push_back(std::move(tokens));
  }
  return sentences;
}

std::optional<std::vector<std::string>> ExtractorAdapter::record_lines(
    std::string_view json_line) const {
  if (is_blank(json_line)) return std::nullopt;
  host::Article article;
  try {
    article = host::article_from_json_line(json_line);
  } catch (const std::runtime_error& error) {
    throw std::invalid_argument(error.what());
  }
  const std::lock_guard guard(pipeline_lock());
  return parsers_->analyser.record_lines(article);
}

}  // namespace quantivo::python
