// A sentence on its way to the parser: the string corrections, then the
// tokeniser on the corrected text.
//
// Properties: the corrections keep valid UTF-8 valid; tokens are non-empty,
// ascending, non-overlapping byte ranges inside the text that start and end
// on character boundaries; only white space (or a zero-width space) lies
// between them; a Document accepts them.

#include "base/unicode.h"
#include "fuzz/fuzz_support.h"
#include "german/tokenizer/tokenizer.h"
#include "parse/document.h"
#include "text/corrections.h"

namespace {

using quantivo::fuzz::check;

bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

bool is_separator(std::string_view gap) {
  std::string rest;
  for (std::size_t at = 0; at < gap.size(); ++at) {
    // U+200B zero-width space and U+FEFF separate words without being white space.
    if (gap.substr(at, 3) == "\u200b" || gap.substr(at, 3) == "\ufeff") {
      at += 2;
      continue;
    }
    rest += gap[at];
  }
  return quantivo::is_blank(rest);
}

void check_tokens(std::string_view text) {
  const auto tokens = german::tokenize(text);
  std::size_t previous_end = 0;
  for (const auto& token : tokens) {
    check(token.begin < token.end && token.end <= text.size(), "empty token or token past the end");
    check(token.begin >= previous_end, "tokens overlap or go backwards");
    check(!is_continuation_byte(text[token.begin]) &&
              (token.end == text.size() || !is_continuation_byte(text[token.end])),
          "a token cuts a character");
    check(is_separator(text.substr(previous_end, token.begin - previous_end)),
          "something other than white space between tokens");
    previous_end = token.end;
  }
  check(is_separator(text.substr(previous_end)), "text after the last token is not white space");

  std::vector<quantivo::TokenBytes> bytes;
  for (const auto& token : tokens) bytes.push_back({token.begin, token.end});
  const quantivo::Document document{std::string(text), bytes};
  check(document.size() == tokens.size(), "the Document lost tokens");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  quantivo::fuzz::silence_logs();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = quantivo::fuzz::as_text(data, size);
  // Sentences come from decoded JSON through the HTML parser: valid UTF-8.
  if (!quantivo::is_valid_utf8(text)) return 0;
  const std::string corrected = quantivo::autocorrect_string(text);
  check(quantivo::is_valid_utf8(corrected), "a correction broke the UTF-8");
  check_tokens(text);
  check_tokens(corrected);
  return 0;
}
