/*
 * Checks the predicates that decide, for one token of a German sentence, whether it is a
 * percentage, part of a range or fraction, a year, a time expression or a quantity. Where heads
 * and labels matter, a case is a small dependency tree read by `read_conll`; where word order and
 * tags are enough, it is a plain phrase turned into a Document by `Document::from_words`. Tree
 * cases sit in tables of WordCase run as parameterised tests, so a failing row is reported under
 * its own name, while phrase cases run in loops that print the phrase on failure. Documents made
 * from plain words get their tags by hand before the predicate is called, because several answers
 * depend on the tag CARD.
 */
#include "patterns/percent_recognition.h"

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <stdexcept>
#include <string>

#include "parse/conll_format.h"
#include "patterns/internal/percent_recognition.h"

namespace quantivo {
namespace {

// The n-th Token (from 0) with the given text.
Token word(const Document& document, const std::string& text, int occurrence = 0) {
  // The short circuit lowers `occurrence` on matching words only, so it counts matches and not
  // positions. With 0 the first match is returned, with 1 the second.
  for (Token token : document)
    if (token.text() == text && occurrence-- == 0) return token;
  // A misspelt word in a case ends its test with this message instead of letting the predicate run
  // on some other token.
  throw std::invalid_argument("no token " + text);
}

// A test name from a case description.
template <class Info>
std::string case_name(const Info& info) {
  // GoogleTest wants parameter names that are unique in their suite and free of blanks and
  // punctuation, so "5 v. H." becomes "5_v__H_". Two descriptions that differ only in such
  // characters would collide.
  std::string name;
  // The cast matters because the descriptions hold UTF-8: a byte of "ä" can be a negative char,
  // for which `std::isalnum` is undefined. In the default C locale both bytes of the letter turn
  // into underscores.
  for (char c : std::string(info.param.name))
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

// A predicate's answer for one word of a hand-written tree.
struct WordCase {
  // Must be unique within its table even after `case_name` has replaced the special characters.
  const char* name;
  // One row for each token: number from 1, text, tag, lemma, number of the head, label. Head 0
  // marks the root, so "2 5 CARD 5 3 nk" is the number 5 hanging under token 3.
  const char* tree;
  // Compared with the token's full text, including case and any attached sign, as in "15%".
  const char* word;
  // Counted from 0, for trees in which the same text stands more than once.
  int occurrence;
  bool expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WordCase. Without it a parameter would be printed as raw bytes, pointer values included.
void PrintTo(const WordCase& c, std::ostream* out) { *out << c.name; }

// Many rows are near twins that pin down one condition. "um 5 Prozent" is true and "Angaben in
// Prozent" false, since the noun needs a number, but "Drittelprozent" carries its own. A number
// that belongs to a range such as "3 bis 5" makes the answer false. "drei von hundert" is true at
// "drei", while "5 von 100" and "3 von 1.000" are false. The rows with the number first or last in
// the Document cover lookups at its edges.
const WordCase percent_cases[] = {
    {"percent noun with its number", R"(
1 um      APPR  um      0 ROOT
2 5       CARD  5       3 nk
3 Prozent NN    Prozent 1 nk
)",
     "Prozent", 0, true},
    {"percent noun without a number", R"(
1 Angaben NN    Angabe  0 ROOT
2 in      APPR  in      1 mnr
3 Prozent NN    Prozent 2 nk
)",
     "Prozent", 0, false},
    {"percent noun with an article ein", R"(
1 um      APPR  um      0 ROOT
2 ein     ART   ein     3 nk
3 Prozent NN    Prozent 1 nk
)",
     "Prozent", 0, true},
    {"lower case prozent", R"(
1 um      APPR  um      0 ROOT
2 5       CARD  5       3 nk
3 prozent NN    prozent 1 nk
)",
     "prozent", 0, false},
    {"number with the sign attached", R"(
1 um  APPR um  0 ROOT
2 15% NN   15% 1 nk
)",
     "15%", 0, true},
    {"sign standing apart with its number", R"(
1 um  APPR um  0 ROOT
2 2,5 CARD 2,5 3 nk
3 %   NN   %   1 nk
)",
     "%", 0, true},
    {"sign without a number", R"(
1 um  APPR um  0 ROOT
2 %   NN   %   1 nk
)",
     "%", 0, false},
    {"fraction of a percent needs no number", R"(
1 ein            ART ein            2 nk
2 Drittelprozent NN  Drittelprozent 0 ROOT
)",
     "Drittelprozent", 0, true},
    {"percentage points", R"(
1 um            APPR um            0 ROOT
2 0,3           CARD 0,3           3 nk
3 Prozentpunkte NN   Prozentpunkt  1 nk
)",
     "Prozentpunkte", 0, true},
    // Points count as percentage points only beside a percentage (they were
    // percent tokens anywhere, index and league points too).
    {"points with a number beside a percentage", R"(
1 kam     VVFIN kommen   0 ROOT
2 auf     APPR  auf      1 mo
3 27      CARD  27       4 nk
4 Prozent NN    Prozent  2 nk
5 ,       $,    ,        1 punct
6 gewann  VVFIN gewinnen 1 cj
7 3       CARD  3        8 nk
8 Punkte  NN    Punkt    6 oa
)",
     "Punkte", 0, true},
    {"points beside percentage points", R"(
1 Verlust        NN   Verlust       0 ROOT
2 von            APPR von           1 mnr
3 drei           CARD drei          4 nk
4 Prozentpunkten NN   Prozentpunkt  2 nk
5 und            KON  und           1 cd
6 Zuwachs        NN   Zuwachs       5 cj
7 von            APPR von           6 mnr
8 einem          ART  ein           9 nk
9 Punkt          NN   Punkt         7 nk
)",
     "Punkt", 0, true},
    {"poll points in Zähler beside a percentage", R"(
1 legt    VVFIN legen   0 ROOT
2 um      APPR  um      1 mo
3 einen   ART   ein     4 nk
4 Zähler  NN    Zähler  2 nk
5 zu      PTKVZ zu      1 svp
6 auf     APPR  auf     1 mo
7 27      CARD  27      8 nk
8 Prozent NN    Prozent 6 nk
)",
     "Zähler", 0, true},
    {"Zähler without a percentage count a league table", R"(
1 Der     ART   der     2 nk
2 Abstand NN    Abstand 3 sb
3 beträgt VVFIN betragen 0 ROOT
4 acht    CARD  acht    5 nk
5 Zähler  NN    Zähler  3 oa
)",
     "Zähler", 0, false},
    {"points without a percentage are index points", R"(
1 Der      ART   der      2 nk
2 Leitindex NN   Leitindex 3 sb
3 gab      VVFIN geben    0 ROOT
4 38       CARD  38       5 nk
5 Punkte   NN    Punkt    3 oa
6 nach     PTKVZ nach     3 svp
)",
     "Punkte", 0, false},
    {"points that a percentage restates are index points", R"(
1 fiel    VVFIN fallen  0 ROOT
2 um      APPR  um      1 mo
3 38      CARD  38      4 nk
4 Punkte  NN    Punkt   2 nk
5 oder    KON   oder    4 cd
6 0,3     CARD  0,3     7 nk
7 Prozent NN    Prozent 5 cj
)",
     "Punkte", 0, false},
    {"points in parentheses after a percentage restate it", R"(
1 stieg   VVFIN steigen 0 ROOT
2 um      APPR  um      1 mo
3 3,4     CARD  3,4     4 nk
4 %       NN    %       2 nk
5 (       $(    (       7 punct
6 52,10   CARD  52,10   7 nk
7 Punkte  NN    Punkt   4 par
8 )       $(    )       7 punct
)",
     "Punkte", 0, false},
    {"the percentage before those points stays one", R"(
1 stieg   VVFIN steigen 0 ROOT
2 um      APPR  um      1 mo
3 3,4     CARD  3,4     4 nk
4 %       NN    %       2 nk
5 (       $(    (       7 punct
6 52,10   CARD  52,10   7 nk
7 Punkte  NN    Punkt   4 par
8 )       $(    )       7 punct
)",
     "%", 0, true},
    {"points of a rate are percentage points", R"(
1 Die            ART   der            2 nk
2 Inflationsrate NN    Inflationsrate 3 sb
3 stieg          VVFIN steigen        0 ROOT
4 um             APPR  um             3 mo
5 0,3            CARD  0,3            6 nk
6 Punkte         NN    Punkt          4 nk
)",
     "Punkte", 0, true},
    {"only whole Punkt words", R"(
1 gewann    VVFIN gewinnen  0 ROOT
2 3         CARD  3         3 nk
3 Punktsiege NN   Punktsieg 1 oa
)",
     "Punktsiege", 0, false},
    {"range written as one word", R"(
1 um      APPR  um      0 ROOT
2 3-5     CARD  3-5     3 nk
3 Prozent NN    Prozent 1 nk
)",
     "Prozent", 0, false},
    {"range with an en dash before an attached sign", R"(
1 um   APPR  um   0 ROOT
2 3–5  CARD  3–5  3 nk
3 5%   NN    5%   1 nk
)",
     "5%", 0, false},
    {"range with bis under the first number's head", R"(
1 um      APPR  um      0 ROOT
2 0,05    CARD  0,05    1 nk
3 bis     APPR  bis     5 mo
4 0,18    CARD  0,18    5 nk
5 Prozent NN    Prozent 1 nk
)",
     "Prozent", 0, false},
    {"bis after a word is no range", R"(
1 bis     APPR  bis     3 mo
2 5       CARD  5       3 nk
3 Prozent NN    Prozent 0 ROOT
)",
     "Prozent", 0, true},
    {"range with bis", R"(
1 um      APPR  um      0 ROOT
2 3       CARD  3       5 nk
3 bis     KON   bis     2 cd
4 5       CARD  5       3 cj
5 Prozent NN    Prozent 1 nk
)",
     "Prozent", 0, false},
    {"number followed by a dash", R"(
1 um      APPR  um      0 ROOT
2 3       CARD  3       5 nk
3 -       $(    -       2 punct
4 5       CARD  5       2 cj
5 Prozent NN    Prozent 1 nk
)",
     "Prozent", 0, false},
    {"number after a dash and a number", R"(
1 um      APPR  um      0 ROOT
2 3       CARD  3       4 cj
3 -       $(    -       4 punct
4 5       CARD  5       5 nk
5 Prozent NN    Prozent 1 nk
)",
     "Prozent", 0, false},
    {"range with zwischen and und", R"(
1 zwischen APPR  zwischen 0 ROOT
2 3        CARD  3        6 nk
3 und      KON   und      2 cd
4 5        CARD  5        3 cj
5 ihren    PPOSAT ihr     6 nk
6 Prozent  NN    Prozent  1 nk
)",
     "Prozent", 0, false},
    {"number child last in the Document", R"(
1 Anteil  NN    Anteil  0 ROOT
2 in      APPR  in      1 mnr
3 Prozent NN    Prozent 2 nk
4 :       $.    :       1 punct
5 5       CARD  5       3 app
)",
     "Prozent", 0, true},
    {"number child first in the Document", R"(
1 5       CARD  5       2 nk
2 Prozent NN    Prozent 3 sb
3 fehlen  VVFIN fehlen  0 ROOT
)",
     "Prozent", 0, true},
    {"spelled prozentig adjective", R"(
1 eine           ART  ein            3 nk
2 zehnprozentige ADJA zehnprozentig  3 nk
3 Erhöhung       NN   Erhöhung       0 ROOT
)",
     "zehnprozentige", 0, true},
    {"prozentig adjective with digits", R"(
1 einer           ART  ein           3 nk
2 10-prozentigen  ADJA 10-prozentig  3 nk
3 Erhöhung        NN   Erhöhung      0 ROOT
)",
     "10-prozentigen", 0, true},
    {"prozentig adjective with a half", R"(
1 eine                ART  ein                 3 nk
2 eineinhalbprozentig ADJD eineinhalbprozentig 3 mo
3 Erhöhung            NN   Erhöhung            0 ROOT
)",
     "eineinhalbprozentig", 0, true},
    {"prozentig adjective with an umlaut", R"(
1 eine           ART  ein           3 nk
2 fünfprozentige ADJA fünfprozentig 3 nk
3 Erhöhung       NN   Erhöhung      0 ROOT
)",
     "fünfprozentige", 0, false},
    {"capitalised prozentig word", R"(
1 die            ART  der           2 nk
2 Zehnprozentige NN   Zehnprozentig 0 ROOT
)",
     "Zehnprozentige", 0, false},
    {"prozentig adjective without a numeral", R"(
1 eine          ART  ein          3 nk
2 hochprozentige ADJA hochprozentig 3 nk
3 Erhöhung      NN   Erhöhung     0 ROOT
)",
     "hochprozentige", 0, false},
    {"drei von hundert", R"(
1 drei    CARD  drei    0 ROOT
2 von     APPR  von     1 mnr
3 hundert CARD  hundert 2 nk
)",
     "drei", 0, true},
    {"5 v. H.", R"(
1 5  CARD 5  0 ROOT
2 v. APPR von 1 mnr
3 H. NN   H.  2 nk
)",
     "5", 0, true},
    {"5 von je hundert", R"(
1 5       CARD 5       0 ROOT
2 von     APPR von     1 mnr
3 je      ADV  je      4 mo
4 hundert CARD hundert 2 nk
)",
     "5", 0, true},
    {"5 von 100", R"(
1 5   CARD 5   0 ROOT
2 von APPR von 1 mnr
3 100 CARD 100 2 nk
)",
     "5", 0, false},
    {"3 von 1.000", R"(
1 3     CARD 3     0 ROOT
2 von   APPR von   1 mnr
3 1.000 CARD 1.000 2 nk
)",
     "3", 0, false},
};

