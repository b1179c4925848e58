#include "html/html_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quantivo {
namespace {

using namespace std::string_literals;

TEST(HtmlTextTest, TextAReaderSees) {
  const struct {
    std::string html;
    const char* text;
  } cases[] = {
      {"Z&uuml;rich", "Zürich"},
      {"5&nbsp;Prozent", "5\u00a0Prozent"},
      {"&#8364; &euro;", "€ €"},
      {"Satz eins.<br/>Satz zwei.", "Satz eins.Satz zwei."},
      {"<b>fett</b> und <a href='x'>verlinkt</a>", "fett und verlinkt"},
      {"A<!-- Kommentar -->B", "AB"},
      {"A<script>var x = '5 Prozent';</script>B<style>p { }</style>C", "ABC"},
      {"x < y & z", "x < y & z"},
      {"<p>ohne Ende", "ohne Ende"},
      {"<!-- nur Kommentar -->", ""},
      // libxml2 would end the text at a NUL, at a text node's start or in a tag.
      {"<p>\0Der Umsatz</p>"s, " Der Umsatz"},
      {"Der <b\0>Umsatz</b> stieg"s, "Der Umsatz stieg"},
      {"Der <i>\0x</i> Umsatz"s, "Der  x Umsatz"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(html_text_content(c.html), c.text) << c.html;
}

using Runs = std::vector<std::string>;

TEST(HtmlTextTest, BlockElementsEndARunInlineOnesDoNot) {
  const struct {
    const char* what;
    std::string html;
    Runs runs;
  } cases[] = {
      {"table cells and rows",
       "<table><tr><td>Index A</td><td>11 204,35</td><td>+0,48 %</td></tr>"
       "<tr><th>Index B</th><td>2 118,07</td></tr></table>",
       {"Index A", "11 204,35", "+0,48 %", "Index B", "2 118,07"}},
      {"list items",
       "<ul><li>stieg um 5 Prozent</li><li>Die Kosten</li></ul>",
       {"stieg um 5 Prozent", "Die Kosten"}},
      {"definition list", "<dl><dt>Umsatz</dt><dd>+5 %</dd></dl>", {"Umsatz", "+5 %"}},
      {"headings", "<h1>Titel</h1>Text<h6>Klein</h6>", {"Titel", "Text", "Klein"}},
      {"line break", "Satz eins<br>Satz zwei<br/>drei", {"Satz eins", "Satz zwei", "drei"}},
      {"nested blocks", "<div>vor<div>innen</div>nach</div>", {"vor", "innen", "nach"}},
      {"figure caption and quote",
       "<figure>Bild<figcaption>Foto: A</figcaption></figure><blockquote>Zitat</blockquote>",
       {"Bild", "Foto: A", "Zitat"}},
      {"inline elements",
       "Der <b>Umsatz</b> <a href='x'>stieg</a> um <span>5</span>&nbsp;%",
       {"Der Umsatz stieg um 5\u00a0%"}},
      {"upper case tags", "<P>eins<BR>zwei</P><TD>drei", {"eins", "zwei", "drei"}},
      {"white space between blocks kept as its own run", "<p>a</p>\n<p>b</p>", {"a", "\n", "b"}},
      {"script inside a block", "<p>a<script>x</script>b</p>", {"ab"}},
      {"empty", "", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(html_text_runs(c.html), c.runs) << c.what;
    std::string joined;
    for (const auto& run : c.runs) joined += run;
    EXPECT_EQ(html_text_content(c.html), joined) << c.what << ": runs joined are the text";
  }
}

}  // namespace
}  // namespace quantivo
