/*
 * Maps each token of a parsed Sentence from its offsets in the corrected text back to the source
 * text, and gives tokens a flat form that can also be written as JSON. parsed_sentences_of aligns
 * the two texts once and hands that alignment to parsed_sentence for each non-empty Sentence.
 * Positions count code points, not bytes, so the source is decoded to UTF-32 before anything is
 * cut from it.
 */
#include "pipeline/parsed_sentence.h"

#include "base/unicode.h"

namespace quantivo {
namespace {

bool is_white_space(char32_t c) {
  return c == U' ' || (c >= U'\t' && c <= U'\r') || c == U'\u0085' || c == U'\u00a0' ||
         c == U'\u1680' || (c >= U'\u2000' && c <= U'\u200a') || c == U'\u2028' || c == U'\u2029' ||
         c == U'\u202f' || c == U'\u205f' || c == U'\u3000';
}

}  // namespace

ParsedSentence parsed_sentence(const Sentence& sentence, std::string_view source,
                               const CorrectionAlignment& alignment, std::size_t offset,
                               bool space_follows) {
  const std::u32string characters = code_points(source);
  ParsedSentence parsed;
  // Token indexes count through the whole Document: in a Sentence starting at index 5, the token
  // with index 7 gets id 3.
  const int first = sentence.first_index();
  for (Token token : sentence) {
    const auto begin = static_cast<std::size_t>(token.char_offset());
    const TextRange corrected{begin, begin + utf8_length(token.text())};
    // Without an alignment the corrected offsets stand in. They can lie past the end of a shorter
    // source, so the size checks below must come before each cut.
    const TextRange place = alignment.original(corrected).value_or(corrected);
    ParsedToken entry{.id = token.index() - first + 1,
                      .form = token.text(),
                      .lemma = token.lemma(),
                      .xpos = token.tag(),
                      .head = token.is_root() ? 0 : token.head().index() - first + 1,
                      .deprel = token.dep(),
                      .range = {offset + place.start, offset + place.end},
                      .space_after = place.end < characters.size()
                                         ? is_white_space(characters[place.end])
                                         : space_follows};
    if (place.end <= characters.size()) {
      std::string written =
          to_utf8(std::u32string_view(characters).substr(place.start, place.end - place.start));
      if (written != entry.form) entry.original_form = std::move(written);
    }
    parsed.tokens.push_back(std::move(entry));
  }
  if (!parsed.tokens.empty()) {
    parsed.range = {parsed.tokens.front().range.start, parsed.tokens.back().range.end};
    const std::size_t start = parsed.range.start - offset;
    // The text stays empty when the last token's place runs past the source.
    if (parsed.range.end - offset <= characters.size())
      parsed.text =
          to_utf8(std::u32string_view(characters).substr(start, parsed.range.end - offset - start));
  }
  return parsed;
}

nlohmann::ordered_json token_json(const ParsedToken& token) {
  return {{"id", token.id},
          {"form", token.form},
          {"lemma", token.lemma},
          {"xpos", token.xpos},
          {"head", token.head},
          {"deprel", token.deprel},
          {"start", token.range.start},
          {"end", token.range.end},
          {"space_after", token.space_after},
          {"original_form", token.original_form ? nlohmann::ordered_json(*token.original_form)
                                                : nlohmann::ordered_json(nullptr)}};
}

std::vector<ParsedSentence> parsed_sentences_of(const Document& document, std::string_view source,
                                                std::size_t offset, bool space_follows) {
  // One alignment serves all Sentences because char_offset() counts from the start of the
  // Document's text.
  const CorrectionAlignment alignment(source, document.text());
  std::vector<ParsedSentence> parsed;
  for (const Sentence& part : document.sentences())
    if (part.size() > 0)
      parsed.push_back(parsed_sentence(part, source, alignment, offset, space_follows));
  return parsed;
}

}  // namespace quantivo
