/*
 * Tests how bare numbers that share a later percent word are found and turned into records.
 * shared_amounts collects the numbers, lists_count_before tells a count from a rate, and the
 * record functions build an Expression from amount, percent word and change word.
 * amount_after_nach and earlier_period_record do the same for an amount after nach. The trees are
 * written as text with ids from 1, while the tests address tokens by Document index from 0.
 */
#include "patterns/amount_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parse/conll_format.h"

namespace quantivo {
namespace {

struct ListCase {
  const char* name;
  const char* tree;
  int percent;  // Document index of the percent word
  // In text order and without the number that belongs to the percent word itself.
  std::vector<std::string> amounts;
};

// From "5, 4 beziehungsweise 3 Prozent" come 5 and 4; 3 is the percent word's own number. The
// trees attach the numbers in different ways, to a later number, to the percent word or to an um
// of their own, and the result must not depend on it. The empty rows keep out numbers with their
// own unit, ranges, years, and lists whose percent word has no number. The first row is also used
// by index in two tests below and must stay first.
const ListCase list_cases[] = {
    {"listed with a conjunction",
     R"(
1 stiegen         VVFIN steigen          0 ROOT
2 um              APPR  um               1 mo
3 60              CARD  60               5 nk
4 beziehungsweise KON   beziehungsweise  3 cd
5 46              CARD  46               6 nk
6 Prozent         NN    Prozent          2 nk
)",
     5,
     {"60"}},
    {"listed with commas and a conjunction",
     R"(
1 stiegen         VVFIN steigen         0 ROOT
2 um              APPR  um              1 mo
3 5               CARD  5               8 nk
4 ,               $,    ,               3 punct
5 4               CARD  4               8 nk
6 beziehungsweise KON   beziehungsweise 5 cd
7 3               CARD  3               6 cj
8 Prozent         NN    Prozent         2 nk
)",
     7,
     {"5", "4"}},
    {"each after an um of its own",
     R"(
1  stieg   VVFIN steigen 0  ROOT
2  in      APPR  in      1  mo
3  Wien    NE    Wien    2  nk
4  um      APPR  um      1  mo
5  2,4     CARD  2,4     4  nk
6  ,       $,    ,       1  punct
7  in      APPR  in      1  mo
8  Graz    NE    Graz    7  nk
9  um      APPR  um      1  mo
10 1,9     CARD  1,9     9  nk
11 und     KON   und     1  cd
12 in      APPR  in      11 cj
13 Linz    NE    Linz    12 nk
14 um      APPR  um      1  mo
15 1,1     CARD  1,1     16 nk
16 Prozent NN    Prozent 14 nk
)",
     15,
     {"2,4", "1,9"}},
    {"an amount set against another with statt",
     R"(
1 stieg     VVFIN steigen   0 ROOT
2 um        APPR  um        1 mo
3 1,5       CARD  1,5       1 mo
4 statt     APPR  statt     1 mo
5 der       ART   der       6 nk
6 Anhebung  NN    Anhebung  4 nk
7 um        APPR  um        6 mnr
8 2         CARD  2         9 nk
9 Prozent   NN    Prozent   7 nk
)",
     8,
     {"1,5"}},
    {"statt before an amount without um is left to tree repair",
     R"(
1 stieg     VVFIN steigen   0 ROOT
2 um        APPR  um        1 mo
3 1,5       CARD  1,5       5 nk
4 statt     APPR  statt     5 mo
5 2         CARD  2         6 nk
6 Prozent   NN    Prozent   2 nk
)",
     5,
     {}},
    {"an amount with its own percent word is no shared one",
     R"(
1 stieg   VVFIN steigen 0 ROOT
2 um      APPR  um      1 mo
3 2       CARD  2       4 nk
4 Prozent NN    Prozent 2 nk
5 und     KON   und     1 cd
6 um      APPR  um      1 mo
7 3       CARD  3       8 nk
8 Prozent NN    Prozent 6 nk
)",
     7,
     {}},
    {"a range lists no changes",
     R"(
1 zwischen APPR zwischen 5 mo
2 3        CARD 3        5 nk
3 und      KON  und      2 cd
4 5        CARD 5        3 cj
5 Prozent  NN   Prozent  0 ROOT
)",
     4,
     {}},
    {"a year is no amount",
     R"(
1 stieg   VVFIN steigen 0 ROOT
2 um      APPR  um      1 mo
3 2015    CARD  2015    1 mo
4 und     KON   und     1 cd
5 um      APPR  um      1 mo
6 3       CARD  3       7 nk
7 Prozent NN    Prozent 5 nk
)",
     6,
     {}},
    {"the percent word needs its own number",
     R"(
1 stieg   VVFIN steigen 0 ROOT
2 um      APPR  um      1 mo
3 5       CARD  5       1 mo
4 und     KON   und     1 cd
5 um      APPR  um      1 mo
6 viele   PIAT  viel    7 nk
7 Prozent NN    Prozent 5 nk
)",
     6,
     {}},
};

