#pragma once

// Article HTML cut into fragments at bare line-break, paragraph and heading
// tags, before each fragment becomes plain text.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/regex.h"

namespace quantivo {

// "</?(br|p|h[1-6])>+": only bare lower-case tags; "<p class=x>" or "<BR>" is
// no boundary.
const Regex& sentence_boundary_re();

// The pieces of the content before, between and after the boundaries, empty
// pieces included.
std::vector<std::string> split_fragments(std::string_view content);

// The plain texts of an article: the title, then the text runs of the
// content's fragments (html_text_runs: a block element's start or end ends a
// run, so no text spans two cells, rows, list items or paragraphs); blank
// texts left out. Each text is analysed on its own, so no sentence crosses
// from one into the next.
std::vector<std::string> article_texts(const std::optional<std::string>& title,
                                       std::string_view html);

}  // namespace quantivo
