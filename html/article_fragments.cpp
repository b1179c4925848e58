#include "html/article_fragments.h"

#include <algorithm>

#include "base/unicode.h"
#include "html/html_text.h"

namespace quantivo {

const Regex& sentence_boundary_re() {
  static const Regex pattern("</?(br|p|h[1-6])>+");
  return pattern;
}

std::vector<std::string> split_fragments(std::string_view content) {
  // A boundary starts with "<" and holds no other "<", so each stretch from
  // one "<" to the next is tried on its own: linear in the content, however
  // many tags a page has.
  std::vector<std::string> fragments;
  std::size_t piece_start = 0;
  std::size_t at = content.find('<');
  while (at != std::string_view::npos) {
    const std::size_t next = content.find('<', at + 1);
    const std::string_view stretch =
        content.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at);
    if (sentence_boundary_re().matches(stretch)) {
      fragments.emplace_back(content.substr(piece_start, at - piece_start));
      piece_start = at + (*sentence_boundary_re().find(stretch))[0].size();
    }
    at = next;
  }
  fragments.emplace_back(content.substr(piece_start));
  return fragments;
}

namespace {

struct Paragraph {
  std::string text;
  std::size_t byte_start;  // in the text it was cut from
};

std::vector<Paragraph> placed_paragraphs(std::string_view text) {
  std::vector<Paragraph> paragraphs;
  Paragraph paragraph;
  auto close = [&] {
    if (!is_blank(paragraph.text)) paragraphs.push_back(paragraph);
    paragraph.text.clear();
  };
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view line = text.substr(at, end - at);
    if (is_blank(line)) {
      close();
    } else {
      if (paragraph.text.empty()) paragraph.byte_start = at;
      paragraph.text.append(line);
      paragraph.text += '\n';
    }
    at = end + 1;
  }
  close();
  return paragraphs;
}

}  // namespace

std::vector<std::string> text_paragraphs(std::string_view text) {
  std::vector<std::string> paragraphs;
  for (auto& paragraph : placed_paragraphs(text)) paragraphs.push_back(std::move(paragraph.text));
  return paragraphs;
}

std::vector<std::string> article_texts(const Article& article) {
  std::vector<std::string> texts;
  for (auto& placed : placed_article_texts(article)) texts.push_back(std::move(placed.text));
  return texts;
}

std::vector<PlacedText> placed_article_texts(const Article& article) {
  const bool html = article.form == ContentForm::html;
  const std::size_t separator = article_text_separator.size();
  std::vector<PlacedText> texts;
  std::size_t next = 0;  // where an HTML text would start
  auto add = [&](std::string text) {
    if (is_blank(text)) return;
    const std::size_t length = utf8_length(text);
    texts.push_back({std::move(text), next});
    next += length + separator;
  };
  if (article.title) add(html ? html_text_content(*article.title) : std::string(*article.title));
  if (html) {
    for (const auto& fragment : split_fragments(article.content)) add(html_text_content(fragment));
    return texts;
  }
  // Plain text: the paragraphs stand where they stand in the content.
  const std::size_t content_start = next;
  std::size_t counted_bytes = 0, counted = 0;
  for (auto& paragraph : placed_paragraphs(article.content)) {
    counted +=
        utf8_length(article.content.substr(counted_bytes, paragraph.byte_start - counted_bytes));
    counted_bytes = paragraph.byte_start;
    texts.push_back({std::move(paragraph.text), content_start + counted});
  }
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
  for (const auto& placed : placed_article_texts(article)) {
    if (!text.empty()) text += article_text_separator;
    text += placed.text;
  }
  return text;
}

}  // namespace quantivo