// *sank um 84.000 bzw. 0,6 Prozentpunkte*, with the first number given.
std::string count_list(const std::string& first) {
  return "1 sank VVFIN sinken 0 ROOT\n"
         "2 um APPR um 1 mo\n"
         "3 " +
         first + " CARD " + first +
         " 6 nk\n"
         "4 bzw. KON bzw. 3 cd\n"
         "5 0,6 CARD 0,6 4 cj\n"
         "6 Prozentpunkte NN Prozentpunkt 2 nk\n";
}

TEST(SharedAmounts, ACountListedBeforeAPercentageIsNoAmountOfIt) {
  struct Case {
    std::string first;
    bool count;
  };
  for (const auto& [first, count] :
       {Case{"84.000", true}, Case{"1200", true}, Case{"12", false}, Case{"2019", false}}) {
    auto document = read_conll(count_list(first));
    const Token percent = (*document)[5];
    // 84.000 and 1200 are counts of something, so they share nothing. 12 is a rate and is
    // returned. 2019 is neither: as a year it is no count and no amount, hence 0 again.
    EXPECT_EQ(lists_count_before(percent), count) << first;
    EXPECT_EQ(shared_amounts(percent).size(), count || first == "2019" ? 0u : 1u) << first;
  }
}

TEST(SharedAmounts, ListsOfBareNumbersBeforeAPercentWord) {
  for (const auto& c : list_cases) {
    auto document = read_conll(c.tree);
    std::vector<std::string> found;
    for (Token amount : shared_amounts((*document)[c.percent])) found.push_back(amount.text());
    EXPECT_EQ(found, c.amounts) << c.name;
  }
}

TEST(SharedAmountRecord, TakesTheChangeAndTheAmountWithThePercentWord) {
  auto document = read_conll(list_cases[0].tree);
  Expression record =
      shared_amount_record((*document)[2], (*document)[5], (*document)[0], WordLists::shipped());
  EXPECT_EQ(record.statement_case, StatementCase::without_level);
  EXPECT_EQ(record.polarity, 1);
  // The phrase joins tokens 2 and 5 and leaves out the words between them; its value is a
  // fraction, 60 becoming 0.6.
  EXPECT_EQ(record.percent.string(), "60 Prozent");
  ASSERT_TRUE(record.percent_value);
  EXPECT_DOUBLE_EQ(record.percent_value->value(), 0.6);
  EXPECT_EQ(record.change_expression.string(), "stiegen");
  EXPECT_EQ(record.changes_text, "stiegen um 60 Prozent");
}

