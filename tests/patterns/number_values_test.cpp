/*
 * Checks how German number words and notations become values, from lookup tables and the parsing
 * of single strings up to the value of a Token within its parsed sentence. Small Documents are
 * built either from tagged words without structure or from CoNLL text with heads, depending on
 * whether the function under test needs the tree. Tokens are then picked by their text and passed
 * to the predicates, to find_denominator or to numeric_value. Results are mostly compared as
 * printed text, because this also checks whether a value is an integer or a real.
 */
#include "patterns/number_values.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "parse/conll_format.h"
#include "patterns/internal/number_values.h"

namespace quantivo {
namespace {

// The n-th Token (from 0) with the given text.
Token word(const Document& document, const std::string& text, int occurrence = 0) {
  // The count drops only on a matching text, since && skips the decrement for other Tokens. With
  // occurrence 1 the first match lowers it to 0 and the second is returned.
  for (Token token : document)
    if (token.text() == text && occurrence-- == 0) return token;
  // A misspelled word in a test ends that test with a message instead of letting it go on with a
  // wrong Token.
  throw std::invalid_argument("no token " + text);
}

// Values as the answer writes them, so that the kind shows: "5" vs "5.0".
std::string printed(const MaybeNumber& value) { return value ? to_string(*value) : "absent"; }

// A Document of the given words with the given tags, every Token a root.
std::unique_ptr<Document> tagged_words(
    const std::vector<std::pair<std::string, std::string>>& words) {
  std::vector<std::string> texts;
  for (const auto& entry : words) texts.push_back(entry.first);
  auto document = Document::from_words(texts);
  // Pairs tags with Tokens by index, which relies on from_words making one Token per given word in
  // the same order.
  for (std::size_t i = 0; i < words.size(); ++i) (*document)[i].set_tag(words[i].second);
  return document;
}

// Order is part of what is tested, not just content: searches that take the first matching entry,
// and the inverse table that takes the last one, change their results if entries move.
TEST(NumberTables, HoldTheirEntriesInOrder) {
  EXPECT_EQ(compound_numbers().size(), 12u);
  EXPECT_EQ(compound_numbers().entries().front().first, "Mio");
  EXPECT_EQ(*compound_numbers().find("Bio."), 1000000000000);
  EXPECT_EQ(*compound_numbers().find("Mrd"), 1000000000);

  // ASSERT stops the test here on a wrong size, before front() and back() could be called on an
  // empty table.
  ASSERT_EQ(numeral_values().size(), 68u);
  EXPECT_EQ(numeral_values().entries().front().first, "Null");
  EXPECT_EQ(numeral_values().entries().back().first, "einhundert");
  EXPECT_EQ(printed(*numeral_values().find("zweieinhalb")), "2.5");
  EXPECT_EQ(printed(*numeral_values().find("dreissig")), "30");
  EXPECT_EQ(printed(*numeral_values().find("h.")), "100");

  // The entries are indexed up to 3 below, so a shorter table has to end the test first.
  ASSERT_EQ(common_fractions().size(), 4u);
  EXPECT_EQ(common_fractions().entries()[0].first, "Drittel");
  EXPECT_EQ(common_fractions().entries()[3].first, "Zehntel");
  EXPECT_DOUBLE_EQ(*common_fractions().find("Drittel"), 1.0 / 3.0);
}

// Several numerals can share a value: "Null" and "null" are both 0, "h." and "einhundert" both
// 100. The later entry supplies the numeral, but the position stays that of the value's first
// appearance. So the 68 entries shrink to 62, and the first of them reads "null" although "Null"
// opened the table.
TEST(NumberTables, InverseTakesTheLastNumeralOfEachValue) {
  struct Case {
    double value;
    const char* numeral;
  };
  for (auto [value, numeral] :
       {Case{0, "null"}, Case{1, "eins"}, Case{1.5, "eineinhalb"}, Case{30, "dreissig"},
        Case{100, "einhundert"}, Case{3, "drei"}, Case{2.5, "zweieinhalb"}, Case{90, "neunzig"}}) {
    EXPECT_EQ(numeral_for(value), std::optional<std::string>(numeral)) << value;
  }
  // 51 has no entry, and neither has 0.5; the result is then nullopt, not the nearest numeral.
  EXPECT_EQ(numeral_for(51), std::nullopt);
  EXPECT_EQ(numeral_for(0.5), std::nullopt);
  // One entry per distinct value, in the order the values first appear.
  EXPECT_EQ(numerals().size(), 62u);
  EXPECT_EQ(numerals().front().second, "null");
  EXPECT_EQ(numerals().back().second, "einhundert");
}

// The notation decides the kind as well as the value. One separator before exactly three digits
// gives an integer ("1.000" is 1000), while repeated separators give a real ("1.000.000" is
// 1000000.0). A range is a real even when its mean is whole: (3 + 5) / 2 is 4.0. Without context
// "0,125" is read as 125; numeric_value reads such commas differently under a number noun or a
// percent word. The fallback of 1 is neutral when multiplied with a factor.
TEST(ParseNumber, ReadsEachNotation) {
  struct Case {
    const char* text;
    const char* value;
  };
  const Case cases[] = {
      // Numerals, looked up lower-cased.
      {"Drei", "3"},
      {"h.", "100"},
      {"H.", "100"},
      {"eineinhalb", "1.5"},
      {"Null", "0"},
      // Ranges give their mean; anything may follow the second number.
      {"3–5", "4.0"},
      {"10-20", "15.0"},
      {"3-5-Prozent", "4.0"},
      // Plain digits stay integers.
      {"2014", "2014"},
      // Several commas are thousands separators, a full stop may end it.
      {"2,345,678.25", "2345678.25"},
      {"1,250,000", "1250000.0"},
      // Several full stops are thousands separators, a comma is decimal.
      {"2.345.678,25", "2345678.25"},
      {"1.000.000", "1000000.0"},
      // One of each: the later one is the decimal separator.
      {"1,250.5", "1250.5"},
      {"1.250,5", "1250.5"},
      // One separator with exactly three digits after it groups thousands.
      {"1.000", "1000"},
      {"2,500", "2500"},
      {"0,125", "125"},
      // Otherwise it is a decimal separator.
      {"2,5", "2.5"},
      {"0.25", "0.25"},
      {",5", "0.5"},
      {"1,2345", "1.2345"},
      {"12.34", "12.34"},
      {"5,", "5.0"},
      // Unreadable text counts as one.
      {".", "1"},
      {",", "1"},
      {"1,2,3.4.5", "1"},
      {"", "1"},
      {"Dutzend", "1"},
      {"tausend", "1"},
      {"5%", "1"},
      // Too long for an integer: read as a real rather than wrapped.
      {"123456789012345678901", "1.2345678901234568e+20"},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(to_string(parse_number(text)), value) << text;
  // Beyond the range of a double a number has no value (not the 1 of unreadable text).
  const std::string out_of_range[] = {
      std::string(400, '9'), "1" + std::string(400, '0'), "0," + std::string(400, '0') + "1",
      "1.000." + std::string(399, '0') + ",5", "3–" + std::string(400, '9')};
  // NaN compares unequal to itself, so the check has to go through the text.
  for (const std::string& text : out_of_range)
    EXPECT_EQ(to_string(parse_number(text)), "NaN") << text;
}

// "EUR" is a currency here but "Euro" is not, and "USD" counts despite its tag XY. A number noun
// such as "Mio." is also a number. An indefinite article counts as a number whatever its case
// ("Einem"), but "eine" tagged PIS, a pronoun, does not.
TEST(NumberPredicates, RecogniseCurrenciesNumberNounsAndNumbers) {
  auto document = tagged_words({{"EUR", "NN"},
                                {"Euro", "NN"},
                                {"Mio.", "NN"},
                                {"Millionenstadt", "NN"},
                                {"drei", "CARD"},
                                {"Einem", "ART"},
                                {"eine", "PIS"},
                                {"der", "ART"},
                                {"USD", "XY"}});
  struct Case {
    const char* text;
    bool currency, compound, number;
  };
  const Case cases[] = {
      {"EUR", true, false, false},   {"Euro", false, false, false},
      {"Mio.", false, true, true},   {"Millionenstadt", false, false, false},
      {"drei", false, false, true},  {"Einem", false, false, true},
      {"eine", false, false, false}, {"der", false, false, false},
      {"USD", true, false, false},
  };
  for (const auto& c : cases) {
    Token token = word(*document, c.text);
    EXPECT_EQ(is_currency(token), c.currency) << c.text;
    EXPECT_EQ(is_compound_number(token), c.compound) << c.text;
    EXPECT_EQ(is_number(token), c.number) << c.text;
  }
}

TEST(CompoundNumberToken, TakesTheFirstIndexInTheGivenOrder) {
  auto document = read_conll(R"(
1 Erst   ADV   erst      5 mo
2 3      CARD  3         3 nk
3 Mio.   NN    Mio.      5 sb
4 dann   ADV   dann      5 mo
5 waren  VAFIN sein      0 ROOT
6 es     PPER  es        5 ep
7 4      CARD  4         8 nk
8 Mrd.   NN    Mrd.      5 pd
)");
  Sentence sentence = document->sentences().front();
  // Indices count from 0 and the ids in the tree from 1, so 2 is "Mio." and 7 is "Mrd.". The order
  // of the list wins over the order in the sentence: {7, 2} gives "Mrd.".
  EXPECT_EQ(compound_number_token({7, 2}, sentence), (*document)[7]);
  EXPECT_EQ(compound_number_token({0, 2, 7}, sentence), (*document)[2]);
  // Index 1 is the cardinal "3", which is a number but not a number noun, so it does not qualify.
  EXPECT_EQ(compound_number_token({0, 1, 3}, sentence), std::nullopt);
  EXPECT_EQ(compound_number_token({}, sentence), std::nullopt);
}

struct ValueCase {
  const char* name;
  // One Token per line: id, word, tag, lemma, id of the head (0 for a root) and relation to it.
  // The optional SpaceAfter=No attaches a Token to the next one, which is what makes a hyphen
  // before a number a minus sign instead of a dash.
  const char* tree;
  // The first Token with this text is taken, so an earlier duplicate in the tree would be tested
  // instead.
  const char* word;
  const char* value;  // printed, or "absent"
};

// GoogleTest finds this overload through the namespace of ValueCase and shows the case's name in
// messages; without it the struct would be dumped as bytes.
void PrintTo(const ValueCase& c, std::ostream* out) { *out << c.name; }

// A noun combines its own factor with the number below it: "7,5 Prozent" is 7.5 * 0.01 = 0.075,
// and "Prozent" alone is 0.01. Amounts pass up through several heads: 3,5 hangs on "Millionen",
// which hangs on "Euro", so "Euro" is worth 3500000.0. A denominator divides, 27 "von 1.000" being
// 27 / 1000 = 0.027. Points below 100 count as hundredths (3 is 0.03), but from 100 on they stay
// as they are. "3,423" is 3.423 under "Millionen", whereas "2,500" before "Gäste" is 2500.
const ValueCase value_cases[] = {
    {"number after a section sign", R"(
1 Laut   APPR  laut   4 mo
2 §      NN    §      1 nk
3 5      CARD  5      2 nk
4 gilt   VVFIN gelten 0 ROOT
5 Absatz NN    Absatz 4 sb
6 7      CARD  7      5 nk
)",
     "5", "absent"},
    {"number after any other word", R"(
1 Laut   APPR  laut   4 mo
2 §      NN    §      1 nk
3 5      CARD  5      2 nk
4 gilt   VVFIN gelten 0 ROOT
5 Absatz NN    Absatz 4 sb
6 7      CARD  7      5 nk
)",
     "7", "7"},
    {"noun whose only number follows it", R"(
1 Laut   APPR  laut   4 mo
2 §      NN    §      1 nk
3 5      CARD  5      2 nk
4 gilt   VVFIN gelten 0 ROOT
5 Absatz NN    Absatz 4 sb
6 7      CARD  7      5 nk
)",
     "Absatz", "absent"},
    {"number at the start of the Document", R"(
1 5        CARD  5        2 nk
2 Firmen   NN    Firma    3 sb
3 schließen VVFIN schließen 0 ROOT
)",
     "5", "5"},
    {"noun takes the number before it", R"(
1 5        CARD  5        2 nk
2 Firmen   NN    Firma    3 sb
3 schließen VVFIN schließen 0 ROOT
)",
     "Firmen", "5"},
    {"percent noun with its number", R"(
1 Der     ART   der     2 nk
2 Preis   NN    Preis   3 sb
3 stieg   VVFIN steigen 0 ROOT
4 um      APPR  um      3 mo
5 7,5     CARD  7,5     6 nk
6 Prozent NN    Prozent 4 nk
7 .       $.    .       3 punct
)",
     "Prozent", "0.075"},
    {"percent noun without a number", R"(
1 in      APPR  in      2 mo
2 Prozent NN    Prozent 0 ROOT
)",
     "Prozent", "0.01"},
    {"number in parentheses after the percent noun", R"(
1 Der     ART   der     2 nk
2 Zins    NN    Zins    3 sb
3 stieg   VVFIN steigen 0 ROOT
4 um      APPR  um      3 mo
5 4       CARD  4       6 nk
6 Prozent NN    Prozent 4 nk
7 (       $(    (       6 punct
8 5       CARD  5       6 app
9 )       $(    )       6 punct
)",
     "Prozent", "0.04"},
    {"percent sign attached to the number", R"(
1 um  APPR um  2 mo
2 5%  NN   5%  0 ROOT
)",
     "5%", "0.01"},
    {"spelled numeral in a prozentig adjective", R"(
1 eine          ART  ein          3 nk
2 fünfprozentige ADJA fünfprozentig 3 nk
3 Erhöhung      NN   Erhöhung     0 ROOT
)",
     "fünfprozentige", "0.05"},
    {"the longest numeral a prozentig adjective starts with", R"(
1 eine              ART  ein              3 nk
2 dreizehnprozentige ADJA dreizehnprozentig 3 nk
3 Erhöhung          NN   Erhöhung         0 ROOT
)",
     "dreizehnprozentige", "0.13"},
    {"a digit prefix contributes no factor", R"(
1 eine          ART  ein          3 nk
2 10-prozentige ADJA 10-prozentig 3 nk
3 Erhöhung      NN   Erhöhung     0 ROOT
)",
     "10-prozentige", "0.01"},
    {"fraction of a percent", R"(
1 ein            ART ein            2 nk
2 Viertelprozent NN  Viertelprozent 0 ROOT
)",
     "Viertelprozent", "0.0025"},
    {"spelled number of points", R"(
1 Der    ART   der     2 nk
2 Index  NN    Index   3 sb
3 gewann VVFIN gewinnen 0 ROOT
4 drei   CARD  drei    5 nk
5 Punkte NN    Punkt   3 oa
)",
     "Punkte", "0.03"},
    {"poll points counted in Zähler", R"(
1 Die    ART   der     2 nk
2 SPÖ    NE    SPÖ     3 sb
3 legt   VVFIN legen   0 ROOT
4 um     APPR  um      3 mo
5 einen  ART   ein     6 nk
6 Zähler NN    Zähler  4 nk
7 zu     PTKVZ zu      3 svp
)",
     "Zähler", "0.01"},
    {"points from 100 on are a level", R"(
1 Der    ART   der     2 nk
2 Dax    NE    Dax     3 sb
3 stand  VVFIN stehen  0 ROOT
4 bei    APPR  bei     3 mo
5 4.210  CARD  4.210   6 nk
6 Punkten NN   Punkt   4 nk
)",
     "Punkten", "4210"},
    {"exactly 100 points", R"(
1 Der    ART   der     2 nk
2 Dax    NE    Dax     3 sb
3 gewann VVFIN gewinnen 0 ROOT
4 100    CARD  100     5 nk
5 Punkte NN    Punkt   3 oa
)",
     "Punkte", "100"},
    {"one point by its article", R"(
1 Er     PPER  er      2 sb
2 gewann VVFIN gewinnen 0 ROOT
3 einen  ART   ein     4 nk
4 Punkt  NN    Punkt   2 oa
)",
     "Punkt", "0.01"},
    {"a point with an adjective is no quantity", R"(
1 Das     PDS   das     2 sb
2 ist     VAFIN sein    0 ROOT
3 ein     ART   ein     5 nk
4 wichtiger ADJA wichtig 5 nk
5 Punkt   NN    Punkt   2 pd
)",
     "Punkt", "absent"},
    {"the point", R"(
1 Der   ART   der   2 nk
2 Punkt NN    Punkt 3 sb
3 fehlt VVFIN fehlen 0 ROOT
)",
     "Punkt", "absent"},
    {"whole millions stay an integer", R"(
1 auf       APPR auf      3 mo
2 3         CARD 3        3 nk
3 Millionen NN   Million  0 ROOT
)",
     "Millionen", "3000000"},
    {"decimal millions are a real", R"(
1 auf       APPR auf      3 mo
2 3,5       CARD 3,5      3 nk
3 Millionen NN   Million  0 ROOT
)",
     "Millionen", "3500000.0"},
    {"billions with a decimal number", R"(
1 2,4        CARD 2,4       2 nk
2 Milliarden NN   Milliarde 0 ROOT
)",
     "Milliarden", "2400000000.0"},
    {"number noun alone", R"(
1 Millionen NN Million 0 ROOT
)",
     "Millionen", "1000000"},
    {"currency takes its amount through the number noun", R"(
1 auf       APPR auf      4 mo
2 3,5       CARD 3,5      3 nk
3 Millionen NN   Million  4 nk
4 Euro      NN   Euro     0 ROOT
)",
     "Euro", "3500000.0"},
    {"currency code with the amount after it", R"(
1 Er     PPER  er      2 sb
2 zahlte VVFIN zahlen  0 ROOT
3 EUR    NN    EUR     2 oa
4 5      CARD  5       3 nk
)",
     "EUR", "5"},
    {"negative number", R"(
1 bei APPR bei 3 mo
2 -   $(   -   3 punct SpaceAfter=No
3 3   CARD 3   0 ROOT
)",
     "3", "-3"},
    {"minus sign standing alone", R"(
1 bei APPR bei 3 mo
2 −   $(   −   3 punct
3 3   CARD 3   0 ROOT
)",
     "3", "-3"},
    {"a hyphen standing alone is a dash, no sign", R"(
1 bei APPR bei 3 mo
2 -   $(   -   3 punct
3 3   CARD 3   0 ROOT
)",
     "3", "3"},
    {"a minus after the number is no sign", R"(
1 bei APPR bei 2 mo
2 3   CARD 3   0 ROOT
3 -   $(   -   2 punct
)",
     "3", "3"},
    {"zero is never negated", R"(
1 bei APPR bei 3 mo
2 -   $(   -   3 punct SpaceAfter=No
3 0,0 CARD 0,0 0 ROOT
)",
     "0,0", "0.0"},
    {"denominator under the preposition", R"(
1 27    CARD  27    0 ROOT
2 von   APPR  von   1 mnr
3 1.000 CARD  1.000 2 nk
)",
     "27", "0.027"},
    {"denominator under the noun", R"(
1 27         CARD  27         0 ROOT
2 von        APPR  von        1 mnr
3 1.000      CARD  1.000      4 nk
4 Einwohnern NN    Einwohner  2 nk
)",
     "27", "0.027"},
    {"preposition without a number", R"(
1 27    CARD  27    0 ROOT
2 von   APPR  von   1 mnr
3 ihnen PPER  sie   2 nk
)",
     "27", "27"},
    {"zero denominator divides nothing", R"(
1 27         CARD  27         0 ROOT
2 von        APPR  von        1 mnr
3 0          CARD  0          4 nk
4 Einwohnern NN    Einwohner  2 nk
)",
     "27", "27"},
    {"zero is never divided", R"(
1 0     CARD  0     0 ROOT
2 von   APPR  von   1 mnr
3 1.000 CARD  1.000 2 nk
)",
     "0", "0"},
    {"number word tagged as a cardinal", R"(
1 hundert CARD hundert 2 nk
2 Gäste   NN   Gast    0 ROOT
)",
     "hundert", "100"},
    {"a comma before three digits under a number noun is a decimal comma", R"(
1 3,423     CARD  3,423     2 nk
2 Millionen NN    Million   0 ROOT
)",
     "Millionen", "3423000.0"},
    {"a comma before three digits under a percent word is a decimal comma", R"(
1 2,125   CARD  2,125   2 nk
2 Prozent NN    Prozent 0 ROOT
)",
     "Prozent", "0.02125"},
    {"a comma before three digits alone stays a thousands separator", R"(
1 2,500 CARD  2,500 2 nk
2 Gäste NN    Gast  0 ROOT
)",
     "2,500", "2500"},
    {"half a percentage point", R"(
1 einen          ART   ein           3 nk
2 halben         ADJA  halb          3 nk
3 Prozentpunkt   NN    Prozentpunkt  0 ROOT
)",
     "Prozentpunkt", "0.005"},
    {"a fraction", R"(
1 3/4     CARD  3/4     2 nk
2 Prozent NN    Prozent 0 ROOT
)",
     "Prozent", "0.0075"},
    {"verb has no value", R"(
1 Er    PPER  er    2 sb
2 kam   VVFIN kommen 0 ROOT
)",
     "kam", "absent"},
};

