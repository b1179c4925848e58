/*
 * Checks which percentages of a sentence become change records when a second rate, such as that of
 * an earlier period, stands near the first. Each table row holds a parsed sentence in CoNLL form:
 * read_conll turns it into a document, analyze_doc extracts the records, and amounts_of reduces
 * them to strings for comparison. Rows that accept the second rate stand beside similar ones that
 * must leave it out.
 */
#include "patterns/earlier_rates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "parse/conll_format.h"
#include "patterns/sentence_analysis.h"

namespace quantivo {
namespace {

// Keeps only the text of the percent phrase, so values and polarity are not compared here. Sorting
// removes any dependence on the order of the records; it goes by character, so 4,5% comes before
// 9% but would come after 10%. Duplicates stay, so an amount reported twice fails the test.
std::vector<std::string> amounts_of(const std::vector<Expression>& records) {
  std::vector<std::string> amounts;
  for (const auto& record : records) amounts.push_back(record.percent.string());
  std::sort(amounts.begin(), amounts.end());
  return amounts;
}

TEST(EarlierRates, ShareTheChangeOfTheirClause) {
  struct Case {
    const char* name;
    const char* tree;
    // Must be written in the sorted order amounts_of produces. An empty list demands that
    // analyze_doc return no record at all.
    std::vector<std::string> amounts;
  };
  // Both rates count in um 4,5 % after nach 9 %, but auf 30 Prozent nach 25 Prozent gives none,
  // since auf states a level. Beside 0,3 Punkte the 2 Prozent is dropped because the units differ.
  // The auxiliary wird does not cut a rate off from its clause, whereas the second finite verb
  // stiegen does, so 3 Prozent is lost there. The last two trees differ only in word 7: Vorjahr
  // admits the rate in parentheses, Anteil does not.
  const Case cases[] = {
      {"before this period's change",
       R"(
1  Die        ART   der        2  nk
2  Wirtschaft NN    Wirtschaft 3  sb
3  wuchs      VVFIN wachsen    0  ROOT
4  nach       APPR  nach       3  mo
5  9          CARD  9          6  nk
6  %          NN    %          4  nk
7  im         APPRART in       3  mo
8  Vorjahr    NN    Vorjahr    7  nk
9  um         APPR  um         3  mo
10 4,5        CARD  4,5        11 nk
11 %          NN    %          9  nk
)",
       {"4,5%", "9%"}},
      {"after it, behind a comma",
       R"(
1  Der        ART   der        2  nk
2  Zuwachs    NN    Zuwachs    3  sb
3  betrug     VVFIN betragen   0  ROOT
4  4          CARD  4          5  nk
5  Prozent    NN    Prozent    3  oa
6  ,          $,    ,          3  punct
7  nach       APPR  nach       3  mo
8  6          CARD  6          9  nk
9  Prozent    NN    Prozent    7  nk
)",
       {"4 Prozent", "6 Prozent"}},
      {"an auxiliary of the same clause between",
       R"(
1  Nach       APPR  nach       4  mo
2  2          CARD  2          3  nk
3  Prozent    NN    Prozent    1  nk
4  wird       VAFIN werden     0  ROOT
5  ein        ART   ein        6  nk
6  Wachstum   NN    Wachstum   10 oa
7  von        APPR  von        6  pg
8  1,5        CARD  1,5        9  nk
9  Prozent    NN    Prozent    7  nk
10 erwartet   VVPP  erwarten   4  oc
)",
       {"1,5 Prozent", "2 Prozent"}},
      {"the level of the year before is no change",
       R"(
1  Der        ART   der        2  nk
2  Anteil     NN    Anteil     3  sb
3  stieg      VVFIN steigen    0  ROOT
4  auf        APPR  auf        3  mo
5  30         CARD  30         6  nk
6  Prozent    NN    Prozent    4  nk
7  nach       APPR  nach       3  mo
8  25         CARD  25         9  nk
9  Prozent    NN    Prozent    7  nk
)",
       {}},
      {"points and percent are no two rates of one kind",
       R"(
1  Die        ART   der        2  nk
2  Quote      NN    Quote      3  sb
3  sank       VVFIN sinken     0  ROOT
4  um         APPR  um         3  mo
5  0,3        CARD  0,3        6  nk
6  Punkte     NN    Punkt      4  nk
7  nach       APPR  nach       3  mo
8  2          CARD  2          9  nk
9  Prozent    NN    Prozent    7  nk
)",
       {"0,3 Punkte"}},
      {"another clause between",
       R"(
1  Nach       APPR  nach       4  mo
2  3          CARD  3          3  nk
3  Prozent    NN    Prozent    1  nk
4  blieb      VVFIN bleiben    0  ROOT
5  es         PPER  es         4  sb
6  ruhig      ADJD  ruhig      4  pd
7  ,          $,    ,          4  punct
8  die        ART   der        9  nk
9  Preise     NN    Preis      10 sb
10 stiegen    VVFIN steigen    4  cj
11 um         APPR  um         10 mo
12 2          CARD  2          13 nk
13 Prozent    NN    Prozent    11 nk
)",
       {"2 Prozent"}},
      {"in parentheses behind the period's name",
       R"(
1  Einnahmen  NN    Einnahme   2  sb
2  stiegen    VVFIN steigen    0  ROOT
3  um         APPR  um         2  mo
4  5,4        CARD  5,4        5  nk
5  %          NN    %          3  nk
6  (          $(    (          5  punct
7  Vorjahr    NN    Vorjahr    5  app
8  :          $.    :          7  punct
9  3,2        CARD  3,2        10 nk
10 %          NN    %          7  par
11 )          $(    )          7  punct
)",
       {"3,2%", "5,4%"}},
      {"in parentheses behind another name",
       R"(
1  Einnahmen  NN    Einnahme   2  sb
2  stiegen    VVFIN steigen    0  ROOT
3  um         APPR  um         2  mo
4  5,4        CARD  5,4        5  nk
5  %          NN    %          3  nk
6  (          $(    (          5  punct
7  Anteil     NN    Anteil     5  app
8  :          $.    :          7  punct
9  3,2        CARD  3,2        10 nk
10 %          NN    %          7  par
11 )          $(    )          7  punct
)",
       {"5,4%"}},
  };
  for (const auto& c : cases) {
    auto document = read_conll(c.tree);
    EXPECT_EQ(amounts_of(analyze_doc(*document, "S")), c.amounts) << c.name;
  }
}

}  // namespace
}  // namespace quantivo