TEST(KeepOwnAmount, NarrowsThePhraseToTheNumberBeforeThePercentWord) {
  auto document = read_conll(list_cases[0].tree);
  Expression record(StatementCase::without_level, 1);
  record.change_expression = Span::from_tokens(*document, {0});
  // The phrase starts out too wide, with both numbers. The call drops 60, keeps 46 at index 4 and
  // fills in the value and changes_text.
  record.percent = Span::from_tokens(*document, {2, 4, 5});
  keep_own_amount(record, (*document)[5]);
  EXPECT_EQ(record.percent.string(), "46 Prozent");
  ASSERT_TRUE(record.percent_value);
  EXPECT_DOUBLE_EQ(record.percent_value->value(), 0.46);
  EXPECT_EQ(record.changes_text, "stiegen um 46 Prozent");
}

// "wuchs um 0,6 Prozent nach %s": the amount of the period before.
std::string after_nach(const std::string& amount, const std::string& next) {
  // The percent word gets index 3 and the amount index 5 in each tree; next adds a token under the
  // amount only when it is given.
  return "1 wuchs VVFIN wachsen 0 ROOT\n"
         "2 um APPR um 1 mo\n"
         "3 0,6 CARD 0,6 4 nk\n"
         "4 Prozent NN Prozent 2 nk\n"
         "5 nach APPR nach 1 mo\n"
         "6 " +
         amount + " CARD " + amount + " 5 nk\n" +
         (next.empty() ? "" : "7 " + next + " NN " + next + " 6 nk\n");
}

TEST(AmountAfterNach, ABareAmountOfThePeriodBefore) {
  struct Case {
    const char* name;
    std::string amount;
    std::string next;
    bool shared;
  };
  // A plus or a U+2212 minus may be part of the number. A unit of its own or the look of a year
  // rules the amount out.
  const Case cases[] = {
      {"a bare amount", "0,2", "Vorquartal", true},
      {"a signed amount", "+0,2", "Vorquartal", true},
      {"a minus glued to it", "\u22120,2", "", true},
      {"a unit of its own", "0,2", "Prozent", false},
      {"points of its own", "0,2", "Punkte", false},
      {"a year", "2015", "", false},
      {"no number", "drei", "", false},
  };
  for (const auto& c : cases) {
    auto document = read_conll(after_nach(c.amount, c.next));
    MaybeToken amount = amount_after_nach((*document)[3]);
    EXPECT_EQ(amount, c.shared ? MaybeToken((*document)[5]) : MaybeToken()) << c.name;
  }
}

TEST(EarlierPeriodRecord, ItsOwnSignDecidesTheDirection) {
  struct Case {
    std::string amount;
    int polarity;
    double value;
    const char* changes_text;
  };
  // Without a sign the verb gives the direction and its text; with one the sign wins, so -0,2 is a
  // fall although the verb is wuchs, and changes_text drops the verb. The value is signed too:
  // -0,2 percent is -0.002.
  const Case cases[] = {
      {"0,2", 1, 0.002, "wuchs 0,2 Prozent"},
      {"+0,2", 1, 0.002, "+0,2 Prozent"},
      {"-0,2", -1, -0.002, "-0,2 Prozent"},
      {"\u22120,2", -1, -0.002, "\u22120,2 Prozent"},
  };
  for (const auto& c : cases) {
    auto document = read_conll(after_nach(c.amount, ""));
    const Document& d = *document;
    Expression record = earlier_period_record(d[5], d[3], d[0], WordLists::shipped());
    EXPECT_EQ(record.polarity, c.polarity) << c.amount;
    EXPECT_EQ(record.percent.string(), c.amount);
    ASSERT_TRUE(record.percent_value) << c.amount;
    EXPECT_DOUBLE_EQ(record.percent_value->value(), c.value) << c.amount;
    EXPECT_EQ(record.changes_text, c.changes_text);
    // The amount is the change of another period, not a level reached, although nach stands before
    // it.
    EXPECT_TRUE(record.goal_level.is_empty());
  }
}

}  // namespace
}  // namespace quantivo
