#include "patterns/percent_prefilter.h"

#include <gtest/gtest.h>

#include <string>

#include "base/unicode.h"
#include "patterns/internal/percent_prefilter.h"

namespace quantivo {
namespace {

TEST(PercentPrefilterTest, TextsWithoutAPercentWordFail) {
  const char* cases[] = {
      "",
      "Der Umsatz stieg deutlich.",
      "Die Firma hat 1000 Mitarbeiter.",
      "Hundert Menschen kamen von weit her.",
      "Von hundert Menschen kam keiner.",
      "Er kam gestern auch.",
      "Sie war punktgenau und pünktlich.",
      "Der Anteil war prozentual klein.",
  };
  // The last one holds "rozent" and passes: the check only ever errs on the
  // side of parsing.
  for (const char* text : cases) {
    EXPECT_EQ(may_hold_percent(text), std::string(text).find("rozent") != std::string::npos)
        << text;
  }
}

// A change given by two levels in digits is parsed too, percent word or not.
TEST(PercentPrefilterTest, TwoLevelsInDigitsPass) {
  struct Case {
    const char* text;
    bool passes;
  };
  const Case cases[] = {
      {"Die Zahl der Plätze soll von 12.000 auf 9.000 gesenkt werden.", true},
      {"Von 3 auf 4 Millionen Euro stieg der Umsatz.", true},
      {"Die Fälle sanken von 5.120 im Jahr 2019 auf nur noch 3.904.", true},
      {"Der Umsatz stieg von 3 Millionen.", false},                // no second level
      {"Er kam von 3 Reisen zurück und setzte auf Ruhe.", false},  // no digit after auf
      {"Die Tafel ist auf 3 Meter von hier zu sehen.", false},     // auf before von
      {"Davon 3 aufgeteilt auf 4 Gruppen.", false},                // von inside a word
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(may_hold_percent(c.text)) << c.text;
    EXPECT_EQ(may_hold_two_levels(c.text), c.passes) << c.text;
    EXPECT_EQ(may_hold_statement(c.text), c.passes) << c.text;
  }
}

// The denominators are compared after `to_lower`; the check folds ASCII
// capitals only. That finds them all as long as no other code point lowers
// to a character of a denominator.
TEST(PercentPrefilterTest, OnlyAsciiCapitalsLowerToDenominatorCharacters) {
  const std::string denominator_characters = "hundert.1000,";
  for (char32_t code_point = 0x80; code_point <= 0x10FFFF; ++code_point) {
    if (code_point >= 0xD800 && code_point <= 0xDFFF) continue;
    std::string text;
    append_utf8(text, code_point);
    const std::string lower = to_lower(text);
    if (lower.size() == 1) {
      EXPECT_EQ(denominator_characters.find(lower[0]), std::string::npos)
          << "U+" << std::hex << static_cast<unsigned>(code_point) << " lowers to " << lower;
    }
  }
}

}  // namespace
}  // namespace quantivo
