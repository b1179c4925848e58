#pragma once

// A parsed sentence in the one token form every front end hands out (the
// Python module's parse(), quantivo-analyze --json and --conllu,
// quantivo-extract --trees): CoNLL-U's names and numbering, ids from 1 within
// the sentence and head 0 at the root, with each token's place in the text
// the caller gave.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "parse/document.h"
#include "pipeline/correction_alignment.h"

namespace quantivo {

struct ParsedToken {
  int id = 0;        // 1 for the sentence's first token
  std::string form;  // as parsed: after the string corrections
  std::string lemma;
  std::string xpos;         // STTS tag
  int head = 0;             // id of the head; 0 at the root
  std::string deprel;       // TIGER label as the parser gives it
  TextRange range;          // characters of the source text the token came from
  bool space_after = true;  // white space follows it in the source text
  // The source text's form where the corrections changed it ("5\u200b0" for
  // "50"); nullopt where the form stands as written.
  std::optional<std::string> original_form;
};

struct ParsedSentence {
  std::string text;  // the source text of the sentence, from its first token to its last
  TextRange range;   // of `text` in the source text
  std::vector<ParsedToken> tokens;
};

// The tokens of `sentence`, a Sentence of the Document parsed from
// `source` after the string corrections; `alignment` aligns `source` with
// the Document's text. `offset`: the characters before `source` in the text
// the caller counts in; `space_follows`: whether white space follows
// `source` there (for the last token's space_after). Where the texts could
// not be aligned, tokens keep their places in the corrected text.
ParsedSentence parsed_sentence(const Sentence& sentence, std::string_view source,
                               const CorrectionAlignment& alignment, std::size_t offset,
                               bool space_follows = false);

// {"id", "form", "lemma", "xpos", "head", "deprel", "start", "end",
//  "space_after", "original_form"}: the token as programs get it (null
// original_form where the form stands as written).
nlohmann::ordered_json token_json(const ParsedToken& token);

// Every non-empty Sentence of `document`, parsed from `source` after the
// string corrections, as above.
std::vector<ParsedSentence> parsed_sentences_of(const Document& document, std::string_view source,
                                                std::size_t offset, bool space_follows = false);

}  // namespace quantivo
