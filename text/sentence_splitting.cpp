#include "text/sentence_splitting.h"

#include <unordered_set>

namespace quantivo {

const std::vector<std::string_view>& abbreviations() {
  static const std::vector<std::string_view> table = {
      "a",   "abb",   "abs",    "art",  "az",   "bspcorp", "dr",   "i",       "inc",  "mio",  "mr",
      "mrd", "nr",    "prof",   "s",    "tel",  "tsd",     "v",    "a.a.O",   "bspw", "bzgl", "bzw",
      "ca",  "d",     "d.h",    "dgl",  "e.V",  "etc",     "evt.", "eurinkl", "gem",  "ggf",  "i.A",
      "i.g", "i.Ü",   "i.H.v.", "inkl", "insb", "lt",      "m.E",  "max",     "mind", "min",  "o.a",
      "o.g", "o.Ä",   "o.ä",    "p.a",  "q",    "resp",    "s.a",  "s.o",     "s.u",  "u",    "u.U",
      "u.a", "u.v.m", "u.Ä",    "usf",  "usw",  "v.H",     "v.a",  "vs",      "vgl",  "xxiv", "z",
      "z.B", "z.Hd",  "z.T",    "zz",   "zzgl", "zzt",
  };
  return table;
}

bool is_abbreviation(std::string_view word) {
  static const std::unordered_set<std::string_view> set(abbreviations().begin(),
                                                        abbreviations().end());
  return set.contains(word);
}

void custom_seg(Document& document) {
  const std::size_t n = document.size();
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
