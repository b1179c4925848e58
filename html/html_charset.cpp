/*
 * Finds the charset an HTML document declares by parsing it with libxml2, then brings the bytes to
 * UTF-8: through iconv when another charset is declared, otherwise unchanged after a validity
 * check.
 */
#include "html/html_charset.h"

#include <iconv.h>
#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <cerrno>
#include <climits>
#include <memory>
#include <stdexcept>

#include "base/unicode.h"

namespace quantivo {
namespace {

struct DocumentDeleter {
  void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};

bool names_utf8(const std::string& charset) {
  const std::string name = to_lower(charset);
  return name == "utf-8" || name == "utf8";
}

std::string converted(std::string_view text, const std::string& charset) {
  iconv_t converter = iconv_open("UTF-8", charset.c_str());
  if (converter == reinterpret_cast<iconv_t>(-1))
    throw std::runtime_error("declares the charset " + charset + ", which is not known");
  // Four output bytes per input byte plus 16 spare, so ten bytes get 56; iconv reports E2BIG if
  // that is still too little.
  std::string out(text.size() * 4 + 16, '\0');
  char* in_at = const_cast<char*>(text.data());
  std::size_t in_left = text.size();
  char* out_at = out.data();
  std::size_t out_left = out.size();
  const std::size_t result = iconv(converter, &in_at, &in_left, &out_at, &out_left);
  // Saved first, since iconv_close may change errno.
  const int error = errno;
  iconv_close(converter);
  if (result == static_cast<std::size_t>(-1)) {
    throw std::runtime_error("not valid " + charset + (error == E2BIG ? " (too long)" : ""));
  }
  // out_left counts the unused bytes at the end, which are cut off here.
  out.resize(out.size() - out_left);
  return out;
}

}  // namespace

std::optional<std::string> declared_charset(std::string_view html) {
  // htmlReadMemory takes the size as an int; a larger document counts as declaring nothing, so
  // html_in_utf8 only checks it as UTF-8.
  if (html.empty() || html.size() > INT_MAX) return std::nullopt;
  const int options =
      HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET;
  std::unique_ptr<xmlDoc, DocumentDeleter> document(
      htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, nullptr, options));
  if (!document || !document->encoding) return std::nullopt;
  // Copied because the encoding string belongs to the document, which is freed on return.
  return std::string(reinterpret_cast<const char*>(document->encoding));
}

std::string html_in_utf8(std::string_view html) {
  const auto charset = declared_charset(html);
  if (charset && !names_utf8(*charset)) return converted(html, *charset);
  if (!is_valid_utf8(html)) {
    throw std::runtime_error(charset ? "not valid UTF-8"
                                     : "not valid UTF-8, and no other charset declared");
  }
  return std::string(html);
}

}  // namespace quantivo
