/*
 * Estimates tokens from byte classes and uses the estimate to cut long sentences and to charge an
 * article's budget; chunks are cut by byte size alone. Pieces and chunks are views into the
 * caller's text, which has to outlive them. Each one starts where the one before ended, so nothing
 * is lost or repeated.
 */
#include "text/analysis_bounds.h"

namespace quantivo {
namespace {

bool is_space(unsigned char byte) {
  return byte == ' ' || byte == '\n' || byte == '\t' || byte == '\r' || byte == '\f' ||
         byte == '\v';
}

bool is_word_byte(unsigned char byte) {
  return byte >= 0x80 || (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') ||
         (byte >= 'A' && byte <= 'Z');
}

// Bytes of the character starting at `at`; a stray continuation byte counts alone.
std::size_t character_length(std::string_view text, std::size_t at) {
  std::size_t length = 1;
  while (length < 4 && at + length < text.size() &&
         (static_cast<unsigned char>(text[at + length]) & 0xc0) == 0x80)
    ++length;
  return length;
}

// Tokens the byte at `at` starts (0 or 1), given the byte before it.
std::size_t token_starts(std::string_view text, std::size_t at) {
  const auto byte = static_cast<unsigned char>(text[at]);
  if (is_space(byte)) return 0;
  if (!is_word_byte(byte)) return 1;
  return at == 0 || !is_word_byte(static_cast<unsigned char>(text[at - 1])) ? 1 : 0;
}

}  // namespace

// "5,2 %" counts four: "5", the comma, "2", which starts anew after the comma, and "%".
std::size_t estimated_tokens(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); ++at) count += token_starts(text, at);
  return count;
}

std::vector<std::string_view> sentence_pieces(std::string_view sentence, std::size_t max_tokens,
                                              std::size_t max_bytes) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  std::size_t tokens = 0;
  std::size_t after_space = 0;  // where the piece may end after white space; 0: nowhere yet
  for (std::size_t at = 0; at < sentence.size(); at += character_length(sentence, at)) {
    const std::size_t next = at + character_length(sentence, at);
    tokens += token_starts(sentence, at);
    // The first test gives every piece at least one character, even when that character alone
    // exceeds a bound.
    if (at > start && (tokens > max_tokens || next - start > max_bytes)) {
      // A white space position left over from an earlier piece is never greater than start, so it
      // cannot be used twice.
      const std::size_t end = after_space > start ? after_space : at;
      pieces.push_back(sentence.substr(start, end - start));
      start = end;
      // The cut may lie before the current character, so what was already walked past it is
      // counted again for the new piece. With two tokens allowed, "a b c" is cut before "c" and
      // the count restarts at 1.
      tokens = estimated_tokens(sentence.substr(start, next - start));
    }
    if (is_space(static_cast<unsigned char>(sentence[at]))) after_space = next;
  }
  // An empty sentence still yields one empty piece.
  if (start < sentence.size() || pieces.empty()) pieces.push_back(sentence.substr(start));
  return pieces;
}

std::vector<std::string_view> text_chunks(std::string_view text, std::size_t max_bytes) {
  std::vector<std::string_view> chunks;
  std::size_t start = 0;
  while (text.size() - start > max_bytes) {
    const std::size_t limit = start + max_bytes;
    std::size_t end = 0;
    std::size_t last_space = 0;
    // Walks back from the limit. With 10 bytes allowed, "Ja. Und nun weiter" gives "Ja. Und ": the
    // space after "Und" is noted first, and the full stop is passed over because it lies in the
    // first half.
    for (std::size_t at = limit; at > start + 1 && end == 0; --at) {
      if (!is_space(static_cast<unsigned char>(text[at - 1]))) continue;
      if (last_space == 0) last_space = at;
      const char before = text[at - 2];
      if (at > start + max_bytes / 2 && (before == '.' || before == '!' || before == '?')) end = at;
      if (at <= start + max_bytes / 2 && last_space != 0) break;
    }
    if (end == 0) end = last_space;
    if (end == 0) {
      end = limit;
      while (end > start + 1 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) --end;
    }
    chunks.push_back(text.substr(start, end - start));
    start = end;
  }
  chunks.push_back(text.substr(start));
  return chunks;
}

bool ParseBudget::spend(std::string_view text) {
  if (left_ == 0) {
    ++refused_;
    return false;
  }
  const std::size_t tokens = estimated_tokens(text);
  // The text that exhausts the budget is still accepted whole: with 10 tokens left, one of 25 is
  // accepted and the next is refused. Clamping at zero keeps the unsigned count from wrapping
  // round.
  left_ -= tokens < left_ ? tokens : left_;
  return true;
}

}  // namespace quantivo
