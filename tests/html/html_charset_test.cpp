/*
 * Runs small pages through declared_charset and html_in_utf8, and checks the charset name as the
 * page itself spells it and the whole page in UTF-8, with its declaration left unchanged in the
 * markup.
 */
#include "html/html_charset.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace quantivo {
namespace {

struct CharsetCase {
  std::string html;
  std::optional<std::string> declared;
  std::string utf8;  // empty: refused
};

TEST(HtmlCharsetTest, DeclaredCharsetIsReadAndTurnedIntoUtf8) {
  const CharsetCase cases[] = {
      {"<meta charset=\"iso-8859-1\"><p>M\xFCnchen</p>", "iso-8859-1",
       "<meta charset=\"iso-8859-1\"><p>M\xC3\xBCnchen</p>"},
      {"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
       "charset=windows-1252\"></head><p>5 \x80</p>",
       "windows-1252",
       "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
       "charset=windows-1252\"></head><p>5 \xE2\x82\xAC</p>"},
      {"<meta charset=\"UTF-8\"><p>M\xC3\xBCnchen</p>", "UTF-8",
       "<meta charset=\"UTF-8\"><p>M\xC3\xBCnchen</p>"},
      {"<p>M\xC3\xBCnchen</p>", std::nullopt, "<p>M\xC3\xBCnchen</p>"},
      {"<p>M\xFCnchen</p>", std::nullopt, ""},                 // no charset: must be UTF-8
      {"<meta charset=utf-8><p>M\xFCnchen</p>", "utf-8", ""},  // says UTF-8, is not
      {"<meta charset=no-such-charset><p>a</p>", "no-such-charset", ""},
  };
  for (const auto& c : cases) {
    // Checked for refused pages too: "no-such-charset" is still returned as declared, so reading
    // the name does not depend on whether the page can be converted.
    EXPECT_EQ(declared_charset(c.html), c.declared) << c.html;
    // An empty string can stand for a refusal because no page in the table is expected to convert
    // to empty text.
    if (c.utf8.empty()) {
      EXPECT_THROW(html_in_utf8(c.html), std::runtime_error) << c.html;
    } else {
      EXPECT_EQ(html_in_utf8(c.html), c.utf8) << c.html;
    }
  }
}

}  // namespace
}  // namespace quantivo
