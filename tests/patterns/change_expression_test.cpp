/*
 * Tests how the change word that a percent word measures is found. find_change_expression looks
 * around one percent word and returns the verb, noun, comparative, preposition or sign, or
 * nothing. gapped_change and aside_rate_change cover phrases without a change word of their own
 * and take it from a neighbouring phrase, the clause verb or a noun the verb reports. The
 * remaining tests call the helpers directly, change_head among them, which climbs from a
 * preposition. Trees are CoNLL text with ids from 1, while tokens are addressed by index from 0.
 */
#include "patterns/change_expression.h"

#include <gtest/gtest.h>

#include <string>

#include "parse/conll_format.h"
#include "patterns/internal/change_expression.h"
#include "support/shared_trees.h"

namespace quantivo {
namespace {

// One sentence, one percent word in it and the change that must be found. The expected value is a
// text, not an index, so a tree should not hold the expected word twice.
struct FinderCase {
  const char* name;
  std::string tree;
  int percent;         // Document index of the percent token
  const char* change;  // text of the expected change token; "" for none
};

// Several rows differ from a neighbour in one feature, and the empty ones matter as much as the
// others. With mit, wächst is a change but verlor states a result. A sign counts before 5 % inside
// a sentence, but not before 120 and not when the percent word ends the title. Of the two genitive
// rows under verlor, the one with an empty noun lets the search go on to the verb. Attachment may
// be wrong in the tree: von hangs on the verb meldete, and Plus right before it is still found.
const FinderCase finder_cases[] = {
    {"verb above the preposition um", R"(
1 Der     ART   der     2 nk
2 Umsatz  NN    Umsatz  3 sb
3 stieg   VVFIN steigen 0 ROOT
4 um      APPR  um      3 mo
5 5       CARD  5       6 nk
6 Prozent NN    Prozent 4 nk
7 .       $.    .       3 punct
)",
     5, "stieg"},
    {"change noun above von", R"(
1 Es      PPER  es      2 ep
2 gab     VVFIN geben   0 ROOT
3 einen   ART   ein     4 nk
4 Anstieg NN    Anstieg 2 oa
5 von     APPR  von     4 mnr
6 5       CARD  5       7 nk
7 Prozent NN    Prozent 5 nk
8 .       $.    .       2 punct
)",
     6, "Anstieg"},
    {"im Plus after the percent phrase", R"(
1 Die     ART     der     2 nk
2 Aktie   NN      Aktie   3 sb
3 liegt   VVFIN   liegen  0 ROOT
4 5       CARD    5       5 nk
5 Prozent NN      Prozent 3 mo
6 im      APPRART in      3 mo
7 Plus    NN      Plus    6 nk
8 .       $.      .       3 punct
)",
     4, "Plus"},
    {"im Minus after the percent phrase", R"(
1 Die     ART     der     2 nk
2 Aktie   NN      Aktie   3 sb
3 liegt   VVFIN   liegen  0 ROOT
4 5       CARD    5       5 nk
5 Prozent NN      Prozent 3 mo
6 im      APPRART in      3 mo
7 Minus   NN      Minus   6 nk
8 .       $.      .       3 punct
)",
     4, "Minus"},
    {"sign before a small number", R"(
1 +  $(   + 2 mo
2 5  CARD 5 3 nk
3 %  NN   % 0 ROOT
4 .  $.   . 3 punct
)",
     2, "+"},
    {"minus sign before a small number", R"(
1 (       $(   (       4 punct
2 −  $(   −  3 mo
3 0,1     CARD 0,1     4 nk
4 Prozent NN   Prozent 0 ROOT
5 )       $(   )       4 punct
)",
     3, "−"},
    {"a dash before the number is no sign", R"(
1 Befragte NN   Befragte 4 sb
2 -        $(   -        4 punct
3 41       CARD 41       4 nk
4 Prozent  NN   Prozent  0 ROOT
5 .        $.   .        4 punct
)",
     3, ""},
    {"change noun before an um phrase under a neutral verb", R"(
1  Das        ART     der        2  nk
2  führte     VVFIN   führen     0  ROOT
3  zu         APPR    zu         2  mo
4  einer      ART     ein        5  nk
5  Steigerung NN      Steigerung 3  nk
6  der        ART     der        7  nk
7  Zahl       NN      Zahl       5  ag
8  im         APPRART in         7  mnr
9  Allgäu     NE      Allgäu     8  nk
10 um         APPR    um         2  mo
11 35         CARD    35         12 nk
12 Prozent    NN      Prozent    10 nk
)",
     11, "Steigerung"},
    {"change noun before und zwar um", R"(
1  Es       PPER  es       2  ep
2  gab      VVFIN geben    0  ROOT
3  einen    ART   ein      4  nk
4  Rückgang NN    Rückgang 2  oa
5  ,        $,    ,        2  punct
6  und      KON   und      2  cd
7  zwar     ADV   zwar     8  mo
8  um       APPR  um       2  mo
9  14       CARD  14       10 nk
10 Prozent  NN    Prozent  8  nk
)",
     9, "Rückgang"},
    {"von belongs to the change noun right before it", R"(
1  Verlust NN   Verlust 0  ROOT
2  von     APPR von     1  pg
3  drei    CARD drei    4  nk
4  Punkten NN   Punkt   2  nk
5  und     KON  und     1  cd
6  Zuwachs NN   Zuwachs 5  cj
7  von     APPR von     1  pg
8  einem   ART  ein     9  nk
9  Prozent NN   Prozent 7  nk
)",
     8, "Zuwachs"},
    {"mit under a verb that changes by itself", R"(
1 Das      ART   der      2 nk
2 Land     NN    Land     3 sb
3 wächst   VVFIN wachsen  0 ROOT
4 mit      APPR  mit      3 mo
5 6,5      CARD  6,5      6 nk
6 Prozent  NN    Prozent  4 nk
)",
     5, "wächst"},
    {"mit under a verb whose object is a change noun", R"(
1 Es       PPER  es       2 ep
2 gab      VVFIN geben    0 ROOT
3 mit      APPR  mit      2 mo
4 9        CARD  9        5 nk
5 Prozent  NN    Prozent  3 nk
6 den      ART   der      7 nk
7 Anstieg  NN    Anstieg  2 oa
)",
     4, "Anstieg"},
    {"mit under a verb with a particle states a result", R"(
1 Die      ART   der      2 nk
2 Partei   NN    Partei   3 sb
3 stürzte  VVFIN stürzen  0 ROOT
4 mit      APPR  mit      3 mo
5 24       CARD  24       6 nk
6 Prozent  NN    Prozent  4 nk
7 ab       PTKVZ ab       3 svp
)",
     5, ""},
    {"mit under verlieren states a result", R"(
1 Sie      PPER  sie       2 sb
2 verlor   VVFIN verlieren 0 ROOT
3 mit      APPR  mit       2 mo
4 10       CARD  10        5 nk
5 Prozent  NN    Prozent   3 nk
)",
     4, ""},
    {"mit under a verb with another object", R"(
1 Sie      PPER  sie       2 sb
2 senkte   VVFIN senken    0 ROOT
3 mit      APPR  mit       2 mo
4 10       CARD  10        5 nk
5 Prozent  NN    Prozent   3 nk
6 Steuern  NN    Steuer    2 oa
)",
     4, ""},
    {"a comparative after a level with mit compares two levels", R"(
1 Zustimmung NN    Zustimmung 2 sb
2 ist        VAFIN sein       0 ROOT
3 mit        APPR  mit        2 mo
4 22         CARD  22         5 nk
5 Prozent    NN    Prozent    3 nk
6 höher      ADJD  hoch       2 pd
)",
     4, ""},
    {"unter after a level with mit means among", R"(
1 Anteil     NN    Anteil     2 sb
2 ist        VAFIN sein       0 ROOT
3 mit        APPR  mit        1 mnr
4 13,1       CARD  13,1       5 nk
5 Prozent    NN    Prozent    3 nk
6 unter      APPR  unter      1 mnr
7 Jugendlichen NN  Jugendliche 6 nk
)",
     4, ""},
    {"a verb ends the search for a change noun", R"(
1 Rückgang NN    Rückgang 2 sb
2 endete   VVFIN enden    0 ROOT
3 Preise   NN    Preis    4 sb
4 lagen    VVFIN liegen   2 cj
5 um       APPR  um       4 mo
6 18       CARD  18       7 nk
7 Prozent  NN    Prozent  5 nk
)",
     6, ""},
    {"sign at the very end of a title", R"(
1 +  $(   + 2 mo
2 5  CARD 5 3 nk
3 %  NN   % 0 ROOT
)",
     2, ""},
    {"sign before a number of 100 or more", R"(
1 +   $(   +   2 mo
2 120 CARD 120 3 nk
3 %   NN   %   0 ROOT
4 .   $.   .   3 punct
)",
     2, ""},
    {"share of a heavy genitive, even under a change verb", R"(
1 Die       ART    der       2 nk
2 Firma     NN     Firma     3 sb
3 verlor    VVFIN  verlieren 0 ROOT
4 40        CARD   40        5 nk
5 Prozent   NN     Prozent   3 oa
6 ihrer     PPOSAT ihr       7 nk
7 Einnahmen NN     Einnahme  5 ag
8 .         $.     .         3 punct
)",
     4, ""},
    {"genitive of an empty noun does not stop the search", R"(
1 Die     ART   der       2 nk
2 Firma   NN    Firma     3 sb
3 verlor  VVFIN verlieren 0 ROOT
4 12      CARD  12        5 nk
5 Prozent NN    Prozent   3 oa
6 des     ART   der       7 nk
7 Betrags NN    Betrag    5 ag
8 .       $.    .         3 punct
)",
     4, "verlor"},
    {"hyphenated percent compound", R"(
1 Ein          ART  ein          3 nk
2 5            CARD 5            3 nk
3 Prozent-Plus NN   Prozent-Plus 0 ROOT
)",
     2, "Prozent-Plus"},
    {"phrasal verb with a neutral subject", R"(
1 Die     ART   der      2 nk
2 Quote   NN    Quote    3 sb
3 beträgt VVFIN betragen 0 ROOT
4 5       CARD  5        5 nk
5 Prozent NN    Prozent  3 oa
6 .       $.    .        3 punct
)",
     4, ""},
    {"phrasal verb with a change noun as subject", R"(
1 Der     ART   der      2 nk
2 Zuwachs NN    Zuwachs  3 sb
3 beträgt VVFIN betragen 0 ROOT
4 5       CARD  5        5 nk
5 Prozent NN    Prozent  3 oa
6 .       $.    .        3 punct
)",
     4, "Zuwachs"},
    {"phrasal verb in a second conjunct takes the first verb's subject", R"(
1 Der     ART   der      2 nk
2 Zuwachs NN    Zuwachs  3 sb
3 war     VAFIN sein     0 ROOT
4 groß    ADJD  groß     3 pd
5 und     KON   und      3 cd
6 betrug  VVFIN betragen 5 cj
7 5       CARD  5        8 nk
8 Prozent NN    Prozent  6 oa
9 .       $.    .        3 punct
)",
     7, "Zuwachs"},
    {"comparative right after the percent phrase", R"(
1 Sie       PPER  sie       2 sb
2 verdienen VVFIN verdienen 0 ROOT
3 5         CARD  5         4 nk
4 Prozent   NN    Prozent   2 mo
5 mehr      ADV   mehr      2 mo
6 .         $.    .         2 punct
)",
     3, "mehr"},
    {"preposition über after the percent phrase", testing::shared_tree("ueber"), 4, "über"},
    {"predicate of the verb for um", R"(
1  Der     ART     der     2 nk
2  Preis   NN      Preis   3 sb
3  ist     VAFIN   sein    0 ROOT
4  im      APPRART in      3 mo
5  Mai     NN      Mai     4 nk
6  um      APPR    um      3 mo
7  5       CARD    5       8 nk
8  Prozent NN      Prozent 6 nk
9  höher   ADJD    hoch    3 pd
10 .       $.      .       3 punct
)",
     7, "höher"},
    {"second conjunct under the first preposition's verb", R"(
1  Die     ART   der     2 nk
2  Preise  NN    Preis   3 sb
3  stiegen VVFIN steigen 0 ROOT
4  um      APPR  um      3 mo
5  3       CARD  3       6 nk
6  Prozent NN    Prozent 4 nk
7  oder    KON   oder    6 cd
8  4       CARD  4       9 nk
9  Prozent NN    Prozent 7 cj
10 .       $.    .       3 punct
)",
     8, "stiegen"},
    {"change noun before a misattached von", R"(
1 Das         ART   der         2 nk
2 Unternehmen NN    Unternehmen 3 sb
3 meldete     VVFIN melden      0 ROOT
4 ein         ART   ein         5 nk
5 Plus        NN    Plus        3 oa
6 von         APPR  von         3 mo
7 5           CARD  5           8 nk
8 Prozent     NN    Prozent     6 nk
9 .           $.    .           3 punct
)",
     7, "Plus"},
    {"comparative after the whole um phrase", R"(
1 Man      PIS   man      2 sb
2 erwartet VVFIN erwarten 0 ROOT
3 um       APPR  um       2 mo
4 5        CARD  5        5 nk
5 Prozent  NN    Prozent  3 nk
6 höhere   ADJA  hoch     7 nk
7 Preise   NN    Preis    2 oa
8 .        $.    .        2 punct
)",
     4, "höhere"},
    {"gewinnen above um is skipped", R"(
1  Die     ART     der      2 nk
2  Partei  NN      Partei   3 sb
3  gewann  VVFIN   gewinnen 0 ROOT
4  bei     APPR    bei      3 mo
5  der     ART     der      6 nk
6  Wahl    NN      Wahl     4 nk
7  im      APPRART in       3 mo
8  Mai     NN      Mai      7 nk
9  um      APPR    um       3 mo
10 5       CARD    5        11 nk
11 Prozent NN      Prozent  9 nk
12 .       $.      .        3 punct
)",
     10, ""},
    {"change noun as kernel of the percent word", R"(
1 Die     ART   der     2 nk
2 Firma   NN    Firma   3 sb
3 meldete VVFIN melden  0 ROOT
4 5       CARD  5       5 nk
5 Prozent NN    Prozent 3 oa
6 Zuwachs NN    Zuwachs 5 nk
7 .       $.    .       3 punct
)",
     4, "Zuwachs"},
    {"second preposition of a coordination climbs from the first", R"(
1  Die     ART   der     2 nk
2  Preise  NN    Preis   3 sb
3  stiegen VVFIN steigen 0 ROOT
4  um      APPR  um      3 mo
5  3       CARD  3       4 nk
6  oder    KON   oder    4 cd
7  um      APPR  um      6 cj
8  5       CARD  5       9 nk
9  Prozent NN    Prozent 7 nk
10 .       $.    .       3 punct
)",
     8, "stiegen"},
    {"bare genitive percent under a change verb without object", R"(
1 Die     ART     der     2 nk
2 Kosten  NN      Kosten  3 sb
3 stiegen VVFIN   steigen 0 ROOT
4 im      APPRART in      3 mo
5 Schnitt NN      Schnitt 4 nk
6 5       CARD    5       7 nk
7 Prozent NN      Prozent 5 ag
8 .       $.      .       3 punct
)",
     6, "stiegen"},
    {"genitive percent with a determiner", R"(
1 Die     ART     der     2 nk
2 Kosten  NN      Kosten  3 sb
3 stiegen VVFIN   steigen 0 ROOT
4 im      APPRART in      3 mo
5 Schnitt NN      Schnitt 4 nk
6 der     ART     der     8 nk
7 5       CARD    5       8 nk
8 Prozent NN      Prozent 5 ag
9 .       $.      .       3 punct
)",
     7, ""},
};

