/*
 * Runs small German dependency trees through autocorrect_tree and compares the head, label and tag
 * of chosen words with what the rules should leave. Tables of CoNLL text go through check_repair,
 * which parses a tree, repairs its sentences in place and then looks up the listed tokens. Two
 * helpers, maybe_redepend and is_determined, are also called directly, since the moves and the
 * genitive cases rest on the behaviour they pin down. At the end, seeded random trees go through
 * the same repair, where the test asks just that nothing is thrown and that each token still
 * reaches a root.
 */
#include "patterns/tree_repair.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "parse/conll_format.h"
#include "patterns/internal/tree_repair.h"

namespace quantivo {
namespace {

// What one Token should look like after repair, numbered as in the fixture
// (ids from 1; head 0 for a root).
struct Expected {
  int id;
  int head;
  const char* dep;
  const char* tag;
};

// One table row. The columns of tree are id, word, tag, lemma, head and label, and expected names
// just the tokens of interest, so a change to an unlisted token passes unnoticed. The struct
// borrows name and tree as bare pointers: the text behind them must outlive the check.
struct RepairCase {
  const char* name;
  const char* tree;
  std::vector<Expected> expected;
};

// The whole document is repaired before the first comparison, so expectations describe the final
// state and not the result of one rule. Ids are used as document positions (id 3 is element 2),
// which holds for a fixture of one sentence; in a second sentence the ids would restart at 1 and
// point at the wrong tokens.
void check_repair(const RepairCase& c) {
  auto document = read_conll(c.tree);
  for (Sentence sentence : document->sentences()) autocorrect_tree(*document, sentence);
  for (const Expected& e : c.expected) {
    Token token = (*document)[e.id - 1];
    // Roots are mapped to 0 first, to match the fixture notation, in which 0 is no token. For the
    // others the zero-based index is shifted by one: a head at index 2 compares as 3.
    int head = token.is_root() ? 0 : token.head().index() + 1;
    // Non-fatal checks let the remaining tokens and cases run after a mismatch. Since many cases
    // share one TEST, the case name in the message is what tells them apart.
    EXPECT_EQ(head, e.head) << c.name << ": head of " << token.text();
    EXPECT_EQ(token.dep(), e.dep) << c.name << ": label of " << token.text();
    EXPECT_EQ(token.tag(), e.tag) << c.name << ": tag of " << token.text();
  }
}

// Several pairs differ in context alone. A number followed by a separate full stop becomes ADJA
// when more text comes after it (5 . Mai) but stays CARD when the full stop ends the document. H.
// turns into CARD after v. and keeps NN with nothing before it; voller turns into ADJD before als
// and keeps APPR as the last word. The cases at the edges of the document also exercise rules that
// look at a neighbour which isn't there.
TEST(AutocorrectTree, NumberAndWordTags) {
  const RepairCase cases[] = {
      {"year tagged as noun", "1 2019 NN 2019 0 ROOT\n", {{1, 0, "ROOT", "CARD"}}},
      {"ordinal in one token",
       "1 5. CARD 5. 2 nk\n2 Platz NN Platz 0 ROOT\n",
       {{1, 2, "nk", "ADJA"}}},
      {"digits with letters", "1 3D CARD 3D 2 nk\n2 Kino NN Kino 0 ROOT\n", {{1, 2, "nk", "ADJA"}}},
      {"signed number", "1 +5 ADJD +5 0 ROOT\n", {{1, 0, "ROOT", "CARD"}}},
      {"range", "1 3-5 ADJA 3-5 2 nk\n2 Tage NN Tag 0 ROOT\n", {{1, 2, "nk", "CARD"}}},
      {"number word",
       "1 hundert ADJA hundert 2 nk\n2 Tage NN Tag 0 ROOT\n",
       {{1, 2, "nk", "CARD"}}},
      {"vom Hundert",
       "1 5 CARD 5 0 ROOT\n2 v. APPR von 1 mo\n3 H. NN H. 2 nk\n",
       {{3, 2, "nk", "CARD"}}},
      {"H. first in the document", "1 H. NN H. 0 ROOT\n", {{1, 0, "ROOT", "NN"}}},
      {"number split from its full stop before more text",
       "1 5 CARD 5 3 nk\n2 . $. . 3 punct\n3 Mai NN Mai 0 ROOT\n",
       {{1, 3, "nk", "ADJA"}}},
      {"number and full stop at the end of the document",
       "1 Mai NN Mai 0 ROOT\n2 5 CARD 5 1 nk\n3 . $. . 1 punct\n",
       {{2, 1, "nk", "CARD"}}},
      {"schloss", "1 Er PPER er 2 sb\n2 schloss ADJD schloss 0 ROOT\n", {{2, 0, "ROOT", "VVFIN"}}},
      {"prozentual", "1 Prozentual NN prozentual 0 ROOT\n", {{1, 0, "ROOT", "ADJD"}}},
      {"square kilometres", "1 km² ADJD km² 0 ROOT\n", {{1, 0, "ROOT", "NN"}}},
      {"quarter code", "1 Q1-2019/20 VVFIN Q1 0 ROOT\n", {{1, 0, "ROOT", "NN"}}},
      {"voller als", "1 voller APPR voll 0 ROOT\n2 als KOKOM als 1 cc\n", {{1, 0, "ROOT", "ADJD"}}},
      {"voller last in the document",
       "1 Saal NN Saal 0 ROOT\n2 voller APPR voll 1 mo\n",
       {{2, 1, "mo", "APPR"}}},
  };
  for (const auto& c : cases) check_repair(c);
}

// In the first case an sits three steps below the verb (6 to 5 to 4 to 3) and is expected directly
// under stiegen as its particle. The same shape under kam stays untouched, so the verb decides.
// The last two cases fix the limit: a noun hanging under an makes it a preposition, even under
// stiegen, and a particle tag the parser gave it is taken back along with the svp label.
TEST(AutocorrectTree, SeparableParticleJoinsItsChangeVerb) {
  const RepairCase cases[] = {
      {"an below a form of steigen",
       R"(
1 Die   ART   der     2 nk
2 Kosten NN   Kosten  3 sb
3 stiegen VVFIN steigen 0 ROOT
4 im    APPRART in    3 mo
5 Mai   NN    Mai     4 nk
6 an    APPR  an      5 mo
)",
       {{6, 3, "svp", "PTKVZ"}}},
      {"an below a verb that forms no change word",
       R"(
1 Er    PPER  er      2 sb
2 kam   VVFIN kommen  0 ROOT
3 spät  ADJD  spät    2 mo
4 an    APPR  an      3 mo
)",
       {{4, 3, "mo", "APPR"}}},
      // A word with a noun kernel is a preposition, which forms no verb with
      // the verb above it (*kam an Bord* is no *ankommen*).
      {"particle with a noun kernel is a preposition",
       R"(
1 Er    PPER  er      2 sb
2 kam   VVFIN kommen  0 ROOT
3 an    PTKVZ an      2 svp
4 Bord  NN    Bord    3 nk
)",
       {{3, 2, "mo", "APPR"}}},
      {"a preposition with a kernel under a change verb stays one",
       R"(
1 Aktien NN   Aktie   2 sb
2 stiegen VVFIN steigen 0 ROOT
3 an    APPR  an      2 mo
4 der   ART   der     5 nk
5 Spitze NN   Spitze  3 nk
)",
       {{3, 2, "mo", "APPR"}}},
  };
  for (const auto& c : cases) check_repair(c);
}