// Adds nothing to the base class but the parameter type. The suite takes its name from it.
class FindPercent : public ::testing::TestWithParam<WordCase> {};

// The body runs once for each row of the table instantiated below.
TEST_P(FindPercent, RecognisesPercentTokens) {
  const WordCase& c = GetParam();
  auto document = read_conll(c.tree);
  // The answer is for the chosen word and not for the sentence, which is why one tree can appear
  // twice: in "3,4 % ( 52,10 Punkte )" the sign is expected to be true and "Punkte" false.
  EXPECT_EQ(find_percent(word(*document, c.word, c.occurrence)), c.expected);
}

// The last argument replaces the running index GoogleTest would otherwise use as the test name, so
// rows can be inserted without renaming the others.
INSTANTIATE_TEST_SUITE_P(Cases, FindPercent, ::testing::ValuesIn(percent_cases),
                         case_name<::testing::TestParamInfo<WordCase>>);

// These phrases carry no tree, so the result has to come from the words around the number. The
// child test named in the title has its own tree in the next test.
TEST(IsRangeExpression, LooksAtBothNeighboursAndTheBisChild) {
  struct Case {
    const char* words;  // blank-separated; the number tested is the one at `at`
    int at;
    bool range;
  };
  // In "um 20 , 25 Prozent" index 3 is 25, and the 20 before the comma is smaller, so the pair is
  // a range. Swapping the numbers, making one a decimal (2,4) or adding "oder" after the second
  // turns it into separate amounts.
  const Case cases[] = {
      {"3 - 5 Prozent", 0, true},      // first Token: only the next word is tried
      {"- 5 Prozent", 1, false},       // two places back is before the Document
      {"um 3 - 5 Prozent", 3, true},   // after a dash and a number
      {"um x - 5 Prozent", 3, false},  // after a dash without a number before it
      {"zwischen 3 und 5", 1, true},   // case of the words does not matter
      {"Zwischen 3 UND 5", 1, true},
      {"um 3 Prozent", 1, false},
      {"Prozent 5", 1, false},  // last Token: no neighbour test at all
      // Two whole numbers split by a comma alone, the smaller first (a list of
      // amounts needs a conjunction); these were read as two changes.
      {"um 20 , 25 Prozent", 3, true},
      {"um 25 , 20 Prozent", 3, false},
      {"um 3 , 4 oder 5 Prozent", 3, false},
      {"um 5 , 4 , 3 Prozent", 5, false},
      {"um 2,4 , 3 Prozent", 3, false},
      {"20 , 25 Prozent", 2, false},  // too near the Document's start to look before
      {"bis 0,02 bis 0,09 Prozent", 3, true},
  };
  for (const auto& [words, at, range] : cases) {
    std::vector<std::string> texts;
    // Splits at single blanks. For "um 3 Prozent" the pieces start at 0, 3 and 5, and then `from`
    // becomes 13, past the length of 12. Two blanks in a row would add an empty word and shift the
    // position meant by `at`.
    std::string text = words;
    for (std::size_t from = 0, to; from < text.size(); from = to + 1) {
      to = text.find(' ', from);
      // Needed to end the loop: `npos + 1` wraps to 0, and the split would start again from the
      // first word.
      if (to == std::string::npos) to = text.size();
      texts.push_back(text.substr(from, to - from));
    }
    auto document = Document::from_words(texts);
    // `from_words` is given texts only, so the tags the predicate relies on are set here, before
    // it is called.
    for (Token found : *document) {
      MutableToken token = document->edit(found);
      // The first character decides, which covers "0,02" and "2,4" as well as whole numbers and
      // leaves the dash and the comma alone.
      if (std::isdigit(static_cast<unsigned char>(token.text()[0]))) token.set_tag("CARD");
      // Only "oder" is marked as a conjunction. "und", "UND" and "bis" get no tag here, so the
      // cases with them must be recognised by their text.
      if (token.text() == "oder") token.set_tag("KON");
    }
    // An EXPECT keeps the loop going after a failure, and the streamed phrase tells which case it
    // was.
    EXPECT_EQ(is_range_expression((*document)[static_cast<std::size_t>(at)]), range) << words;
  }
}

