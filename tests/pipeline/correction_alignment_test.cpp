#include "pipeline/correction_alignment.h"

#include <gtest/gtest.h>

#include <string>

#include "base/unicode.h"
#include "text/corrections.h"

namespace quantivo {
namespace {

// The original stretch behind the corrected word `word` (its first occurrence).
std::string written_as(std::string_view original, const std::string& corrected,
                       std::string_view word) {
  const CorrectionAlignment alignment(original, corrected);
  const std::size_t byte = corrected.find(word);
  const std::size_t start = utf8_length(std::string_view(corrected).substr(0, byte));
  const auto range = alignment.original({start, start + utf8_length(word)});
  if (!range) return "<none>";
  const std::u32string characters = code_points(original);
  return to_utf8(std::u32string_view(characters).substr(range->start, range->end - range->start));
}

TEST(CorrectionAlignmentTest, EachCorrectedWordComesBackAsWritten) {
  struct Case {
    std::string original;
    std::string word;  // in the corrected text
    std::string written;
  };
  const Case cases[] = {
      {"Der Umsatz stieg um 5 Prozent.", "Umsatz", "Umsatz"},
      {"Er fiel um -5 % auf 3 Euro.", "\u2212", "-"},             // a glued minus split off
      {"Er fiel um -5 % auf 3 Euro.", "5", "5"},                  // the amount after it
      {"Es kostet 1\u200b000 Euro mehr.", "1000", "1\u200b000"},  // a zero-width space inside
      {"Sie sagte \u201eDer Preis stieg\u201c.", "Der", "Der"},   // a quote taken out before it
      {"Sie sagte \u201eDer Preis stieg\u201c.", "stieg", "stieg"},
      {"Es waren 5\u00b0 mehr.", "Grad", "\u00b0"},                  // a replaced character
      {"Die Zahl in Ko\u0308ln stieg.", "K\u00f6ln", "Ko\u0308ln"},  // a decomposed umlaut
      {"Es kostet EUR5 und 1 000 Stück.", "1.000", "1 000"},         // a digit group joined
      {"Es kostet EUR5 und 1 000 Stück.", "EUR", "EUR"},
  };
  for (const auto& c : cases) {
    const std::string corrected = autocorrect_string(c.original);
    ASSERT_NE(corrected.find(c.word), std::string::npos) << corrected;
    EXPECT_EQ(written_as(c.original, corrected, c.word), c.written) << c.original;
  }
}

TEST(CorrectionAlignmentTest, StretchesOutsideOrTooManyEditsHaveNoOriginal) {
  const CorrectionAlignment same("abc", "abc");
  EXPECT_EQ(same.original({1, 3}), (TextRange{1, 3}));
  EXPECT_EQ(same.original({2, 2}), std::nullopt);
  EXPECT_EQ(same.original({2, 4}), std::nullopt);
  // Texts that share nothing are aligned only within the bound on edits.
  EXPECT_EQ(CorrectionAlignment("aaaa", "bbbb", 7).original({0, 1}), std::nullopt);
  EXPECT_EQ(CorrectionAlignment("aaaa", "bbbb", 8).original({0, 1}), (TextRange{0, 4}));
  EXPECT_EQ(CorrectionAlignment("", "xy").original({0, 2}), (TextRange{0, 0}));
}

}  // namespace
}  // namespace quantivo