// A climb can be traced in the row for a second conjunct: the percent word at index 8 hangs on
// oder, oder on the first Prozent, that on um and um on stiegen, which is the answer. The last two
// rows show how little decides: 5 Prozent as a genitive under Schnitt takes stiegen, while der 5
// Prozent takes nothing.
TEST(FindChangeExpression, OrderedStructuralTests) {
  for (const auto& c : finder_cases) {
    auto document = read_conll(c.tree);
    MaybeToken change = find_change_expression((*document)[c.percent]);
    // An absent change is compared as empty text, so a row that expects none fails when a word
    // turns up.
    EXPECT_EQ(change ? change->text() : "", c.change) << c.name;
  }
}

// *Der Umsatz stieg um 5 Prozent, der Gewinn um 3 Prozent*: the second phrase
// shares the first one's change (it had none).
TEST(GappedChange, SharesTheEarlierChangeWhenNoVerbIntervenes) {
  // *Der Umsatz stieg um 5 Prozent ,* and then each case's own words.
  const std::string stieg = testing::shared_tree("umsatz-comma");
  // Indices are those of the joined tree. The shared opening supplies the tokens with ids 1 to 7,
  // so a case continues with id 8, which has index 7.
  struct Case {
    const char* name;
    std::string tree;
    int earlier, change, later;  // Document indices of the two percent words and the change
    bool shared;
  };
  // The later phrase takes the change of the earlier one only after um or mit, and only while no
  // finite verb follows that could be its own. In the third row lag at index 10 is such a verb; in
  // the fourth, 30 Prozent after davon has no preposition and is a share.
  const Case cases[] = {
      {"um after a comma", stieg + R"(8  der     ART   der     9  nk
9  Gewinn  NN    Gewinn  3  cj
10 um      APPR  um      9  mo
11 3       CARD  3       12 nk
12 Prozent NN    Prozent 10 nk
)",
       5, 2, 11, true},
      {"mit at the end", R"(
1  Wachstum NN   Wachstum 0  ROOT
2  von      APPR von      1  mnr
3  5        CARD 5        4  nk
4  Prozent  NN   Prozent  2  nk
5  ,        $,   ,        1  punct
6  die      ART  der      7  nk
7  ÖNB      NE   ÖNB      1  cj
8  mit      APPR mit      7  mnr
9  3        CARD 3        10 nk
10 Prozent  NN   Prozent  8  nk
)",
       3, 0, 9, true},
      {"a finite verb after the later phrase", stieg + R"(8  um      APPR  um      11 mo
9  3       CARD  3       10 nk
10 Prozent NN    Prozent 8  nk
11 lag     VVFIN liegen  3  cj
)",
       5, 2, 9, false},
      {"a share, not after um or mit", stieg + R"(8  davon   PAV   davon   3  mo
9  30      CARD  30      10 nk
10 Prozent NN    Prozent 3  cj
)",
       5, 2, 9, false},
  };
  for (const auto& c : cases) {
    auto document = read_conll(c.tree);
    const Document& d = *document;
    // The first argument is the percent word that lacks a change, the second the one that has it,
    // the third that change.
    MaybeToken change = gapped_change(d[c.later], d[c.earlier], d[c.change]);
    EXPECT_EQ(change.has_value(), c.shared) << c.name;
    if (change) {
      EXPECT_EQ(*change, d[c.change]) << c.name;
    }
    // Without a conjunction between them the earlier phrase never shares the
    // later one's change.
    EXPECT_EQ(gapped_change(d[c.earlier], d[c.later], d[c.change]), std::nullopt) << c.name;
  }
}

