/*
 * Checks how an article becomes a list of texts to analyse. HTML is cut at certain tags and then
 * decoded, plain text is cut at blank lines, and blank pieces are dropped at the end.
 */
#include "html/article_fragments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quantivo {
namespace {

using Strings = std::vector<std::string>;

// Attributes, capitals, inner spaces or a slash before the bracket stop a tag from cutting. Two
// tags give three pieces, empty ones included.
TEST(SplitFragmentsTest, CutsAtBareLowerCaseTagsOnly) {
  const struct {
    std::string content;
    Strings fragments;
  } cases[] = {
      {"A<br>B</p>>C", {"A", "B", "C"}},
      {"<p>Z&uuml;rich</p>", {"", "Z&uuml;rich", ""}},
      {"<h1>T</h1>x<h6>y<h7>z", {"", "T", "x", "y<h7>z"}},
      {"Satz eins.<br/>Satz zwei.", {"Satz eins.<br/>Satz zwei."}},
      {"a<BR>b<br />c<p class=x>d< p>e", {"a<BR>b<br />c<p class=x>d< p>e"}},
      {"<br><br>", {"", "", ""}},
      {"", {""}},
  };
  for (const auto& c : cases) EXPECT_EQ(split_fragments(c.content), c.fragments) << c.content;
}

// Lines of only spaces or tabs also separate. The last paragraph gains a line feed if it had none.
TEST(ArticleTextsTest, PlainTextIsCutIntoParagraphsAtBlankLines) {
  const std::pair<const char*, Strings> cases[] = {
      {"Eins.\nnoch eins.\n\nZwei.", {"Eins.\nnoch eins.\n", "Zwei.\n"}},
      {"\n \t\r\nEins.\r\n\r\n\r\n", {"Eins.\r\n"}},
      {"", {}},
      {" \n\n", {}},
  };
  for (const auto& [text, paragraphs] : cases) EXPECT_EQ(text_paragraphs(text), paragraphs) << text;
}

TEST(ArticleTextsTest, TitleFirstThenContentInItsForm) {
  // With no form given the content is HTML. An uncut <br/> vanishes, joining "Zweidrei".
  EXPECT_EQ(article_texts({std::nullopt, "<p>Es &amp; er.</p><p> </p>Zwei<br/>drei<h2>Vier</h2>"}),
            (Strings{"Es & er.", "Zweidrei", "Vier"}));
  EXPECT_EQ(article_texts({"A &amp; <b>B</b>", "Eins.\n\nZwei.", ContentForm::html}),
            (Strings{"A & B", "Eins.\n\nZwei."}));
  EXPECT_EQ(article_texts({"A &amp; B", "Eins.\n\nZwei.", ContentForm::text}),
            (Strings{"A &amp; B", "Eins.\n", "Zwei.\n"}));
  EXPECT_EQ(article_texts({" ", "", ContentForm::text}), Strings{});
}

}  // namespace
}  // namespace quantivo
