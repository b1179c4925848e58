#pragma once

// The text a reader sees in a piece of article HTML, from libxml2's lenient
// HTML parser: text nodes in document order, references decoded (&nbsp;
// gives U+00A0), comments and the contents of script and style elements left
// out. A NUL character reads as a space. Both functions are pure and safe to
// call from any thread; they throw std::length_error on more than INT_MAX
// bytes.

#include <string>
#include <string_view>
#include <vector>

namespace quantivo {

// All text nodes joined with nothing between them.
std::string html_text_content(std::string_view html);

// The same text cut into runs: the start and the end of a block element (p,
// div, li, td, th, tr, h1-h6, br, ...) end a run, so that no run spans two
// paragraphs, list items, table cells or rows. Inline elements (b, a, span,
// ...) do not. Joined, the runs give html_text_content(html); empty runs are
// left out.
std::vector<std::string> html_text_runs(std::string_view html);

}  // namespace quantivo