// *für 2024 ein Plus von 2 Prozent, für 2025 3 Prozent*: an adjunct with the
// earlier clause's preposition after a comma stands for the left-out change.
TEST(GappedChange, ABareAmountAfterAParallelAdjunct) {
  // The opening clause is the same in each case, with the percent word at index 8 and Plus at
  // index 5. The placeholders are the rest of row 10, then form and lemma in row 11.
  const std::string plus = R"(
1  Institut NN    Institut 2  sb
2  erwartet VVFIN erwarten 0  ROOT
3  für      APPR  für      2  mo
4  2024     CARD  2024     3  nk
5  ein      ART   ein      6  nk
6  Plus     NN    Plus     2  oa
7  von      APPR  von      6  mnr
8  2        CARD  2        9  nk
9  Prozent  NN    Prozent  7  nk
10 %s
11 %s      APPR  %s       2  mo
12 2025     CARD  2025     11 nk
)";
  // Each replace hits the first placeholder still left, so the calls must follow the order of the
  // text: separator, form, lemma. tree is a copy, and plus stays intact for the next case.
  auto opening = [&plus](const std::string& separator, const std::string& preposition) {
    std::string tree = plus;
    tree.replace(tree.find("%s"), 2, separator);
    tree.replace(tree.find("%s"), 2, preposition);
    tree.replace(tree.find("%s"), 2, preposition);
    return tree;
  };
  const std::string comma = ",  $,  ,  2  punct";
  // Two rows for ids 13 and 14 put the percent word at index 13; the case with a list has two more
  // rows and therefore index 15.
  const std::string amount = "13 3 CARD 3 14 nk\n14 Prozent NN Prozent 2 cj\n";
  struct Case {
    const char* name;
    std::string tree;
    int later;
    bool shared;
  };
  // Each of the last four rows removes one condition from the first: the same preposition für, the
  // comma, the lack of a following finite verb, or an amount that is not a share. A genitive under
  // the percent word, der Firmen, makes it a share.
  const Case cases[] = {
      {"the same preposition after a comma", opening(comma, "für") + amount, 13, true},
      {"a list of bare amounts", opening(comma, "für") + R"(13 3 CARD 3 16 nk
14 und KON und 13 cd
15 4 CARD 4 16 nk
16 Prozent NN Prozent 2 cj
)",
       15, true},
      {"another preposition", opening(comma, "nach") + amount, 13, false},
      {"no comma before the adjunct", opening("und KON und 2 cd", "für") + amount, 13, false},
      {"a finite verb after the amount",
       opening(comma, "für") + amount + "15 sind VAFIN sein 2 cj\n", 13, false},
      {"a share of something",
       opening(comma, "für") + amount + "15 der ART der 16 nk\n16 Firmen NN Firma 14 ag\n", 13,
       false},
  };
  for (const auto& c : cases) {
    auto document = read_conll(c.tree);
    const Document& d = *document;
    MaybeToken change = gapped_change(d[c.later], d[8], d[5]);
    // Comparing with MaybeToken(d[5]) demands this very token and covers the absent case in one
    // line.
    EXPECT_EQ(change, c.shared ? MaybeToken(d[5]) : MaybeToken()) << c.name;
    // The earlier phrase does not share the later one's change this way.
    EXPECT_EQ(gapped_change(d[8], d[c.later], d[5]), std::nullopt) << c.name;
  }
}

