/*
 * Checks where split_sentences starts new sentences. It takes the text, the tokens from tokenize
 * and optional marks by token position, and returns the index of each token that starts a
 * sentence. sentences_of turns these indexes back into text, so that the table reads as plain
 * sentences; the mark test looks at the indexes themselves.
 */
#include "german/tokenizer/segmenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "german/tokenizer/tokenizer.h"

namespace german {
namespace {

// The sentences of a text, joined by " || ".
std::string sentences_of(std::string_view text,
                         const std::vector<std::optional<bool>>& marks = {}) {
  std::vector<TokenSpan> tokens = tokenize(text);
  std::vector<std::size_t> starts = split_sentences(text, tokens, marks);
  std::string out;
  for (std::size_t k = 0; k < starts.size(); ++k) {
    // A sentence ends one token before the next start, the last one at the final token. Starts {0,
    // 3} over five tokens give tokens 0 to 2 and 3 to 4.
    std::size_t last = (k + 1 < starts.size() ? starts[k + 1] : tokens.size()) - 1;
    if (!out.empty()) out += " || ";
    // Cut from the text as one piece, so line breaks inside a sentence stay, while blanks between
    // sentences drop out.
    out += text.substr(tokens[starts[k]].begin, tokens[last].end - tokens[starts[k]].begin);
  }
  return out;
}

TEST(Segmenter, SplitsRunningText) {
  struct Case {
    const char* text;
    const char* sentences;
  };
  // Some rows differ in one point: a blank line parts sentences without a stop while a single line
  // break doesn't, and a question mark before a capital ends a sentence while ?! before a small
  // letter doesn't.
  const std::vector<Case> cases = {
      {"Der Umsatz stieg. Die Kosten sanken.", "Der Umsatz stieg. || Die Kosten sanken."},
      {"Warum? Darum! 2003 kam er.", "Warum? || Darum! || 2003 kam er."},
      {"Er sagte: „Ja.“ Dann ging er.", "Er sagte: „Ja.“ || Dann ging er."},
      {"Toll!! Wirklich.", "Toll!! || Wirklich."},
      {"Wirklich?! nein, sagte er.", "Wirklich?! nein, sagte er."},
      {"Um ca. 5 Prozent. Das kostet 5 Mio. Euro.", "Um ca. 5 Prozent. || Das kostet 5 Mio. Euro."},
      {"Am 3. Oktober kam er.", "Am 3. Oktober kam er."},
      {"Äpfel, Birnen usw. Dann kam Obst.", "Äpfel, Birnen usw. || Dann kam Obst."},
      {"Titel ohne Punkt\n\nDer Text beginnt.", "Titel ohne Punkt || Der Text beginnt."},
      {"Eine Zeile\nund ihre Fortsetzung.", "Eine Zeile\nund ihre Fortsetzung."},
      {"Die Klage ist alt bekannt: Mieter murren.", "Die Klage ist alt bekannt: || Mieter murren."},
      {"Erstens: Die Gebühren fallen.", "Erstens: Die Gebühren fallen."},
      {"Die Lage ist nun klar: 5 Prozent.", "Die Lage ist nun klar: 5 Prozent."},
      {"Diese (scheinbare!) Gleichheit endet.", "Diese (scheinbare!) Gleichheit endet."},
      {"Ein Satz.", "Ein Satz."},
  };
  for (const Case& c : cases) EXPECT_EQ(sentences_of(c.text), c.sentences) << c.text;
}

TEST(Segmenter, MarksForbidOrForceAStart) {
  // Tokens "um", "ca", ".", "5", "Prozent": by itself the splitter starts a
  // sentence at "5"; a false mark there forbids it, a true mark forces one.
  const std::string text = "um ca . 5 Prozent";
  std::vector<TokenSpan> tokens = tokenize(text);
  ASSERT_EQ(tokens.size(), 5u);
  EXPECT_EQ(split_sentences(text, tokens), (std::vector<std::size_t>{0, 3}));
  std::vector<std::optional<bool>> forbid(5);
  forbid[3] = false;
  EXPECT_EQ(split_sentences(text, tokens, forbid), (std::vector<std::size_t>{0}));
  std::vector<std::optional<bool>> force(5);
  // Token 1 starts a sentence in addition to those found anyway; an empty mark leaves the choice
  // to the splitter.
  force[1] = true;
  EXPECT_EQ(split_sentences(text, tokens, force), (std::vector<std::size_t>{0, 1, 3}));
  // Marks may be fewer than tokens; those without one are decided as usual, so 3 still starts a
  // sentence.
  std::vector<std::optional<bool>> first(1, false);  // the first token always starts one
  EXPECT_EQ(split_sentences(text, tokens, first), (std::vector<std::size_t>{0, 3}));
}

TEST(Segmenter, NoTokensGiveNoSentences) {
  EXPECT_TRUE(split_sentences("", {}).empty());
  // A lone stop still makes a sentence.
  EXPECT_EQ(sentences_of("."), ".");
}

}  // namespace
}  // namespace german
