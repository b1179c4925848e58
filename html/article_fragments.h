#pragma once

// An article cut into the plain texts that are split into sentences: HTML at
// bare line-break, paragraph and heading tags, each fragment then turned into
// text; plain text at blank lines.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/regex.h"
#include "html/article.h"

namespace quantivo {

// "</?(br|p|h[1-6])>+": only bare lower-case tags; "<p class=x>" or "<BR>" is
// no boundary.
const Regex& sentence_boundary_re();

// The pieces of the content before, between and after the boundaries, empty
// pieces included.
std::vector<std::string> split_fragments(std::string_view content);
// The same pieces one by one, each a view into the content.
void for_each_fragment(std::string_view content, const std::function<void(std::string_view)>& use);

// The paragraphs of a plain text: its runs of lines between blank lines, each
// line ending in a line feed; blank paragraphs left out.
std::vector<std::string> text_paragraphs(std::string_view text);

// The plain texts of an article: the title, then the content's paragraphs, or
// the text runs of its HTML fragments (html_text_runs: the start or end of a
// block element ends a run, so no text spans two cells, rows, list items or
// paragraphs); blank texts left out. Each text is analysed on its own, so no
// sentence crosses from one into the next.
std::vector<std::string> article_texts(const Article& article);
// The same texts one by one, in order: an article of 64 MiB is never held as
// all its fragments or texts at once beside its content.
void for_each_article_text(const Article& article, const std::function<void(std::string)>& use);

// One of the article's plain texts and the character (code point) where it
// starts in article_text().
struct PlacedText {
  std::string text;
  std::size_t start = 0;
};
std::vector<PlacedText> placed_article_texts(const Article& article);
// The same one by one, in order.
void for_each_placed_article_text(const Article& article,
                                  const std::function<void(PlacedText)>& use);

// The one text in which records and trees give their character offsets.
// HTML: the plain texts joined by article_text_separator. Plain text: the
// content as given, after the title and the separator when there is a title
// that is not blank. Every text of placed_article_texts stands in it at its
// start.
inline constexpr std::string_view article_text_separator = "\n\n";
std::string article_text(const Article& article);

}  // namespace quantivo