// The label ag survives when the adjective ending suits a genitive: -en after a determiner, -er
// without one. Thus des hohen Umsatzes and bare hoher Kosten keep it, while des hoher Umsätze
// drops to mo. The head stays the same in each case, only the label is at stake. An ordinal such
// as 3. ends in a full stop and shows no ending to compare, so it must not cost the noun its
// label.
TEST(AutocorrectTree, GenitiveNeedsAgreeingAdjectives) {
  const RepairCase cases[] = {
      {"determined, adjective in -en",
       R"(
1 Anstieg NN   Anstieg 0 ROOT
2 des     ART  der     4 nk
3 hohen   ADJA hoch    4 nk
4 Umsatzes NN  Umsatz  1 ag
)",
       {{4, 1, "ag", "NN"}}},
      {"determined, adjective in -er",
       R"(
1 Anstieg NN   Anstieg 0 ROOT
2 des     ART  der     4 nk
3 hoher   ADJA hoch    4 nk
4 Umsätze NN   Umsatz  1 ag
)",
       {{4, 1, "mo", "NN"}}},
      {"undetermined, adjective in -er",
       R"(
1 Anstieg NN   Anstieg 0 ROOT
2 hoher   ADJA hoch    3 nk
3 Kosten  NN   Kosten  1 ag
)",
       {{3, 1, "ag", "NN"}}},
      {"demonstrative determines",
       R"(
1 Anstieg NN   Anstieg 0 ROOT
2 dieser  PDAT dies    4 nk
3 hohen   ADJA hoch    4 nk
4 Kosten  NN   Kosten  1 ag
)",
       {{4, 1, "ag", "NN"}}},
      {"ordinals are not asked",
       R"(
1 Ende    NN   Ende    0 ROOT
2 des     ART  der     4 nk
3 3.      ADJA 3.      4 nk
4 Quartals NN  Quartal 1 ag
)",
       {{4, 1, "ag", "NN"}}},
  };
  for (const auto& c : cases) check_repair(c);
}

// The parser reads 40 , 25 as one number, with 40 as nmc under 25. Repair is expected to split
// them: 40 takes over the place of 25 under the preposition (5 to 4, nk), and 25 goes to a later
// verb that has no subject, as its sb. In the third case verb 8 hangs below 25 and is passed over,
// so 25 lands under verb 11, whose es is labelled ep and doesn't count as a subject. Without a
// comma the nmc link is kept.
TEST(AutocorrectTree, CommaSplitNumbers) {
  const RepairCase cases[] = {
      {"second number becomes subject of the next verb",
       R"(
1  Der     ART   der     2 nk
2  Anteil  NN    Anteil  3 sb
3  stieg   VVFIN steigen 0 ROOT
4  auf     APPR  auf     3 mo
5  40      CARD  40      7 nmc
6  ,       $,    ,       7 punct
7  25      CARD  25      4 nk
8  blieben VVFIN bleiben 3 cj
9  gleich  ADJD  gleich  8 pd
10 .       $.    .       3 punct
)",
       {{5, 4, "nk", "CARD"}, {7, 8, "sb", "CARD"}}},
      // The only later verb without subject lies below the second number:
      // taking it would close a cycle, so the number stays a root.
      {"verb inside the number's subtree",
       R"(
1  Der     ART   der     2 nk
2  Anteil  NN    Anteil  3 sb
3  stieg   VVFIN steigen 0 ROOT
4  auf     APPR  auf     3 mo
5  40      CARD  40      7 nmc
6  ,       $,    ,       7 punct
7  25      CARD  25      4 nk
8  blieben VVFIN bleiben 7 rc
9  gleich  ADJD  gleich  8 pd
10 .       $.    .       3 punct
)",
       {{5, 4, "nk", "CARD"}, {7, 0, "ROOT", "CARD"}, {8, 7, "rc", "VVFIN"}}},
      {"verb inside the subtree skipped for a later one",
       R"(
1  Der     ART   der     2 nk
2  Anteil  NN    Anteil  3 sb
3  stieg   VVFIN steigen 11 oc
4  auf     APPR  auf     3 mo
5  40      CARD  40      7 nmc
6  ,       $,    ,       7 punct
7  25      CARD  25      4 nk
8  blieben VVFIN bleiben 7 rc
9  gleich  ADJD  gleich  8 pd
10 ,       $,    ,       11 punct
11 hieß    VVFIN heißen  0 ROOT
12 es      PPER  es      11 ep
13 .       $.    .       11 punct
)",
       {{5, 4, "nk", "CARD"}, {7, 11, "sb", "CARD"}, {8, 7, "rc", "VVFIN"}}},
      {"no comma between: a real number component",
       R"(
1 Der   ART   der     2 nk
2 Wert  NN    Wert    3 sb
3 lag   VVFIN liegen  0 ROOT
4 bei   APPR  bei     3 mo
5 40    CARD  40      6 nmc
6 25    CARD  25      4 nk
)",
       {{5, 6, "nmc", "CARD"}, {6, 4, "nk", "CARD"}}},
  };
  for (const auto& c : cases) check_repair(c);
}