// The fixture holds no state and serves to give TEST_P its parameter type.
class NumericValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(NumericValue, OfTheTokenAndItsPhrase) {
  const ValueCase& c = GetParam();
  auto document = read_conll(c.tree);
  // Comparing printed text covers absence, value and kind in one check: whole millions give
  // "3000000", decimal ones "3500000.0".
  EXPECT_EQ(printed(numeric_value(word(*document, c.word))), c.value);
}

// The generator turns a case's name into the test's name, so "exactly 100 points" runs as
// "exactly_100_points". GoogleTest accepts letters, digits and underscores there and requires
// distinct names, so two cases must not differ in punctuation alone.
INSTANTIATE_TEST_SUITE_P(Cases, NumericValue, ::testing::ValuesIn(value_cases),
                         [](const auto& info) {
                           std::string name;
                           // The loop goes over bytes, so an umlaut in UTF-8 gives two underscores
                           // in the default locale. The cast to unsigned char is needed because
                           // isalnum is undefined for negative values, which such bytes have where
                           // char is signed.
                           for (char c : std::string(info.param.name))
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

// An absent Token is valid input, so the result of an optional lookup can be passed on without a
// check. This plain TEST does not clash with the fixture of the same name, as the parameterized
// suite runs as "Cases/NumericValue".
TEST(NumericValue, OfAnAbsentTokenIsAbsent) {
  EXPECT_EQ(numeric_value(std::nullopt), std::nullopt);
}

// A denominator of zero is reported as 0 and not as absent. Callers that divide need their own
// check, and the case "zero denominator divides nothing" above covers that for numeric_value.
TEST(FindDenominator, GivesTheNumberEvenWhenItIsZero) {
  auto document = read_conll(R"(
1 27         CARD  27         0 ROOT
2 aus        APPR  aus        1 mnr
3 0          CARD  0          4 nk
4 Einwohnern NN    Einwohner  2 nk
5 pro        APPR  pro        4 mnr
6 Tag        NN    Tag        5 nk
)");
  // The path runs down the tree from "27" to "aus", on to "Einwohnern" and to the "0" below it.
  EXPECT_EQ(printed(find_denominator(word(*document, "27"))), "0");
  // The first noun under the preposition decides, even without a number.
  EXPECT_EQ(find_denominator(word(*document, "Einwohnern")), std::nullopt);
  // "Tag" has nothing below it, so there is no preposition to follow.
  EXPECT_EQ(find_denominator(word(*document, "Tag")), std::nullopt);
}

// "Punkt" may mean a unit or a topic, and the words below it decide. A cardinal makes it a
// quantity, as does a bare "ein", but "der" does not.
TEST(IsNumericPunkt, NeedsANumberOrAnArticleWithoutAdjective) {
  auto document = read_conll(R"(
1  drei   CARD  drei   2 nk
2  Punkte NN    Punkt  0 ROOT
3  ein    ART   ein    4 nk
4  Punkt  NN    Punkt  2 cj
5  ein    ART   ein    7 nk
6  halber ADJA  halb   7 nk
7  Punkt  NN    Punkt  2 cj
8  Ein    ART   ein    9 nk
9  Punkt  NN    Punkt  2 cj
10 der    ART   der    11 nk
11 Punkt  NN    Punkt  2 cj
)");
  EXPECT_TRUE(is_numeric_punkt(word(*document, "Punkte")));
  // The occurrence counts "Punkt" from 0 and skips "Punkte", which is a different text: 0 is id 4,
  // 1 is id 7 with "halber", 2 is id 9 with "Ein", and 3 is id 11 with "der".
  EXPECT_TRUE(is_numeric_punkt(word(*document, "Punkt", 0)));
  EXPECT_FALSE(is_numeric_punkt(word(*document, "Punkt", 1)));  // with an adjective
  EXPECT_FALSE(
      is_numeric_punkt(word(*document, "Punkt", 2)));  // the article test is case-sensitive
  EXPECT_FALSE(is_numeric_punkt(word(*document, "Punkt", 3)));
}

// 100 and 100,5 differ by 0.5 percent and match; 98,9 is about 1.1 percent away from 100 and does
// not. An integer and a real of equal value match too. A Token without a value matches nothing, so
// "Haus" differs even from itself.
TEST(SameNumericValue, AllowsOnePercentDifference) {
  auto document = tagged_words({{"100", "CARD"},
                                {"100,5", "CARD"},
                                {"102", "CARD"},
                                {"100,0", "CARD"},
                                {"98,9", "CARD"},
                                {"Haus", "NN"}});
  struct Case {
    const char *a, *b;
    bool same;
  };
  const Case cases[] = {
      {"100", "100,5", true},  {"100,5", "100", true}, {"100", "102", false},
      {"100", "100,0", true},  {"100", "98,9", false}, {"100", "Haus", false},
      {"Haus", "Haus", false},
  };
  for (auto [a, b, same] : cases)
    EXPECT_EQ(same_numeric_value(word(*document, a), word(*document, b)), same) << a << " " << b;
}

// A run of digits counts as one unit whatever its length, so "3,2" and "12,75" agree, as do
// "1998-2002" and "5-7". Punctuation has to be identical, which separates "3,2" from "3.2", and
// upper case differs from lower case. Umlauts can stand for one another, as in "Größe" and
// "Grüße", but not for an ASCII letter: "Ärger" and "Xrger" differ.
TEST(SameShape, ComparesRunsOfDigitsAndLetters) {
  struct Case {
    const char *a, *b;
    bool same;
  };
  const Case cases[] = {
      {"3,2", "17,8", true},      {"3,2", "3.2", false},      {"0,0031%", "0,00047%", true},
      {"Mio.", "Mrd.", true},     {"Mio.", "MIO.", false},    {"3,2", "12,75", true},
      {"Größe", "Grüße", true},   {"Größe", "Grosse", false}, {"Ärger", "Xrger", false},
      {"1998-2002", "5-7", true},
  };
  for (auto [a, b, same] : cases) {
    // Both words go into one Document as Tokens 0 and 1, without tags or heads, since the
    // comparison depends on the text.
    auto document = Document::from_words({a, b});
    EXPECT_EQ(same_shape((*document)[0], (*document)[1]), same) << a << " " << b;
  }
}

}  // namespace
}  // namespace quantivo