// Here the number is the last token, where the neighbour tests do not apply, and "bis" hangs under
// it as a child.
TEST(IsRangeExpression, LastTokenStillHasItsBisChild) {
  auto document = read_conll(R"(
1 Prozent NN   Prozent 0 ROOT
2 bis     KON  bis     3 cd
3 5       CARD 5       1 nk
)");
  // "bis" stands before the number here, so only the child test can see it.
  EXPECT_TRUE(is_range_expression(word(*document, "5")));
  // The noun heads the number and has "bis" right after it, yet it is not itself a number of the
  // range.
  EXPECT_FALSE(is_range_expression(word(*document, "Prozent")));
}

// The token passed in is the percent word, and the predicate has to look back over its number to
// the preposition.
TEST(FollowsLevelPreposition, MitOrBeiBeforeTheNumber) {
  struct Case {
    const char* words;  // word/TAG, the percent word last
    bool level;
  };
  // An adverb may stand between the preposition and the number, as in "mit rund 22 Prozent". "mit
  // vielen Prozent" fails for lack of a number, and in "22 Prozent" the Document starts with the
  // number, so nothing stands before it.
  const Case cases[] = {
      {"mit/APPR 22/CARD Prozent/NN", true},
      {"bei/APPR 22/CARD Prozent/NN", true},
      {"mit/APPR rund/ADV 22/CARD Prozent/NN", true},
      {"um/APPR 22/CARD Prozent/NN", false},
      {"Plus/NN von/APPR 22/CARD Prozent/NN", false},
      {"mit/APPR vielen/PIAT Prozent/NN", false},  // no number
      {"22/CARD Prozent/NN", false},
  };
  for (const auto& c : cases) {
    // Builds rows for `read_conll`: "22/CARD" as second word becomes "2 22 CARD 22 0 ROOT". With
    // every head set to 0 the tree says nothing, so the result can rest only on order, texts and
    // tags.
    std::string tree;
    std::istringstream words(c.words);
    int id = 0;
    // This local string hides the helper function `word` inside the loop.
    for (std::string word; words >> word;) {
      // Each word needs its slash. Without one, `slash + 1` would wrap to 0 and the whole word
      // would serve as both text and tag.
      const auto slash = word.find('/');
      const std::string text = word.substr(0, slash);
      tree += std::to_string(++id) + " " + text + " " + word.substr(slash + 1) + " " + text +
              " 0 ROOT\n";
    }
    auto document = read_conll(tree);
    // The percent word has to stay last in each phrase, because it is picked by position.
    EXPECT_EQ(follows_level_preposition((*document)[document->size() - 1]), c.level) << c.words;
  }
}