// Most cases change labels and leave heads alone: of two subjects the later becomes oa, and with
// betragen the percent word and the noun trade sb and oa, which erreichen doesn't allow. The
// passive case also moves the noun, from the participle (4) up to wurde (3), where it becomes the
// subject; with hat the same tree must stay as it is. A year beside a real object gives way and
// becomes mo.
TEST(AutocorrectTree, SubjectsAndObjects) {
  const RepairCase cases[] = {
      {"second subject becomes object",
       R"(
1 Kosten NN   Kosten  2 sb
2 trafen VVFIN treffen 0 ROOT
3 Firmen NN   Firma   2 sb
)",
       {{1, 2, "sb", "NN"}, {3, 2, "oa", "NN"}}},
      {"percent subject of a phrasal verb swaps with the object",
       R"(
1 5       CARD  5        2 nk
2 Prozent NN    Prozent  3 sb
3 betrug  VVFIN betragen 0 ROOT
4 der     ART   der      5 nk
5 Zuwachs NN    Zuwachs  3 oa
6 .       $.    .        3 punct
)",
       {{2, 3, "oa", "NN"}, {5, 3, "sb", "NN"}}},
      {"no swap under another verb",
       R"(
1 5       CARD  5         2 nk
2 Prozent NN    Prozent   3 sb
3 erreichte VVFIN erreichen 0 ROOT
4 der     ART   der       5 nk
5 Zuwachs NN    Zuwachs   3 oa
6 .       $.    .         3 punct
)",
       {{2, 3, "sb", "NN"}, {5, 3, "oa", "NN"}}},
      {"object of a passive without subject",
       R"(
1 Das    ART   der    2 nk
2 Budget NN    Budget 4 oa
3 wurde  VAFIN werden 0 ROOT
4 gekürzt VVPP kürzen 3 oc
)",
       {{2, 3, "sb", "NN"}}},
      {"object of an active perfect stays",
       R"(
1 Das    ART   der    2 nk
2 Budget NN    Budget 4 oa
3 hat    VAFIN haben  0 ROOT
4 gekürzt VVPP kürzen 3 oc
)",
       {{2, 4, "oa", "NN"}}},
      {"year as a second object",
       R"(
1 Sie   PPER  sie   2 sb
2 nannte VVFIN nennen 0 ROOT
3 Zahlen NN   Zahl  2 oa
4 2019  CARD  2019  2 oa
)",
       {{3, 2, "oa", "NN"}, {4, 2, "mo", "CARD"}}},
  };
  for (const auto& c : cases) check_repair(c);
}

// Jahr shows that the noun alone isn't enough: 2019 stays under it, while 30 moves on to Tage. In
// the last case the order of moves matters. Mitarbeitern first joins mit (4 to 2), then 30 goes
// under Mitarbeitern (3 to 4), giving the chain 3, 4, 2; moving the number alone would leave mit
// without its noun.
TEST(AutocorrectTree, NumberBetweenTwoNouns) {
  // The number hangs under the noun before it; the noun decides whether it
  // stays there or moves under the noun after it.
  const RepairCase cases[] = {
      {"place number",
       "1 Platz NN Platz 0 ROOT\n2 3 CARD 3 1 nk\n3 Punkte NN Punkt 1 mnr\n",
       {{2, 1, "nk", "CARD"}}},
      {"paragraph and sentence",
       R"(
1 im    APPRART in   0 ROOT
2 Absatz NN   Absatz 1 nk
3 2     CARD  2      2 nk
4 Satz  NN    Satz   2 app
5 3     CARD  3      4 nk
6 Buchstabe NN Buchstabe 4 app
)",
       {{3, 2, "nk", "CARD"}, {5, 4, "nk", "CARD"}}},
      {"year after a year noun",
       "1 Jahr NN Jahr 0 ROOT\n2 2019 CARD 2019 1 nk\n3 Umsatz NN Umsatz 1 mnr\n",
       {{2, 1, "nk", "CARD"}}},
      {"a small number after a year noun moves",
       "1 Jahr NN Jahr 0 ROOT\n2 30 CARD 30 1 nk\n3 Tage NN Tag 1 mnr\n",
       {{2, 3, "nk", "CARD"}}},
      {"any other noun",
       "1 Firma NN Firma 0 ROOT\n2 30 CARD 30 1 nk\n3 Mitarbeiter NN Mitarbeiter 1 ag\n",
       {{2, 3, "nk", "CARD"}}},
      {"after a preposition the noun joins it first",
       R"(
1 Firmen NN   Firma       0 ROOT
2 mit    APPR mit         1 mnr
3 30     CARD 30          2 nk
4 Mitarbeitern NN Mitarbeiter 1 mnr
)",
       {{4, 2, "nk", "NN"}, {3, 4, "nk", "CARD"}}},
  };
  for (const auto& c : cases) check_repair(c);
}

