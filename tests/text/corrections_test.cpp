#include "text/corrections.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace quantivo {
namespace {

struct CorrectionCase {
  const char* text;
  const char* corrected;
};

TEST(AutocorrectStringTest, CorrectionsInOrder) {
  const CorrectionCase cases[] = {
      {"EUR12,5 Mio .", "EUR 12,5 Mio."},
      {"5\u200b0 Prozent", "50 Prozent"},
      {"1\u200c\u200d000,\u20605\ufeff0 Euro", "1000,50 Euro"},
      {"EUR\u200b12", "EUR\u200b12"},  // not inside a number
      {"Zu\u200bwachs 5\u200b", "Zu\u200bwachs 5\u200b"},
      {"5 Mrd . Euro", "5 Mrd. Euro"},
      {"EUR\u0661", "EUR \u0661"},  // any Unicode digit
      {"um 4 v.H.", "um 4 v. H."},
      {"30 °C", "30 GradC"},
      {"2–3 Prozent", "2-3 Prozent"},
      {"3-4-Zimmer", "3\u20104\u2010Zimmer"},
      {"3–4-Zimmer", "3\u20104\u2010Zimmer"},  // the en dash goes first
      {"3-4-zimmer", "3-4-zimmer"},
      {"ä3-4-Zimmer", "ä3-4-Zimmer"},  // no word boundary between ä and 3
      {"+5,3%", "+ 5,3%"},
      // A glued minus becomes a minus sign standing alone, so that it stays
      // apart from a dash; Prozent words are split like "%" (they were not).
      {"-2 %", "\u2212 2 %"},
      {"+5 Prozent", "+ 5 Prozent"},
      {"(-0,1 Prozent)", "(\u2212 0,1 Prozent)"},
      {"Nikkei \u22121,3 Prozentpunkte", "Nikkei \u2212 1,3 Prozentpunkte"},
      {"Nikkei \u20131,3 Prozent", "Nikkei \u2212 1,3 Prozent"},  // en dash first
      {"Befragte \u2013 41 Prozent", "Befragte - 41 Prozent"},    // a dash stays a dash
      {"2-3 Prozent", "2-3 Prozent"},                             // a range
      // A minus opening a parenthesis is a sign, also with a blank after it.
      {"Werften (- 3,2 %)", "Werften (\u2212 3,2 %)"},
      {"Werften ( \u2212 3,2 Prozent)", "Werften ( \u2212 3,2 Prozent)"},
      {"Werften (– 3,2 %)", "Werften (\u2212 3,2 %)"},
      {"Werften - 3,2 %", "Werften - 3,2 %"},  // a dash outside parentheses
      {"2-3%", "2-3%"},
      {"Covid-19%", "Covid-19%"},
      {"+5 Prozentpunkte", "+ 5 Prozentpunkte"},
      {"+5 Euro", "+5 Euro"},
      {"1'250", "1.250"},
      {"5\\u202fProzent", "5 Prozent"},
      {"5\\\\  u202fProzent", "5 Prozent"},
      {"5\u00a0Prozent", "5 Prozent"},
      {"3\u00a0000 Euro", "3.000 Euro"},  // no-break space first, then the digit groups
      {"a\u0308", "ä"},
      {"U\u0308ber O\u0308l", "Über Öl"},
      {"e\u0308", "ë"},
      {"I\u0308", "Ï"},
      {"m& sup 2 ;", "m²"},
      {"m&sup2;", "m²"},
      {"3 000", "3.000"},
      {"1 000 000", "1.000 000"},
      {"12345 678", "12345.678"},
      {"um 5 Prozent. dpa", "um 5 Prozent"},
      {"um 5 Prozent dpa", "um 5 Prozen"},
      {"um 5 Prozent (dpa)", "um 5 Prozent (dpa)"},
      {"berichtet dpa. Weiter", "berichtet dpa. Weiter"},
      {"um 5 Prozent dpaX", "um 5 Prozent dpaX"},
      {"„Plus“", "Plus"},
      {"„Plus", "Plus"},
      {"Plus“", "Plus"},
      {"”Plus”", "”Plus”"},
      {"Der Umsatz stieg um 5 Prozent.", "Der Umsatz stieg um 5 Prozent."},
  };
  for (const auto& c : cases) EXPECT_EQ(autocorrect_string(c.text), c.corrected) << c.text;
}

TEST(AutocorrectStringTest, EveryAgencyAttributionIsRemoved) {
  for (const std::string agency :
       {"ats", "apn", "dpa", "dts", "epd", "hpd", "idea", "sda", "sid"}) {
    EXPECT_EQ(autocorrect_string("Er stieg. " + agency + "/red"), "Er stieg") << agency;
  }
}

// Even where no correction applies (no blank, no clue).
TEST(AutocorrectStringTest, BrokenUtf8Fails) {
  EXPECT_THROW(autocorrect_string("Preis\xff"), std::runtime_error);
}

}  // namespace
}  // namespace quantivo
