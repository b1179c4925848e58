/*
 * Runs analyze_doc over whole parsed texts and checks the records it returns: how many there are,
 * which tokens fill their percent and level slots, and which case, polarity, value and title they
 * carry. Trees come from level_matching.conll by name or are written inline. Positions in the
 * checks count from 0 through the whole document, while the trees number each sentence from 1.
 * Where a test indexes into the records it asserts their number first, and where their order is
 * not under test it sorts the values or collects them in a map.
 */
#include "patterns/sentence_analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "parse/conll_format.h"
#include "patterns/internal/sentence_analysis.h"
#include "support/test_paths.h"

namespace quantivo {
namespace {

// The text is handed over apart from the tree and comes back as the sentence of the records, so it
// need not match the tree's words. The document goes out of scope on return, which leaves the
// callers to check the records by token position.
std::vector<Expression> analyse_fixture(std::string_view name, const std::string& text) {
  auto document = load_conll_fixture(testing::fixture_dir() / "level_matching.conll", name);
  return analyze_doc(*document, text);
}

// Asks for membership and not for equality, so a test can name the one token that matters without
// fixing how many neighbours the span takes in.
bool holds(const Span& span, int index) {
  return std::find(span.indices().begin(), span.indices().end(), index) != span.indices().end();
}

TEST(AnalyzeDoc, RulesChooseTheLevelSlots) {
  struct Case {
    const char* fixture;
    StatementCase statement_case;
    const char* rule;
    // Positions start at 0, so -1 can stand for an empty slot without clashing with a token.
    int goal_token;   // -1: no goal level
    int start_token;  // -1: no start level
  };
  constexpr auto with_level = StatementCase::with_level;
  constexpr auto without_level = StatementCase::without_level;
  // Case, rule and slots move together: a with_level row has the rule "prototypical" and one
  // filled level, a without_level row has "default" and none.
  const Case cases[] = {
      {"goal", with_level, "prototypical", 9, -1},
      {"start", with_level, "prototypical", -1, 5},
      {"no-level", without_level, "default", -1, -1},
      {"percent-level", without_level, "default", -1,
       -1},  // a percent level needs a change in points
      {"points-level", with_level, "prototypical", 8, -1},
      {"auf-with-object-between", without_level, "default", -1, -1},
  };
  for (const auto& c : cases) {
    auto records = analyse_fixture(c.fixture, " Satz. ");
    // An ASSERT ends the test here, because records[0] below would read past the end of an empty
    // result.
    ASSERT_EQ(records.size(), 1u) << c.fixture;
    const Expression& record = records[0];
    EXPECT_EQ(record.statement_case, c.statement_case) << c.fixture;
    EXPECT_EQ(record.rule, c.rule) << c.fixture;
    EXPECT_EQ(record.sentence(), "Satz.") << c.fixture;
    // Compares emptiness in both directions, so a level found where the row expects none fails
    // just like a missing one.
    EXPECT_EQ(record.goal_level.is_empty(), c.goal_token < 0) << c.fixture;
    EXPECT_EQ(record.start_level.is_empty(), c.start_token < 0) << c.fixture;
    if (c.goal_token >= 0) {
      EXPECT_TRUE(holds(record.goal_level, c.goal_token)) << c.fixture;
    }
    if (c.start_token >= 0) {
      EXPECT_TRUE(holds(record.start_level, c.start_token)) << c.fixture;
    }
  }
}

// A level whose number is beyond the range of a double has no value and gives
// the level it would derive no text, instead of counting as 1 (*1 Euro*).
TEST(AnalyzeDoc, ALevelOutOfRangeHasNoValue) {
  // Builds a rise of 5 percent to a level in Euro; the number goes into both the text and the
  // lemma column, so the two agree.
  const auto tree = [](const std::string& number) {
    return "1 Der ART der 2 nk\n2 Wert NN Wert 3 sb\n3 stieg VVFIN steigen 0 ROOT\n"
           "4 um APPR um 3 mo\n5 5 CARD 5 6 nk\n6 Prozent NN Prozent 4 nk\n"
           "7 auf APPR auf 3 mo\n8 " +
           number + " CARD " + number + " 9 nk\n9 Euro NN Euro 7 nk\n10 . $. . 3 punct\n";
  };
  // The control with an ordinary number: a rise of 5 percent to 210 started at 210 / 1.05 = 200.
  // It shows that this tree does yield a start level, which gives the empty text expected below
  // its meaning.
  const auto in_range = analyze_doc(*read_conll(tree("210")), "S");
  ASSERT_EQ(in_range.size(), 1u);
  EXPECT_EQ(in_range[0].goal_level_value, Number::integer(210));
  EXPECT_EQ(in_range[0].start_level_text, "200 Euro");
  // One number too large and one too small. 400 nines lie above the largest double, about 1.8e308;
  // the comma is the decimal mark, so the other is 1e-401, below the smallest positive double,
  // about 4.9e-324.
  for (const std::string& number : {std::string(400, '9'), "0," + std::string(400, '0') + "1"}) {
    const auto records = analyze_doc(*read_conll(tree(number)), "S");
    ASSERT_EQ(records.size(), 1u) << number;
    EXPECT_FALSE(records[0].goal_level.is_empty());
    // The value is present but NaN, so has_value alone does not tell that a level can be reckoned
    // with. The span still names the tokens.
    ASSERT_TRUE(records[0].goal_level_value.has_value());
    EXPECT_TRUE(std::isnan(records[0].goal_level_value->value()));
    // The derived start level may be absent or NaN, and its text absent or empty; the test leaves
    // open which of the two it is.
    EXPECT_TRUE(!records[0].start_level_value || std::isnan(records[0].start_level_value->value()));
    EXPECT_EQ(records[0].start_level_text.value_or(""), "");
  }
}

// Level-less changes used to be folded into one case-4 record that kept only
// the first amount and direction; each now keeps a record of its own.
TEST(AnalyzeDoc, NeighbouringLevelLessStatementsKeepTheirOwnRecords) {
  auto records = analyse_fixture("two-changes", "S");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].statement_case, StatementCase::without_level);
  EXPECT_EQ(records[1].statement_case, StatementCase::without_level);
  // Positions 5 and 12 belong to different amounts. Together with the opposite polarities below
  // they show that neither record took over the other's change.
  EXPECT_TRUE(holds(records[0].percent, 5));
  EXPECT_TRUE(holds(records[1].percent, 12));
  EXPECT_EQ(records[0].polarity, 1);   // stieg
  EXPECT_EQ(records[1].polarity, -1);  // sank
}

