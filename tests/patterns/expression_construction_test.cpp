/*
 * Tests how a matched statement, given as tokens for the percent, the change word and the levels,
 * becomes a complete Expression. A fixture parses small German sentences and hands out their
 * tokens by sentence name and position. One test covers level_nodes, which gathers the words of a
 * level phrase. The table test runs hit, then compute_measure, and compares the resulting fields;
 * the remaining tests look at a number word shared by both levels and at a change of zero percent.
 */
#include "patterns/expression_construction.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "parse/conll_format.h"
#include "patterns/internal/expression_construction.h"
#include "patterns/measure_and_captions.h"
#include "support/shared_trees.h"

namespace quantivo {
namespace {

// Trees as the parser delivers them; comments give the Document positions.
constexpr const char* kDocuments = R"(
### implizit
# 2 stieg, 5 Prozent, 7 3, 9 4, 10 Millionen, 11 Euro
1  Der        ART    der        2  nk
2  Umsatz     NN     Umsatz     3  sb
3  stieg      VVFIN  steigen    0  ROOT
4  um         APPR   um         3  mo
5  33         CARD   33         6  nk
6  Prozent    NN     Prozent    4  nk
7  von        APPR   von        3  mo
8  3          CARD   3          7  nk
9  auf        APPR   auf        3  mo
10 4          CARD   4          11 nk
11 Millionen  NN     Million    12 nk
12 Euro       NN     Euro       9  nk
13 .          $.     .          3  punct

### nenner
# 2 stieg, 5 Prozent, 7 20, 9 27, 10 von, 11 1.000, 12 Einwohnern
1  Die         ART    die        2  nk
2  Quote       NN     Quote      3  sb
3  stieg       VVFIN  steigen    0  ROOT
4  um          APPR   um         3  mo
5  35          CARD   35         6  nk
6  Prozent     NN     Prozent    4  nk
7  von         APPR   von        3  mo
8  20          CARD   20         7  nk
9  auf         APPR   auf        3  mo
10 27          CARD   27         9  nk
11 von         APPR   von        10 mnr
12 1.000       CARD   1.000      13 nk
13 Einwohnern  NN     Einwohner  11 nk
14 .           $.     .          3  punct

### worte
# 2 stieg, 5 Prozent, 9 Euro, 13 Euro
1  Der        ART    der        2  nk
2  Umsatz     NN     Umsatz     3  sb
3  stieg      VVFIN  steigen    0  ROOT
4  um         APPR   um         3  mo
5  17         CARD   17         6  nk
6  Prozent    NN     Prozent    4  nk
7  von        APPR   von        3  mo
8  drei       CARD   drei       9  nk
9  Millionen  NN     Million    10 nk
10 Euro       NN     Euro       7  nk
11 auf        APPR   auf        3  mo
12 3,5        CARD   3,5        13 nk
13 Millionen  NN     Million    14 nk
14 Euro       NN     Euro       11 nk
15 .          $.     .          3  punct

### gekuerzt
# 2 wurden, 5 Prozent, 6 gekürzt
1  Die      ART    die      2  nk
2  Mittel   NN     Mittel   3  sb
3  wurden   VAFIN  werden   0  ROOT
4  um       APPR   um       7  mo
5  5        CARD   5        6  nk
6  Prozent  NN     Prozent  4  nk
7  gekürzt  VVPP   kürzen   3  oc
8  .        $.     .        3  punct

### zurueck
# 2 ging, 5 Prozent, 6 nach, 7 unten, 8 zurück
1  Der      ART    der      2  nk
2  Kurs     NN     Kurs     3  sb
3  ging     VVFIN  gehen    0  ROOT
4  um       APPR   um       3  mo
5  5        CARD   5        6  nk
6  Prozent  NN     Prozent  4  nk
7  nach     APPR   nach     3  mo
8  unten    ADV    unten    7  nk
9  zurück   PTKVZ  zurück   3  svp
10 .        $.     .        3  punct

### unter
# 4 Prozent, 5 unter
1  Der      ART    der      2  nk
2  Umsatz   NN     Umsatz   3  sb
3  lag      VVFIN  liegen   0  ROOT
4  5        CARD   5        5  nk
5  Prozent  NN     Prozent  3  mo
6  unter    APPR   unter    3  mo
7  dem      ART    der      8  nk
8  Vorjahr  NN     Vorjahr  6  nk
9  .        $.     .        3  punct

### null
# 2 stieg, 5 Prozent
1  Der      ART    der      2  nk
2  Umsatz   NN     Umsatz   3  sb
3  stieg    VVFIN  steigen  0  ROOT
4  um       APPR   um       3  mo
5  0        CARD   0        6  nk
6  Prozent  NN     Prozent  4  nk
7  .        $.     .        3  punct

### kilo
# 7 4, 8 Euro, 9 das, 10 Kilo, 11-14 ( 3 Dollar )
1  Der      ART    der      2  nk
2  Preis    NN     Preis    3  sb
3  stieg    VVFIN  steigen  0  ROOT
4  um       APPR   um       3  mo
5  5        CARD   5        6  nk
6  Prozent  NN     Prozent  4  nk
7  auf      APPR   auf      3  mo
8  4        CARD   4        9  nk
9  Euro     NN     Euro     7  nk
10 das      ART    das      11 nk
11 Kilo     NN     Kilo     9  app
12 (        $(     (        14 punct
13 3        CARD   3        14 nk
14 Dollar   NN     Dollar   9  app
15 )        $(     )        14 punct
16 .        $.     .        3  punct

### frauen
# 7 20, 8 Prozent, 9 der, 10 Frauen
1  Der      ART    der      2  nk
2  Anteil   NN     Anteil   3  sb
3  stieg    VVFIN  steigen  0  ROOT
4  um       APPR   um       3  mo
5  5        CARD   5        6  nk
6  Prozent  NN     Prozent  4  nk
7  auf      APPR   auf      3  mo
8  20       CARD   20       9  nk
9  Prozent  NN     Prozent  7  nk
10 der      ART    der      11 nk
11 Frauen   NN     Frau     9  ag
12 .        $.     .        3  punct

### ende
# 6 auf, 7 500: the last token
1  Die      ART    die      2  nk
2  Zahl     NN     Zahl     3  sb
3  stieg    VVFIN  steigen  0  ROOT
4  um       APPR   um       3  mo
5  5        CARD   5        6  nk
6  Prozent  NN     Prozent  4  nk
7  auf      APPR   auf      3  mo
8  500      CARD   500      7  nk
)";

// GoogleTest builds a new fixture object for each TEST_F, so the sentences are parsed afresh and
// no test sees what another did to a tree.
class ExpressionConstruction : public ::testing::Test {
 protected:
  // The index counts from 0 while the first column of the trees counts from 1: in nenner, index 9
  // is the word 27, which has id 10. An unknown sentence name makes at() throw; the caller must
  // keep the index inside the sentence.
  Token token(const std::string& document, int index) {
    return (*documents_.at(document))[static_cast<std::size_t>(index)];
  }
  // An absent index stays an absent token, which is how a case says that no goal or start is
  // given. Position 0 is a real word, so it could not serve as that marker.
  MaybeToken maybe(const std::string& document, std::optional<int> index) {
    if (!index) return std::nullopt;
    return token(document, *index);
  }
  // Keyed by the name after ###. The two shared trees get their headings here, and kDocuments ends
  // in a line break, so the heading for umsatz starts on a line of its own. The map owns the
  // documents and lives as long as the fixture, so they outlast the tokens taken from them in a
  // test body.
  std::map<std::string, std::unique_ptr<Document>> documents_ = read_conll_documents(
      std::string(kDocuments) + "### umsatz\n" + testing::shared_tree("umsatz") + "### ueber\n" +
      testing::shared_tree("ueber"));
};

TEST_F(ExpressionConstruction, LevelNodesCollectTheLevelPhrase) {
  struct Case {
    std::string name, document;
    // The token the search starts from. The expected nodes are in ascending order and include this
    // position.
    int level;
    std::vector<int> nodes;
  };
  // In umsatz the same three nodes come back whether the search starts at 8 or at 9. In kilo, Kilo
  // and Dollar both hang under Euro as app, but only das Kilo joins, at 9 and 10; the bracketed 3
  // Dollar at 11 to 14 stays out. In nenner, 27 brings its denominator along, while 20 at position
  // 7 stands alone. The level in ende is the last token, so the search must stop without a right
  // neighbour.
  const Case cases[] = {
      {"number word and number under the unit", "umsatz", 9, {7, 8, 9}},
      {"the unit the number word hangs under follows", "umsatz", 8, {7, 8, 9}},
      {"adjacent apposition, not the parenthesized one", "kilo", 8, {7, 8, 9, 10}},
      {"genitive attribute with its kernel", "frauen", 8, {7, 8, 9, 10}},
      {"fraction: preposition, denominator and its noun", "nenner", 9, {9, 10, 11, 12}},
      {"a plain number", "nenner", 7, {7}},
      {"level at the end of the Document", "ende", 7, {7}},
  };
  for (const Case& c : cases) EXPECT_EQ(level_nodes(token(c.document, c.level)), c.nodes) << c.name;
  // No level token gives an empty list, so callers need no check of their own.
  EXPECT_EQ(level_nodes(std::nullopt), std::vector<int>{});
}

// One row of the table for hit: first the input, then the record expected from it. Rows are filled
// by position, so a field moved or inserted here shifts the meaning of each row.
struct HitCase {
  std::string name, document;
  StatementCase statement_case;
  int percent, change;
  // The goal comes before the start here, as in the arguments of hit, but the expected fields
  // below name the start first. Swapped positions would still compile, as both have the same type.
  std::optional<int> goal, start;
  // Expected record.
  std::string change_words;
  std::optional<int> polarity;
  std::string percent_words;
  Number percent_value;
  std::string start_words;
  MaybeNumber start_value;
  std::string goal_words;
  MaybeNumber goal_value;
  // Absent when the record has no level to show, which differs from an empty string. A text can be
  // present although the words are empty, as with a derived start.
  std::optional<std::string> start_text, goal_text;
  std::string measure, title, start_caption, goal_caption, changes_text;
};

// The rows use integer for levels written as whole numbers, such as 3 Millionen, and real for
// decimals like 3,2 Millionen, for quotients and for percent values.
Number integer(std::int64_t value) { return Number::integer(value); }
Number real(double value) { return Number::real(value); }

TEST_F(ExpressionConstruction, HitBuildsCompleteRecords) {
  const std::vector<HitCase> cases = {
      {"case 2: no levels, derived fields still set",
       "umsatz",
       StatementCase::without_level,
       5,
       2,
       std::nullopt,
       std::nullopt,
       "stieg",
       1,
       "5 Prozent",
       real(0.01 * 5),
       "",
       std::nullopt,
       "",
       std::nullopt,
       std::nullopt,
       std::nullopt,
       "continuous",
       "Umsatz",
       "Startlevel",
       "Ziellevel",
       "stieg um 5 Prozent"},
      {"goal only: start derived in the goal's style",
       "umsatz",
       StatementCase::with_level,
       5,
       2,
       9,
       std::nullopt,
       "stieg",
       1,
       "5 Prozent",
       real(0.01 * 5),
       "",
       real(3200000.0 / (1 + 0.01 * 5)),
       "3,2 Millionen Euro",
       real(3200000.0),
       "3,0 Millionen Euro",
       "3,2 Millionen Euro",
       "continuous",
       "Umsatz",
       "Startlevel",
       "Ziellevel",
       "stieg um 5 Prozent"},
      {"number word written once serves both levels",
       "implizit",
       StatementCase::with_level,
       5,
       2,
       11,
       7,
       "stieg",
       1,
       "33 Prozent",
       real(0.01 * 33),
       "3 Millionen",
       integer(3000000),
       "4 Millionen Euro",
       integer(4000000),
       "3 Millionen",
       "4 Millionen Euro",
       "continuous",
       "Umsatz",
       "Startlevel",
       "Ziellevel",
       "stieg um 33 Prozent"},
      {"start brought to the goal's denominator",
       "nenner",
       StatementCase::with_level,
       5,
       2,
       9,
       7,
       "stieg",
       1,
       "35 Prozent",
       real(0.01 * 35),
       "20",
       real(20 / 1000.0),
       "27 von 1.000 Einwohnern",
       real(27 / 1000.0),
       "20",
       "27 von 1.000 Einwohnern",
       "discrete",
       "Quote",
       "je 1000 Einwohnern in der Ausgangsgruppe",
       "je 1000 Einwohnern in der Alternativgruppe",
       "stieg um 35 Prozent"},
      {"goal written like the start in words",
       "worte",
       StatementCase::with_level,
       5,
       2,
       13,
       9,
       "stieg",
       1,
       "17 Prozent",
       real(0.01 * 17),
       "drei Millionen Euro",
       integer(3000000),
       "3,5 Millionen Euro",
       real(3500000.0),
       "drei Millionen Euro",
       "dreieinhalb Millionen Euro",
       "continuous",
       "Umsatz",
       "Startlevel",
       "Ziellevel",
       "stieg um 17 Prozent"},
      {"auxiliary: the participle is the change word",
       "gekuerzt",
       StatementCase::without_level,
       5,
       2,
       std::nullopt,
       std::nullopt,
       "gekürzt",
       -1,
       "5 Prozent",
       real(0.01 * 5),
       "",
       std::nullopt,
       "",
       std::nullopt,
       std::nullopt,
       std::nullopt,
       "discrete",
       "Mittel",
       "Startlevel",
       "Ziellevel",
       "um 5 Prozent gekürzt"},
      {"verb with particle and direction words",
       "zurueck",
       StatementCase::without_level,
       5,
       2,
       std::nullopt,
       std::nullopt,
       "ging nach unten zurück",
       -1,
       "5 Prozent",
       real(0.01 * 5),
       "",
       std::nullopt,
       "",
       std::nullopt,
       std::nullopt,
       std::nullopt,
       "discrete",
       "Kurs",
       "Startlevel",
       "Ziellevel",
       "ging um 5 Prozent nach unten zurück"},
      {"über after the percent phrase",
       "ueber",
       StatementCase::without_level,
       4,
       5,
       std::nullopt,
       std::nullopt,
       "über",
       1,
       "5 Prozent",
       real(0.01 * 5),
       "",
       std::nullopt,
       "",
       std::nullopt,
       std::nullopt,
       std::nullopt,
       "discrete",
       "Umsatz",  // the subject; this was "Vergleich"
       "Startlevel",
       "Ziellevel",
       "5 Prozent über"},
      {"unter after the percent phrase",
       "unter",
       StatementCase::without_level,
       4,
       5,
       std::nullopt,
       std::nullopt,
       "unter",
       -1,
       "5 Prozent",
       real(0.01 * 5),
       "",
       std::nullopt,
       "",
       std::nullopt,
       std::nullopt,
       std::nullopt,
       "discrete",
       "Umsatz",  // the subject; this was "Vergleich"
       "Startlevel",
       "Ziellevel",
       "5 Prozent unter"},
      {"a stated zero percent stays zero",
       "null",
       StatementCase::without_level,
       5,
       2,
       std::nullopt,
       std::nullopt,
       "stieg",
       1,
       "0 Prozent",
       real(0.0),
       "",
       std::nullopt,
       "",
       std::nullopt,
       std::nullopt,
       std::nullopt,
       "discrete",
       "Umsatz",
       "Startlevel",
       "Ziellevel",
       "stieg um 0 Prozent"},
  };
  for (const HitCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The change token passed in need not be the final change word: for gekuerzt it is the
    // auxiliary wurden at 2, and hit has to find the participle itself.
    Expression r =
        hit(c.statement_case, "rule", token(c.document, c.percent), token(c.document, c.change),
            maybe(c.document, c.goal), maybe(c.document, c.start));
    // The measure is the last step, once the whole sentence's records are made.
    compute_measure(r, *documents_.at(c.document), WordLists::shipped());
    EXPECT_EQ(r.statement_case, c.statement_case);
    EXPECT_EQ(r.rule, "rule");
    // The change words are collected in sentence order without the percent phrase: ging at 2 and
    // nach unten zurück at 6 to 8 give one expression, though um 5 Prozent stands between them.
    // The changes_text checked below keeps that phrase in its place.
    EXPECT_EQ(r.change_expression.string(), c.change_words);
    EXPECT_EQ(r.polarity, c.polarity);
    EXPECT_EQ(r.percent.string(), c.percent_words);
    // Percent values are fractions, so 5 Prozent is 0.01 * 5. EXPECT_EQ applies no tolerance of
    // its own, which is why rewriting such an expected product as a rounded literal could change
    // the last bit.
    EXPECT_EQ(r.percent_value, c.percent_value);
    EXPECT_EQ(r.start_level.string(), c.start_words);
    // With a goal alone, the start is worked out backwards: 3200000 / (1 + 0.05) is about 3047619,
    // while the start words stay empty because the sentence has none. With a denominator in the
    // goal only, the start takes it over: 20 becomes 20 / 1000 = 0.02, to match 27 / 1000 = 0.027.
    EXPECT_EQ(r.start_level_value, c.start_value);
    EXPECT_EQ(r.goal_level.string(), c.goal_words);
    EXPECT_EQ(r.goal_level_value, c.goal_value);
    // The display texts follow the style of the other level. The derived 3047619 is shown as 3,0
    // Millionen Euro, with one decimal like the goal 3,2. In worte the start is spelled drei, so
    // the goal text turns into dreieinhalb, while goal_level keeps the original 3,5.
    EXPECT_EQ(r.start_level_text, c.start_text);
    EXPECT_EQ(r.goal_level_text, c.goal_text);
    // The title does not settle the measure: Umsatz is continuous in the umsatz sentence, even
    // with no level passed in, but discrete in null and unter. This is why compute_measure is
    // given the document as well as the record.
    EXPECT_EQ(r.measure, c.measure);
    EXPECT_EQ(r.title, c.title);
    // The captions are the general pair unless a denominator is stated; then they name it, with
    // 1.000 written as 1000.
    EXPECT_EQ(r.start_caption, c.start_caption);
    EXPECT_EQ(r.goal_caption, c.goal_caption);
    EXPECT_EQ(r.changes_text, c.changes_text);
    EXPECT_EQ(r.black_caption, "Betroffene");
    EXPECT_EQ(r.grey_caption, "andere");
    // Neither hit nor compute_measure attaches a sentence to the record.
    EXPECT_FALSE(r.sentence());
  }
}

TEST_F(ExpressionConstruction, BorrowedNumberWordJoinsTheOtherLevelsWords) {
  const Expression r = hit(StatementCase::with_level, "rule", token("implizit", 5),
                           token("implizit", 2), token("implizit", 11), token("implizit", 7));
  // Millionen at 10 is written once but belongs to both levels. The start therefore has a gap, 7
  // and 10, and a level's indices must be treated neither as a continuous range nor as belonging
  // to one level alone.
  EXPECT_EQ(r.start_level.indices(), (std::vector<int>{7, 10}));
  EXPECT_EQ(r.goal_level.indices(), (std::vector<int>{9, 10, 11}));
}

// A stated zero must not be mistaken for a missing percentage: the start is still derived, as
// 5000000 / (1 + 0) = 5000000, equal to the goal.
TEST(HitPercentValue, AZeroPercentChangeKeepsTheLevel) {
  auto document = read_conll(R"(
1  Der        ART    der        2  nk
2  Umsatz     NN     Umsatz     3  sb
3  stieg      VVFIN  steigen    0  ROOT
4  um         APPR   um         3  mo
5  0          CARD   0          6  nk
6  Prozent    NN     Prozent    4  nk
7  auf        APPR   auf        3  mo
8  5          CARD   5          9  nk
9  Millionen  NN     Million    10 nk
10 Euro       NN     Euro       7  nk
)");
  Expression record = hit(StatementCase::with_level, "prototypical", (*document)[5], (*document)[2],
                          (*document)[9], std::nullopt);
  // ASSERT ends the test here if a value is absent, because the lines below dereference all three.
  ASSERT_TRUE(record.percent_value && record.start_level_value && record.goal_level_value);
  EXPECT_EQ(record.percent_value->value(), 0.0);
  EXPECT_DOUBLE_EQ(record.start_level_value->value(), record.goal_level_value->value());
}

}  // namespace
}  // namespace quantivo
