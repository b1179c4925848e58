#include "python/extractor_adapter.h"

#include <stdexcept>
#include <utility>

#include "base/unicode.h"
#include "batch/batch_extraction.h"
#include "json/record_json.h"
#include "text/sentence_splitting.h"

namespace quantivo::python {
namespace {

void require_utf8(std::string_view text, const char* what) {
  if (!is_valid_utf8(text)) throw std::invalid_argument(std::string(what) + " is not valid UTF-8");
}

}  // namespace

ExtractorAdapter::ExtractorAdapter(const std::string& model_dir)
    : model_dir_(model_dir.empty() ? Pipeline::default_model_dir().string() : model_dir),
      pipeline_(std::make_unique<const Pipeline>(model_dir_)) {}

std::vector<nlohmann::ordered_json> ExtractorAdapter::extract(std::string_view content,
                                                              std::optional<std::string_view> title,
                                                              bool html) const {
  require_utf8(content, "the content");
  if (title) require_utf8(*title, "the title");
  const Article article{title, content, html ? ContentForm::html : ContentForm::text};
  std::vector<nlohmann::ordered_json> dicts;
  for (const auto& record : pipeline_->analyse_article(article).records)
    dicts.push_back(expression_to_dict(record));
  return dicts;
}

std::vector<ParsedSentence> ExtractorAdapter::parse(std::string_view text) const {
  require_utf8(text, "the text");
  std::vector<ParsedSentence> sentences;
  for (const auto& parsed : pipeline_->parsed_sentences(text)) {
    if (parsed.empty()) continue;  // a text without tokens
    ParsedSentence tokens;
    for (std::size_t at = 0; at < parsed.size(); ++at) {
      const auto& token = parsed[at];
      // The pipeline's root is its own head; Python callers get None there.
      const int head = token.head == static_cast<int>(at) ? -1 : token.head;
      tokens.push_back({token.form, token.tag, token.lemma, head, token.label});
    }
    sentences.push_back(std::move(tokens));
  }
  return sentences;
}

std::optional<std::vector<std::string>> ExtractorAdapter::record_lines(
    std::string_view json_line) const {
  if (is_blank(json_line)) return std::nullopt;
  batch::InputArticle article;
  try {
    article = batch::article_from_json_line(json_line);
  } catch (const std::runtime_error& error) {
    throw std::invalid_argument(error.what());
  }
  return batch::record_lines(*pipeline_, article);
}

}  // namespace quantivo::python