TEST(AnalyzeDoc, JeweilsCopiesTheRecordForTheSecondNumber) {
  auto records = analyse_fixture("jeweils", "S");
  ASSERT_EQ(records.size(), 2u);
  // The record matched from the tree comes first and its copy for the second number follows; the
  // checks below depend on that order.
  const Expression& matched = records[0];
  const Expression& copy = records[1];
  EXPECT_TRUE(holds(matched.goal_level, 8));   // 3
  EXPECT_TRUE(holds(matched.goal_level, 11));  // Euro
  EXPECT_TRUE(holds(copy.goal_level, 10));     // 4 took the place of 3
  EXPECT_FALSE(holds(copy.goal_level, 8));
  ASSERT_TRUE(matched.goal_level_value && copy.goal_level_value);
  // Checks a ratio instead of a fixed amount: the copy is worth 4/3 of the matched level, so
  // whatever factor the unit brings is the same in both.
  EXPECT_DOUBLE_EQ(copy.goal_level_value->value(), matched.goal_level_value->value() * 4 / 3);
}

TEST(AnalyzeDoc, EverySentenceKeepsItsRecordsInOrder) {
  // A blank line ends a sentence and the numbering restarts at 1, while document positions run on.
  // The last two sentences both report a fall without a level, so they would be the ones to merge
  // if records were joined across sentences.
  auto document = read_conll(std::string(R"(
1  Der      ART    der      2  nk
2  Umsatz   NN     Umsatz   3  sb
3  stieg    VVFIN  steigen  0  ROOT
4  um       APPR   um       3  mo
5  5        CARD   5        6  nk
6  Prozent  NN     Prozent  4  nk
7  auf      APPR   auf      3  mo
8  3        CARD   3        9  nk
9  Euro     NN     Euro     7  nk

1  Der      ART    der      2  nk
2  Gewinn   NN     Gewinn   3  sb
3  sank     VVFIN  sinken   0  ROOT
4  um       APPR   um       3  mo
5  2        CARD   2        6  nk
6  Prozent  NN     Prozent  4  nk

1  Die      ART    die      2  nk
2  Kosten   NN     Kosten   3  sb
3  sanken   VVFIN  sinken   0  ROOT
4  um       APPR   um       3  mo
5  1        CARD   1        6  nk
6  Prozent  NN     Prozent  4  nk
)"));
  auto records = analyze_doc(*document, "Text");
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].statement_case, StatementCase::with_level);
  EXPECT_EQ(records[1].statement_case, StatementCase::without_level);
  EXPECT_EQ(records[2].statement_case, StatementCase::without_level);
  // Percent values are stored as fractions, so 2 Prozent is 0.02. The comparison is exact: the
  // result has to be the same double as the literal.
  EXPECT_EQ(records[1].percent_value->value(), 0.02);
  EXPECT_EQ(records[2].percent_value->value(), 0.01);
  for (const auto& record : records) EXPECT_EQ(record.sentence(), "Text");
}

