/*
 * Builds small German sentences as dependency trees, runs them through analyze_doc and checks the
 * records of the rule "two-levels", which works out a change from a start level and a goal level.
 * The trees enter as text through read_conll, so no parser model takes part and the rules see
 * exactly the heads and relations written here. The tables pair a tree with the expected record,
 * or with the demand that this rule gives none. Further tests take coordinated goals, a stated
 * amount standing beside the levels, and the dictionary form of a record.
 */
#include "patterns/two_levels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "parse/conll_format.h"
#include "patterns/sentence_analysis.h"

namespace quantivo {
namespace {

// *Die Partei <verb> <level words>.*: subject, verb, then the words of each
// case, which hang under the verb as the parser hangs them.
std::string partei(const std::string& verb, const std::string& lemma, const std::string& words) {
  // Tokens 1 to 3 are fixed and the verb is token 3, the root. The rows passed in as words must
  // therefore number on from 4 and give 3 as the head of whatever hangs directly under the verb. A
  // row holds number, form, tag, lemma, head and relation.
  return "1 Die ART der 2 nk\n2 Partei NN Partei 3 sb\n3 " + verb + " VVFIN " + lemma +
         " 0 ROOT\n" + words;
}

// Only the second number has a unit: 31,4 hangs bare under von, and has to share the Prozent of 26
// to be read as 0.314. Several tests combine these rows with different verbs, so a change here
// moves the expected values of all of them.
const std::string von_31_auf_26 = R"(4 von APPR von 3 mo
5 31,4 CARD 31,4 4 nk
6 auf APPR auf 3 mo
7 26 CARD 26 8 nk
8 Prozent NN Prozent 6 nk
9 . $. . 3 punct
)";

TEST(TwoLevelRecords, TheChangeComputedFromTheLevels) {
  struct Case {
    const char* name;
    std::string tree;
    int polarity;
    // Size of the change without a sign, since polarity carries the direction. With absolute set
    // it is the plain difference of two shares, 0.314 - 0.26 = 0.054; otherwise it is the
    // difference divided by the start, (12000 - 9000) / 12000 = 0.25.
    double percent_value;
    bool absolute;
    // The levels as numbers, with percent and scale words worked in: 26 Prozent is 0.26, and the 3
    // of "von 3 auf 4 Millionen Euro" is 3e6.
    double start, goal;
    const char* start_level;
    const char* goal_level;
    const char* changes_text;
  };
  // The dot groups thousands and the comma starts the decimals. A bare start may share the goal's
  // scale word or keep its own size: "3 auf 4 Millionen" starts at 3e6, while "900.000 auf 1,2
  // Millionen" starts at 900000. Both are a rise by one third.
  const Case cases[] = {
      {"percent levels: points", partei("fiel", "fallen", von_31_auf_26), -1, 0.054, true, 0.314,
       0.26, "31,4", "26 Prozent", "fiel von 31,4 auf 26 Prozent"},
      {"amounts: the relative change", R"(
1  Die     ART    der      2  nk
2  Zahl    NN     Zahl     6  sb
3  soll    VMFIN  sollen   0  ROOT
4  von     APPR   von      8  mo
5  12.000  CARD   12.000   4  nk
6  auf     APPR   auf      8  mo
7  9.000   CARD   9.000    6  nk
8  gesenkt VVPP   senken   9  oc
9  werden  VAINF  werden   3  oc
10 .       $.     .        3  punct
)",
       -1, 0.25, false, 12000, 9000, "12.000", "9.000", "von 12.000 auf 9.000 gesenkt"},
      {"the number word serves both", partei("stieg", "steigen", R"(4 von APPR von 3 mo
5 3 CARD 3 4 nk
6 auf APPR auf 3 mo
7 4 CARD 4 8 nmc
8 Millionen NN Million 9 nk
9 Euro NN Euro 6 nk
)"),
       1, 1.0 / 3, false, 3e6, 4e6, "3", "4 Millionen Euro", "stieg von 3 auf 4 Millionen Euro"},
      {"a bare number in its own scale", partei("stieg", "steigen", R"(4 von APPR von 3 mo
5 900.000 CARD 900.000 4 nk
6 auf APPR auf 3 mo
7 1,2 CARD 1,2 8 nmc
8 Millionen NN Million 6 nk
)"),
       1, 1.0 / 3, false, 900000, 1.2e6, "900.000", "1,2 Millionen",
       "stieg von 900.000 auf 1,2 Millionen"},
      {"a dash after the goal opens an aside", partei("stieg", "steigen", R"(4 von APPR von 3 mo
5 31,2 CARD 31,2 4 nk
6 auf APPR auf 3 mo
7 35,8 CARD 35,8 8 nk
8 Prozent NN Prozent 6 nk
9 – $( – 3 punct
10 wie KOUS wie 12 cp
11 Grafiken NN Grafik 12 sb
12 zeigen VVFIN zeigen 3 mo
)"),
       1, 0.046, true, 0.312, 0.358, "31,2", "35,8 Prozent", "stieg von 31,2 auf 35,8 Prozent"},
      {"levels in parentheses after the change", R"(
1  Der      ART    der      2  nk
2  Anteil   NN     Anteil   3  sb
3  stieg    VVFIN  steigen  0  ROOT
4  ,        $,     ,        3  punct
5  wie      KOUS   wie      6  cp
6  erwartet VVPP   erwarten 3  mo
7  (        $(     (        8  punct
8  von      APPR   von      6  par
9  48       CARD   48       8  nk
10 auf      APPR   auf      8  cj
11 53       CARD   53       12 nk
12 Prozent  NN     Prozent  10 nk
13 )        $(     )        8  punct
)",
       1, 0.05, true, 0.48, 0.53, "48", "53 Prozent", "stieg von 48 auf 53 Prozent"},
      {"hedges and a time between the levels", partei("sank", "sinken", R"(4 von APPR von 3 mo
5 5.120 CARD 5.120 6 nk
6 Fällen NN Fall 4 nk
7 im APPRART in 3 mo
8 Jahr NN Jahr 7 nk
9 2019 CARD 2019 8 nk
10 auf APPR auf 3 mo
11 rund ADV rund 12 mo
12 3.904 CARD 3.904 10 nk
)"),
       -1, (5120.0 - 3904) / 5120, false, 5120, 3904, "5.120 Fällen", "3.904",
       "sank von 5.120 Fällen im Jahr 2019 auf rund 3.904"},
  };
  for (const auto& c : cases) {
    auto document = read_conll(c.tree);
    auto records = analyze_doc(*document, "S");
    // Fatal on a mismatch, because the next line takes the first element.
    ASSERT_EQ(records.size(), 1u) << c.name;
    const Expression& record = records[0];
    EXPECT_EQ(record.rule, "two-levels") << c.name;
    EXPECT_EQ(record.statement_case, StatementCase::with_level) << c.name;
    // The sentence names no amount of change, so there is no percent phrase to point at, although
    // percent_value is filled from the levels.
    EXPECT_TRUE(record.percent.is_empty()) << c.name;
    EXPECT_EQ(record.polarity, c.polarity) << c.name;
    // The three values are dereferenced below, so an empty one has to end the test here.
    ASSERT_TRUE(record.percent_value && record.start_level_value && record.goal_level_value)
        << c.name;
    EXPECT_NEAR(record.percent_value->value(), c.percent_value, 1e-12) << c.name;
    EXPECT_EQ(record.absolute(), c.absolute) << c.name;
    EXPECT_NEAR(record.start_level_value->value(), c.start, 1e-9) << c.name;
    EXPECT_NEAR(record.goal_level_value->value(), c.goal, 1e-9) << c.name;
    EXPECT_EQ(record.start_level.string(), c.start_level) << c.name;
    EXPECT_EQ(record.goal_level.string(), c.goal_level) << c.name;
    // The record holds each level twice, as a span and as text, and the two must agree.
    EXPECT_EQ(record.start_level_text, c.start_level) << c.name;
    EXPECT_EQ(record.goal_level_text, c.goal_level) << c.name;
    EXPECT_EQ(record.changes_text, c.changes_text) << c.name;
  }
}

TEST(TwoLevelRecords, NoneForRangesReplacementsOtherThingsOrContradictions) {
  struct Case {
    const char* name;
    std::string tree;
  };
  // Each tree holds a von and an auf and differs from a valid change in one respect. With "stieg",
  // 31,4 to 26 contradicts the verb; 5 to 5 is no change at all; 2019 and 2020 carry no unit and
  // read as years; 5 Euro and 7 Prozent cannot be subtracted.
  const Case cases[] = {
      {"levels of different things", partei("stieg", "steigen", R"(4 von APPR von 3 mo
5 5 CARD 5 6 nk
6 Euro NN Euro 4 nk
7 auf APPR auf 3 mo
8 7 CARD 7 9 nk
9 Prozent NN Prozent 7 nk
)")},
      {"a replaced level", partei("fiel", "fallen", R"(4 von APPR von 3 mo
5 31 CARD 31 4 nk
6 auf APPR auf 3 mo
7 26 CARD 26 10 nk
8 statt APPR statt 7 mo
9 28 CARD 28 8 nk
10 Prozent NN Prozent 6 nk
)")},
      {"a range", partei("stieg", "steigen", R"(4 von APPR von 3 mo
5 3 CARD 3 4 nk
6 bis APPR bis 3 mo
7 4 CARD 4 8 nk
8 Prozent NN Prozent 6 nk
9 auf APPR auf 3 mo
10 5 CARD 5 11 nk
11 Prozent NN Prozent 9 nk
)")},
      {"a range with a dash", partei("stieg", "steigen", R"(4 von APPR von 3 mo
5 3 CARD 3 4 nk
6 auf APPR auf 3 mo
7 5 CARD 5 3 mo
8 – $( – 3 punct
9 6 CARD 6 10 nk
10 Prozent NN Prozent 6 nk
)")},
      {"two years", partei("stieg", "steigen", R"(4 von APPR von 3 mo
5 2019 CARD 2019 4 nk
6 auf APPR auf 3 mo
7 2020 CARD 2020 6 nk
)")},
      {"the verb says the other direction", partei("stieg", "steigen", von_31_auf_26)},
      {"no change word", partei("wechselte", "wechseln", von_31_auf_26)},
      {"equal levels", partei("stieg", "steigen", R"(4 von APPR von 3 mo
5 5 CARD 5 4 nk
6 auf APPR auf 3 mo
7 5 CARD 5 8 nk
8 Prozent NN Prozent 6 nk
)")},
  };
  for (const auto& c : cases) {
    auto document = read_conll(c.tree);
    // Other rules may still give records for these sentences; only the rule under test must stay
    // silent.
    for (const Expression& record : analyze_doc(*document, "S"))
      EXPECT_NE(record.rule, "two-levels") << c.name;
  }
}

// *fiel von 30 auf 27 bzw. 25 Euro*: two changes; *von 6,2 auf 5,8 oder 5,9
// Prozent*: one, to the first goal, whose unit comes after the second.
TEST(TwoLevelRecords, GoalsListedOrOffered) {
  // Gives "fiel von 6,2 auf 5,8 <conjunction> 5,5 <unit>". The unit is attached to the second goal
  // alone, so the first goal and the start have to take it from there.
  auto goals = [](const std::string& conjunction, const std::string& unit) {
    return partei("fiel", "fallen",
                  "4 von APPR von 3 mo\n5 6,2 CARD 6,2 4 nk\n" +
                      std::string("6 auf APPR auf 3 mo\n7 5,8 CARD 5,8 6 nk\n8 ") + conjunction +
                      " KON " + conjunction + " 7 cd\n9 5,5 CARD 5,5 10 nk\n10 " + unit + " NN " +
                      unit + " 8 cj\n");
  };
  auto listed = read_conll(goals("bzw.", "Euro"));
  auto records = analyze_doc(*listed, "S");
  ASSERT_EQ(records.size(), 2u);
  std::vector<double> values;
  for (const auto& record : records) {
    EXPECT_EQ(record.rule, "two-levels");
    EXPECT_FALSE(record.absolute());
    values.push_back(record.goal_level_value->value());
  }
  // Sorted because the test does not fix the order in which the two records come.
  std::ranges::sort(values);
  EXPECT_EQ(values, (std::vector<double>{5.5, 5.8}));

  auto offered = read_conll(goals("oder", "Prozent"));
  records = analyze_doc(*offered, "S");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_TRUE(records[0].absolute());  // the first goal has the second one's percent word
  // 5,8 is read with Prozent as 0.058, and the change from 0.062 is 0.004. The alternative 5,5
  // gives no record of its own.
  EXPECT_NEAR(records[0].goal_level_value->value(), 0.058, 1e-12);
  EXPECT_NEAR(records[0].percent_value->value(), 0.004, 1e-12);
}

// *stieg um 2 Punkte von 5 auf 7 Prozent*: the stated amount's record keeps
// the levels; no second record for them.
TEST(TwoLevelRecords, AStatedAmountKeepsTheLevels) {
  auto document = read_conll(partei("stieg", "steigen", R"(4 um APPR um 3 mo
5 2 CARD 2 6 nk
6 Punkte NN Punkt 4 nk
7 von APPR von 3 mo
8 5 CARD 5 7 nk
9 auf APPR auf 3 mo
10 7 CARD 7 11 nk
11 Prozent NN Prozent 9 nk
)"));
  auto records = analyze_doc(*document, "S");
  ASSERT_EQ(records.size(), 1u);
  // The record has to come from the stated "um 2 Punkte". Were the levels counted as well, the
  // size check above would see two records.
  EXPECT_NE(records[0].rule, "two-levels");
  EXPECT_FALSE(records[0].goal_level.is_empty());
}

TEST(TwoLevelRecords, TheDictionaryFormHasNoPercentWordsAndIsAbsolute) {
  auto document = read_conll(partei("fiel", "fallen", von_31_auf_26));
  auto records = analyze_doc(*document, "S");
  ASSERT_EQ(records.size(), 1u);
  const Dict dict = records[0].to_dict();
  // Looks a key up by walking the entries. A missing key is reported by name, and the empty value
  // returned lets the lambda finish.
  auto value = [&dict](const std::string& key) {
    for (const auto& [name, v] : dict)
      if (name == key) return v;
    ADD_FAILURE() << "no key " << key;
    return DictValue();
  };
  // std::get throws if the entry holds another type, so these lines check the type along with the
  // value. The percent key is present even though its span is empty.
  EXPECT_EQ(std::get<Span>(value("percent")).string(), "");
  EXPECT_EQ(std::get<bool>(value("absolute")), true);
  EXPECT_EQ(std::get<std::string>(value("rule")), "two-levels");
  EXPECT_EQ(std::get<std::string>(value("title")), "Partei");
}

}  // namespace
}  // namespace quantivo
