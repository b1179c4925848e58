#pragma once

// The text a reader sees in a piece of article HTML, from libxml2's lenient
// HTML parser: all text nodes in document order joined with nothing between
// them, references decoded (&nbsp; gives U+00A0), comments and the contents
// of script and style elements left out. A NUL character reads as a space.

#include <string>
#include <string_view>

namespace quantivo {

std::string html_text_content(std::string_view html);

}  // namespace quantivo
