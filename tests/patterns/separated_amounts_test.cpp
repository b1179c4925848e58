/*
 * Checks which change word a record gets when other words stand between it and its percent amount.
 * The trees hang the amount below a comparison, a height or a rate, away from the change word, and
 * go through the whole of analyze_doc. Rows in which no word gives a direction expect no record,
 * which guards against tying an amount to just any verb or noun nearby.
 */
#include "patterns/separated_amounts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parse/conll_format.h"
#include "patterns/sentence_analysis.h"

namespace quantivo {
namespace {

TEST(SeparatedAmounts, TakeTheChangeWordAcrossThePhraseBetween) {
  struct Case {
    const char* name;
    const char* tree;
    // An empty list means that no record is made at all, not that a record lacks its change word.
    std::vector<std::string> changes;  // the change word of each record
  };
  // In the first row "von 12 %" hangs from "Vorjahr" and "Steigerung" from the verb, so following
  // heads upwards from the amount never meets the change noun. The third row has the same
  // comparison, but its amount belongs to "Anteil" and nothing there is a change. The two rate
  // rows share one structure and differ in subject and verb: "wuchs" gives a direction and a
  // record, "lag" gives neither.
  const Case cases[] = {
      {"a comparison between change noun and amount",
       R"(
1  Es          PPER  es          2  sb
2  ergab       VVFIN ergeben     0  ROOT
3  sich        PRF   sich        2  da
4  eine        ART   ein         5  nk
5  Steigerung  NN    Steigerung  2  oa
6  gegenüber   APPR  gegenüber   2  mo
7  dem         ART   der         8  nk
8  Vorjahr     NN    Vorjahr     6  nk
9  von         APPR  von         8  pg
10 12          CARD  12          11 nk
11 %           NN    %           9  nk
)",
       {"Steigerung"}},
      {"im Vergleich zu",
       R"(
1  Das         PDS   der         2  sb
2  bedeutet    VVFIN bedeuten    0  ROOT
3  einen       ART   ein         4  nk
4  Rückgang    NN    Rückgang    2  oa
5  im          APPRART in        2  mo
6  Vergleich   NN    Vergleich   5  nk
7  zum         APPRART zu        6  mnr
8  Vorjahr     NN    Vorjahr     7  nk
9  von         APPR  von         8  pg
10 3,5         CARD  3,5         11 nk
11 Prozent     NN    Prozent     9  nk
)",
       {"Rückgang"}},
      {"no change noun before the comparison",
       R"(
1  Die         ART   der         2  nk
2  Partei      NN    Partei      3  sb
3  kam         VVFIN kommen      0  ROOT
4  gegenüber   APPR  gegenüber   3  mo
5  dem         ART   der         6  nk
6  Vorjahr     NN    Vorjahr     4  nk
7  auf         APPR  auf         3  mo
8  einen       ART   ein         9  nk
9  Anteil      NN    Anteil      7  nk
10 von         APPR  von         9  pg
11 12          CARD  12          12 nk
12 %           NN    %           10 nk
)",
       {}},
      {"the amount named as a height",
       R"(
1  Heuer       ADV   heuer       10 mo
2  wird        VAFIN werden      0  ROOT
3  ein         ART   ein         4  nk
4  Wachstum    NN    Wachstum    2  sb
5  in          APPR  in          10 mo
6  Höhe        NN    Höhe        5  nk
7  von         APPR  von         6  mnr
8  3           CARD  3           9  nk
9  %           NN    %           7  nk
10 erwartet    VVPP  erwarten    2  oc
)",
       {"Wachstum"}},
      {"the rate of a change verb",
       R"(
1  Wirtschaft  NN    Wirtschaft  2  sb
2  wuchs       VVFIN wachsen     0  ROOT
3  mit         APPR  mit         2  mo
4  einer       ART   ein         5  nk
5  Rate        NN    Rate        3  nk
6  von         APPR  von         5  pg
7  3           CARD  3           8  nk
8  Prozent     NN    Prozent     6  nk
)",
       {"wuchs"}},
      {"the rate of a verb without a direction",
       R"(
1  Inflation   NN    Inflation   2  sb
2  lag         VVFIN liegen      0  ROOT
3  mit         APPR  mit         2  mo
4  einer       ART   ein         5  nk
5  Rate        NN    Rate        3  nk
6  von         APPR  von         5  pg
7  3           CARD  3           8  nk
8  Prozent     NN    Prozent     6  nk
)",
       {}},
  };
  for (const auto& c : cases) {
    auto document = read_conll(c.tree);
    std::vector<std::string> changes;
    // One entry is added for each record, so the comparison below checks their number and order
    // along with the words.
    for (const auto& record : analyze_doc(*document, "S"))
      changes.push_back(record.change_expression.string());
    EXPECT_EQ(changes, c.changes) << c.name;
  }
}

}  // namespace
}  // namespace quantivo
