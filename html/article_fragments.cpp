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

std::vector<std::string> text_paragraphs(std::string_view text) {
  std::vector<std::string> paragraphs;
  std::string paragraph;
  auto close = [&] {
    if (!is_blank(paragraph)) paragraphs.push_back(paragraph);
    paragraph.clear();
  };
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view line = text.substr(at, end - at);
    if (is_blank(line)) {
      close();
    } else {
      paragraph.append(line);
      paragraph += '\n';
    }
    at = end + 1;
  }
  close();
  return paragraphs;
}

std::vector<std::string> article_texts(const Article& article) {
  const bool html = article.form == ContentForm::html;
  std::vector<std::string> texts;
  auto add = [&texts](std::string text) {
    if (!is_blank(text)) texts.push_back(std::move(text));
  };
  if (article.title) add(html ? html_text_content(*article.title) : std::string(*article.title));
  if (html) {
    for (const auto& fragment : split_fragments(article.content))
      for (auto& run : html_text_runs(fragment)) add(std::move(run));
  } else {
    for (auto& paragraph : text_paragraphs(article.content)) add(std::move(paragraph));
  }
  return texts;
}

}  // namespace quantivo
