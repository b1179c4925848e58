#pragma once

// Bounds on what one article may cost, whatever a page puts into it. The
// parser's beam copies its partial trees at every step and the rules weigh
// every percent phrase against every number, so one sentence costs about the
// square of its length: a run-on sentence of tens of thousands of words would
// stall the host for minutes and take gigabytes. A sentence longer than any
// real one is therefore analysed in pieces, each piece a sentence of its own,
// and an article stops being parsed once it has used up its share of tokens;
// what is left is neither parsed nor analysed.

#include <cstddef>
#include <string_view>
#include <vector>

namespace quantivo {

// About four times the longest sentence of the news sample (105 tokens, 680 bytes).
constexpr std::size_t max_piece_tokens = 400;
constexpr std::size_t max_piece_bytes = 4000;
// One to two seconds of parsing on one core. The longest article of the news
// sample has 2,600 tokens in all; a page made of short percent statements
// fills the browser's 1 MiB answer after about 24,000.
constexpr std::size_t max_article_tokens = 30000;
// The sentence splitter holds every Token of its text at once (a few hundred
// bytes each), so long texts are split in chunks of this size.
constexpr std::size_t max_chunk_bytes = 64 * 1024;

// An upper estimate of the Tokens the parser makes of the text: every run of
// letters and digits counts one, every other character that is not white
// space one. Bytes above 0x7f count as letters.
std::size_t estimated_tokens(std::string_view text);

// The sentence itself when it is within both bounds; otherwise consecutive
// pieces that together give back the sentence, each within both bounds. A
// piece ends after white space where it can, at a character boundary where a
// run without white space is too long.
std::vector<std::string_view> sentence_pieces(std::string_view sentence,
                                              std::size_t max_tokens = max_piece_tokens,
                                              std::size_t max_bytes = max_piece_bytes);

// The text itself when it is within the bound; otherwise consecutive chunks
// that together give back the text, each within the bound, ending after white
// space that follows ".", "!" or "?" in the second half of the chunk where
// there is one, else after the last white space, else at a character boundary.
std::vector<std::string_view> text_chunks(std::string_view text,
                                          std::size_t max_bytes = max_chunk_bytes);

// The tokens one article may still have parsed.
class ParseBudget {
 public:
  explicit ParseBudget(std::size_t tokens = max_article_tokens) : left_(tokens) {}
  // True, and the text's tokens are spent, while some budget is left; false
  // afterwards (the text is then to be left unparsed).
  bool spend(std::string_view text);
  // Texts refused so far.
  std::size_t refused() const { return refused_; }

 private:
  std::size_t left_;
  std::size_t refused_ = 0;
};

}  // namespace quantivo
