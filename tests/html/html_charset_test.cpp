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
    EXPECT_EQ(declared_charset(c.html), c.declared) << c.html;
    if (c.utf8.empty()) {
      EXPECT_THROW(html_in_utf8(c.html), std::runtime_error) << c.html;
    } else {
      EXPECT_EQ(html_in_utf8(c.html), c.utf8) << c.html;
    }
  }
}

// Bytes of `text` (ASCII and "ü") in UTF-16, low byte first or high byte first.
std::string utf16(const std::string& text, bool little_endian) {
  std::string bytes;
  for (std::size_t at = 0; at < text.size(); ++at) {
    char16_t unit = static_cast<unsigned char>(text[at]);
    if (text.compare(at, 2, "\xC3\xBC") == 0) {
      unit = 0xFC;
      ++at;
    }
    const char low = static_cast<char>(unit & 0xFF);
    const char high = static_cast<char>(unit >> 8);
    bytes += little_endian ? low : high;
    bytes += little_endian ? high : low;
  }
  return bytes;
}

// A page saved as UTF-16 passes for UTF-8 (NUL is a valid byte) and would give
// no text at all; it is read as UTF-16 instead, with or without a byte order mark.
TEST(HtmlCharsetTest, Utf16IsRecognisedWithoutByteOrderMark) {
  const std::string page = "<html><body><p>In M\xC3\xBCnchen stieg die Miete um 5 Prozent.</p>";
  const std::string cases[] = {
      utf16(page, true),
      utf16(page, false),
      "\xFF\xFE" + utf16(page, true),
      "\xFE\xFF" + utf16(page, false),
  };
  for (const std::string& bytes : cases) EXPECT_EQ(html_in_utf8(bytes), page);
  try {
    html_in_utf8(utf16(page, true) + "<");
    ADD_FAILURE() << "an odd number of bytes was read as UTF-16";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "not valid UTF-16LE (cut short)");
  }
}

}  // namespace
}  // namespace quantivo