// The phrase is found by reading forward from the number, without any tree.
TEST(DetectFraction, ReadsNumberPrepositionAndDenominatorInLine) {
  struct Case {
    const char* words;
    const char* denominator;  // nullptr: no fraction phrase
  };
  // "je" may be skipped before the denominator, and a thousands separator may be a dot or a comma.
  // "100" in digits is no denominator here, unlike "hundert", and "bei" does not join a fraction.
  const Case cases[] = {
      {"27 von 1.000 Einwohnern", "1.000"},
      {"8 pro 100.000 Einwohner", "100.000"},
      {"5 v. H.", "H."},
      {"3 aus hundert", "hundert"},
      {"5 von je hundert", "hundert"},
      {"2 von 1,000", "1,000"},
      {"5 von 100", nullptr},
      {"5 bei 1.000", nullptr},
      {"5 von je", nullptr},  // the denominator would lie past the Document's end
      {"5 von", nullptr},
      {"5", nullptr},
  };
  for (const auto& [words, denominator] : cases) {
    std::vector<std::string> texts;
    std::string text = words;
    for (std::size_t from = 0, to; from < text.size(); from = to + 1) {
      to = text.find(' ', from);
      if (to == std::string::npos) to = text.size();
      texts.push_back(text.substr(from, to - from));
    }
    auto document = Document::from_words(texts);
    MutableToken first = (*document)[0];
    // Only the numerator gets a tag. The denominators, "1.000" among them, are therefore found by
    // their text.
    first.set_tag("CARD");
    Fraction fraction = detect_fraction(first);
    if (!denominator) {
      // None of the three parts may be set, so a half-matched phrase such as "5 von" fails the
      // test if it leaves a numerator behind.
      EXPECT_FALSE(fraction.numerator || fraction.preposition || fraction.denominator) << words;
      continue;
    }
    // ASSERT and not EXPECT, because the lines below dereference the three optionals. A failure
    // here also ends the test for the remaining cases.
    ASSERT_TRUE(fraction.numerator && fraction.preposition && fraction.denominator) << words;
    EXPECT_EQ(*fraction.numerator, first);
    EXPECT_EQ(*fraction.preposition, (*document)[1]);
    // Compared by text because its position varies: index 2 in "3 aus hundert" but 3 in "5 von je
    // hundert".
    EXPECT_EQ(fraction.denominator->text(), denominator) << words;
  }
}