// *um 0,7 Prozent und im Jahresvergleich um 2,0 Prozent gewachsen*: the earlier
// phrase shares the verb after the later one.
TEST(GappedChange, AnEarlierPhraseSharesTheLaterVerbAcrossAConjunction) {
  auto document = read_conll(R"(
1  war      VAFIN sein     0  ROOT
2  um       APPR  um       1  mo
3  0,7      CARD  0,7      4  nk
4  Prozent  NN    Prozent  2  nk
5  und      KON   und      1  cd
6  um       APPR  um       10 mo
7  2,0      CARD  2,0      8  nk
8  Prozent  NN    Prozent  6  nk
9  ,        $,    ,        1  punct
10 gewachsen VVPP wachsen  5  cj
)");
  const Document& d = *document;
  // The first um hangs on war, the second on gewachsen. That verb at index 9 follows both phrases
  // after und, so the phrase at 3 may take it from the one at 7.
  EXPECT_EQ(gapped_change(d[3], d[7], d[9]), d[9]);
  auto verb_between = read_conll(R"(
1  stieg    VVFIN steigen  0  ROOT
2  um       APPR  um       1  mo
3  3        CARD  3        4  nk
4  Prozent  NN    Prozent  2  nk
5  und      KON   und      1  cd
6  sank     VVFIN sinken   5  cj
7  um       APPR  um       6  mo
8  1        CARD  1        9  nk
9  Prozent  NN    Prozent  7  nk
)");
  const Document& v = *verb_between;
  // sank at index 5 stands between the phrases and belongs to the second. The first has stieg
  // before it, and the fall must not be read into it.
  EXPECT_EQ(gapped_change(v[3], v[8], v[5]), std::nullopt);
  // *Die Einkommen sollen um 7 Prozent, die Einnahmen um 1,5 Prozent steigen*:
  // a comma joins them when the verb ends the clause.
  auto comma = read_conll(R"(
1  Einkommen NN    Einkommen 2  sb
2  sollen    VMFIN sollen    0  ROOT
3  um        APPR  um        12 mo
4  7         CARD  7         5  nk
5  Prozent   NN    Prozent   3  nk
6  ,         $,    ,         2  punct
7  die       ART   der       8  nk
8  Einnahmen NN    Einnahme  2  cj
9  um        APPR  um        12 mo
10 1,5       CARD  1,5       11 nk
11 Prozent   NN    Prozent   9  nk
12 steigen   VVINF steigen   2  oc
)");
  const Document& c = *comma;
  // There is no conjunction here. Both phrases precede steigen at index 11, the last word, and the
  // comma is enough to pass the verb back to the phrase at 4.
  EXPECT_EQ(gapped_change(c[4], c[10], c[11]), c[11]);
}

