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

struct Article {
  nlohmann::ordered_json id;
  std::vector<std::string> texts;  // the fragments' plain texts, none blank
  nlohmann::ordered_json fields;   // an object of the line's other members; null when none
};

// Plain text: paragraphs, cut at blank lines.
std::vector<std::string> text_fragments(std::string_view text);
// HTML (in UTF-8): cut and turned into text as the host does with article
// content. HTML files in another declared charset are converted first.
std::vector<std::string> html_fragments(std::string_view html);

// {"id": string or number, "text" or "html": string, other members...};
// "text" wins when both are there. Throws std::runtime_error saying what is
// wrong with the line.
Article article_from_json_line(std::string_view line);

// The output lines of the article's records. The article's texts share one
// parse budget, as in the host.
std::vector<std::string> record_lines(const Pipeline& pipeline, const Article& article);

struct ArticleLines {
  std::vector<std::string> lines;
  // Sentences that may hold a statement but were left unparsed because the
  // article's parse budget was used up.
  std::size_t unparsed_sentences = 0;
};
ArticleLines article_lines(const Pipeline& pipeline, const Article& article);

// One output line, in the host's JSON text but with characters beyond ASCII
// in UTF-8; "fields" only when `fields` is a non-empty object.
std::string record_line(const nlohmann::ordered_json& id, const Expression& record,
                        const nlohmann::ordered_json& fields = nullptr);

}  // namespace quantivo::batch
