#include "html/article_fragments.h"

#include <algorithm>

#include "base/unicode.h"
#include "html/html_text.h"

namespace quantivo {

namespace {

// The paragraphs of a plain text one by one (see text_paragraphs), each with
// the byte where it starts in the text.
void for_each_paragraph(std::string_view text,
                        const std::function<void(std::string, std::size_t)>& use) {
  std::string paragraph;
  std::size_t paragraph_start = 0;
  auto close = [&] {
    if (!is_blank(paragraph)) use(std::move(paragraph), paragraph_start);
    paragraph.clear();
  };
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view line = text.substr(at, end - at);
    if (is_blank(line)) {
      close();
    } else {
      if (paragraph.empty()) paragraph_start = at;
      paragraph.append(line);
      paragraph += '\n';
    }
    at = end + 1;
  }
  close();
}

}  // namespace

const Regex& sentence_boundary_re() {
  static const Regex pattern("</?(br|p|h[1-6])>+");
  return pattern;
}

std::vector<std::string> split_fragments(std::string_view content) {
  std::vector<std::string> fragments;
  for_each_fragment(content,
                    [&fragments](std::string_view piece) { fragments.emplace_back(piece); });
  return fragments;
}

void for_each_fragment(std::string_view content, const std::function<void(std::string_view)>& use) {
  // A boundary starts with "<" and holds no other "<", so each stretch from
  // one "<" to the next is tried on its own: linear in the content, however
  // many tags a page has.
  std::size_t piece_start = 0;
  std::size_t at = content.find('<');
  while (at != std::string_view::npos) {
    const std::size_t next = content.find('<', at + 1);
    const std::string_view stretch =
        content.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at);
    if (sentence_boundary_re().matches(stretch)) {
      use(content.substr(piece_start, at - piece_start));
      piece_start = at + (*sentence_boundary_re().find(stretch))[0].size();
    }
    at = next;
  }
  use(content.substr(piece_start));
}

std::vector<std::string> text_paragraphs(std::string_view text) {
  std::vector<std::string> paragraphs;
  for_each_paragraph(text, [&paragraphs](std::string paragraph, std::size_t) {
    paragraphs.push_back(std::move(paragraph));
  });
  return paragraphs;
}

std::vector<std::string> article_texts(const Article& article) {
  std::vector<std::string> texts;
  for_each_article_text(article, [&texts](std::string text) { texts.push_back(std::move(text)); });
  return texts;
}

void for_each_article_text(const Article& article, const std::function<void(std::string)>& use) {
  for_each_placed_article_text(article, [&use](PlacedText placed) { use(std::move(placed.text)); });
}

void for_each_placed_article_text(const Article& article,
                                  const std::function<void(PlacedText)>& use) {
  const bool html = article.form == ContentForm::html;
  const std::size_t separator = article_text_separator.size();
  std::size_t next = 0;  // where the next text starts when texts are joined
  auto add = [&](std::string text) {
    if (is_blank(text)) return;
    const std::size_t length = utf8_length(text);
    use({std::move(text), next});
    next += length + separator;
  };
  if (article.title) add(html ? html_text_content(*article.title) : std::string(*article.title));
  if (html) {
    // Each fragment in its text runs: no sentence spans two blocks (cells,
    // rows, list items, headings).
    for_each_fragment(article.content, [&add](std::string_view fragment) {
      for (auto& run : html_text_runs(fragment)) add(std::move(run));
    });
    return;
  }
  // Plain text: the paragraphs stand where they stand in the content.
  const std::size_t content_start = next;
  std::size_t counted_bytes = 0;
  std::size_t counted = 0;
  for_each_paragraph(article.content, [&](std::string paragraph, std::size_t byte_start) {
    counted += utf8_length(article.content.substr(counted_bytes, byte_start - counted_bytes));
    counted_bytes = byte_start;
    use({std::move(paragraph), content_start + counted});
  });
}

std::vector<PlacedText> placed_article_texts(const Article& article) {
  std::vector<PlacedText> texts;
  for_each_placed_article_text(article,
                               [&texts](PlacedText placed) { texts.push_back(std::move(placed)); });
  return texts;
}

std::string article_text(const Article& article) {
  if (article.form == ContentForm::text) {
    const bool titled = article.title && !is_blank(*article.title);
    return titled ? std::string(*article.title) + std::string(article_text_separator) +
                        std::string(article.content)
                  : std::string(article.content);
  }
  std::string text;
  for_each_article_text(article, [&text](std::string piece) {
    if (!text.empty()) text += article_text_separator;
    text += piece;
  });
  return text;
}

}  // namespace quantivo
