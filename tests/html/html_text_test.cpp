#include "html/html_text.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace quantivo
