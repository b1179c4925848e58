#pragma once

// What one article of a corpus gives: its texts from a plain-text file, an
// HTML file or a JSON line, and its records as output lines,
// {"id": <article id>, "fields": {...}, "record": <the record as the host
// sends it>}, in UTF-8 rather than the host's \u escapes. "fields" holds the
// JSON line's members other than id, text and html (a label, a date, ...),
// and is left out when there are none. The run over whole corpora is in
// corpus_extraction.h.
//
// Thread safety: plain functions; the Pipeline is shared read-only.

#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "patterns/structures.h"
#include "pipeline/pipeline.h"

namespace quantivo::batch {

enum class InputFormat { automatic, text, html, json_lines };

// .html/.htm are HTML, .jsonl/.ndjson JSON Lines, anything else plain text.
InputFormat format_of(const std::filesystem::path& path);

// One article of the input: plain text is cut into paragraphs at blank lines,
// HTML (in UTF-8; HTML files in another declared charset are converted first)
// into fragments as the host cuts article content (pipeline/article.h).
struct InputArticle {
  nlohmann::ordered_json id;
  std::string content;
  ContentForm form = ContentForm::text;
  nlohmann::ordered_json fields;  // an object of the line's other members; null when none
};

// {"id": string or number, "text" or "html": string, other members...};
// "text" wins when both are there. Throws std::runtime_error saying what is
// wrong with the line.
InputArticle article_from_json_line(std::string_view line);

// The output lines of the article's records.
std::vector<std::string> record_lines(const Pipeline& pipeline, const InputArticle& article);

struct ArticleLines {
  std::vector<std::string> lines;
  // Sentences that may hold a statement but were left unparsed because the
  // article's parse budget was used up.
  std::size_t unparsed_sentences = 0;
};
// The observer, when given, hears of the analysis (Pipeline::analyse_article).
ArticleLines article_lines(const Pipeline& pipeline, const InputArticle& article,
                           ArticleObserver* observer = nullptr);

// One output line, in the host's JSON text but with characters beyond ASCII
// in UTF-8; "fields" only when `fields` is a non-empty object.
std::string record_line(const nlohmann::ordered_json& id, const Expression& record,
                        const nlohmann::ordered_json& fields = nullptr);

}  // namespace quantivo::batch
