/*
 * Feeds short dependency trees to stated_growth_rate and compares the polarity returned for a
 * noun: 1 for an increase, an empty optional when no growth is stated. A template builds one
 * sentence per case, read_conll parses it, and the noun is then picked by position, one less than
 * its id in the tree text.
 */
#include "patterns/growth_rates.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "parse/conll_format.h"

namespace quantivo {
namespace {

// "<rate> <verb> 2,5 Prozent", the rate the subject (or, with `attribute`,
// inside a *mit* phrase of a noun).
std::string tree(const std::string& rate, const std::string& verb, const std::string& lemma) {
  // The rate noun also fills its own lemma column; the verb's lemma differs from its form and is
  // passed separately.
  return "1 Die ART der 2 nk\n"
         "2 " +
         rate + " NN " + rate + " 3 sb\n" + "3 " + verb + " VVFIN " + lemma +
         " 0 ROOT\n"
         "4 2,5 CARD 2,5 5 nk\n"
         "5 Prozent NN Prozent 3 oa\n";
}

TEST(StatedGrowthRate, AGrowthRateAVerbOfBeingStatesIsAnIncrease) {
  struct Case {
    const char* rate;
    const char* verb;
    const char* lemma;
    std::optional<int> polarity;
  };
  const Case cases[] = {
      {"Zuwachsrate", "betrug", "betragen", 1},
      {"Wachstumsrate", "betrug", "betragen", 1},
      {"Steigerungsrate", "betrug", "betragen", 1},
      {"Exportwachstumsrate", "betrug", "betragen", 1},
      {"Inflationsrate", "betrug", "betragen", std::nullopt},  // a level
      {"Arbeitslosenquote", "betrug", "betragen", std::nullopt},
      {"Zuwachsrate", "verdoppelte", "verdoppeln", std::nullopt},  // no verb of being
      {"Wachstum", "betrug", "betragen", std::nullopt},            // no rate
  };
  for (const auto& c : cases) {
    auto document = read_conll(tree(c.rate, c.verb, c.lemma));
    // Position 1 is the rate noun, the verb's subject. A compound such as "Exportwachstumsrate"
    // has to count like "Wachstumsrate".
    EXPECT_EQ(stated_growth_rate((*document)[1]), c.polarity) << c.rate << " " << c.verb;
  }
}

TEST(StatedGrowthRate, NotInAPhraseOfAnotherNoun) {
  auto document = read_conll(R"(
1 Länder        NN    Land          0 ROOT
2 mit           APPR  mit           1 mnr
3 Wachstumsraten NN   Wachstumsrate 2 nk
4 von           APPR  von           3 pg
5 2             CARD  2             6 nk
6 Prozent       NN    Prozent       4 nk
)");
  // "Wachstumsraten" hangs through "mit" under "Länder", so the "2 Prozent" behind it state
  // nothing here.
  EXPECT_EQ(stated_growth_rate((*document)[2]), std::nullopt);
}

}  // namespace
}  // namespace quantivo
