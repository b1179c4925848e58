/*
 * Checks how a record of a change gets its readable texts: the start and goal levels, a missing
 * one being calculated from the other, and the phrase that joins the change word with the percent
 * words. Each case fills an Expression with Spans built from Document positions, calls one compute
 * function that writes into the record, and compares the fields. The later tests take up the tree
 * helpers separately: the head of a Span, the path between words, number attributes and the
 * joining of word sets.
 */
#include "patterns/level_texts.h"

#include <gtest/gtest.h>

#include "parse/conll_format.h"
#include "patterns/internal/level_texts.h"
#include "support/shared_trees.h"

namespace quantivo {
namespace {

// Trees as the parser delivers them; the comment above each gives the
// Document positions of the words the tests use.
constexpr const char* kDocuments = R"(
### oder
# 2 stieg, 8 4, 9 Prozent
1  Der       ART   der      2  nk
2  Umsatz    NN    Umsatz   3  sb
3  stieg     VVFIN steigen  0  ROOT
4  um        APPR  um       3  mo
5  300       CARD  300      6  nmc
6  Millionen NN    Million  7  nk
7  Euro      NN    Euro     4  nk
8  oder      KON   oder     7  cd
9  4         CARD  4        10 nk
10 Prozent   NN    Prozent  8  cj
11 .         $.    .        3  punct

### euro
# 2 stieg, 3 um, 4 50, 5 Prozent, 7 2, 8 Euro, 10 3, 11 Euro, 12-14 ( netto )
1  Der      ART    der      2  nk
2  Preis    NN     Preis    3  sb
3  stieg    VVFIN  steigen  0  ROOT
4  um       APPR   um       3  mo
5  50       CARD   50       6  nk
6  Prozent  NN     Prozent  4  nk
7  von      APPR   von      3  mo
8  2        CARD   2        9  nk
9  Euro     NN     Euro     7  nk
10 auf      APPR   auf      3  mo
11 3        CARD   3        12 nk
12 Euro     NN     Euro     10 nk
13 (        $(     (        14 punct
14 netto    ADV    netto    12 mo
15 )        $(     )        14 punct
16 .        $.     .        3  punct

### punkte
# 4 2, 5 Prozentpunkte, 7 20, 8 Prozent
1  Die            ART    die           2  nk
2  Quote          NN     Quote         3  sb
3  stieg          VVFIN  steigen       0  ROOT
4  um             APPR   um            3  mo
5  2              CARD   2             6  nk
6  Prozentpunkte  NN     Prozentpunkt  4  nk
7  auf            APPR   auf           3  mo
8  20             CARD   20            9  nk
9  Prozent        NN     Prozent       7  nk
10 .              $.     .             3  punct

### plus
# 3 5, 4 Prozent, 5 im, 6 Plus
1  Die      ART      die      2  nk
2  Aktie    NN       Aktie    3  sb
3  liegt    VVFIN    liegen   0  ROOT
4  5        CARD     5        5  nk
5  Prozent  NN       Prozent  3  mo
6  im       APPRART  im       3  mo
7  Plus     NN       Plus     6  nk
8  .        $.       .        3  punct

### zuwachs
# 0 5, 1 Prozent, 2 Zuwachs
1  5        CARD  5        2  nk
2  Prozent  NN    Prozent  0  ROOT
3  Zuwachs  NN    Zuwachs  2  nk
)";

class LevelTexts : public ::testing::Test {
 protected:
  // An unknown name makes at() throw, so a misspelt case fails at once. The reference stays valid
  // as long as the fixture object that owns the trees.
  const Document& doc(const std::string& name) { return *documents_.at(name); }
  // The shared tree carries no name line, so one is put before it. This relies on kDocuments
  // ending with a line feed; GoogleTest builds a new fixture object, and so this map, for each
  // test.
  std::map<std::string, std::unique_ptr<Document>> documents_ =
      read_conll_documents(std::string(kDocuments) + "### ueber\n" + testing::shared_tree("ueber"));
};

// One row for compute_level_texts: what goes into the record and what has to be there afterwards.
struct LevelCase {
  std::string name;
  std::string document;
  StatementCase statement_case;
  std::optional<int> polarity;
  Number percent_value;
  // Document positions, not ids; an empty list stands for a level the sentence does not name.
  std::vector<int> percent, start;
  MaybeNumber start_value;
  std::vector<int> goal;
  MaybeNumber goal_value;
  // An empty optional means that no text may be set, which is different from an empty text.
  std::optional<std::string> start_text;
  // Checked apart from the input value, since the call can fill in a value or replace it.
  MaybeNumber expected_start_value;
  std::optional<std::string> goal_text;
  MaybeNumber expected_goal_value;
};

// Inputs keep the kind they were given; the derived values in the table are real.
Number integer(std::int64_t value) { return Number::integer(value); }
Number real(double value) { return Number::real(value); }

// With the factor 1 + polarity * percent, the start is goal / factor and the goal is start *
// factor: 3 / 1.5 = 2 and 2 * 1.5 = 3. A fall by 100 percent makes the factor 0; going back from a
// goal then divides by 1 instead, so 3 stays 3, while going forward gives 2 * 0 = 0. Percentage
// points are subtracted: 0.2 - 0.02 = 0.18, shown as "18 Prozent".
TEST_F(LevelTexts, NamedLevelsAreShownAndAMissingOneIsDerived) {
  const std::vector<LevelCase> cases = {
      {"both levels named",
       "euro",
       StatementCase::with_level,
       1,
       real(0.5),
       {4, 5},
       {7, 8},
       integer(2),
       {10, 11},
       integer(3),
       "2 Euro",
       integer(2),
       "3 Euro",
       integer(3)},
      {"goal only, parenthesized words left out",
       "euro",
       StatementCase::with_level,
       1,
       real(0.5),
       {4, 5},
       {},
       std::nullopt,
       {10, 11, 12, 13, 14},
       integer(3),
       "2 Euro",
       real(3 / 1.5),
       "3 Euro",
       integer(3)},
      {"goal only, both texts alike after rounding",
       "euro",
       StatementCase::with_level,
       1,
       real(0.05),
       {4, 5},
       {},
       std::nullopt,
       {10, 11},
       integer(3),
       "3 Euro (gerundet)",
       real(3 / (1 + 0.05)),
       "3 Euro (gerundet)",
       integer(3)},
      {"start only",
       "euro",
       StatementCase::with_level,
       1,
       real(0.5),
       {4, 5},
       {7, 8},
       integer(2),
       {},
       std::nullopt,
       "2 Euro",
       integer(2),
       "3 Euro",
       real(2 * 1.5)},
      {"decrease by 100 percent, goal only: factor taken as 1",
       "euro",
       StatementCase::with_level,
       -1,
       real(1.0),
       {4, 5},
       {},
       std::nullopt,
       {10, 11},
       integer(3),
       "3 Euro (gerundet)",
       real(3.0),
       "3 Euro (gerundet)",
       integer(3)},
      {"decrease by 100 percent, start only: goal 0",
       "euro",
       StatementCase::with_level,
       -1,
       real(1.0),
       {4, 5},
       {7, 8},
       integer(2),
       {},
       std::nullopt,
       "2 Euro",
       integer(2),
       "0 Euro",
       real(0.0)},
      {"goal words all parenthesized: goal derived from start",
       "euro",
       StatementCase::with_level,
       1,
       real(0.5),
       {4, 5},
       {7, 8},
       integer(2),
       {12, 13, 14},
       integer(3),
       "2 Euro",
       integer(2),
       "3 Euro",
       real(3.0)},
      {"points: a difference, not a ratio",
       "punkte",
       StatementCase::with_level,
       1,
       real(0.02),
       {4, 5},
       {},
       std::nullopt,
       {7, 8},
       real(0.2),
       "18 Prozent",
       real(0.2 - 0.02),
       "20 Prozent",
       real(0.2)},
      {"without a direction nothing is derived",
       "euro",
       StatementCase::with_level,
       std::nullopt,
       real(0.5),
       {4, 5},
       {},
       std::nullopt,
       {10, 11},
       integer(3),
       std::nullopt,
       std::nullopt,
       "3 Euro",
       integer(3)},
      {"case 2 gets no texts",
       "euro",
       StatementCase::without_level,
       1,
       real(0.5),
       {4, 5},
       {7, 8},
       integer(2),
       {10, 11},
       integer(3),
       std::nullopt,
       integer(2),
       std::nullopt,
       integer(3)},
  };
  for (const LevelCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Document& d = doc(c.document);
    Expression record(c.statement_case, c.polarity);
    record.percent = Span::from_tokens(d, c.percent);
    // Position 2 is "stieg" in both trees used by the table, so the change word needs no column of
    // its own.
    record.change_expression = Span::from_tokens(d, {2});
    record.start_level = Span::from_tokens(d, c.start);
    record.goal_level = Span::from_tokens(d, c.goal);
    record.percent_value = c.percent_value;
    record.start_level_value = c.start_value;
    record.goal_level_value = c.goal_value;
    // Works on the record in place. If the goal words are all in parentheses, they count as no
    // goal: the given 3 gives way to 2 * 1.5.
    compute_level_texts(record, d);
    EXPECT_EQ(record.start_level_text, c.start_text);
    // The value is not rounded along with its text: 3 / 1.05 is about 2.857, though the text reads
    // "3 Euro". As the goal reads the same, both texts get "(gerundet)".
    EXPECT_EQ(record.start_level_value, c.expected_start_value);
    EXPECT_EQ(record.goal_level_text, c.goal_text);
    EXPECT_EQ(record.goal_level_value, c.expected_goal_value);
  }
}

TEST_F(LevelTexts, ChangesTextFollowsTheTreeBetweenChangeAndPercentWords) {
  struct Case {
    std::string name, document;
    std::vector<int> change, percent;
    std::string text;
  };
  const Case cases[] = {
      {"change word dominates: the linking preposition joins",
       "euro",
       {2},
       {4, 5},
       "stieg um 50 Prozent"},
      {"percent word dominates", "zuwachs", {2}, {0, 1}, "5 Prozent Zuwachs"},
      {"adjacent siblings", "ueber", {5}, {3, 4}, "5 Prozent über"},
      {"separate siblings", "plus", {6}, {3, 4}, "5 Prozent, Plus"},
      {"change word inside the percent words", "plus", {4}, {3, 4}, "5 Prozent"},
      // The absolute amount the percent phrase is coordinated with is no part
      // of it (this was "stieg um Euro oder 4 Prozent").
      {"percent phrase as the second conjunct", "oder", {2}, {8, 9}, "stieg um 4 Prozent"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Document& d = doc(c.document);
    // No level is set, because this text depends on the change and percent words alone.
    Expression record(StatementCase::without_level, 1);
    record.change_expression = Span::from_tokens(d, c.change);
    record.percent = Span::from_tokens(d, c.percent);
    // In "oder", the path from "Prozent" to "stieg" runs over "oder", "Euro" and "um". Only the
    // preposition is kept; the conjunction and the noun of the other amount drop out. In "plus"
    // neither phrase is above the other and "im" stands between them, so a comma joins them.
    compute_changes_text(record, d);
    EXPECT_EQ(record.changes_text, c.text);
  }
}

TEST_F(LevelTexts, HeadIsTheFirstWordWhoseHeadLiesOutside) {
  const Document& d = doc("euro");
  EXPECT_EQ(head(Span::from_tokens(d, {3, 4, 5}), d), d[3]);
  // "Prozent" at 5 has its head outside as well, and the list names it before 2. The expected
  // answer is still the word that comes first in the sentence.
  EXPECT_EQ(head(Span::from_tokens(d, {4, 5, 2}), d), d[2]);  // the root
  // "50" at 4 comes first but hangs under 5, inside the Span; the head of 5 is "um" at 3, outside.
  EXPECT_EQ(head(Span::from_tokens(d, {5, 4}), d), d[5]);
  EXPECT_EQ(head(Span::empty(), d), std::nullopt);
}

TEST_F(LevelTexts, FindPathRecordsTheTokensBetween) {
  const Document& d = doc("euro");
  // Both ends are left out: from "50" the climb passes 5 and 3 and stops on reaching 2. A token
  // directly below the Span therefore gives an empty path.
  EXPECT_EQ(find_path(d[4], Span::from_tokens(d, {2})), (std::vector<int>{5, 3}));
  EXPECT_EQ(find_path(d[5], Span::from_tokens(d, {3})), std::vector<int>{});
  // Climbing ends at the root when the Span is not above the token.
  EXPECT_EQ(find_path(d[4], Span::from_tokens(d, {8})), (std::vector<int>{5, 3, 2}));
}

TEST_F(LevelTexts, NumberAttributesOfCommonNouns) {
  const Document& d = doc("euro");
  // Prozent and Euro have number kernels; the preposition and the verb do not
  // count, nor does a number given itself.
  EXPECT_EQ(find_number_attributes(d, {5, 3, 11, 2, 4}), (std::vector<int>{4, 10}));
  EXPECT_EQ(find_number_attributes(d, {}), std::vector<int>{});
}

TEST_F(LevelTexts, SubstringsOfWordSets) {
  const Document& d = doc("ueber");
  // Positions are put in order and a repeated one is printed once.
  EXPECT_EQ(substring(d, {4, 3, 4, 5}), "5 Prozent über");
  EXPECT_EQ(substring(d, {}), "");
  struct Case {
    std::vector<int> first, second;
    std::string text;
  };
  const Case cases[] = {
      {{4}, {3, 4}, "5 Prozent"},          // first inside second
      {{3, 4, 5}, {5}, "5 Prozent über"},  // second inside first
      {{3, 4}, {4, 5}, "5 Prozent über"},  // shared words removed, then adjacent
      {{5}, {3, 4}, "5 Prozent über"},     // the set that starts first comes first
      {{7}, {3, 4}, "5 Prozent, Vorjahr"},
  };
  // The order of the arguments does not matter for the text. Sets that touch are joined by a
  // space; "Vorjahr" at 7 does not touch the words at 3 and 4, so a comma separates them.
  for (const Case& c : cases) EXPECT_EQ(common_substring(d, c.first, c.second), c.text);
}

}  // namespace
}  // namespace quantivo
