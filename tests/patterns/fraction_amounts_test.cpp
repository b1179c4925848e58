/*
 * Tests amounts written with fractions and the percent phrase v. H. across different parser trees.
 * fraction_value is checked alone on strings; the mixed numbers go through autocorrect_tree,
 * numeric_value and whole_part before analyze_doc builds the record. The last test uses
 * analyze_doc alone, to show that two parses of one phrase lead to the same result.
 */
#include "patterns/fraction_amounts.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "parse/conll_format.h"
#include "patterns/number_values.h"
#include "patterns/sentence_analysis.h"
#include "patterns/tree_repair.h"

namespace quantivo {
namespace {

TEST(FractionValue, OnlyAProperFractionOfSmallNumbers) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  // A slash fraction needs a numerator above zero and below its denominator, so 0/4, 4/4 and 24/7
  // have no value, and trailing text as in 3/4a spoils it. A fraction sign may follow a short
  // whole number, 4 + 0.5 = 4.5, but not 1234. The expected values are exact in binary, so
  // EXPECT_EQ can compare them.
  const Case cases[] = {
      {"3/4", 0.75},
      {"1/2", 0.5},
      {"1/8", 0.125},
      {"2019/20", std::nullopt},  // years of a season
      {"24/7", std::nullopt},
      {"4/4", std::nullopt},
      {"0/4", std::nullopt},
      {"3/", std::nullopt},
      {"/4", std::nullopt},
      {"3/4a", std::nullopt},
      {"\u00bd", 0.5},
      {"4\u00bd", 4.5},
      {"2\u00be", 2.75},
      {"1234\u00bd", std::nullopt},
      {"x\u00bd", std::nullopt},
      {"3,5", std::nullopt},
      {"1/1000", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(fraction_value(c.text), c.value) << c.text;
}

// The parser's two shapes of *um 2 3/4 Prozent*: the whole part beside the
// fraction under the preposition, and the fraction under the whole part.
TEST(MixedNumbers, TheWholePartJoinsTheFractionInTheTreeAndTheValue) {
  struct Case {
    const char* name;
    const char* tree;
    // Given as a share of one: (2 + 3/4) / 100 = 0.0275, and 0.0075 when the fraction stands
    // alone.
    double percent;  // the value of the percent word
  };
  const Case cases[] = {
      {"whole part beside the fraction", R"(
1 wuchs   VVFIN wachsen 0 ROOT
2 um      APPR  um      1 mo
3 2       CARD  2       2 nmc
4 3/4     CARD  3/4     5 nk
5 Prozent NN    Prozent 2 nk
)",
       0.0275},
      {"fraction under the whole part", R"(
1 wuchs   VVFIN wachsen 0 ROOT
2 um      APPR  um      1 mo
3 2       CARD  2       5 nk
4 3/4     CARD  3/4     3 nk
5 Prozent NN    Prozent 2 nk
)",
       0.0275},
      {"a fraction alone", R"(
1 wuchs   VVFIN wachsen 0 ROOT
2 um      APPR  um      1 mo
3 3/4     CARD  3/4     4 nk
4 Prozent NN    Prozent 2 nk
)",
       0.0075},
      {"a whole part with a decimal comma is a number of its own", R"(
1 wuchs   VVFIN wachsen 0 ROOT
2 um      APPR  um      1 mo
3 2,5     CARD  2,5     2 nmc
4 3/4     CARD  3/4     5 nk
5 Prozent NN    Prozent 2 nk
)",
       0.0075},
  };
  for (const auto& c : cases) {
    auto document = read_conll(c.tree);
    // The repair must come before the checks below: in the second tree the fraction starts under
    // the 2, yet its head has to be the percent word afterwards.
    autocorrect_tree(*document, document->sentences().front());
    // The percent word is the last token in each of these trees; a new row must keep it there.
    Token percent = (*document)[document->size() - 1];
    MaybeNumber value = numeric_value(percent);
    ASSERT_TRUE(value) << c.name;
    EXPECT_DOUBLE_EQ(value->value(), c.percent) << c.name;
    Token fraction = *percent.neighbour(-1);
    EXPECT_EQ(fraction.head(), percent) << c.name;
    // The value doubles as the marker for a joined whole part: 0.0275 is above 0.01, 0.0075 below.
    // A new row with a whole part has to stay above that limit. The 2,5 must not join, so that row
    // counts as a fraction alone.
    EXPECT_EQ(whole_part(fraction).has_value(), c.percent > 0.01) << c.name;
    const auto records = analyze_doc(*document, "S");
    ASSERT_EQ(records.size(), 1u) << c.name;
    EXPECT_EQ(records[0].percent.string(), c.percent > 0.01 ? "2 3/4 Prozent" : "3/4 Prozent")
        << c.name;
  }
}

// *um 3,1 v. H.* ("vom Hundert"): one percent phrase, however it is parsed.
TEST(VomHundert, IsOnePercentPhraseWhereverTheParserHangsIt) {
  struct Case {
    const char* name;
    const char* tree;
  };
  // The words are the same in both trees. In the first, 3,1 hangs under v. and H. under um; in the
  // second, 3,1 hangs directly under um with v. and H. below it.
  const Case cases[] = {
      {"the number under v. taken for a noun", R"(
1 Umsatz NN    Umsatz 2 sb
2 nahm   VVFIN nehmen 0 ROOT
3 um     APPR  um     2 mo
4 3,1    CARD  3,1    5 nk
5 v.     NN    v.     6 ag
6 H.     NN    H.     3 nk
7 zu     PTKVZ zu     2 svp
)"},
      {"the phrase built as it should be", R"(
1 Umsatz NN    Umsatz 2 sb
2 nahm   VVFIN nehmen 0 ROOT
3 um     APPR  um     2 mo
4 3,1    CARD  3,1    3 nk
5 v.     APPR  v.     4 mnr
6 H.     CARD  H.     5 nk
7 zu     PTKVZ zu     2 svp
)"},
  };
  for (const auto& c : cases) {
    auto document = read_conll(c.tree);
    const auto records = analyze_doc(*document, "S");
    ASSERT_EQ(records.size(), 1u) << c.name;
    EXPECT_EQ(records[0].percent.string(), "3,1 v. H.") << c.name;
    ASSERT_TRUE(records[0].percent_value) << c.name;
    // 3,1 per hundred is 0.031, so v. H. scales the number just as Prozent does.
    EXPECT_DOUBLE_EQ(records[0].percent_value->value(), 0.031) << c.name;
    // The rise is expressed by nahm together with its separated particle zu, which follows the
    // percent phrase.
    EXPECT_EQ(records[0].polarity, 1) << c.name;
  }
}

}  // namespace
}  // namespace quantivo