// The usual target shape has the percent word on top, in the place the number held, with the
// number below it as nk. When the percent word starts out below its number, it has to move up
// before the number can go under it, since the other order would close a cycle. This holds at the
// root too: Prozent becomes the ROOT and 0,6 its child.
TEST(AutocorrectTree, PercentPhrases) {
  // The statt case shows three linked moves. Prozent (6) takes the place of 0,5 under um (2), 0,5
  // (3) goes under Prozent, and 0,4 (5) fills the gap Prozent left under statt (4). The result
  // reads 5 to 4 to 3 to 6 to 2. Its variant at the root does the same, with Prozent inheriting
  // the ROOT label. In 3 oder 4 Prozent the phrase is instead read from the left: 3 heads oder,
  // oder heads Prozent, and Prozent heads 4.
  const RepairCase cases[] = {
      {"3 oder 4 Prozent turned right",
       R"(
1  Die     ART   der     2 nk
2  Preise  NN    Preis   3 sb
3  stiegen VVFIN steigen 0 ROOT
4  um      APPR  um      3 mo
5  3       CARD  3       8 nk
6  oder    KON   oder    5 cd
7  4       CARD  4       6 cj
8  Prozent NN    Prozent 4 nk
9  .       $.    .       3 punct
)",
       {{5, 4, "nk", "CARD"}, {6, 5, "cd", "KON"}, {8, 6, "nk", "NN"}, {7, 8, "cj", "CARD"}}},
      {"nested percent phrases",
       R"(
1  Der     ART   der     2 nk
2  Anteil  NN    Anteil  3 sb
3  stieg   VVFIN steigen 0 ROOT
4  um      APPR  um      3 mo
5  5       CARD  5       6 nk
6  Prozent NN    Prozent 4 nk
7  auf     APPR  auf     6 mnr
8  20      CARD  20      9 nk
9  Prozent NN    Prozent 7 nk
10 .       $.    .       3 punct
)",
       {{7, 3, "mnr", "APPR"}}},
      {"number beside the percent word",
       R"(
1 um      APPR  um      0 ROOT
2 5       CARD  5       1 nk
3 Prozent NN    Prozent 1 nk
4 .       $.    .       1 punct
)",
       {{2, 3, "nk", "CARD"}}},
      // The percent word under its number was left so: no percent token.
      {"percent word under its number turned right",
       R"(
1 beschleunigte VVFIN beschleunigen 0 ROOT
2 (             $(    (             4 punct
3 +             $(    +             4 pnc
4 0,6           CARD  0,6           1 par
5 Prozent       NN    Prozent       4 oa
6 )             $(    )             4 punct
)",
       {{5, 1, "par", "NN"}, {4, 5, "nk", "CARD"}}},
      {"percent word under its number at the root",
       R"(
1 0,6     CARD  0,6     0 ROOT
2 Prozent NN    Prozent 1 nk
)",
       {{2, 0, "ROOT", "NN"}, {1, 2, "nk", "CARD"}}},
      {"replaced amount after statt",
       R"(
1 legte   VVFIN legen   0 ROOT
2 um      APPR  um      1 mo
3 0,5     CARD  0,5     2 nk
4 statt   APPR  statt   3 mnr
5 0,4     CARD  0,4     6 nk
6 Prozent NN    Prozent 4 nk
7 zu      PTKVZ zu      1 svp
)",
       {{6, 2, "nk", "NN"}, {3, 6, "nk", "CARD"}, {4, 3, "mo", "APPR"}, {5, 4, "nk", "CARD"}}},
      {"replaced amount at the root",
       R"(
1 1,6     CARD  1,6     0 ROOT
2 statt   APPR  statt   1 mo
3 1,3     CARD  1,3     4 nk
4 Prozent NN    Prozent 2 nk
)",
       {{4, 0, "ROOT", "NN"}, {1, 4, "nk", "CARD"}, {2, 1, "mo", "APPR"}, {3, 2, "nk", "CARD"}}},
      {"percent before a comparative",
       R"(
1 Es      PPER  es      2 sb
2 ist     VAFIN sein    0 ROOT
3 5       CARD  5       4 nk
4 Prozent NN    Prozent 2 mo
5 teurer  ADJD  teuer   2 pd
6 .       $.    .       2 punct
)",
       {{4, 5, "mo", "NN"}}},
      {"percent level with mit stays before a comparative",
       R"(
1 Es      PPER  es      2 sb
2 ist     VAFIN sein    0 ROOT
3 mit     APPR  mit     2 mo
4 22      CARD  22      5 nk
5 Prozent NN    Prozent 3 nk
6 höher   ADJD  hoch    2 pd
7 .       $.    .       2 punct
)",
       {{5, 3, "nk", "NN"}}},
      {"fraction phrase",
       R"(
1 Es      PPER  es      2 sb
2 waren   VAFIN sein    0 ROOT
3 27      CARD  27      2 pd
4 von     APPR  von     2 mo
5 1.000   CARD  1.000   3 nk
)",
       {{3, 2, "nk", "CARD"}, {4, 3, "mo", "APPR"}, {5, 4, "nk", "CARD"}}},
  };
  for (const auto& c : cases) check_repair(c);
}