// The same token is tried before and after tagging, so the tag alone makes the difference. The
// indexing gives access to the stored token, which is why the change shows in the second call.
TEST(DetectFraction, OnlyACardinalStartsOne) {
  auto document = Document::from_words({"drei", "von", "hundert"});
  EXPECT_FALSE(detect_fraction((*document)[0]).numerator);
  (*document)[0].set_tag("CARD");
  EXPECT_TRUE(detect_fraction((*document)[0]).numerator);
}

// The first argument is the token in question, the second the percent token whose phrase it may
// belong to. The order matters.
TEST(IsFraction, OnlyTheDenominatorOfThePercentTokensOwnPhrase) {
  // Two complete phrases, "drei von hundert" and "27 von 1.000", so that a denominator can be
  // tested against the wrong numerator.
  auto document = read_conll(R"(
1 drei    CARD  drei    0 ROOT
2 von     APPR  von     1 mnr
3 hundert CARD  hundert 2 nk
4 und     KON   und     1 cd
5 27      CARD  27      4 cj
6 von     APPR  von     5 mnr
7 1.000   CARD  1.000   6 nk
)");
  Token drei = word(*document, "drei");
  EXPECT_TRUE(is_fraction(word(*document, "hundert"), drei));
  EXPECT_FALSE(is_fraction(word(*document, "1.000"), drei));
  // "von" belongs to the phrase of "drei", but only the denominator counts.
  EXPECT_FALSE(is_fraction(word(*document, "von"), drei));
  EXPECT_FALSE(is_fraction(word(*document, "hundert"), word(*document, "27")));
}

