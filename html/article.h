#pragma once

// An article as the front ends hand it to the Pipeline.

#include <optional>
#include <string_view>

namespace quantivo {

// What an article's content (and title) is written in.
enum class ContentForm {
  html,  // cut at bare line-break, paragraph and heading tags, each piece turned into text
  text,  // plain text, cut into paragraphs at blank lines
};

// An article as the front ends receive it. The views must outlive the call
// they are passed to.
struct Article {
  std::optional<std::string_view> title;
  std::string_view content;
  ContentForm form = ContentForm::html;
};

}  // namespace quantivo
