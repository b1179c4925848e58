#pragma once

// CoNLL-U sentences as they are in the file: syntactic words with UD heads and
// relations, the multi-word tokens that fuse them ("zum" = "zu" + "dem"), the
// raw text of the "# text" line and the SpaceAfter=No marks.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace german {

struct UdWord {
  std::string form, lemma, upos, xpos, feats, deprel;
  int head = -1;  // 0-based word position; -1 at the root
  bool space_after = true;
};

// Words first..last (0-based, inclusive) are written as one token.
struct UdMultiwordToken {
  int first = 0, last = 0;
  std::string form;
  bool space_after = true;
};

struct UdSentence {
  std::string id;
  std::string text;  // the "# text" line; empty when missing
  std::vector<UdWord> words;
  std::vector<UdMultiwordToken> multiword_tokens;
};

// Throws std::runtime_error naming the source and line for a malformed line.
std::vector<UdSentence> read_conllu(const std::filesystem::path& file);
std::vector<UdSentence> parse_conllu(std::string_view content, std::string_view source_name);

}  // namespace german
