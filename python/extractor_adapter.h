#pragma once

// The Python module's one way into the C++ pipeline: load a model, extract
// an article's records, parse a text, and turn one JSON Lines article into
// the output lines of quantivo-extract. Everything the binding needs from
// the C++ side goes through here, so that the pipeline underneath can change
// without touching the binding.

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pipeline/pipeline.h"

namespace quantivo::python {

// The keys of a record as Python gets it, in order: the host's keys, then
// where the record stands in the article text (characters, [start, end)).
const std::vector<std::string>& record_keys();

class ExtractorAdapter {
 public:
  // An empty model_dir means the default lookup (Pipeline::default_model_dir). Throws
  // std::runtime_error naming what is missing.
  // Any number of threads may call the const methods of one adapter at once:
  // they share the Pipeline's read-only model.
  explicit ExtractorAdapter(const std::string& model_dir);
  const std::string& model_dir() const { return model_dir_; }

  // The article's records, each with every key of record_keys(): the host's
  // values, null for a key the host leaves out or sends empty, and the
  // offsets in article_text(). `html`: the content is cut and turned into
  // text as the host does; otherwise it is plain text cut into paragraphs at
  // blank lines. The title, when given, comes first. Throws
  // std::invalid_argument for text that is not valid UTF-8.
  std::vector<nlohmann::ordered_json> extract(std::string_view content,
                                              std::optional<std::string_view> title,
                                              bool html) const;
  // The text the offsets of extract()'s records count in (article_fragments.h).
  std::string article_text(std::string_view content, std::optional<std::string_view> title,
                           bool html) const;

  // The text's sentences as the pipeline parses them (string corrections
  // applied, as before every parse), within the parse budget of one article.
  ParsedText parse(std::string_view text) const;

  // The output lines of one JSON Lines article, exactly as quantivo-extract
  // writes them; nullopt for a blank line, which holds no article. Throws
  // std::invalid_argument saying what is wrong with a bad line,
  // std::runtime_error when the analysis fails.
  std::optional<std::vector<std::string>> record_lines(std::string_view json_line) const;

 private:
  std::string model_dir_;
  std::unique_ptr<const Pipeline> pipeline_;
};

}  // namespace quantivo::python