// *stiegen in Tirol (2,1 Prozent) und Kärnten (1,8 Prozent)*: a bare amount
// in parentheses after a noun gives the rate of its clause's change.
TEST(AsideRateChange, TheClauseVerbOrTheEarlierPhraseOfTheSameUnit) {
  // Two asides in one list, with their percent words at index 6 and 12. The placeholders are the
  // form and the lemma of the verb, so one tree serves for a verb of change and for a neutral one.
  const std::string list = R"(
1  Preise   NN    Preis    2  sb
2  %s       VVFIN %s       0  ROOT
3  in       APPR  in       2  mo
4  Tirol    NE    Tirol    3  nk
5  (        $(    (        7  punct
6  2,1      CARD  2,1      7  nk
7  Prozent  NN    Prozent  4  par
8  )        $(    )        7  punct
9  und      KON   und      4  cd
10 Kärnten  NE    Kärnten  9  cj
11 (        $(    (        13 punct
12 1,8      CARD  1,8      13 nk
13 Prozent  NN    Prozent  10 par
14 )        $(    )        13 punct
)";
  // Form and lemma are set one after the other; swapped, they would put steigen into the sentence
  // and stiegen into the lemma column.
  auto with_verb = [&list](const std::string& verb, const std::string& lemma) {
    std::string tree = list;
    tree.replace(tree.find("%s"), 2, verb);
    tree.replace(tree.find("%s"), 2, lemma);
    return tree;
  };
  // The earlier phrase's change across a comma: "Umsatz stieg um 5 %s, in Wien ( 7 Prozent )".
  const std::string earlier = R"(
1  Umsatz   NN    Umsatz   2  sb
2  stieg    VVFIN steigen  0  ROOT
3  um       APPR  um       2  mo
4  5        CARD  5        5  nk
5  %s       NN    %s       3  nk
6  ,        $,    ,        2  punct
7  in       APPR  in       2  mo
8  Wien     NE    Wien     7  nk
9  (        $(    (        11 punct
10 7        CARD  7        11 nk
11 Prozent  NN    Prozent  8  par
12 )        $(    )        11 punct
)";
  // The unit fills form and lemma of the earlier phrase. tail goes after row 12, so an added row
  // must carry id 13.
  auto with_unit = [&earlier](const std::string& unit, const std::string& tail) {
    std::string tree = earlier;
    tree.replace(tree.find("%s"), 2, unit);
    tree.replace(tree.find("%s"), 2, unit);
    return tree + tail;
  };
  struct Case {
    const char* name;
    std::string tree;
    int aside;
    int earlier;  // -1: no earlier percent phrase
    int change;   // -1: none
  };
  // With stiegen both asides take the verb at index 1, the second one across the first. With lagen
  // there is no change to take. An earlier phrase passes its change on only when its unit is the
  // same, so Prozentpunkte before Prozent gives nothing, and a finite verb after the aside also
  // blocks it. The last two trees break the form of the aside: no noun before the parenthesis,
  // then further words beside the amount inside it.
  const Case cases[] = {
      {"first of a list, verb before", with_verb("stiegen", "steigen"), 6, -1, 1},
      {"second of a list crosses the first aside", with_verb("stiegen", "steigen"), 12, -1, 1},
      {"a verb without a change", with_verb("lagen", "liegen"), 6, -1, -1},
      {"the earlier phrase across a comma", with_unit("Prozent", ""), 10, 4, 1},
      {"the earlier phrase in points", with_unit("Prozentpunkte", ""), 10, 4, -1},
      {"a finite verb after the aside", with_unit("Prozent", "13 blieb VVFIN bleiben 2 cj\n"), 10,
       4, -1},
      {"no noun before the parenthesis", R"(
1  stiegen  VVFIN steigen  0  ROOT
2  deutlich ADJD  deutlich 1  mo
3  (        $(    (        5  punct
4  2        CARD  2        5  nk
5  Prozent  NN    Prozent  2  par
6  )        $(    )        5  punct
)",
       4, -1, -1},
      {"more than the amount inside", R"(
1  stiegen  VVFIN steigen  0  ROOT
2  in       APPR  in       1  mo
3  Tirol    NE    Tirol    2  nk
4  (        $(    (        7  punct
5  rund     ADV   rund     6  mo
6  2        CARD  2        7  nk
7  Prozent  NN    Prozent  3  par
8  des      ART   der      9  nk
9  Umsatzes NN    Umsatz   7  ag
10 )        $(    )        7  punct
)",
       6, -1, -1},
  };
  for (const auto& c : cases) {
    auto document = read_conll(c.tree);
    const Document& d = *document;
    MaybeToken earlier_percent = c.earlier < 0 ? MaybeToken() : MaybeToken(d[c.earlier]);
    // The earlier change is stieg at index 1, and it is absent together with the earlier percent
    // word, so the pair is either complete or empty.
    MaybeToken earlier_change = c.earlier < 0 ? MaybeToken() : MaybeToken(d[1]);
    MaybeToken change = aside_rate_change(d[c.aside], earlier_percent, earlier_change);
    // -1 is no index, so it has to be tested before d[c.change] is formed.
    if (c.change < 0)
      EXPECT_EQ(change, std::nullopt) << c.name;
    else
      EXPECT_EQ(change, MaybeToken(d[c.change])) << c.name;
  }
}

// *Die Teuerung betrug −0,4 Prozent* states a rate; *Das Wachstum betrug −0,4
// Prozent* a change; *25 Prozent unterhalb der Zahlen des Vorjahres* compares.
TEST(FindChangeExpression, RatesComparisonsAndTheirSigns) {
  // The sign at index 3 stands before the number at 4. In finder_cases such a sign can itself be
  // the change; here the subject decides instead.
  const std::string level = R"(
1 Die     ART   der      2 nk
2 %s      NN    %s       3 sb
3 betrug  VVFIN betragen 0 ROOT
4 −       $(    −        6 punct
5 0,4     CARD  0,4      6 nk
6 Prozent NN    Prozent  3 oa
)";
  // One noun fills both the form and the lemma of the subject.
  auto subject = [&level](const std::string& noun) {
    std::string tree = level;
    tree.replace(tree.find("%s"), 2, noun);
    tree.replace(tree.find("%s"), 2, noun);
    return tree;
  };
  struct Case {
    const char* name;
    std::string tree;
    int percent;
    const char* change;  // "" for none
  };
  // A level with a minus is not a change: Teuerung and Inflationsrate name a rate, so nothing is
  // found. Wachstum and Zuwachsrate name a change, and the amount is its size; the ending "rate"
  // alone settles nothing. In the passive tree the way from Prozent leads over auf and geschätzt
  // to wird, where the subject Wachstum hangs. In the last tree unterhalb after the percent word
  // is the change, like über in finder_cases.
  const Case cases[] = {
      {"a rate's level with a sign", subject("Teuerung"), 5, ""},
      {"an inflation rate's level", subject("Inflationsrate"), 5, ""},
      {"a change noun's amount with a sign", subject("Wachstum"), 5, "Wachstum"},
      {"a growth rate's amount with a sign", subject("Zuwachsrate"), 5, "Zuwachsrate"},
      {"the subject of a passive verb of estimating", R"(
1 Das      ART   der       2 nk
2 Wachstum NN    Wachstum  3 sb
3 wird     VAFIN werden    0 ROOT
4 auf      APPR  auf       7 mo
5 3        CARD  3         6 nk
6 Prozent  NN    Prozent   4 nk
7 geschätzt VVPP schätzen  3 oc
)",
       5, "Wachstum"},
      {"below a reference", R"(
1 Verkäufe  NN    Verkauf   2 sb
2 lagen     VVFIN liegen    0 ROOT
3 25        CARD  25        4 nk
4 %         NN    %         2 mo
5 unterhalb APPR  unterhalb 2 mo
6 der       ART   der       7 nk
7 Zahlen    NN    Zahl      5 nk
)",
       3, "unterhalb"},
  };
  for (const auto& c : cases) {
    auto document = read_conll(c.tree);
    MaybeToken change = find_change_expression((*document)[c.percent]);
    EXPECT_EQ(change ? change->text() : "", c.change) << c.name;
  }
}

// *Einen Umsatzrückgang meldeten die Werke in Linz (2,3 Prozent), in Graz (1,2
// Prozent)*: a verb that reports a change noun gives that noun to each aside of
// the list, across the commas between the asides.
TEST(AsideRateChange, TheChangeNounAVerbReports) {
  // The object at index 1 is the placeholder. Both asides sit under place names below Werke, the
  // subject, so neither hangs under the noun they measure; the link is the verb.
  const std::string tree = R"(
1  Einen    ART   ein      2  nk
2  %s       NN    %s       3  oa
3  meldeten VVFIN melden   0  ROOT
4  die      ART   der      5  nk
5  Werke    NN    Werk     3  sb
6  in       APPR  in       5  mnr
7  Linz     NE    Linz     6  nk
8  (        $(    (        10 punct
9  2,3      CARD  2,3      10 nk
10 Prozent  NN    Prozent  7  par
11 )        $(    )        10 punct
12 ,        $,    ,        3  punct
13 in       APPR  in       5  mnr
14 Graz     NE    Graz     13 nk
15 (        $(    (        17 punct
16 1,2      CARD  1,2      17 nk
17 Prozent  NN    Prozent  14 par
18 )        $(    )        17 punct
)";
  auto with_object = [&tree](const std::string& noun) {
    std::string text = tree;
    text.replace(text.find("%s"), 2, noun);
    text.replace(text.find("%s"), 2, noun);
    return text;
  };
  auto reported = read_conll(with_object("Umsatzrückgang"));
  const Document& d = *reported;
  // No earlier phrase is given, so the noun must come from the clause itself. In the tree the path
  // runs from Linz over in and Werke up to meldeten, and then to its object.
  EXPECT_EQ(aside_rate_change(d[9], std::nullopt, std::nullopt), d[1]);
  // The second aside has the first aside and a comma before it and still gets the noun.
  EXPECT_EQ(aside_rate_change(d[16], std::nullopt, std::nullopt), d[1]);
  auto plain = read_conll(with_object("Zahlen"));
  // The same tree with an object that names no change: a verb of reporting alone gives nothing.
  EXPECT_EQ(aside_rate_change((*plain)[9], std::nullopt, std::nullopt), std::nullopt);
  EXPECT_EQ(aside_rate_change((*plain)[16], std::nullopt, std::nullopt), std::nullopt);
}

TEST(FindImPlus, NeedsTwoFollowingTokens) {
  auto document = read_conll(R"(
1 5       CARD    5       2 nk
2 Prozent NN      Prozent 0 ROOT
3 im      APPRART in      2 mo
)");
  // After Prozent comes im and then the end of the Document, so the place for Plus is empty; after
  // im there is nothing at all. Both must end in no result, not in a look past the last token.
  EXPECT_EQ(find_im_plus((*document)[1]), std::nullopt);
  EXPECT_EQ(find_im_plus((*document)[2]), std::nullopt);
}

TEST(FindHeavyGenitive, EmptyNounsAndOtherLabels) {
  // The candidate noun is passed directly. Stellen, Kunden and Menge share the label ag, but of
  // these Kunden alone counts as heavy; the other two are the kind of noun the test calls empty.
  // Umsatzes fails with the label nk.
  auto document = read_conll(R"(
1 Teil     NN Teil     0 ROOT
2 Stellen  NN Stelle   1 ag
3 Kunden   NN Kunde    1 ag
4 Menge    NN Menge    1 ag
5 Umsatzes NN Umsatz   1 nk
)");
  EXPECT_FALSE(find_heavy_genitive((*document)[1]));
  EXPECT_TRUE(find_heavy_genitive((*document)[2]));
  EXPECT_FALSE(find_heavy_genitive((*document)[3]));
  EXPECT_FALSE(find_heavy_genitive((*document)[4]));
}

TEST(IsChangePreposition, UmAlwaysVonOnlyUnderAChangeNoun) {
  // The second argument is judged as passed, not read from the tree: Anstieg hangs below von and
  // is still accepted as its noun. um passes even with Haus, von fails with Haus, and auf fails
  // even with Anstieg.
  auto document = read_conll(R"(
1 Um      APPR  um      0 ROOT
2 von     APPR  von     1 mo
3 Anstieg NN    Anstieg 2 nk
4 Haus    NN    Haus    2 nk
5 steigt  VVFIN steigen 2 mo
6 auf     APPR  auf     2 mo
)");
  const Document& d = *document;
  EXPECT_TRUE(is_change_preposition(d[0], d[3]));
  EXPECT_TRUE(is_change_preposition(d[1], d[2]));
  EXPECT_FALSE(is_change_preposition(d[1], d[3]));
  EXPECT_FALSE(is_change_preposition(d[1], d[4]));  // a change verb is no noun
  EXPECT_FALSE(is_change_preposition(d[5], d[2]));
}

// *stieg in Wien um 2,4 und in Linz um 1,1 Prozent* found no change: the
// climb stopped at the conjunct.
TEST(ChangeHead, ClimbsOutOfACoordinationOfPhrasesButNotOfClauses) {
  auto phrases = read_conll(R"(
1 stieg   VVFIN steigen 0 ROOT
2 in      APPR  in      1 mo
3 Wien    NE    Wien    2 nk
4 und     KON   und     2 cd
5 in      APPR  in      4 cj
6 Linz    NE    Linz    5 nk
7 um      APPR  um      5 op
8 1,1     CARD  1,1     9 nk
9 Prozent NN    Prozent 7 nk
)");
  // The way up runs from um at index 6 over in, und and the first in to stieg, through the labels
  // op, cj, cd and mo. The conjuncts are phrases, so the climb may cross und.
  EXPECT_EQ(change_head((*phrases)[6]), (*phrases)[0]);
  auto clauses = read_conll(R"(
1 stieg   VVFIN steigen 0 ROOT
2 und     KON   und     1 cd
3 lag     VVFIN liegen  2 cj
4 bei     APPR  bei     3 mo
5 5       CARD  5       6 nk
6 Prozent NN    Prozent 4 nk
)");
  // bei hangs on lag, which is a conjunct with a finite verb of its own. The change of the first
  // clause, stieg, must not reach it.
  EXPECT_EQ(change_head((*clauses)[3]), std::nullopt);
}

// *Die Aktien stiegen an der Spitze des Index um 2,7 Prozent*: the tree hangs
// the amount under the genitive attribute; it measures the verb's change.
TEST(ChangeHead, ClimbsOutOfAGenitiveAttribute) {
  auto document = read_conll(R"(
1 Aktien  NN    Aktie   2 sb
2 stiegen VVFIN steigen 0 ROOT
3 an      APPR  an      2 mo
4 der     ART   der     5 nk
5 Spitze  NN    Spitze  3 nk
6 des     ART   der     7 nk
7 Index   NN    Index   5 ag
8 um      APPR  um      7 mnr
9 2,7     CARD  2,7     10 nk
10 Prozent NN   Prozent 8 nk
)");
  const Document& d = *document;
  // The labels mnr, ag, nk and mo lead from um over Index, Spitze and an to stiegen.
  EXPECT_EQ(change_head(d[7]), d[1]);
  // The full search from the percent word must end at the same verb.
  EXPECT_EQ(find_change_expression(d[9]), d[1]);
}

TEST(ChangeHead, ClimbsOnlyThroughAttachmentLabels) {
  // half hangs on stiegen with oc, so a climb from um that ignored labels would end at stiegen.
  auto document = read_conll(R"(
1 Kosten  NN    Kosten  2 sb
2 stiegen VVFIN steigen 0 ROOT
3 dass    KOUS  dass    4 cp
4 half    VVFIN helfen  2 oc
5 um      APPR  um      4 mo
)");
  const Document& d = *document;
  EXPECT_EQ(change_head(d[0]), d[1]);          // sb climbs
  EXPECT_EQ(change_head(d[4]), std::nullopt);  // "oc" stops the climb
  // The start token is examined too, so a change verb returns itself.
  EXPECT_EQ(change_head(d[1]), d[1]);
}

}  // namespace
}  // namespace quantivo