// *um 5, 4 beziehungsweise 3 Prozent* gave one record worth 4 percent.
TEST(AnalyzeDoc, EachAmountOfAListSharingThePercentWordKeepsARecord) {
  // Only 4 hangs directly from "Prozent", with 3 below it through "beziehungsweise". The 5 hangs
  // from the preposition "um" and has no percent word in its own branch, yet it must be worth
  // 0.05.
  auto document = read_conll(std::string(R"(
1  Die             ART   der             2  nk
2  Preise          NN    Preis           3  sb
3  stiegen         VVFIN steigen         0  ROOT
4  um              APPR  um              3  mo
5  5               CARD  5               4  nk
6  ,               $,    ,               5  punct
7  4               CARD  4               10 nk
8  beziehungsweise KON   beziehungsweise 7  cd
9  3               CARD  3               8  cj
10 Prozent         NN    Prozent         3  oa
11 .               $.    .               3  punct
)"));
  auto records = analyze_doc(*document, "S");
  ASSERT_EQ(records.size(), 3u);
  std::vector<double> values;
  for (const auto& record : records) {
    EXPECT_EQ(record.polarity, 1);
    EXPECT_EQ(record.change_expression.string(), "stiegen");
    values.push_back(record.percent_value->value());
  }
  // Sorted because the test fixes which amounts have a record, not the order in which they come.
  std::sort(values.begin(), values.end());
  EXPECT_EQ(values, (std::vector<double>{0.03, 0.04, 0.05}));
}

// *eine Anhebung um 1,5 statt der Abgeltung um 2,2 Prozent*: the number that
// shares the percent word is an amount of its own, not the goal of the other.
TEST(AnalyzeDoc, ANumberSharingThePercentWordIsNoLevel) {
  // 1,5 hangs from the first "um" without a percent word and must still be read as 1,5 percent.
  // The sentence has one percent word and two amounts, hence two records, neither with a level.
  auto document = read_conll(std::string(R"(
1  bedeutete VVFIN bedeuten  0  ROOT
2  das       PDS   der       1  sb
3  eine      ART   ein       4  nk
4  Anhebung  NN    Anhebung  1  oa
5  um        APPR  um        4  mnr
6  1,5       CARD  1,5       5  nk
7  statt     APPR  statt     4  mo
8  der       ART   der       9  nk
9  Abgeltung NN    Abgeltung 7  nk
10 um        APPR  um        9  mnr
11 2,2       CARD  2,2       12 nk
12 Prozent   NN    Prozent   10 nk
13 .         $.    .         1  punct
)"));
  auto records = analyze_doc(*document, "S");
  ASSERT_EQ(records.size(), 2u);
  std::vector<double> values;
  for (const auto& record : records) {
    EXPECT_EQ(record.polarity, 1);
    EXPECT_TRUE(record.goal_level.is_empty());
    EXPECT_TRUE(record.start_level.is_empty());
    values.push_back(record.percent_value->value());
  }
  std::sort(values.begin(), values.end());
  // The tolerance leaves room for rounding when a percentage becomes a fraction.
  EXPECT_NEAR(values[0], 0.015, 1e-12);
  EXPECT_NEAR(values[1], 0.022, 1e-12);
}

// *Siemens und Bayer legten um 0,8 beziehungsweise 1,9 Prozent zu*: one
// amount for each noun of the subject, so each is titled by its own noun; a
// subject with as many nouns as one amount keeps them all.
TEST(AnalyzeDoc, EachAmountOfAListTakesItsOwnNounOfTheSubject) {
  // Two nouns in the subject and two amounts are paired in order: 0,8 goes to "Siemens" and 1,9 to
  // "Bayer".
  const std::string tree = R"(
1  Siemens         NE    Siemens         4  sb
2  und             KON   und             1  cd
3  Bayer           NE    Bayer           2  cj
4  legten          VVFIN legen           0  ROOT
5  um              APPR  um              4  mo
6  0,8             CARD  0,8             9  nk
7  beziehungsweise KON   beziehungsweise 6  cd
8  1,9             CARD  1,9             7  cj
9  Prozent         NN    Prozent         5  nk
10 zu              PTKVZ zu              4  svp
)";
  auto document = read_conll(tree);
  auto records = analyze_doc(*document, "S");
  ASSERT_EQ(records.size(), 2u);
  std::map<double, std::string> titles;
  // Keyed by value so that the record order does not matter. The keys are doubles compared
  // exactly, so the values must equal the literals 0.008 and 0.019.
  for (const auto& record : records) titles[record.percent_value->value()] = *record.title;
  EXPECT_EQ(titles, (std::map<double, std::string>{{0.008, "Siemens"}, {0.019, "Bayer"}}));

  // The same subject with a single amount. There is nothing to share out, so the title keeps both
  // nouns and the conjunction.
  auto single = read_conll(R"(
1  Siemens  NE    Siemens  4  sb
2  und      KON   und      1  cd
3  Bayer    NE    Bayer    2  cj
4  legten   VVFIN legen    0  ROOT
5  um       APPR  um       4  mo
6  0,8      CARD  0,8      7  nk
7  Prozent  NN    Prozent  5  nk
8  zu       PTKVZ zu       4  svp
)");
  auto one = analyze_doc(*single, "S");
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].title, "Siemens und Bayer");
}