// Many of these cases come in pairs where a small difference decides, so a changed rule should be
// checked against both sides. A was clause becomes rc under betrug, which has its object already,
// but keeps oc under weiß, which has none. Likewise über is a hedge before a number and a
// preposition before die Zahlen.
TEST(AutocorrectTree, PrepositionsNumbersAndClauses) {
  // For the hedge the chain is turned over. At first zwei hangs under Prozent, Prozent under über,
  // and über under the verb; afterwards über (4) hangs under zwei (5), zwei under Prozent (6), and
  // Prozent under the verb (3) as oa. After um the same turn puts Prozent under um as nk, because
  // there the preposition and not the verb governs the amount.
  const RepairCase cases[] = {
      {"von under auf goes to the verb",
       R"(
1 Er      PPER  er      2 sb
2 stieg   VVFIN steigen 0 ROOT
3 von     APPR  von     5 mo
4 5       CARD  5       3 nk
5 auf     APPR  auf     2 mo
6 7       CARD  7       7 nk
7 Prozent NN    Prozent 5 nk
)",
       {{3, 2, "mo", "APPR"}}},
      {"von after a percent phrase leaves it",
       R"(
1 Es      PPER  es      2 sb
2 stieg   VVFIN steigen 0 ROOT
3 um      APPR  um      2 mo
4 5       CARD  5       5 nk
5 Prozent NN    Prozent 3 nk
6 von     APPR  von     5 mnr
7 200     CARD  200     6 nk
)",
       {{6, 3, "mnr", "APPR"}}},
      {"number word under its currency",
       R"(
1 Kosten    NN   Kosten  0 ROOT
2 EUR       NN   EUR     1 app
3 3         CARD 3       4 nk
4 Millionen NN   Million 1 app
)",
       {{4, 2, "app", "NN"}}},
      {"first of two numbers before a percent word",
       R"(
1 stieg   VVFIN steigen 0 ROOT
2 um      APPR  um      1 mo
3 3       CARD  3       4 nk
4 5       CARD  5       5 nk
5 Prozent NN    Prozent 2 nk
6 .       $.    .       1 punct
)",
       {{3, 2, "nk", "CARD"}}},
      {"über before the amount is a hedge, not the preposition",
       R"(
1 Die     ART   der      2 nk
2 Aktie   NN    Aktie    3 sb
3 büßte   VVFIN einbüßen 0 ROOT
4 über    APPR  über     3 mo
5 zwei    CARD  zwei     6 nk
6 Prozent NN    Prozent  4 nk
7 ein     PTKVZ ein      3 svp
8 .       $.    .        3 punct
)",
       {{6, 3, "oa", "NN"}, {5, 6, "nk", "CARD"}, {4, 5, "mo", "ADV"}}},
      {"über after um",
       R"(
1 stieg   VVFIN steigen 0 ROOT
2 um      APPR  um      1 mo
3 über    APPR  über    2 nk
4 30      CARD  30      5 nk
5 Prozent NN    Prozent 3 nk
6 .       $.    .       1 punct
)",
       {{5, 2, "nk", "NN"}, {4, 5, "nk", "CARD"}, {3, 4, "mo", "ADV"}}},
      {"über before a noun phrase stays a preposition",
       R"(
1 sprach  VVFIN sprechen 0 ROOT
2 über    APPR  über     1 mo
3 die     ART   der      4 nk
4 Zahlen  NN    Zahl     2 nk
5 .       $.    .        1 punct
)",
       {{2, 1, "mo", "APPR"}}},
      {"year right after the percent word goes to the verb",
       R"(
1 Nach    APPR  nach    8 mo
2 einem   ART   ein     3 nk
3 Plus    NN    Plus    1 nk
4 von     APPR  von     3 pg
5 3       CARD  3       6 nk
6 Prozent NN    Prozent 4 nk
7 2019    CARD  2019    6 nk
8 sank    VVFIN sinken  0 ROOT
9 der     ART   der     10 nk
10 Absatz NN    Absatz  8 sb
11 .      $.    .       8 punct
)",
       {{7, 8, "nk", "CARD"}, {5, 6, "nk", "CARD"}}},
      {"percent phrase under a genitive goes to the change noun",
       R"(
1 Erhöhung NN   Erhöhung 0 ROOT
2 der      ART  der      3 nk
3 Preise   NN   Preis    1 ag
4 um       APPR um       3 mnr
5 5        CARD 5        6 nk
6 Prozent  NN   Prozent  4 nk
7 .        $.   .        1 punct
)",
       {{4, 1, "mnr", "APPR"}}},
      {"was clause to the verb",
       R"(
1 Die     ART   der     2 nk
2 Preise  NN    Preis   3 sb
3 stiegen VVFIN steigen 0 ROOT
4 stark   ADJD  stark   3 mo
5 ,       $,    ,       7 punct
6 was     PRELS was     7 sb
7 überraschte VVFIN überraschen 4 rc
)",
       {{7, 3, "rc", "VVFIN"}}},
      {"was clause after a verb with its object comments on it",
       R"(
1 Export   NN    Export      2 sb
2 betrug   VVFIN betragen    0 ROOT
3 2,3      CARD  2,3         4 nmc
4 Mrd.     NN    Mrd.        2 oa
5 ,        $,    ,           2 punct
6 was      PRELS was         8 sb
7 Minus    NN    Minus       8 da
8 entspricht VVFIN entsprechen 2 oc
)",
       {{8, 2, "rc", "VVFIN"}}},
      {"was clause as the object of a verb without one stays",
       R"(
1 Er       PPER  er          2 sb
2 weiß     VVFIN wissen      0 ROOT
3 ,        $,    ,           2 punct
4 was      PRELS was         5 sb
5 geschah  VVFIN geschehen   2 oc
)",
       {{5, 2, "oc", "VVFIN"}}},
      {"um with a clause tag",
       "1 stieg VVFIN steigen 0 ROOT\n2 um KOUI um 1 mo\n",
       {{2, 1, "mo", "APPR"}}},
  };
  for (const auto& c : cases) check_repair(c);
}

