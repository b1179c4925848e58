#pragma once

// Extraction over whole corpora: plain-text files, HTML files or JSON Lines
// (one article a line) in, JSON Lines out, one line per record:
// {"id": <article id>, "record": <the record as the host sends it>}, in UTF-8
// rather than the host's \u escapes.
// Articles are analysed in parallel, all workers sharing one Pipeline; the
// output keeps the input order.

#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <ostream>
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
};

// {"id": string or number, "text" or "html": string}; "text" wins when both
// are there. Throws std::runtime_error saying what is wrong with the line.
InputArticle article_from_json_line(std::string_view line);

// The output lines of the article's records; the observer, when given, hears
// of the analysis (Pipeline::analyse_article).
std::vector<std::string> record_lines(const Pipeline& pipeline, const InputArticle& article,
                                      ArticleObserver* observer = nullptr);

// {"id": id, "record": expression_to_dict(record)} in the host's JSON text,
// but with characters beyond ASCII in UTF-8.
std::string record_line(const nlohmann::ordered_json& id, const Expression& record);

struct ExtractionOptions {
  InputFormat format = InputFormat::automatic;  // automatic: by extension; "-" is JSON Lines
  int jobs = 1;
  bool progress = false;          // an updating line on `err`
  std::ostream* trees = nullptr;  // CoNLL-U of the parsed sentences, in input order
};

struct ExtractionSummary {
  std::size_t articles = 0;  // analysed
  std::size_t records = 0;
  std::size_t bad = 0;  // unreadable inputs, bad lines and articles whose analysis failed
};

// Reads the inputs ("-" is standard input) in order, writes the record lines
// to `out` in input order and reports each problem as one line on `err`.
ExtractionSummary run_extraction(const Pipeline& pipeline, const std::vector<std::string>& inputs,
                                 std::ostream& out, std::ostream& err,
                                 const ExtractionOptions& options);

}  // namespace quantivo::batch
