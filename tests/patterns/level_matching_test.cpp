/*
 * Checks the rules that tie a level, such as "auf 4 Euro", to a change word and a percent phrase.
 * Most tests parse a short tree, pick tokens by position and ask one question of the tree around
 * them. Positions start at 0 while ids in the tree text start at 1, so id 7 is position 6. The
 * check_percent_token test goes further: it runs a full sentence and inspects the record that
 * comes back.
 */
#include "patterns/level_matching.h"

#include <gtest/gtest.h>

#include <string>

#include "parse/conll_format.h"
#include "patterns/internal/level_matching.h"
#include "support/shared_trees.h"
#include "support/test_paths.h"

namespace quantivo {
namespace {

// Picks one tree by name out of level_matching.conll. The caller owns the Document.
std::unique_ptr<Document> fixture(std::string_view name) {
  return load_conll_fixture(testing::fixture_dir() / "level_matching.conll", name);
}

// Takes plain int positions. A negative one would wrap to a huge index in the cast, so it must be
// 0 or more.
Token at(const Document& document, int index) { return document[static_cast<std::size_t>(index)]; }

TEST(LevelPrepositions, AufUnderAnyHeadVonOnlyUnderAVerb) {
  auto document = read_conll(R"(
1 Anstieg NN    Anstieg 0 ROOT
2 von     APPR  von     1 mnr
3 3       CARD  3       4 nk
4 Euro    NN    Euro    2 nk
5 auf     APPR  auf     1 mnr
6 4       CARD  4       7 nk
7 Euro    NN    Euro    5 nk
)");
  EXPECT_FALSE(is_start_level_preposition(at(*document, 1)));  // "von" under a noun
  EXPECT_TRUE(is_goal_level_preposition(at(*document, 4)));
  EXPECT_FALSE(is_goal_level_preposition(std::nullopt));
  // The climb starts at the noun of a number and returns the preposition that makes it a level:
  // "Euro" at 6 hangs directly under "auf" at 4.
  EXPECT_EQ(change_pp(at(*document, 6)), at(*document, 4));
  EXPECT_EQ(change_pp(at(*document, 3)), std::nullopt);  // climbs past "von" to the root
  auto start = fixture("start");
  EXPECT_TRUE(is_start_level_preposition(at(*start, 3)));
  EXPECT_EQ(change_pp(at(*start, 5)), at(*start, 3));
}

TEST(LevelChangeConfiguration, AnObjectBetweenAufAndThePercentPhraseRejectsIt) {
  auto separated = fixture("auf-with-object-between");
  EXPECT_FALSE(check_level_change_configuration(at(*separated, 0), at(*separated, 10)));
  auto goal = fixture("goal");
  EXPECT_TRUE(check_level_change_configuration(at(*goal, 6), at(*goal, 5)));
  // "auf" heading the percent phrase's own head names no goal for it.
  auto inside = read_conll(R"(
1 stieg   VVFIN steigen 0 ROOT
2 auf     APPR  auf     1 mo
3 Plus    NN    Plus    2 nk
4 von     APPR  von     3 mnr
5 5       CARD  5       6 nk
6 Prozent NN    Prozent 4 nk
)");
  // "von" at 3 hangs under "Plus" at 2, which hangs under "auf" at 1. Here "auf" stands above the
  // percent phrase instead of beside it, so the pair is rejected.
  EXPECT_FALSE(check_level_change_configuration(at(*inside, 1), at(*inside, 3)));
}

// A sign and a close pair of parentheses are both required. The second tree lacks the "+" of the
// first; the third has the word "plus", but ten tokens stand between its parentheses.
TEST(IsAside, ShortSignedParenthesisAroundThePercentToken) {
  struct Case {
    const char* conll;
    bool aside;
  };
  const Case cases[] = {
      {R"(
1 Umsatz  NN   Umsatz  0 ROOT
2 (       $(   (       1 punct
3 +       ADV  +       5 mo
4 5       CARD 5       5 nk
5 Prozent NN   Prozent 1 par
6 )       $(   )       1 punct
)",
       true},
      {R"(
1 Umsatz  NN   Umsatz  0 ROOT
2 (       $(   (       1 punct
3 5       CARD 5       4 nk
4 Prozent NN   Prozent 1 par
5 )       $(   )       1 punct
)",
       false},  // no sign inside
      {R"(
1 Umsatz  NN   Umsatz  0 ROOT
2 (       $(   (       1 punct
3 plus    ADV  plus    12 mo
4 a       NE   a       1 app
5 b       NE   b       1 app
6 c       NE   c       1 app
7 d       NE   d       1 app
8 e       NE   e       1 app
9 f       NE   f       1 app
10 g      NE   g       1 app
11 5      CARD 5       12 nk
12 Prozent NN  Prozent 1 par
13 )      $(   )       1 punct
)",
       false},  // ")" ten positions after "("
  };
  for (const auto& c : cases) {
    auto document = read_conll(c.conll);
    // Each tree must contain a token spelled exactly "Prozent", because the iterator is
    // dereferenced without a comparison with end().
    Token percent = *std::find_if(document->begin(), document->end(),
                                  [](Token t) { return t.text() == "Prozent"; });
    EXPECT_EQ(is_aside(percent), c.aside) << c.conll;
  }
}

TEST(IsMitPreposition, ClimbsThroughPrepositionalChainsAndRefusesComparatives) {
  auto document = read_conll(R"(
1 bei     APPR  bei     0 ROOT
2 einem   ART   ein     3 nk
3 Umsatz  NN    Umsatz  1 nk
4 von     APPR  von     3 mnr
5 3       CARD  3       6 nk
6 Mio.    NN    Million 4 nk
)");
  // "Mio." climbs to "von" at 3, "Umsatz" at 2 and then "bei" at 0, so the deciding preposition
  // may lie above another preposition and a noun.
  EXPECT_TRUE(is_mit_preposition(at(*document, 5)));
  EXPECT_FALSE(is_mit_preposition(at(*document, 0)));  // a root
  auto comparative = read_conll(R"(
1 wie     KOKOM wie     2 cm
2 bei     APPR  bei     0 ROOT
3 3       CARD  3       4 nk
4 Euro    NN    Euro    2 nk
)");
  // "Euro" hangs under "bei" here too, but the "wie" attached to "bei" as cm marks a comparison,
  // which makes the answer false.
  EXPECT_FALSE(is_mit_preposition(at(*comparative, 3)));
}

TEST(ClauseTests, SubclausesPronounSubjectsAndConjunctions) {
  auto document = read_conll(R"(
1 Der      ART    der       2 nk
2 Umsatz   NN     Umsatz    3 sb
3 stieg    VVFIN  steigen   0 ROOT
4 ,        $,     ,         3 punct
5 während  KOUS   während   9 cp
6 der      ART    der       7 nk
7 Gewinn   NN     Gewinn    9 sb
8 kaum     ADV    kaum      9 mo
9 wuchs    VVFIN  wachsen   3 mo
10 und     KON    und       3 cd
11 das     PDS    das       12 sb
12 blieb   VVFIN  bleiben   10 cj
)");
  Token main = at(*document, 2), sub = at(*document, 8), coordinated = at(*document, 11);
  // The relation holds in both argument orders, but a clause is no subclause of itself.
  EXPECT_TRUE(subclause(main, sub));
  EXPECT_TRUE(subclause(sub, main));
  EXPECT_FALSE(subclause(main, main));
  // "während" is the cp child of "wuchs". A clause without such a child gives an empty string.
  EXPECT_EQ(find_conjunction(sub), "während");
  EXPECT_EQ(find_conjunction(main), "");
  // A clause coordinated through "und" counts when its subject is a pronoun.
  EXPECT_TRUE(is_subclause_of(coordinated, main));
  EXPECT_FALSE(check_pronoun_subject(sub));  // subject "Gewinn" is a noun
  EXPECT_TRUE(check_pronoun_subject(coordinated));
  EXPECT_TRUE(find_level_in_subclause(at(*document, 6)));  // a subject
  // "Gewinn" climbs to "wuchs", whose head is "stieg": the result is the token on that path
  // directly below the second argument. When both arguments are the same token, that token comes
  // back.
  EXPECT_EQ(link(at(*document, 6), main), sub);
  EXPECT_EQ(link(main, main), main);
}

// check_terminology over one tree: *um <percent> auf <level>*.
TEST(CheckTerminology, APercentLevelNeedsPointsUnlessTheValuesAreFarApart) {
  struct Case {
    const char* amount;
    const char* percent_word;
    const char* level;
    const char* level_word;
    bool allow_double_percent;
    bool consistent;
  };
  const Case cases[] = {
      {"5", "Prozent", "3", "Euro", false, true},            // a change of an amount
      {"5", "Prozent", "20", "Prozent", false, false},       // percent of a percent level
      {"5", "Prozent", "20", "Prozent", true, true},         // unless the flag allows it
      {"2", "Prozentpunkte", "20", "Prozent", false, true},  // points of a percent level
      {"2", "Punkte", "30", "Punkte", false, false},         // points of points
      {"5", "Prozent", "500", "Prozent", false, true},       // a factor 100 apart
      {"5", "Prozent", "499", "Prozent", false, false},      // just under it
      {"500", "Prozent", "5", "Prozent", false, true},       // the other way round
      {"499", "Prozent", "5", "Prozent", false, false},
  };
  for (const auto& c : cases) {
    // Both phrases hang under "um": the percent word has id 3 and the level word id 6, hence
    // positions 2 and 5 below. Only words and values change from case to case.
    const std::string tree = std::string("1 um APPR um 0 ROOT\n2 ") + c.amount + " CARD " +
                             c.amount + " 3 nk\n3 " + c.percent_word + " NN " + c.percent_word +
                             " 1 nk\n4 auf APPR auf 1 mo\n5 " + c.level + " CARD " + c.level +
                             " 6 nk\n6 " + c.level_word + " NN " + c.level_word + " 4 nk\n";
    auto document = read_conll(tree);
    const std::string name =
        std::string(c.amount) + " " + c.percent_word + " / " + c.level + " " + c.level_word;
    // For percent against percent the factor between the two values decides, in either direction:
    // 500 / 5 = 100 passes, 499 / 5 = 99.8 does not. The flag lets 5 against 20 pass regardless.
    EXPECT_EQ(check_terminology(at(*document, 2), at(*document, 5), c.allow_double_percent),
              c.consistent)
        << name;
    // A token cannot be the level of its own change. The flag is true here, so the refusal does
    // not depend on the percent rule.
    EXPECT_FALSE(check_terminology(at(*document, 2), at(*document, 2), true)) << name;
  }
}

// *Der Umsatz stieg um 5 Prozent, <conjunction> er zuvor bei 3 Millionen Euro
// lag*: after *während* the other clause gives the level before the change,
// after any other conjunction the level it led to.
TEST(CheckPercentToken, ALevelAfterWaehrendIsTheStart) {
  struct Case {
    const char* conjunction;
    bool start;
  };
  const Case cases[] = {{"während", true}, {"Während", true}, {"weil", false}, {"nachdem", false}};
  for (const auto& c : cases) {
    // The shared tree has to supply ids 1 to 7 and end with a line feed, since the rows added here
    // start at id 8. The raw string begins by finishing the conjunction's row: head 15 is "lag",
    // relation cp.
    const std::string tree = testing::shared_tree("umsatz-comma") + "8  " + c.conjunction +
                             " KOUS " + c.conjunction + R"( 15 cp
9  er        PPER   er        15 sb
10 zuvor     ADV    zuvor     15 mo
11 bei       APPR   bei       15 mo
12 3         CARD   3         13 nmc
13 Millionen NN     Million   14 nk
14 Euro      NN     Euro      11 nk
15 lag       VVFIN  liegen    3  mo
16 .         $.     .         3  punct
)";
    auto document = read_conll(tree);
    const Token percent = at(*document, 5);
    const Token change = at(*document, 2);
    const Token level = at(*document, 13);
    auto record = check_percent_token(percent, change, {{percent, change}}, {level}, false);
    ASSERT_TRUE(record.has_value()) << c.conjunction;
    EXPECT_EQ(record->rule, "subclause") << c.conjunction;
    // Exactly one side may be filled: the start after "während" in either spelling, the goal after
    // the other conjunctions.
    EXPECT_EQ(record->start_level.is_empty(), !c.start) << c.conjunction;
    EXPECT_EQ(record->goal_level.is_empty(), c.start) << c.conjunction;
    const MaybeNumber& value = c.start ? record->start_level_value : record->goal_level_value;
    ASSERT_TRUE(value.has_value()) << c.conjunction;
    // The level token is "Euro" at 13; the value is read from the words below it, 3 times a
    // million.
    EXPECT_DOUBLE_EQ(value->value(), 3000000) << c.conjunction;
  }
}

TEST(DetectChangePart, NumberInAProPhraseOfTheChangeBelongsToTheChange) {
  auto document = read_conll(R"(
1 Anstieg    NN    Anstieg    0 ROOT
2 pro        APPR  pro        1 mnr
3 100        CARD  100        4 nk
4 Kilometer  NN    Kilometer  2 nk
)");
  // "Kilometer" hangs under "pro", which hangs under "Anstieg", so "100 Kilometer" is a reference
  // quantity and no level. A token is not part of itself.
  EXPECT_TRUE(detect_change_part(at(*document, 0), at(*document, 3)));
  EXPECT_FALSE(detect_change_part(at(*document, 3), at(*document, 3)));
}

}  // namespace
}  // namespace quantivo