TEST(AutocorrectTree, LastThreeTokensGetNoYearRule) {
  // The year hangs under a percent token two places on; the rule moving it
  // to the verb needs three Tokens after it.
  const char* tokens = R"(
1 Die   ART   der     2 nk
2 Quote NN    Quote   3 sb
3 stieg VVFIN steigen 0 ROOT
4 2019  CARD  2019    6 nk
5 um    APPR  um      3 mo
6 5%    CARD  5%      5 nk
)";
  // With six tokens, the year at place 4 has two after it, one short of what the rule needs, so
  // its head and label must come out unchanged.
  check_repair({"year among the last three Tokens", tokens, {{4, 6, "nk", "CARD"}}});
  // The added full stop is the third token after the year, and now the year moves to the verb. The
  // joined string is a temporary that lives until the end of this statement, long enough for
  // check_repair; keeping the RepairCase in a variable would leave its tree pointer dangling.
  check_repair({"year with three Tokens after it",
                (std::string(tokens) + "7 . $. . 3 punct\n").c_str(),
                {{4, 3, "nk", "CARD"}}});
}

// In the first case stark (7) lies outside the brackets but hangs under netto (4) inside them. It
// moves to the head of netto, Umsatz (2), while the closing bracket rightly stays with netto. The
// other two cases lift a wo clause and a preposition from a noun to the verb and keep their
// labels, so um is still mnr under stieg.
TEST(AutocorrectTree, ParenthesesAndClauses) {
  const RepairCase cases[] = {
      {"word outside the parentheses under a word inside",
       R"(
1 Der    ART   der    2 nk
2 Umsatz NN    Umsatz 6 sb
3 (      $(    (      4 punct
4 netto  ADV   netto  2 mo
5 )      $(    )      4 punct
6 stieg  VVFIN steigen 0 ROOT
7 stark  ADJD  stark  4 mo
)",
       {{7, 2, "mo", "ADJD"}, {5, 4, "punct", "$("}}},
      {"wo clause to the verb",
       R"(
1 Sie   PPER  sie    2 sb
2 wohnt VVFIN wohnen 0 ROOT
3 dort  ADV   dort   2 mo
4 Stadt NN    Stadt  2 oa
5 wo    PWAV  wo     6 mo
6 stieg VVFIN steigen 4 rc
)",
       {{6, 2, "rc", "VVFIN"}}},
      {"preposition after the verb belongs to it",
       R"(
1 Umsatz NN   Umsatz  2 sb
2 stieg  VVFIN steigen 0 ROOT
3 um     APPR um      1 mnr
4 5      CARD 5       5 nk
5 Prozent NN  Prozent 3 nk
)",
       {{3, 2, "mnr", "APPR"}}},
  };
  for (const auto& c : cases) check_repair(c);
}

// The noun after the conjunction becomes its cj, and the word before the conjunction inherits that
// noun's old place: Löhne was sb under stiegen, so Preise ends as sb under stiegen. In the second
// case the old place of Löhne is under stiegen (3) itself. Inheriting it would make 3 its own
// head, which means a root, and explains a root labelled sb instead of ROOT. With nothing after
// und there is no noun to take, and the tree stays as parsed.
TEST(AutocorrectTree, ConjunctionWithoutConjunct) {
  const RepairCase cases[] = {
      {"conjunct taken from the next noun phrase",
       R"(
1 Die    ART   der     2 nk
2 Preise NN    Preis   5 cj
3 und    KON   und     2 cd
4 Löhne  NN    Lohn    5 sb
5 stiegen VVFIN steigen 0 ROOT
)",
       {{2, 5, "sb", "NN"}, {3, 2, "cd", "KON"}, {4, 3, "cj", "NN"}}},
      // The next phrase hangs under the conjunction's own head, which
      // becomes a root of a second tree.
      {"next phrase under the conjunction's head",
       R"(
1 Er     PPER  er      2 sb
2 sagte  VVFIN sagen   0 ROOT
3 stiegen VVFIN steigen 2 cj
4 und    KON   und     3 cd
5 Löhne  NN    Lohn    3 sb
)",
       {{3, 0, "sb", "VVFIN"}, {4, 3, "cd", "KON"}, {5, 4, "cj", "NN"}, {2, 0, "ROOT", "VVFIN"}}},
      {"conjunction last in the document",
       R"(
1 Sie    PPER  sie   2 sb
2 mag    VVFIN mögen 0 ROOT
3 Preise NN    Preis 2 cj
4 und    KON   und   3 cd
)",
       {{3, 2, "cj", "NN"}, {4, 3, "cd", "KON"}}},
  };
  for (const auto& c : cases) check_repair(c);
}

