/*
 * Checks how article markup becomes texts for analysis. split_fragments cuts the content at
 * certain bare tags and leaves the pieces untouched, while article_texts also drops inline tags
 * and blank pieces and puts the title first.
 */
#include "pipeline/article_fragments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quantivo {
namespace {

using Strings = std::vector<std::string>;

TEST(SplitFragmentsTest, CutsAtBareLowerCaseTagsOnly) {
  // Empty pieces are kept, so n cuts give n + 1 fragments: "<br><br>" gives three. A second ">"
  // right after a tag goes with the cut.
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

TEST(ArticleTextsTest, TitleFirstThenOneTextPerBlockBlankOnesLeftOut) {
  EXPECT_EQ(article_texts("Die <b>Lage</b>",
                          "<table>\n<tr><td>Index A</td><td>+0,48 %</td></tr>\n</table>"
                          "<p>Umsatz <i>stieg</i><br>um 5 %</p> <ul><li>eins</li><li> </li></ul>"),
            (Strings{"Die Lage", "Index A", "+0,48 %", "Umsatz stieg", "um 5 %", "eins"}));
  EXPECT_EQ(article_texts(std::nullopt, "<p> </p>"), Strings{});
}

}  // namespace
}  // namespace quantivo
