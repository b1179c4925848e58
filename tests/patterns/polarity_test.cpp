/*
 * Reads a direction of change, 1 for up, -1 for down or none, off single tokens of small
 * hand-written German dependency trees. Each table row is parsed with read_conll, one token is
 * picked by its text or position, and one function's answer is compared with the row. Neighbouring
 * rows often differ in a single tag, relation or word, so a row shows what decides the answer. The
 * loops use EXPECT checks, so a wrong row is reported with its name or tree and the later rows
 * still run.
 */
#include "patterns/polarity.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "parse/conll_format.h"
#include "patterns/change_lexicon.h"
#include "patterns/internal/polarity.h"

namespace quantivo {
namespace {

// The first Token with the given text.
Token token_named(const Document& document, const std::string& text) {
  // Compares the inflected text, not the lemma, and stops at the first match in document order, so
  // a word under test that occurs twice is asked about at its first place.
  for (Token token : document)
    if (token.text() == text) return token;
  // Throwing keeps a misspelt word from passing as a missing token: find_polarity answers nullopt
  // for that, which is what many rows expect.
  throw std::invalid_argument("no token " + text);
}

// One tree with the token to ask about. The word must equal the second column of the tree, so a
// row asks for "Zinsen" and not for its lemma "Zins".
struct PolarityCase {
  const char* name;
  const char* tree;
  const char* word;
  // Rows give 1, -1 or nullopt; a word without a direction is nullopt and not 0.
  std::optional<int> polarity;
};

// The rows contrast with each other, so relations and tags matter as much as words. The verb
// "ging" is -1 with the separated particle "zurück" (svp), nullopt with the adverb "weg" (mo) and
// 1 with the phrase "nach oben". That same phrase leaves the auxiliary "ist" at nullopt, because
// its participle "gegangen" is neutral. A rate is a level and gives nullopt, yet "Zuwachsrate" is
// 1 as the subject of "betrug" and nullopt again below the preposition "mit".
const PolarityCase polarity_cases[] = {
    {"particle joined to the verb", R"(
1 Der    ART   der    2 nk
2 Umsatz NN    Umsatz 3 sb
3 stieg  VVFIN steigen 0 ROOT
4 deutlich ADJD deutlich 3 mo
5 an     PTKVZ an     3 svp
6 .      $.    .      3 punct
)",
     "stieg", 1},
    {"particle of a decrease", R"(
1 Die   ART   der   2 nk
2 Zahl  NN    Zahl  3 sb
3 ging  VVFIN gehen 0 ROOT
4 zurück PTKVZ zurück 3 svp
)",
     "ging", -1},
    {"the verb alone is no change word", R"(
1 Die   ART   der   2 nk
2 Zahl  NN    Zahl  3 sb
3 ging  VVFIN gehen 0 ROOT
4 weg   ADV   weg   3 mo
)",
     "ging", std::nullopt},
    {"auxiliary takes its participle's polarity", R"(
1 Das    ART   der    2 nk
2 Budget NN    Budget 3 sb
3 wurde  VAFIN werden 0 ROOT
4 gekürzt VVPP kürzen 3 oc
)",
     "wurde", -1},
    {"auxiliary with a neutral participle stays neutral despite a direction", R"(
1 Der   ART   der   2 nk
2 Kurs  NN    Kurs  3 sb
3 ist   VAFIN sein  0 ROOT
4 nach  APPR  nach  3 mo
5 oben  ADV   oben  4 nk
6 gegangen VVPP gehen 3 oc
)",
     "ist", std::nullopt},
    {"full verb with a directional phrase", R"(
1 Der   ART   der   2 nk
2 Kurs  NN    Kurs  3 sb
3 ging  VVFIN gehen 0 ROOT
4 nach  APPR  nach  3 mo
5 oben  ADV   oben  4 nk
)",
     "ging", 1},
    {"noun decompounded to an increase", R"(
1 Der   ART der   2 nk
2 Kursgewinn NN Kursgewinn 0 ROOT
)",
     "Kursgewinn", 1},
    {"noun decompounded to a decrease", R"(
1 Das ART der 2 nk
2 Umsatzminus NN Umsatzminus 0 ROOT
)",
     "Umsatzminus", -1},
    // A deficit is a level and a gap has no direction; both were decrease
    // nouns (*Haushaltsdefizit von 3 Prozent*, *im Jahresabstand um 1 Prozent*).
    {"deficit is no change", R"(
1 Das ART der 2 nk
2 Haushaltsdefizit NN Haushaltsdefizit 0 ROOT
)",
     "Haushaltsdefizit", std::nullopt},
    {"gap is no change", R"(
1 im APPRART in 2 mo
2 Jahresabstand NN Jahresabstand 0 ROOT
)",
     "Jahresabstand", std::nullopt},
    // Counterparts of entries the tables had, and turns of phrase with *ins*.
    {"loss of income", R"(
1 Einnahmenentgang NN Einnahmenentgang 0 ROOT
)",
     "Einnahmenentgang", -1},
    {"discount", R"(
1 Die ART der 2 nk
2 Preisermäßigung NN Preisermäßigung 0 ROOT
)",
     "Preisermäßigung", -1},
    {"verbilligen beside verteuern", R"(
1 Strom NN Strom 2 sb
2 verbilligte VVFIN verbilligen 0 ROOT
3 sich PRF sich 2 oa
)",
     "verbilligte", -1},
    {"turn into the plus", R"(
1 Der ART der 2 nk
2 Index NN Index 3 sb
3 drehte VVFIN drehen 0 ROOT
4 ins APPRART in 3 mo
5 Plus NN Plus 4 nk
)",
     "drehte", 1},
    {"slide into the minus", R"(
1 Der ART der 2 nk
2 Index NN Index 3 sb
3 rutschte VVFIN rutschen 0 ROOT
4 ins APPRART in 3 mo
5 Minus NN Minus 4 nk
)",
     "rutschte", -1},
    {"proper noun decompounded too", R"(
1 Exportplus NE Exportplus 0 ROOT
)",
     "Exportplus", 1},
    {"short compound not decompounded", R"(
1 Der ART der 2 nk
2 Notfall NN Notfall 0 ROOT
)",
     "Notfall", std::nullopt},
    {"plus sign before a number", R"(
1 + $( + 2 mo
2 5 CARD 5 3 nk
3 % NN % 0 ROOT
)",
     "+", 1},
    {"minus sign before a word", R"(
1 Preise NN Preis 0 ROOT
2 - $( - 1 punct
3 Kosten NN Kosten 1 cj
)",
     "-", std::nullopt},
    {"minus sign at the end of the document", R"(
1 Kosten NN Kosten 0 ROOT
2 - $( - 1 punct
)",
     "-", std::nullopt},
    {"present participle of a decrease verb", R"(
1 sinkende ADJA sinkend 2 nk
2 Zinsen NN Zins 0 ROOT
)",
     "Zinsen", -1},
    {"present participle of an increase verb", R"(
1 wachsender ADJA wachsend 2 nk
2 Druck NN Druck 0 ROOT
)",
     "Druck", 1},
    {"only the first attribute is asked", R"(
1 hohe ADJA hoch 3 nk
2 steigende ADJA steigend 3 nk
3 Kosten NN Kosten 0 ROOT
)",
     "Kosten", std::nullopt},
    {"comparative attribute", R"(
1 höhere ADJA hoch 2 nk
2 Preise NN Preis 0 ROOT
)",
     "höhere", 1},
    {"a rate is a level though the lexicon lists it", R"(
1 Die ART der 2 nk
2 Inflationsrate NN Inflationsrate 0 ROOT
)",
     "Inflationsrate", std::nullopt},
    {"a rate whose compound starts with a change word", R"(
1 Wachstumsraten NN Wachstumsrate 0 ROOT
)",
     "Wachstumsraten", std::nullopt},
    {"a quota", R"(
1 Arbeitslosenquote NN Arbeitslosenquote 0 ROOT
)",
     "Arbeitslosenquote", std::nullopt},
    {"a cut", R"(
1 ein ART ein 2 nk
2 Einschnitt NN Einschnitt 0 ROOT
)",
     "Einschnitt", -1},
    // Words of economic reports.
    {"an economy that expands", R"(
1 Wirtschaft NN Wirtschaft 2 sb
2 expandierte VVFIN expandieren 0 ROOT
)",
     "expandierte", 1},
    {"credit that widens", R"(
1 Kreditvergabe NN Kreditvergabe 2 sb
2 weitete VVFIN weiten 0 ROOT
3 sich PRF sich 2 oa
4 aus PTKVZ aus 2 svp
)",
     "weitete", 1},
    {"a shrinking economy", R"(
1 Die ART der 2 nk
2 Schrumpfung NN Schrumpfung 0 ROOT
)",
     "Schrumpfung", -1},
    {"a growth rate a verb of being states", R"(
1 Zuwachsrate NN Zuwachsrate 2 sb
2 betrug VVFIN betragen 0 ROOT
)",
     "Zuwachsrate", 1},
    {"a growth rate in a phrase stays a level", R"(
1 Länder NN Land 0 ROOT
2 mit APPR mit 1 mnr
3 Zuwachsraten NN Zuwachsrate 2 nk
)",
     "Zuwachsraten", std::nullopt},
    {"plain noun", R"(
1 Der ART der 2 nk
2 Tisch NN Tisch 0 ROOT
)",
     "Tisch", std::nullopt},
};