// The lower bound excludes 1800 and the upper one includes 2050. Two years joined by a hyphen or
// an en dash pass, while a thousands dot ("2.014") or a suffix ("2014er") does not.
TEST(IsYear, NeedsDigitsAndAValueUpTo2050) {
  struct Case {
    const char* text;
    bool year;
  };
  const Case cases[] = {
      {"2014", true},   {"1800", false},     {"1801", true},      {"2050", true},
      {"2051", false},  {"1998-2002", true}, {"1998–2002", true}, {"30", false},
      {"2.014", false}, {"2014er", false},   {"0", false},
  };
  for (auto [text, year] : cases) {
    // The year is put second so that it has a harmless word before it; the next test shows that
    // this word can change the answer.
    auto document = Document::from_words({"im", text});
    MutableToken token = (*document)[1];
    token.set_tag("CARD");
    EXPECT_EQ(is_year(token), year) << text;
  }
}

TEST(IsYear, NumberOfASectionIsNoYear) {
  // The number and tag are those that pass after "im" above, so the section sign alone turns the
  // result.
  auto document = Document::from_words({"§", "2014"});
  (*document)[1].set_tag("CARD");
  EXPECT_FALSE(is_year((*document)[1]));
}

// A preposition and its noun are both tested, since either can be the token asked about: "seit"
// and "Jahren" are true in the same tree. The noun depends on its surroundings: "Jahre" is true
// before "nach" but false at the end of "Es dauert drei Jahre", where no word follows, and "Tage"
// is false under "für". "seit" in turn needs a time noun and fails with "Firmen" or "gestern".
const WordCase temporal_cases[] = {
    {"seit fuenf Jahren", R"(
1 seit   APPR seit   0 ROOT
2 fünf   CARD fünf   3 nk
3 Jahren NN   Jahr   1 nk
)",
     "seit", 0, true},
    {"the time noun itself", R"(
1 seit   APPR seit   0 ROOT
2 fünf   CARD fünf   3 nk
3 Jahren NN   Jahr   1 nk
)",
     "Jahren", 0, true},
    {"year under a preposition", R"(
1 in   APPR in   0 ROOT
2 2015 CARD 2015 1 nk
)",
     "in", 0, true},
    {"year under the time noun", R"(
1 das  ART  der  2 nk
2 Jahr NN   Jahr 0 ROOT
3 2015 CARD 2015 2 nk
)",
     "Jahr", 0, true},
    {"innerhalb von", R"(
1 innerhalb ADV   innerhalb 2 mo
2 von       APPR  von       0 ROOT
3 zwei      CARD  zwei      4 nk
4 Monaten   NN    Monat     2 pg
)",
     "Monaten", 0, true},
    {"time noun before nach", R"(
1 zwei   CARD zwei   2 nk
2 Jahre  NN   Jahr   0 ROOT
3 nach   APPR nach   2 mnr
4 der    ART  der    5 nk
5 Wahl   NN   Wahl   3 nk
)",
     "Jahre", 0, true},
    {"time noun last in the Document", R"(
1 Es     PPER  es      2 sb
2 dauert VVFIN dauern  0 ROOT
3 drei   CARD  drei    4 nk
4 Jahre  NN    Jahr    2 oa
)",
     "Jahre", 0, false},
    {"time noun under another preposition", R"(
1 für   APPR für   0 ROOT
2 drei  CARD drei  3 nk
3 Tage  NN   Tag   1 nk
4 .     $.   .     1 punct
)",
     "Tage", 0, false},
    {"other noun under seit", R"(
1 seit    APPR seit    0 ROOT
2 fünf    CARD fünf    3 nk
3 Firmen  NN   Firma   1 nk
4 .       $.   .       1 punct
)",
     "seit", 0, false},
    {"preposition without a nominal", R"(
1 seit    APPR seit   0 ROOT
2 gestern ADV  gestern 1 mo
)",
     "seit", 0, false},
};

