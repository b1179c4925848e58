#include "batch/batch_extraction.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "base/unicode.h"
#include "pipeline/article_fragments.h"
#include "pipeline/json_depth.h"
#include "pipeline/json_writer.h"
#include "pipeline/record_json.h"

namespace quantivo::batch {

InputFormat format_of(const std::filesystem::path& path) {
  const std::string extension = to_lower(path.extension().string());
  if (extension == ".html" || extension == ".htm") return InputFormat::html;
  if (extension == ".jsonl" || extension == ".ndjson") return InputFormat::json_lines;
  return InputFormat::text;
}

std::vector<std::string> text_fragments(std::string_view text) {
  std::vector<std::string> paragraphs;
  std::string paragraph;
  auto close = [&] {
    if (!is_blank(paragraph)) paragraphs.push_back(paragraph);
    paragraph.clear();
  };
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view line = text.substr(at, end - at);
    if (is_blank(line)) {
      close();
    } else {
      paragraph.append(line);
      paragraph += '\n';
    }
    at = end + 1;
  }
  close();
  return paragraphs;
}

std::vector<std::string> html_fragments(std::string_view html) {
  return article_texts(std::nullopt, html);
}

Article article_from_json_line(std::string_view line) {
  check_json_depth(line);
  nlohmann::ordered_json value;
  try {
    value = nlohmann::ordered_json::parse(line);
  } catch (const nlohmann::json::parse_error& error) {
    throw std::runtime_error(std::string("not valid JSON: ") + error.what());
  }
  if (!value.is_object()) throw std::runtime_error("not a JSON object");
  const auto id = value.find("id");
  if (id == value.end()) throw std::runtime_error("no \"id\"");
  if (!id->is_string() && !id->is_number()) {
    throw std::runtime_error("\"id\" is neither a string nor a number");
  }
  for (const char* key : {"text", "html"}) {
    const auto content = value.find(key);
    if (content == value.end()) continue;
    if (!content->is_string())
      throw std::runtime_error(std::string("\"") + key + "\" is not a string");
    const auto& text = content->get_ref<const std::string&>();
    Article article{*id,
                    key == std::string_view("text") ? text_fragments(text) : html_fragments(text),
                    nullptr};
    for (const auto& [name, member] : value.items())
      if (name != "id" && name != "text" && name != "html") article.fields[name] = member;
    return article;
  }
  throw std::runtime_error("neither \"text\" nor \"html\"");
}

std::vector<std::string> record_lines(const Pipeline& pipeline, const Article& article) {
  return article_lines(pipeline, article).lines;
}

ArticleLines article_lines(const Pipeline& pipeline, const Article& article) {
  // The article's texts share one parse budget, as in the host.
  ArticleLines result;
  ParseBudget budget;
  for (const auto& text : article.texts)
    for (const auto& record : pipeline.text_records(text, budget))
      result.lines.push_back(record_line(article.id, record, article.fields));
  result.unparsed_sentences = budget.refused();
  return result;
}

std::string record_line(const nlohmann::ordered_json& id, const Expression& record,
                        const nlohmann::ordered_json& fields) {
  nlohmann::ordered_json line = nlohmann::ordered_json::object();
  line["id"] = id;
  if (fields.is_object() && !fields.empty()) line["fields"] = fields;
  line["record"] = expression_to_dict(record);
  return write_json(line, JsonCharacters::utf8);
}

}  // namespace quantivo::batch
