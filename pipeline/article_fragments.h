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

// The plain texts of an article: the title, then the content's fragments, each
// turned into text (html_text.h); blank texts left out.
std::vector<std::string> article_texts(const std::optional<std::string>& title,
                                       std::string_view html);

}  // namespace quantivo