// *wuchs sie um 1,2 Prozent, im Handel um 0,9 und im Bau um 0,3 Prozent*: the
// pronoun stays unresolved, so each amount is titled by its own branch.
TEST(AnalyzeDoc, EachAmountOfAListAfterAnUnresolvedPronounTakesItsBranch) {
  // 0,9 has no percent word beside it: it hangs from the "Prozent" at the end of the sentence, and
  // its percent text is still "0,9 Prozent". "Handel" and "Bau" come from the "im" phrases before
  // their amounts. The first amount has only the pronoun, so its title is "Vergleich", a word the
  // sentence does not contain.
  auto document = read_conll(R"(
1  wuchs    VVFIN   wachsen  0  ROOT
2  sie      PPER    sie      1  sb
3  um       APPR    um       1  mo
4  1,2      CARD    1,2      5  nk
5  Prozent  NN      Prozent  3  nk
6  ,        $,      ,        1  punct
7  im       APPRART in       1  mo
8  Handel   NN      Handel   7  nk
9  um       APPR    um       1  mo
10 0,9      CARD    0,9      16 nk
11 und      KON     und      1  cd
12 im       APPRART in       11 cj
13 Bau      NN      Bau      12 nk
14 um       APPR    um       1  mo
15 0,3      CARD    0,3      16 nk
16 Prozent  NN      Prozent  14 nk
)");
  auto records = analyze_doc(*document, "S");
  std::map<std::string, std::string> titles;
  for (const auto& record : records) titles[record.percent.string()] = *record.title;
  EXPECT_EQ(titles,
            (std::map<std::string, std::string>{
                {"1,2 Prozent", "Vergleich"}, {"0,9 Prozent", "Handel"}, {"0,3 Prozent", "Bau"}}));
}