TEST(FindPolarity, ChangeWordsAuxiliariesDirectionsAndParticiples) {
  for (const auto& c : polarity_cases) {
    auto document = read_conll(c.tree);
    EXPECT_EQ(find_polarity(token_named(*document, c.word)), c.polarity) << c.name;
  }
}

// The argument is optional, so a caller can pass on a token it may not have without testing it
// first.
TEST(FindPolarity, AbsentTokenHasNone) { EXPECT_EQ(find_polarity(std::nullopt), std::nullopt); }

// The second argument is the form to look up and need not be the token's own text: the last check
// passes the lemma "Punkt" for the token "Punkte".
TEST(IsChangeWord, SignsCountOnlyBeforeADigit) {
  auto document = read_conll(R"(
1 - $( - 2 mo SpaceAfter=No
2 3 CARD 3 3 nk
3 Punkte NN Punkt 0 ROOT
4 plus KON plus 3 mo
5 + $( + 3 punct
)");
  // Document positions count from 0 while the trees count from 1, so [0] is the hyphen in row 1,
  // which stands before the digit 3.
  EXPECT_TRUE(is_change_word((*document)[0], "-"));
  // The written word "plus" counts although a sign and no digit follows it; the digit is asked
  // only of the sign characters.
  EXPECT_TRUE(is_change_word((*document)[3], "plus"));
  EXPECT_FALSE(is_change_word((*document)[4], "+"));  // last Token
  EXPECT_FALSE(is_change_word((*document)[2], "Punkt"));
}

// A hyphen-minus is a sign only glued to its number (*-3*); standing alone it
// is a dash (*Befragte - 41 Prozent lehnen ab*, an en dash corrected to a
// hyphen-minus). The minus sign U+2212, which the corrections put in front of
// a percent amount for a glued one, counts standing alone.
TEST(IsSignBeforeNumber, HyphenOnlyGluedOtherSignsStandingAlone) {
  struct Case {
    const char* tree;
    bool sign;
  };
  // The first two rows differ only in SpaceAfter=No, the mark that glues the hyphen to its number.
  // The third has no such mark and still counts, because U+2212 may stand alone. "drei" is tagged
  // CARD like "3" but holds no digit, so the tag alone does not make a number here.
  const Case cases[] = {
      {"1 - $( - 2 mo SpaceAfter=No\n2 3 CARD 3 0 ROOT\n", true},
      {"1 - $( - 2 mo\n2 3 CARD 3 0 ROOT\n", false},
      {"1 \u2212 $( \u2212 2 mo\n2 3 CARD 3 0 ROOT\n", true},
      {"1 + $( + 2 mo\n2 3 CARD 3 0 ROOT\n", true},
      {"1 plus ADV plus 2 mo\n2 3 CARD 3 0 ROOT\n", true},
      {"1 minus ADV minus 2 mo\n2 3 CARD 3 0 ROOT\n", true},
      {"1 \u2212 $( \u2212 2 mo\n2 drei CARD drei 0 ROOT\n", false},  // no digit
      {"1 Kosten NN Kosten 0 ROOT\n2 + $( + 1 punct\n", false},       // nothing after it
      {"1 und KON und 2 cd\n2 3 CARD 3 0 ROOT\n", false},
  };
  for (const auto& c : cases) {
    auto document = read_conll(c.tree);
    EXPECT_EQ(is_sign_before_number((*document)[0]), c.sign) << c.tree;
    // The expectation is worked out from the dictionary, so rows need not say which signs are
    // change words. This holds for the rows above; a row with "plus" before something other than a
    // digit would not fit the formula, since the test before this one accepts "plus" there.
    EXPECT_EQ(is_change_word((*document)[0], (*document)[0].text()),
              c.sign && change_dictionary().contains((*document)[0].text()))
        << c.tree;
  }
}

TEST(AdjectivePolarity, ComparativesAndMehrWeniger) {
  struct Case {
    const char* text;
    const char* tag;
    std::optional<int> polarity;
  };
  // Text and tag decide together. "größer" is a comparative as ADJD, but an attributive
  // comparative carries a further ending, as in "höhere", so the same text as ADJA gives nullopt.
  // An "-er" alone proves nothing: "teuer" and "sicher" end so in their basic form, "schwerer" can
  // be an inflected "schwer", and "achtziger" is no comparative at all. "mehr" and "weniger" count
  // under tags that give "höher" nothing.
  const Case cases[] = {
      {"höhere", "ADJA", 1},
      {"niedrigeren", "ADJA", -1},
      {"geringere", "ADJA", -1},
      {"schwerer", "ADJA", std::nullopt},
      {"teureren", "ADJA", 1},
      {"teuer", "ADJD", std::nullopt},
      {"größer", "ADJD", 1},
      {"größer", "ADJA", std::nullopt},
      {"blaue", "ADJA", std::nullopt},
      {"achtziger", "ADJA", std::nullopt},
      {"sicherer", "ADJD", 1},
      {"sicher", "ADJD", std::nullopt},
      {"kleiner", "ADJD", -1},
      {"mehr", "PIAT", 1},
      {"weniger", "ADV", -1},
      {"höher", "ADV", std::nullopt},
      // Counterparts of "teurer", "öfter", "schneller", "besser" (all were +1).
      {"billiger", "ADJD", -1},
      {"billigeren", "ADJA", -1},
      {"seltener", "ADJD", -1},
      {"langsamer", "ADJD", -1},
      {"schlechter", "ADJD", -1},
      {"knapper", "ADJD", -1},
  };
  for (const auto& c : cases) {
    // The lemma is "x" in every row, so an answer can rest only on the text and the tag.
    auto document = read_conll(std::string("1 ") + c.text + " " + c.tag + " x 0 ROOT\n");
    EXPECT_EQ(adjective_polarity((*document)[0]), c.polarity) << c.text << " " << c.tag;
  }
}

TEST(FindDirection, DirectionalComplementsWithTheirWords) {
  struct Case {
    const char* tree;
    std::optional<int> polarity;
    // Positions of the words behind the direction, in the order they are found and not sorted;
    // empty when there is no direction.
    std::vector<int> words;
  };
  // For "schoss in die Höhe" the words are 1, 2, 4, 3: verb, preposition, noun, and the article
  // last although it stands before its noun. With "ging in Berlin abwärts" they are 1 and 4, since
  // a preposition that adds no direction leaves no word behind. Without a direction not even the
  // verb is listed.
  const Case cases[] = {
      {R"(
1 Er   PPER  er    2 sb
2 stieg VVFIN steigen 0 ROOT
3 nach APPR  nach  2 mo
4 oben ADV   oben  3 nk
)",
       1,
       {1, 2, 3}},
      {R"(
1 Sie  PPER  sie     2 sb
2 schoss VVFIN schießen 0 ROOT
3 in   APPR  in      2 mo
4 die  ART   der     5 nk
5 Höhe NN    Höhe    3 nk
)",
       1,
       {1, 2, 4, 3}},
      {R"(
1 Es   PPER  es    2 sb
2 fiel VVFIN fallen 0 ROOT
3 in   APPR  in    2 mo
4 den  ART   der   5 nk
5 Keller NN  Keller 3 nk
)",
       -1,
       {1, 2, 4, 3}},
      // A preposition without a directional word does not stop the walk.
      {R"(
1 Es   PPER  es    2 sb
2 ging VVFIN gehen 0 ROOT
3 in   APPR  in    2 mo
4 Berlin NE  Berlin 3 nk
5 abwärts ADV abwärts 2 mo
)",
       -1,
       {1, 4}},
      // "im" is tagged APPRART, not APPR.
      {R"(
1 Es   PPER    es    2 sb
2 ging VVFIN   gehen 0 ROOT
3 im   APPRART in    2 mo
4 Keller NN    Keller 3 nk
)",
       std::nullopt,
       {}},
  };
  for (const auto& c : cases) {
    auto document = read_conll(c.tree);
    // The verb is the second token of each tree above, so position 1 is asked throughout.
    auto [polarity, words] = find_direction((*document)[1]);
    EXPECT_EQ(polarity, c.polarity) << c.tree;
    EXPECT_EQ(words, c.words) << c.tree;
  }
  // Here "oben" hangs from a noun instead of a verb, and the noun takes no direction from it.
  auto noun = read_conll("1 Höhe NN Höhe 0 ROOT\n2 oben ADV oben 1 mo\n");
  // make_pair deduces its types from its arguments, so the empty optional is spelled out; a bare
  // std::nullopt would give a pair of another type than the result.
  EXPECT_EQ(find_direction((*noun)[0]), std::make_pair(std::optional<int>(), std::vector<int>{}));
}

}  // namespace
}  // namespace quantivo
