/*
 * Serves the pipeline's results in the shapes a Python caller takes: records as JSON objects with
 * a fixed set of keys, the article text, parsed sentences, and output lines for one line of JSON
 * input. The constructor builds one const Pipeline, which extract, parse and record_lines share.
 * Text arguments are checked for UTF-8 before they go further, and bad input is reported as
 * std::invalid_argument.
 */
#include "python/extractor_adapter.h"

#include <stdexcept>
#include <utility>

#include "base/unicode.h"
#include "batch/batch_extraction.h"
#include "html/article_fragments.h"
#include "json/record_json.h"
#include "text/sentence_splitting.h"

namespace quantivo::python {
namespace {

void require_utf8(std::string_view text, const char* what) {
  if (!is_valid_utf8(text)) throw std::invalid_argument(std::string(what) + " is not valid UTF-8");
}

// Gives one edge of a half-open range: [4, 9) yields 4 for the start and 9 for the end. A start of
// 0 stays a number; only a missing range becomes null.
nlohmann::ordered_json range_value(const std::optional<TextRange>& range, bool start) {
  if (!range) return nullptr;
  return start ? range->start : range->end;
}

}  // namespace

// The order here is the key order of each object extract returns. The list is built on the first
// call and lives until the program ends, so the reference stays valid.
const std::vector<std::string>& record_keys() {
  static const std::vector<std::string> keys = {"sentence",
                                                "case",
                                                "polarity",
                                                "change_expression",
                                                "percent",
                                                "percent_value",
                                                "start_level",
                                                "start_level_value",
                                                "goal_level",
                                                "goal_level_value",
                                                "absolute",
                                                "measure",
                                                "rule",
                                                "title",
                                                "black_caption",
                                                "grey_caption",
                                                "goal_caption",
                                                "start_caption",
                                                "start_level_text",
                                                "goal_level_text",
                                                "changes_text",
                                                "sentence_start",
                                                "sentence_end",
                                                "percent_start",
                                                "percent_end",
                                                "change_start",
                                                "change_end"};
  return keys;
}

// An empty model_dir selects the default model folder. pipeline_ is built from model_dir_, so
// model_dir_ has to be declared before it in the class.
ExtractorAdapter::ExtractorAdapter(const std::string& model_dir)
    : model_dir_(model_dir.empty() ? Pipeline::default_model_dir().string() : model_dir),
      pipeline_(std::make_unique<const Pipeline>(model_dir_)) {}

std::vector<nlohmann::ordered_json> ExtractorAdapter::extract(std::string_view content,
                                                              std::optional<std::string_view> title,
                                                              bool html) const {
  require_utf8(content, "the content");
  if (title) require_utf8(*title, "the title");
  const Article article{title, content, html ? ContentForm::html : ContentForm::text};
  const auto analysis = pipeline_->analyse_article(article);
  std::vector<nlohmann::ordered_json> dicts;
  // records and places run in parallel: analyse_article adds one place for each record, so the
  // same index k fits both.
  for (std::size_t k = 0; k < analysis.records.size(); ++k) {
    const auto answer = expression_to_dict(analysis.records[k]);
    const RecordPlace& place = analysis.places[k];
    nlohmann::ordered_json dict = nlohmann::ordered_json::object();
    // Going through record_keys() rather than the answer gives each object the same keys in the
    // same order, and drops a key that is not listed.
    for (const auto& key : record_keys()) {
      const auto value = answer.find(key);
      // A missing key, a null and an empty string all become null, while a number 0 or a false is
      // kept.
      const bool empty = value == answer.end() || value->is_null() ||
                         (value->is_string() && value->get_ref<const std::string&>().empty());
      dict[key] = empty ? nlohmann::ordered_json(nullptr) : *value;
    }
    // The loop above has already made these six keys, so the assignments fill in their values
    // without changing the key order.
    dict["sentence_start"] = range_value(place.sentence, true);
    dict["sentence_end"] = range_value(place.sentence, false);
    dict["percent_start"] = range_value(place.percent, true);
    dict["percent_end"] = range_value(place.percent, false);
    dict["change_start"] = range_value(place.change, true);
    dict["change_end"] = range_value(place.change, false);
    dicts.push_back(std::move(dict));
  }
  return dicts;
}

// The positions from extract count in this text, provided that content, title and html are the
// same in both calls. The call is qualified because the member of the same name hides the free
// function.
std::string ExtractorAdapter::article_text(std::string_view content,
                                           std::optional<std::string_view> title, bool html) const {
  require_utf8(content, "the content");
  if (title) require_utf8(*title, "the title");
  return quantivo::article_text({title, content, html ? ContentForm::html : ContentForm::text});
}

// Sentences beyond the parse budget are missing from the result's list but counted in its
// unparsed_sentences.
ParsedText ExtractorAdapter::parse(std::string_view text) const {
  require_utf8(text, "the text");
  return pipeline_->parsed_sentences(text);
}

// A blank line gives nullopt, which a caller can tell apart from an empty list of lines.
std::optional<std::vector<std::string>> ExtractorAdapter::record_lines(
    std::string_view json_line) const {
  if (is_blank(json_line)) return std::nullopt;
  batch::InputArticle article;
  // Only the reading of the line is covered: its errors keep their message but change type, while
  // exceptions from the analysis below pass through as they are.
  try {
    article = batch::article_from_json_line(json_line);
  } catch (const std::exception& error) {
    // Also the JSON library's own errors, such as a number out of range (1e400).
    throw std::invalid_argument(error.what());
  }
  return batch::record_lines(*pipeline_, article);
}

}  // namespace quantivo::python