// *Die Verkäufe lagen 25 Prozent unterhalb der Zahlen des Vorjahres*: below a
// reference is less.
TEST(AnalyzeDoc, UnterhalbComparesDownwards) {
  // "lagen" gives no direction of its own, so both the polarity and the change expression have to
  // come from the preposition.
  auto document = read_conll(R"(
1 Verkäufe  NN    Verkauf   2 sb
2 lagen     VVFIN liegen    0 ROOT
3 25        CARD  25        4 nk
4 Prozent   NN    Prozent   2 mo
5 unterhalb APPR  unterhalb 2 mo
6 der       ART   der       7 nk
7 Zahlen    NN    Zahl      5 nk
)");
  auto records = analyze_doc(*document, "S");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].polarity, -1);
  EXPECT_EQ(records[0].change_expression.string(), "unterhalb");
  EXPECT_EQ(records[0].title, "Verkäufe");
}

// A level stated before the change noun that restates the change is its goal.
TEST(AnalyzeDoc, AGoalStatedBeforeTheChange) {
  struct Case {
    const char* name;
    const char* tree;
    int goal;  // Document index of the goal's number noun
  };
  // In the first tree the level belongs to the main verb "betrug" and the change stands in a
  // subordinate clause; in the second the level follows "auf" and "Minus" repeats the fall already
  // told by "sank". Both must end in one record. The goal is the position of "Mrd.", row 4 of the
  // first tree and so position 3.
  const Case cases[] = {
      {"a was-clause", R"(
1  Export     NN    Export      2  sb
2  betrug     VVFIN betragen    0  ROOT
3  4,7        CARD  4,7         4  nmc
4  Mrd.       NN    Mrd.        2  oa
5  ,          $,    ,           2  punct
6  was        PRELS was         12 sb
7  einem      ART   ein         8  nk
8  Minus      NN    Minus       12 da
9  von        APPR  von         8  pg
10 3,8        CARD  3,8         11 nk
11 %          NN    %           9  nk
12 entspricht VVFIN entsprechen 2  oc
)",
       3},
      {"a change noun beside the verb", R"(
1  Export  NN    Export  2  sb
2  sank    VVFIN sinken  0  ROOT
3  auf     APPR  auf     2  mo
4  4,7     CARD  4,7     5  nmc
5  Mrd.    NN    Mrd.    3  nk
6  ,       $,    ,       2  punct
7  ein     ART   ein     8  nk
8  Minus   NN    Minus   2  oa
9  von     APPR  von     8  pg
10 3,8     CARD  3,8     11 nk
11 %       NN    %       9  nk
)",
       4},
  };
  for (const auto& c : cases) {
    auto document = read_conll(c.tree);
    auto records = analyze_doc(*document, "S");
    ASSERT_EQ(records.size(), 1u) << c.name;
    EXPECT_EQ(records[0].polarity, -1) << c.name;
    EXPECT_TRUE(holds(records[0].goal_level, c.goal)) << c.name;
    ASSERT_TRUE(records[0].goal_level_value) << c.name;
    // The number noun multiplies its number: 4,7 Mrd. is 4.7e9.
    EXPECT_DOUBLE_EQ(records[0].goal_level_value->value(), 4.7e9) << c.name;
  }
}

// Only children of the tokens passed in are looked at. With the percent word in the list "jeweils"
// is found; the number alone yields nullopt, so callers must pass both.
TEST(FindJeweils, FirstJeOrJeweilsChildOverTheTokens) {
  auto document = load_conll_fixture(testing::fixture_dir() / "level_matching.conll", "jeweils");
  Token percent = (*document)[6];
  EXPECT_EQ(find_jeweils({(*document)[5], percent}), (*document)[4]);
  EXPECT_EQ(find_jeweils({(*document)[5]}), std::nullopt);
}

}  // namespace
}  // namespace quantivo
