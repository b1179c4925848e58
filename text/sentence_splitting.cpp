/*
 * Takes sentence boundaries from the parser, after custom_seg has ruled out those that follow an
 * abbreviation's full stop. The word list and the lookup filter the same table by the same flag.
 */
#include "text/sentence_splitting.h"

#include "german/tokenizer/abbreviations.h"

namespace quantivo {

const std::vector<std::string_view>& abbreviations() {
  static const std::vector<std::string_view> words = [] {
    std::vector<std::string_view> listed;
    for (const german::Abbreviation& entry : german::abbreviation_table())
      if (entry.uses & german::kHoldsTextSentence) listed.push_back(entry.word);
    return listed;
  }();
  return words;
}

bool is_abbreviation(std::string_view word) {
  return german::is_listed_abbreviation(word, german::kHoldsTextSentence);
}

void custom_seg(Document& document) {
  const std::size_t n = document.size();
  // The bounds leave a token on either side of i, and i + 1 < n also holds up for an empty
  // document, where n - 1 would wrap. In "um ca . 5" token 3 is marked.
  for (std::size_t i = 1; i + 1 < n; ++i) {
    if (document[i].text() == "." && is_abbreviation(document[i - 1].text())) {
      document[i + 1].set_sentence_start(false);
    }
  }
}

std::vector<std::string> split_sentences(const GermanParser& segmenting, std::string_view text) {
  const auto document = segmenting.parse(text);
  std::vector<std::string> sentences;
  for (const Sentence& sentence : document->sentences()) {
    sentences.push_back(sentence.text_with_space());
  }
  return sentences;
}

}  // namespace quantivo
