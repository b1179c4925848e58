/*
 * Turns one JSON line into an article, and one article into output lines. article_from_json_line()
 * checks the line and keeps its id and extra members; article_lines() has the pipeline analyse the
 * content and passes each record, with that id and those members, to record_line(). Errors leave
 * as exceptions, so the caller decides what a bad article means for the run.
 */
#include "batch/batch_extraction.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "base/unicode.h"
#include "json/json_reading.h"
#include "json/json_writer.h"
#include "json/record_json.h"

namespace quantivo::batch {

// The extension is lowered first, so "A.HTM" is HTML; a path with no extension is text, and
// automatic is never returned.
InputFormat format_of(const std::filesystem::path& path) {
  const std::string extension = to_lower(path.extension().string());
  if (extension == ".html" || extension == ".htm") return InputFormat::html;
  if (extension == ".jsonl" || extension == ".ndjson") return InputFormat::json_lines;
  return InputFormat::text;
}

InputArticle article_from_json_line(std::string_view line) {
  // The reader's messages name the kind of error and its byte, never the line's text.
  const nlohmann::ordered_json value = read_json(line);
  if (!value.is_object()) throw std::runtime_error("not a JSON object");
  const auto id = value.find("id");
  if (id == value.end()) throw std::runtime_error("no \"id\"");
  if (!id->is_string() && !id->is_number()) {
    throw std::runtime_error("\"id\" is neither a string nor a number");
  }
  // The order makes "text" win; a "text" that is not a string throws even when a usable "html" is
  // there.
  for (const char* key : {"text", "html"}) {
    const auto content = value.find(key);
    if (content == value.end()) continue;
    if (!content->is_string())
      throw std::runtime_error(std::string("\"") + key + "\" is not a string");
    const auto& text = content->get_ref<const std::string&>();
    InputArticle article{*id, text,
                         key == std::string_view("text") ? ContentForm::text : ContentForm::html,
                         nullptr};
    // fields starts as null and becomes an object at the first extra member, so a line without any
    // keeps null and record_line() writes no "fields".
    for (const auto& [name, member] : value.items())
      if (name != "id" && name != "text" && name != "html") article.fields[name] = member;
    return article;
  }
  throw std::runtime_error("neither \"text\" nor \"html\"");
}

std::vector<std::string> record_lines(const Pipeline& pipeline, const InputArticle& article) {
  return article_lines(pipeline, article).lines;
}

ArticleLines article_lines(const Pipeline& pipeline, const InputArticle& article,
                           ArticleObserver* observer) {
  ArticleLines result;
  auto analysis = pipeline.analyse_article({std::nullopt, article.content, article.form}, observer);
  for (const auto& record : analysis.records)
    result.lines.push_back(record_line(article.id, record, article.fields));
  result.unparsed_sentences = analysis.unparsed_sentences;
  return result;
}

std::string record_line(const nlohmann::ordered_json& id, const Expression& record,
                        const nlohmann::ordered_json& fields) {
  // ordered_json keeps insertion order, so a line reads id, fields, record.
  nlohmann::ordered_json line = nlohmann::ordered_json::object();
  line["id"] = id;
  if (fields.is_object() && !fields.empty()) line["fields"] = fields;
  line["record"] = expression_to_dict(record);
  return write_json(line, JsonCharacters::utf8);
}

}  // namespace quantivo::batch