// The steps share one document and build on each other, starting from the chain c under b under a,
// so their order matters. A refused move must return false and also leave the head as it was,
// which the check after each refusal confirms.
TEST(MaybeRedepend, RefusesMovesBelowItself) {
  auto document = read_conll(R"(
1 a X a 0 ROOT
2 b X b 1 mo
3 c X c 2 mo
)");
  Document& d = *document;
  // c already leads up to a by way of b, so putting a under c would close a loop.
  EXPECT_FALSE(maybe_redepend(d[0], d[2]));
  EXPECT_TRUE(d[0].is_root());
  EXPECT_FALSE(maybe_redepend(d[1], d[2]));
  EXPECT_EQ(d[2].head(), d[1]);
  EXPECT_TRUE(maybe_redepend(d[2], d[1]));  // its present head
  EXPECT_EQ(d[2].head(), d[1]);
  // Moving up to an ancestor is allowed, as it can't form a cycle. From here on b and c are
  // siblings under a.
  EXPECT_TRUE(maybe_redepend(d[2], d[0]));
  EXPECT_EQ(d[2].head(), d[0]);
  EXPECT_TRUE(maybe_redepend(d[1], d[1]));  // itself: a root, label kept
  EXPECT_TRUE(d[1].is_root());
  // The function leaves the label alone even when it makes a root, so a caller that wants ROOT
  // there has to write it itself.
  EXPECT_EQ(d[1].dep(), "mo");
}

// Neither tag nor word settles the question by itself: allem and dieserlei are both PIAT but
// differ in result, and alle counts although its tag is PIS. Jener shows that a capital at the
// start of a sentence must not matter.
TEST(IsDetermined, DeterminersAmongTheChildren) {
  struct Case {
    const char* text;
    const char* tag;
    bool determined;
  };
  const Case cases[] = {
      {"der", "ART", true},    {"ihrer", "PPOSAT", true}, {"diese", "PDAT", true},
      {"Jener", "PDAT", true}, {"allem", "PIAT", true},   {"dieserlei", "PIAT", false},
      {"hohe", "ADJA", false}, {"alle", "PIS", true},
  };
  for (const auto& c : cases) {
    // The tested word is token 1 and hangs under Kosten, token 2, so the noun being asked about is
    // element 1. Starting from a std::string makes each + a concatenation and not pointer
    // arithmetic.
    auto document = read_conll(std::string("1 ") + c.text + " " + c.tag + " x 2 nk\n" +
                               "2 Kosten NN Kosten 0 ROOT\n");
    EXPECT_EQ(is_determined((*document)[1]), c.determined) << c.text;
  }
  // A noun without children has nothing that could determine it.
  auto bare = read_conll("1 Kosten NN Kosten 0 ROOT\n");
  EXPECT_FALSE(is_determined((*bare)[0]));
}

// A vocabulary entry. The same text may occur in several entries with different tags, such as um
// as APPR and as KOUI, and each entry is drawn on its own.
struct Word {
  const char* text;
  const char* tag;
  const char* lemma;
};

// Random Documents of one or two Sentences over a vocabulary: each Sentence a
// random tree (Tokens placed in random order, each under one placed before
// it) with random labels; a quarter of the words get a random tag.
class RandomTrees {
 public:
  // The three lists must not be empty, because next_conll draws from them modulo their size. A
  // fixed seed repeats the same run with a given standard library; std::shuffle may differ between
  // libraries, so a seed alone doesn't identify a tree elsewhere.
  RandomTrees(std::vector<Word> words, std::vector<std::string> tags,
              std::vector<std::string> labels, unsigned seed)
      : words_(std::move(words)),
        tags_(std::move(tags)),
        labels_(std::move(labels)),
        random_(seed) {}

  // Returns the text of one document and advances the generator, so a document depends on the
  // calls made before it. To replay a failure, use the printed text and not a round number.
  std::string next_conll() {
    std::string conll;
    int sentences = 1 + static_cast<int>(random_() % 2);
    for (int s = 0; s < sentences; ++s) {
      // Lengths run from 1 to 12, so sentences too short for a rule's neighbours come up as well.
      int n = 1 + static_cast<int>(random_() % 12);
      std::vector<int> order(n);
      for (int i = 0; i < n; ++i) order[i] = i;
      std::shuffle(order.begin(), order.end(), random_);
      // The first token placed keeps this 0 and becomes the single root of its sentence.
      std::vector<int> head(n, 0);
      // Heads come from earlier places in order, so no cycle can arise. With order {2, 0, 1},
      // token 2 is the root, token 0 gets head 3 (index 2 plus one), and token 1 gets head 3 or 1.
      // As the order is shuffled, heads lie on either side and branches may cross.
      for (int k = 1; k < n; ++k) head[order[k]] = order[random_() % k] + 1;
      for (int i = 0; i < n; ++i) {
        const Word& word = words_[random_() % words_.size()];
        // A remainder of 1, 2 or 3 keeps the word's own tag; 0 draws one from the list, which may
        // happen to be the same.
        std::string tag = random_() % 4 ? word.tag : tags_[random_() % tags_.size()];
        std::string label = head[i] ? labels_[random_() % labels_.size()] : "ROOT";
        conll += std::to_string(i + 1) + " " + word.text + " " + tag + " " + word.lemma + " " +
                 std::to_string(head[i]) + " " + label + "\n";
      }
      // The blank line ends the sentence. Ids and heads start again from 1 after it.
      conll += "\n";
    }
    return conll;
  }