class IsTemporal : public ::testing::TestWithParam<WordCase> {};

TEST_P(IsTemporal, RecognisesTimeExpressions) {
  const WordCase& c = GetParam();
  auto document = read_conll(c.tree);
  EXPECT_EQ(is_temporal(word(*document, c.word, c.occurrence)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, IsTemporal, ::testing::ValuesIn(temporal_cases),
                         case_name<::testing::TestParamInfo<WordCase>>);

// One phrase yields one candidate, its head. In "auf 3,5 Millionen Euro" only "Euro" is true;
// without the currency it is "Millionen", and with the bare number it is "3,5". Otherwise the same
// amount would be counted several times. Years, numbers of time nouns and the value 0 are
// excluded, and "7 Punkte mehr" is false while "mehr 7 Punkte" is true.
const WordCase quantity_cases[] = {
    {"number under a preposition", R"(
1 auf  APPR auf  0 ROOT
2 3,5  CARD 3,5  1 nk
)",
     "3,5", 0, true},
    {"number noun heads its number", R"(
1 auf       APPR auf     0 ROOT
2 3,5       CARD 3,5     3 nk
3 Millionen NN   Million 1 nk
)",
     "Millionen", 0, true},
    {"the number under a number noun", R"(
1 auf       APPR auf     0 ROOT
2 3,5       CARD 3,5     3 nk
3 Millionen NN   Million 1 nk
)",
     "3,5", 0, false},
    {"currency heads the phrase", R"(
1 auf       APPR auf     0 ROOT
2 3,5       CARD 3,5     3 nk
3 Millionen NN   Million 4 nk
4 Euro      NN   Euro    1 nk
)",
     "Euro", 0, true},
    {"number noun under the currency", R"(
1 auf       APPR auf     0 ROOT
2 3,5       CARD 3,5     3 nk
3 Millionen NN   Million 4 nk
4 Euro      NN   Euro    1 nk
)",
     "Millionen", 0, false},
    {"number under the currency phrase", R"(
1 auf       APPR auf     0 ROOT
2 3,5       CARD 3,5     3 nk
3 Millionen NN   Million 4 nk
4 Euro      NN   Euro    1 nk
)",
     "3,5", 0, false},
    {"year", R"(
1 in   APPR in   0 ROOT
2 2015 CARD 2015 1 nk
)",
     "2015", 0, false},
    {"number of a time noun", R"(
1 seit   APPR seit   0 ROOT
2 fünf   CARD fünf   3 nk
3 Jahren NN   Jahr   1 nk
)",
     "fünf", 0, false},
    {"points more", R"(
1 gewann VVFIN gewinnen 0 ROOT
2 7      CARD  7        3 nk
3 Punkte NN    Punkt    1 oa
4 mehr   ADV   mehr     3 mo
)",
     "Punkte", 0, false},
    {"more before the points", R"(
1 gewann VVFIN gewinnen 0 ROOT
2 mehr   ADV   mehr     4 mo
3 7      CARD  7        4 nk
4 Punkte NN    Punkt    1 oa
)",
     "Punkte", 0, true},
    {"zero value", R"(
1 auf  APPR auf  0 ROOT
2 0    CARD 0    1 nk
)",
     "0", 0, false},
    {"noun without a number", R"(
1 auf   APPR auf   0 ROOT
2 Euro  NN   Euro  1 nk
)",
     "Euro", 0, false},
    {"verb", R"(
1 stieg VVFIN steigen 0 ROOT
2 5     CARD  5       1 oa
)",
     "stieg", 0, false},
};

class IsQuantity : public ::testing::TestWithParam<WordCase> {};

TEST_P(IsQuantity, FindsLevelCandidates) {
  const WordCase& c = GetParam();
  auto document = read_conll(c.tree);
  EXPECT_EQ(is_quantity(word(*document, c.word, c.occurrence)), c.expected);
}

// The rows run under the suite name "Cases/IsQuantity", so a filter for "IsQuantity.*" selects
// only the plain test below.
INSTANTIATE_TEST_SUITE_P(Cases, IsQuantity, ::testing::ValuesIn(quantity_cases),
                         case_name<::testing::TestParamInfo<WordCase>>);

// The parameter accepts an empty optional, so a caller can pass on the result of a lookup that
// found nothing.
TEST(IsQuantity, AnAbsentTokenIsNone) { EXPECT_FALSE(is_quantity(std::nullopt)); }

}  // namespace
}  // namespace quantivo