 private:
  std::vector<Word> words_;
  std::vector<std::string> tags_;
  std::vector<std::string> labels_;
  // Carries its state from one call of next_conll to the next; reseeding it per call would yield
  // the same document each round.
  std::mt19937 random_;
};

// The repair always ends without a refused head write escaping, and leaves
// every Token with a path to a root.
void check_random_trees(RandomTrees& trees, int rounds) {
  for (int round = 0; round < rounds; ++round) {
    // Kept in a variable so that a failure can print the tree as it was before the repair. That
    // text can be copied into a RepairCase.
    std::string conll = trees.next_conll();
    auto document = read_conll(conll);
    // A fatal assertion leaves this function at once, so the first bad tree ends the remaining
    // rounds.
    for (Sentence sentence : document->sentences())
      ASSERT_NO_THROW(autocorrect_tree(*document, sentence)) << conll;
    for (Token token : *document) {
      Token current = token;
      std::size_t steps = 0;
      // In a tree of n tokens a root is at most n - 1 steps away. Whoever is still not at a root
      // after n steps is going round a cycle, and the bound keeps the test from hanging there.
      while (!current.is_root() && steps < document->size()) {
        current = current.head();
        ++steps;
      }
      ASSERT_TRUE(current.is_root()) << conll;
    }
  }
}

// Many of these words also occur in the tables above, so that rules fire often and on top of each
// other in combinations no table lists. Tags and labels are drawn independently of the word, which
// gives trees no parser would be likely to produce; the repair has to cope with them too.
TEST(AutocorrectTree, RandomTreesOverTheRulesVocabularyStayAcyclic) {
  RandomTrees trees({{"5", "CARD", "5"},
                     {"3", "CARD", "3"},
                     {"40", "CARD", "40"},
                     {"2019", "CARD", "2019"},
                     {"1.000", "CARD", "1.000"},
                     {"3-5", "CARD", "3-5"},
                     {"hundert", "CARD", "hundert"},
                     {",", "$,", ","},
                     {".", "$.", "."},
                     {"(", "$(", "("},
                     {")", "$(", ")"},
                     {"-", "$(", "-"},
                     {"+", "$(", "+"},
                     {"%", "NN", "%"},
                     {"5%", "CARD", "5%"},
                     {"Prozent", "NN", "Prozent"},
                     {"Punkte", "NN", "Punkt"},
                     {"oder", "KON", "oder"},
                     {"und", "KON", "und"},
                     {"von", "APPR", "von"},
                     {"auf", "APPR", "auf"},
                     {"um", "APPR", "um"},
                     {"um", "KOUI", "um"},
                     {"an", "PTKVZ", "an"},
                     {"an", "APPR", "an"},
                     {"zu", "PTKVZ", "zu"},
                     {"EUR", "NN", "EUR"},
                     {"Millionen", "NN", "Million"},
                     {"v.", "APPR", "von"},
                     {"H.", "NN", "H."},
                     {"was", "PRELS", "was"},
                     {"wo", "PWAV", "wo"},
                     {"voller", "APPR", "voll"},
                     {"als", "KOKOM", "als"},
                     {"Platz", "NN", "Platz"},
                     {"Jahr", "NN", "Jahr"},
                     {"Mai", "NN", "Mai"},
                     {"Umsatz", "NN", "Umsatz"},
                     {"Zuwachs", "NN", "Zuwachs"},
                     {"Anstieg", "NN", "Anstieg"},
                     {"stieg", "VVFIN", "steigen"},
                     {"legte", "VVFIN", "legen"},
                     {"betrug", "VVFIN", "betragen"},
                     {"wurde", "VAFIN", "werden"},
                     {"gekürzt", "VVPP", "kürzen"},
                     {"des", "ART", "der"},
                     {"ihrer", "PPOSAT", "ihr"},
                     {"hohen", "ADJA", "hoch"},
                     {"höher", "ADJD", "hoch"},
                     {"im", "APPRART", "in"},
                     {"über", "APPR", "über"},
                     {"5.", "ADJA", "5."},
                     {"+5", "ADJD", "+5"},
                     {"schloss", "NN", "schloss"}},
                    {"CARD", "NN", "NE", "APPR", "APPRART", "ART", "ADJA", "ADJD", "ADV", "KON",
                     "PWAV", "VVFIN", "VAFIN", "VVPP", "PTKVZ", "$,"},
                    {"sb", "oa", "mo", "nk", "ag", "nmc", "svp", "ac", "cj", "rc", "oc", "pd",
                     "app", "mnr", "cd", "cc", "re", "par", "punct"},
                    20261217);
  check_random_trees(trees, 3000);
}

// Numbers, commas and finite verbs close together, where the numbers split
// at a comma find their verbs (weights by repetition).
TEST(AutocorrectTree, RandomNumberPhrasesStayAcyclic) {
  // The comma fills two of seven word slots and nmc two of six labels, so about two words in seven
  // are commas and a third of the links below the root are number links.
  RandomTrees trees({{"5", "CARD", "5"},
                     {"40", "CARD", "40"},
                     {",", "$,", ","},
                     {",", "$,", ","},
                     {"blieben", "VVFIN", "bleiben"},
                     {"Prozent", "NN", "Prozent"},
                     {"um", "APPR", "um"}},
                    {"CARD", "NN", "APPR", "VVFIN"}, {"nmc", "nmc", "nk", "sb", "rc", "mo"}, 17);
  check_random_trees(trees, 3000);
}

}  // namespace
}  // namespace quantivo
