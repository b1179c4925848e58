/*
 * Checks how a record is labelled for display: whether its quantity is counted or continuous, what
 * its title says and how the two values are captioned. The word list of counted nouns comes first,
 * since both the measure and the captions per thousand consult it. Measure and small-share tests
 * fill an Expression with Spans and read back the fields changed by the call; title and caption
 * searches start from single tokens and return their result. The trees are kept as named blocks,
 * and the cases address words by position, one less than the id in the first column.
 */
#include "patterns/measure_and_captions.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "parse/conll_format.h"
#include "patterns/internal/measure_and_captions.h"
#include "support/shared_trees.h"

namespace quantivo {
namespace {

using Words = std::unordered_set<std::string>;

// "\r\n" and a lone "\r" both count as one line end, and the text is cut at each of them. Nothing
// is trimmed or skipped, so blank lines and spaces at the edges end up in the set. As the result
// is a set, the order of the lines has no effect.
TEST(Individuals, ResourceTextIsSplitAtNormalisedLineEnds) {
  struct Case {
    std::string text;
    Words words;
  };
  const Case cases[] = {
      {"Frau\nKind", {"Frau", "Kind"}},
      {"Frau\r\nKind\rHaushalt", {"Frau", "Kind", "Haushalt"}},
      {"Frau\n", {"Frau", ""}},  // a final line feed adds the empty text
      {"Frau\n\nKind", {"Frau", "", "Kind"}},
      {" Frau \r\n", {" Frau ", ""}},  // pieces stay untrimmed
      {"Ärztin", {"Ärztin"}},
  };
  for (const Case& c : cases) EXPECT_EQ(read_word_list(c.text), c.words) << c.text;
  // The byte 0xff cannot occur in UTF-8, so a list in the wrong encoding is refused instead of
  // being read with broken umlauts.
  EXPECT_THROW(read_word_list("Frau\n\xff"), std::runtime_error);
}

TEST(Individuals, ShippedListHoldsLemmasOfCountedNounsAndNoEmptyText) {
  const WordLists& words = WordLists::shipped();
  for (const char* lemma : {"Patient", "Frau", "Haushalt", "Unternehmen", "Befragte", "Fall"})
    EXPECT_TRUE(words.individuals().contains(lemma)) << lemma;
  // "Fälle" and "Patienten" are inflected forms of listed lemmas. They must be absent, so a lookup
  // has to use a token's lemma and not its text.
  for (const char* lemma : {"Euro", "Prozent", "Umsatz", "Fälle", "Patienten"})
    EXPECT_FALSE(words.individuals().contains(lemma)) << lemma;
  // The list ends without a line feed, so a bare percentage stays continuous.
  EXPECT_FALSE(words.individuals().contains(""));
  // Since the reader does not trim, a space, tab or carriage return left in the list would become
  // part of an entry, and that entry would no longer equal any clean lemma.
  for (const std::string& word : words.individuals())
    EXPECT_EQ(word.find_first_of(" \t\r"), std::string::npos);
}

// Trees as the parser delivers them; comments give the Document positions.
constexpr const char* kDocuments = R"(
### patienten
# 7 500, 8 Patienten
1  Die        ART    die        2  nk
2  Zahl       NN     Zahl       3  sb
3  sank       VVFIN  sinken     0  ROOT
4  um         APPR   um         3  mo
5  5          CARD   5          6  nk
6  Prozent    NN     Prozent    4  nk
7  auf        APPR   auf        3  mo
8  500        CARD   500        9  nk
9  Patienten  NN     Patient    7  nk
10 .          $.     .          3  punct

### anteil
# 3 20, 4 Prozent, 6 Frauen, 8 20, 9 Prozent, 11 Einnahmen, 13 20, 14 Prozent
1  Der        ART    der        2  nk
2  Anteil     NN     Anteil     3  sb
3  stieg      VVFIN  steigen    0  ROOT
4  20         CARD   20         5  nk
5  Prozent    NN     Prozent    3  oa
6  der        ART    der        7  nk
7  Frauen     NN     Frau       5  ag
8  ,          $,     ,          5  punct
9  20         CARD   20         10 nk
10 Prozent    NN     Prozent    5  app
11 der        ART    der        12 nk
12 Einnahmen  NN     Einnahme   10 ag
13 oder       KON    oder       10 cd
14 20         CARD   20         15 nk
15 Prozent    NN     Prozent    13 cj
16 .          $.     .          3  punct

### risiko
# 1 Ansteckungsrisiko, 7 20, 8 Prozent, 10 3, 11 Euro
1  Das                ART    das                2  nk
2  Ansteckungsrisiko  NN     Ansteckungsrisiko  3  sb
3  stieg              VVFIN  steigen            0  ROOT
4  um                 APPR   um                 3  mo
5  5                  CARD   5                  6  nk
6  Prozent            NN     Prozent            4  nk
7  auf                APPR   auf                3  mo
8  20                 CARD   20                 9  nk
9  Prozent            NN     Prozent            7  nk
10 oder               KON    oder               3  cd
11 3                  CARD   3                  12 nk
12 Euro               NN     Euro               10 cj
13 .                  $.     .                  3  punct

### wert
# 7 7
1  Der        ART    der        2  nk
2  Wert       NN     Wert       3  sb
3  stieg      VVFIN  steigen    0  ROOT
4  um         APPR   um         3  mo
5  5          CARD   5          6  nk
6  Prozent    NN     Prozent    4  nk
7  auf        APPR   auf        3  mo
8  7          CARD   7          7  nk
9  .          $.     .          3  punct
)";

// Holds the trees for the measure cases, with the shared "umsatz" tree added under a name line of
// its own.
class Measure : public ::testing::Test {
 protected:
  // Throws on a name that is not among the blocks.
  const Document& doc(const std::string& name) { return *documents_.at(name); }
  std::map<std::string, std::unique_ptr<Document>> documents_ = read_conll_documents(
      std::string(kDocuments) + "### umsatz\n" + testing::shared_tree("umsatz"));
};

// The order matters when several signs occur together. In "risiko" the tree holds
// "Ansteckungsrisiko" in both cases: the level "20 Prozent" becomes discrete through it, but "3
// Euro" stays continuous because the unit is looked at first. A percentage without a noun of its
// own is continuous only if no risk word turns up.
TEST_F(Measure, UnitsIndividualsRiskWordsAndPercentNounsDecideInThatOrder) {
  struct Case {
    std::string name, document;
    // Document positions. With start and goal both empty, the case has no level.
    std::vector<int> percent, start, goal;
    std::string measure;
  };
  const Case cases[] = {
      {"unit among the goal words", "umsatz", {4, 5}, {}, {7, 8, 9}, "continuous"},
      {"case 2: a unit anywhere but in the percent words", "umsatz", {4, 5}, {}, {}, "continuous"},
      {"start words when there is no goal", "patienten", {4, 5}, {7, 8}, {}, "discrete"},
      {"individuals among the level words", "anteil", {}, {}, {3, 4, 5, 6}, "discrete"},
      {"percent of individuals", "anteil", {}, {}, {3, 4}, "discrete"},
      {"percent of an amount", "anteil", {}, {}, {8, 9}, "continuous"},
      {"bare percentage", "anteil", {}, {}, {13, 14}, "continuous"},
      {"risk word anywhere in the Document", "risiko", {4, 5}, {}, {7, 8}, "discrete"},
      {"a unit decides before a risk word", "risiko", {4, 5}, {}, {10, 11}, "continuous"},
      {"nothing to go by", "wert", {4, 5}, {}, {7}, "discrete"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Document& d = doc(c.document);
    // The statement case follows from the lists, so a row cannot contradict itself: one named
    // level is enough for with_level.
    Expression record(c.goal.empty() && c.start.empty() ? StatementCase::without_level
                                                        : StatementCase::with_level,
                      1);
    record.percent = Span::from_tokens(d, c.percent);
    record.start_level = Span::from_tokens(d, c.start);
    record.goal_level = Span::from_tokens(d, c.goal);
    // In "anteil" the words "20 Prozent" occur three times, and what hangs under "Prozent" makes
    // the difference. At 4 the genitive is "Frauen", whose lemma is in the list: discrete. At 9 it
    // is "Einnahmen", which is not a counted noun: continuous. At 14 there is none: continuous. In
    // "wert" the bare 7 has neither unit nor percent, which leaves discrete.
    compute_measure(record, d, WordLists::shipped());
    EXPECT_EQ(record.measure, c.measure);
  }
}

// A line with "###" opens a tree and names it; a line with a single "#" is a remark. Several trees
// keep attachments a grammar book would not give, such as a "+" tagged as a verb with "Prozent" as
// its object, because the title search has to work on them too. Correcting such a row would change
// what its case tests.
constexpr const char* kTitleDocuments = R"(
### genitiv
1  Der      ART    der      2  nk
2  Umsatz   NN     Umsatz   5  sb
3  der      ART    der      4  nk
4  Firma    NN     Firma    2  ag
5  stieg    VVFIN  steigen  0  ROOT
6  um       APPR   um       5  mo
7  5        CARD   5        8  nk
8  Prozent  NN     Prozent  6  nk
9  .        $.     .        5  punct

### objekt
1  Die      ART    die      2  nk
2  Firma    NN     Firma    3  sb
3  erhöhte  VVFIN  erhöhen  0  ROOT
4  die      ART    die      5  nk
5  Preise   NN     Preis    3  oa
6  um       APPR   um       3  mo
7  5        CARD   5        8  nk
8  Prozent  NN     Prozent  6  nk
9  .        $.     .        3  punct

### reflexiv
1  Die       ART    die      2  nk
2  Preise    NN     Preis    3  sb
3  erhöhten  VVFIN  erhöhen  0  ROOT
4  sich      PRF    sich     3  oa
5  um        APPR   um       3  mo
6  5         CARD   5        7  nk
7  Prozent   NN     Prozent  5  nk
8  .         $.     .        3  punct

### passiv
1  Die      ART    die      2  nk
2  Preise   NN     Preis    3  sb
3  wurden   VAFIN  werden   0  ROOT
4  um       APPR   um       7  mo
5  5        CARD   5        6  nk
6  Prozent  NN     Prozent  4  nk
7  erhöht   VVPP   erhöhen  3  oc
8  .        $.     .        3  punct

### pronomen
1  Nachdem  KOUS   nachdem  5  cp
2  die      ART    die      3  nk
3  Aktie    NN     Aktie    5  sb
4  gefallen VVPP   fallen   5  oc
5  war      VAFIN  sein     7  mo
6  ,        $,     ,        7  punct
7  stieg    VVFIN  steigen  0  ROOT
8  sie      PPER   sie      7  sb
9  um       APPR   um       7  mo
10 5        CARD   5        11 nk
11 Prozent  NN     Prozent  9  nk
12 .        $.     .        7  punct

### anstieg
1  Ein      ART    ein      2  nk
2  Anstieg  NN     Anstieg  0  ROOT
3  der      ART    der      4  nk
4  Preise   NN     Preis    2  ag
5  um       APPR   um       2  mnr
6  5        CARD   5        7  nk
7  Prozent  NN     Prozent  5  nk

### strompreis
1  Der      ART    der      2  nk
2  Preis    NN     Preis    5  sb
3  für      APPR   für      2  mnr
4  Strom    NN     Strom    3  nk
5  stieg    VVFIN  steigen  0  ROOT
6  um       APPR   um       5  mo
7  5        CARD   5        8  nk
8  Prozent  NN     Prozent  6  nk
9  .        $.     .        5  punct

### plus
1  Ein      ART    ein      2  nk
2  Plus     NN     Plus     0  ROOT
3  von      APPR   von      2  mnr
4  5        CARD   5        5  nk
5  Prozent  NN     Prozent  3  nk

### attribut
1  Ein      ART    ein      6  nk
2  um       APPR   um       5  mo
3  5        CARD   5        4  nk
4  Prozent  NN     Prozent  2  nk
5  höherer  ADJA   hoch     6  nk
6  Umsatz   NN     Umsatz   0  ROOT

### koordination
1  Umsatz   NN     Umsatz   4  sb
2  und      KON    und      1  cd
3  Gewinn   NN     Gewinn   2  cj
4  stiegen  VVFIN  steigen  0  ROOT
5  um       APPR   um       4  mo
6  5        CARD   5        7  nk
7  Prozent  NN     Prozent  5  nk
8  .        $.     .        4  punct

### damit
1  Der      ART    der      2  nk
2  Umsatz   NN     Umsatz   7  sb
3  und      KON    und      2  cd
4  damit    PROAV  damit    6  mo
5  der      ART    der      6  nk
6  Gewinn   NN     Gewinn   3  cj
7  stiegen  VVFIN  steigen  0  ROOT
8  um       APPR   um       7  mo
9  5        CARD   5        10 nk
10 Prozent  NN     Prozent  8  nk
11 .        $.     .        7  punct

### nikkei
1  Nikkei   NE     Nikkei   4  mo
2  −        $(     −        3  punct
3  1,3      CARD   1,3      4  nk
4  Prozent  NN     Prozent  0  ROOT
5  .        $.     .        4  punct

### vorzeichen
1  +        $(     +        2  punct
2  5        CARD   5        3  nk
3  %        NN     %        0  ROOT

### maschinen
# the tagger takes the sign for a verb
1  Firmen   NN     Firma    2  sb
2  investierten VVFIN investieren 0 ROOT
3  in       APPR   in       2  mo
4  Maschinen NN    Maschine 3  nk
5  (        $(     (        6  punct
6  +        VVIMP  +        2  mo
7  0,6      CARD   0,6      8  nk
8  Prozent  NN     Prozent  6  oa
9  )        $(     )        6  punct

### maschinenbau
1  Der      ART    der      2  nk
2  Maschinenbau NN Maschinenbau 3 sb
3  legte    VVFIN  legen    0  ROOT
4  zu       PTKVZ  zu       3  svp
5  (        $(     (        6  punct
6  +        VVIMP  +        3  mo
7  2,3      CARD   2,3      8  nk
8  Prozent  NN     Prozent  6  oa
9  )        $(     )        6  punct

### beitrag
1  Die      ART    der      2  nk
2  Investitionen NN Investition 3 sb
3  trugen   VVFIN  tragen   0  ROOT
4  bei      PTKVZ  bei      3  svp
5  ,        $,     ,        3  punct
6  sie      PPER   sie      7  sb
7  stiegen  VVFIN  steigen  3  cj
8  um       APPR   um       7  mo
9  0,6      CARD   0,6      10 nk
10 Prozent  NN     Prozent  8  nk

### relativ
1  Die      ART    der      2  nk
2  Bedrohung NN    Bedrohung 0 ROOT
3  ,        $,     ,        2  punct
4  die      PRELS  die      9  sb
5  um       APPR   um       8  mo
6  5        CARD   5        7  nk
7  Prozent  NN     Prozent  5  nk
8  zugenommen VVPP zunehmen 9  oc
9  habe     VAFIN  haben    2  rc

### kette
# the participle hung under the coordination of the amounts
1  war      VAFIN  sein     0  ROOT
2  das      ART    der      3  nk
3  BIP      NN     BIP      1  sb
4  um       APPR   um       3  mnr
5  0,3      CARD   0,3      6  nk
6  Prozent  NN     Prozent  4  nk
7  und      KON    und      6  cd
8  um       APPR   um       10 mo
9  1,0      CARD   1,0      10 nk
10 gewachsen VVPP  wachsen  7  cj

### elliptisch
1  sowohl   KON    sowohl   3  cd
2  die      ART    der      3  nk
3  private  ADJA   privat   9  sb
4  als      KON    als      3  cd
5  auch     ADV    auch     7  mo
6  die      ART    der      7  nk
7  öffentliche ADJA öffentlich 8 nk
8  Nachfrage NN    Nachfrage 4 cj
9  stieg    VVFIN  steigen  0  ROOT
10 um       APPR   um       9  mo
11 0,3      CARD   0,3      12 nk
12 Prozent  NN     Prozent  10 nk

### marge
1  bei      APPR   bei      4  mo
2  der      ART    der      3  nk
3  Marge    NN     Marge    1  nk
4  haben    VAFIN  haben    0  ROOT
5  wir      PPER   wir      4  sb
6  0,8      CARD   0,8      7  nk
7  Prozentpunkte NN Prozentpunkt 8 oa
8  verloren VVPP   verlieren 4 oc

### zeitraum
1  im       APPRART in      2  mo
2  Jahresvergleich NN Jahresvergleich 3 nk
3  stieg    VVFIN  steigen  0  ROOT
4  sie      PPER   sie      3  sb
5  um       APPR   um       3  mo
6  2        CARD   2        7  nk
7  Prozent  NN     Prozent  5  nk

### verlust
1  Aktie    NN     Aktie    2  sb
2  schloss  VVFIN  schließen 0 ROOT
3  mit      APPR   mit      2  mo
4  8        CARD   8        5  nk
5  Prozent  NN     Prozent  6  ag
6  Verlust  NN     Verlust  3  nk

### prozentverlust
1  8        CARD   8        2  nk
2  Prozent  NN     Prozent  3  ag
3  Verlust  NN     Verlust  0  ROOT

### gewinn
1  Der      ART    der      2  nk
2  Umsatz   NN     Umsatz   3  sb
3  stieg    VVFIN  steigen  0  ROOT
4  um       APPR   um       3  mo
5  5        CARD   5        6  nk
6  Prozent  NN     Prozent  4  nk
7  ,        $,     ,        3  punct
8  der      ART    der      9  nk
9  Gewinn   NN     Gewinn   3  cj
10 um       APPR   um       9  mo
11 3        CARD   3        12 nk
12 Prozent  NN     Prozent  10 nk

### einnahmen
# the parser hangs the second subject under the verb at the end
1  Die      ART    der      2  nk
2  Einkommen NN    Einkommen 3 sb
3  sollen   VMFIN  sollen   0  ROOT
4  um       APPR   um       17 mo
5  7        CARD   7        6  nk
6  Prozent  NN     Prozent  4  nk
7  ,        $,     ,        3  punct
8  die      ART    der      9  nk
9  Einnahmen NN    Einnahme 17 sb
10 aus      APPR   aus      9  mnr
11 Kindern  NN     Kind     10 nk
12 und      KON    und      11 cd
13 Jobs     NN     Job      12 cj
14 um       APPR   um       17 mo
15 1,5      CARD   1,5      16 nk
16 Prozent  NN     Prozent  14 nk
17 steigen  VVINF  steigen  3  oc

### arbeit
1  Die      ART    der      2  nk
2  Einkommen NN    Einkommen 3 sb
3  sollen   VMFIN  sollen   0  ROOT
4  um       APPR   um       15 mo
5  7        CARD   7        6  nk
6  Prozent  NN     Prozent  4  nk
7  ,        $,     ,        3  punct
8  die      ART    der      9  nk
9  Einnahmen NN    Einnahme 15 sb
10 aus      APPR   aus      9  mnr
11 Arbeit   NN     Arbeit   10 nk
12 um       APPR   um       15 mo
13 1,5      CARD   1,5      14 nk
14 Prozent  NN     Prozent  12 nk
15 steigen  VVINF  steigen  3  oc

### importe
1  Sowohl   KON    sowohl   3  cd
2  die      ART    der      3  nk
3  Exporte  NN     Export   15 sb
4  (        $(     (        6  punct
5  0,5      CARD   0,5      6  nk
6  Prozent  NN     Prozent  3  par
7  )        $(     )        6  punct
8  als      KON    als      3  cd
9  die      ART    der      10 nk
10 Importe  NN     Import   8  cj
11 (        $(     (        13 punct
12 0,7      CARD   0,7      13 nk
13 Prozent  NN     Prozent  10 par
14 )        $(     )        13 punct
15 stiegen  VVFIN  steigen  0  ROOT
)";

// Holds the title trees; the shared "ueber" tree is added under its own name line, as its text has
// none.
class Title : public ::testing::Test {
 protected:
  std::map<std::string, std::unique_ptr<Document>> documents_ = read_conll_documents(
      std::string(kTitleDocuments) + "### ueber\n" + testing::shared_tree("ueber"));
};

// The search starts at the change word and looks for the noun that changes: the object if the verb
// has a real one, otherwise the subject. "sich" in "reflexiv" fills the object slot but names
// nothing, so "Preise", the subject, is used. When no noun can be found, the title is "Vergleich".
TEST_F(Title, NamesWhatChanges) {
  struct Case {
    std::string document;
    // Both positions count, because a verb can carry several amounts.
    int change, percent;
    // The leading article is dropped but inner ones stay: "Der Umsatz der Firma" becomes "Umsatz
    // der Firma".
    std::string title;
  };
  // Some rows differ in one point only. "koordination" keeps both nouns, but in "damit" an adverb
  // follows the "und", so the second noun is cut off and the "und" must go with it. "strompreis"
  // keeps "für Strom", while "plus" drops "von 5 Prozent", since that attribute contains the
  // percent word. "zeitraum" has a pronoun with nothing before it to refer to, and
  // "Jahresvergleich" is refused as a topic, which leaves the default title.
  const Case cases[] = {
      {"genitiv", 4, 7, "Umsatz der Firma"},  // subject with its genitive, no article
      {"objekt", 2, 7, "Preise"},             // a verb that changes its object
      {"reflexiv", 2, 6, "Preise"},           // "sich" is no topic: the subject is
      {"passiv", 6, 5, "Preise"},             // passive: the subject
      {"pronomen", 6, 10, "Aktie"},           // pronoun resolved from the clause before
      {"anstieg", 1, 6, "Anstieg der Preise"},
      {"strompreis", 4, 7, "Preis für Strom"},  // a prepositional attribute right after
      {"plus", 1, 4, "Plus"},                   // ... but not the one holding the percent
      {"attribut", 4, 3, "Umsatz"},             // comparative under its noun, left out
      {"koordination", 3, 6, "Umsatz und Gewinn"},
      {"damit", 6, 9, "Umsatz"},  // no trailing conjunction
      // A comparative, a sign or über / unter: what the sentence says changed
      // (the title was left at "Vergleich").
      {"ueber", 5, 4, "Umsatz"},          // the subject of its clause
      {"nikkei", 1, 3, "Nikkei"},         // no verb: the noun before the percent phrase
      {"vorzeichen", 0, 2, "Vergleich"},  // nothing names it
      // Named by the sentence, where the title was left at "Vergleich":
      {"maschinen", 5, 7, "Maschinen"},                // a sign in parentheses after a noun
      {"maschinenbau", 5, 7, "Maschinenbau"},          // ... after a verb: its subject
      {"beitrag", 6, 9, "Investitionen"},              // a pronoun in a joined clause
      {"relativ", 7, 6, "Bedrohung"},                  // a relative pronoun
      {"kette", 9, 5, "BIP"},                          // a participle away from its finite verb
      {"elliptisch", 8, 11, "öffentliche Nachfrage"},  // an adjective for its noun
      {"marge", 7, 6, "Marge"},                        // an unresolved pronoun: the bei phrase
      {"zeitraum", 2, 6, "Vergleich"},                 // ... but not a period or comparison
      {"verlust", 5, 4, "Aktie"},                      // a change noun after mit: the topic
      {"prozentverlust", 2, 1, "Verlust"},             // the amount itself is no title
      {"gewinn", 2, 5, "Umsatz"},                      // a left-out verb: each clause's subject
      {"gewinn", 2, 11, "Gewinn"},
      {"arbeit", 14, 5, "Einkommen"},  // ... or the verb's subject after a comma
      {"arbeit", 14, 13, "Einnahmen"},
      {"einnahmen", 16, 15, "Einkommen"},  // a noun inside a phrase is none
      {"importe", 14, 5, "Exporte"},       // each noun of the subject its amount
      {"importe", 14, 12, "Importe"},
  };
  // Rows that repeat a tree keep the change word and move the percent word. In "importe" the verb
  // is at 14 both times: 5 lies in the parentheses after "Exporte", 12 in those after "Importe",
  // and each amount gets its own noun. "gewinn" does the same with 5 and 11 around "stieg",
  // although "Gewinn" has no verb of its own. A search that looked at the change word alone would
  // return the same title for both.
  for (const Case& c : cases) {
    const Document& d = *documents_.at(c.document);
    // Two paths that are hard to see in the trees. In "kette" the participle at 9 has no subject;
    // its heads are "und", "Prozent", "um" and then "BIP" at 2, the noun wanted. In "relativ" the
    // subject of "habe" is the pronoun "die" at 3, and the noun it stands for is the head of the
    // relative clause, "Bedrohung" at 1.
    EXPECT_EQ(
        find_title(d[static_cast<std::size_t>(c.change)], d[static_cast<std::size_t>(c.percent)]),
        c.title)
        << c.document;
  }
}

TEST_F(Title, PronounWithoutAnAdverbialClauseStaysUnresolved) {
  const Document& d = *documents_.at("pronomen");
  // "sie" at 7 hangs under "stieg", which also governs the clause of "war" at 4. That clause comes
  // earlier and its subject is "Aktie" at 2, so this is the noun the pronoun stands for.
  EXPECT_EQ(resolve_pronoun(d[7]), d[2]);
  // "Aktie" hangs under "war", and no further clause with a subject depends on that verb.
  EXPECT_EQ(resolve_pronoun(d[2]), std::nullopt);  // the clause's own subject: nothing before
}

TEST_F(Title, FindPhraseWithAndWithoutArticle) {
  const Document& d = *documents_.at("strompreis");
  // The second token is the percent word at 7; the phrase may not take it in. "für Strom" lies
  // before it and belongs to "Preis", so positions 2 and 3 are included.
  EXPECT_EQ(find_phrase(d[1], d[7]), (std::vector<int>{0, 1, 2, 3}));
  // The article is kept unless the third argument is false. Only the article at 0 goes; the rest
  // of the phrase is unchanged.
  EXPECT_EQ(find_phrase(d[1], d[7], false), (std::vector<int>{1, 2, 3}));
}

// In "frauen" the level is a share, "8 von 1.000 Frauen": the 8 hangs directly under "auf" and the
// rest is attached to it. The other trees are comparatives, in which the compared part hangs under
// "höher" as cc and carries "als" as its cm child.
constexpr const char* kCaptionDocuments = R"(
### frauen
# 7 8, 8 von, 9 1.000, 10 Frauen
1  Das      ART    das      2  nk
2  Risiko   NN     Risiko   3  sb
3  sank     VVFIN  sinken   0  ROOT
4  um       APPR   um       3  mo
5  20       CARD   20       6  nk
6  Prozent  NN     Prozent  4  nk
7  auf      APPR   auf      3  mo
8  8        CARD   8        7  nk
9  von      APPR   von      8  mnr
10 1.000    CARD   1.000    11 nk
11 Frauen   NN     Frau     9  nk
12 .        $.     .        3  punct

### als-nomen
# 5 höher, 8 Gewinn
1  Der      ART    der      2  nk
2  Umsatz   NN     Umsatz   3  sb
3  war      VAFIN  sein     0  ROOT
4  5        CARD   5        5  nk
5  Prozent  NN     Prozent  6  ams
6  höher    ADJD   hoch     3  pd
7  als      KOKOM  als      9  cm
8  der      ART    der      9  nk
9  Gewinn   NN     Gewinn   6  cc
10 .        $.     .        3  punct

### als-adverbial
# 0 In, 7 höher, 9 in
1  In       APPR   in       3  mo
2  Wien     NE     Wien     1  nk
3  waren    VAFIN  sein     0  ROOT
4  die      ART    die      5  nk
5  Mieten   NN     Miete    3  sb
6  5        CARD   5        7  nk
7  Prozent  NN     Prozent  8  ams
8  höher    ADJD   hoch     3  pd
9  als      KOKOM  als      10 cm
10 in       APPR   in       8  cc
11 Graz     NE     Graz     10 nk
12 .        $.     .        3  punct

### ohne-als
1  Der      ART    der      2  nk
2  Umsatz   NN     Umsatz   3  sb
3  war      VAFIN  sein     0  ROOT
4  5        CARD   5        5  nk
5  Prozent  NN     Prozent  6  ams
6  höher    ADJD   hoch     3  pd
7  .        $.     .        3  punct
)";

// Needs no shared tree; the blocks above are all it reads.
class Caption : public ::testing::Test {
 protected:
  std::map<std::string, std::unique_ptr<Document>> documents_ =
      read_conll_documents(kCaptionDocuments);
};

// A share such as 8 / 1000 = 0.008 is hard to read, so a discrete record with a value below 1 is
// captioned per 1000, with the noun of the individuals if there is one. Both captions change
// together, even if just one value is known.
TEST_F(Caption, SmallDiscreteValuesAreCountedPerThousand) {
  const Document& d = *documents_.at("frauen");
  struct Case {
    std::string name, measure;
    std::vector<int> start, goal;
    // Either may be missing, as when the sentence names one level only.
    MaybeNumber start_value, goal_value;
    std::string start_caption, goal_caption;
  };
  // In the third row the start words contain "Frauen", yet the captions have no noun: the goal
  // words come first, and they are just the 8. The start value 0.2 is enough to trigger the
  // captions although the goal value is 8. In the last row the smaller value is exactly 1, which
  // no longer counts as small.
  const Case cases[] = {
      {"individuals noun in the goal words",
       "discrete",
       {},
       {7, 8, 9, 10},
       std::nullopt,
       Number::real(0.008),
       "je 1000 Frauen in der Ausgangsgruppe",
       "je 1000 Frauen in der Alternativgruppe"},
      {"start words without a goal",
       "discrete",
       {7, 8, 9, 10},
       {},
       Number::real(0.008),
       std::nullopt,
       "je 1000 Frauen in der Ausgangsgruppe",
       "je 1000 Frauen in der Alternativgruppe"},
      {"no individuals noun",
       "discrete",
       {7, 8, 9, 10},
       {7},
       Number::real(0.2),
       Number::integer(8),
       "je 1000 in der Ausgangsgruppe",
       "je 1000 in der Alternativgruppe"},
      {"continuous values keep the defaults",
       "continuous",
       {},
       {7, 8, 9, 10},
       std::nullopt,
       Number::real(0.008),
       "Startlevel",
       "Ziellevel"},
      {"values of 1 or more keep the defaults",
       "discrete",
       {},
       {7, 8, 9, 10},
       Number::integer(1),
       Number::integer(8),
       "Startlevel",
       "Ziellevel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Expression record(StatementCase::with_level, -1);
    record.measure = c.measure;
    record.start_level = Span::from_tokens(d, c.start);
    record.goal_level = Span::from_tokens(d, c.goal);
    record.start_level_value = c.start_value;
    record.goal_level_value = c.goal_value;
    // The defaults are set before the call, because the function overwrites them only where its
    // rule applies; the last two cases expect them back unchanged.
    record.start_caption = "Startlevel";
    record.goal_caption = "Ziellevel";
    caption_small_shares(record, d, WordLists::shipped());
    EXPECT_EQ(record.start_caption, c.start_caption);
    EXPECT_EQ(record.goal_caption, c.goal_caption);
  }
}

// In a comparison the part after "als" is the base and therefore captions the start, while the
// thing said to be higher captions the goal. Swapping them would turn the statement round.
TEST_F(Caption, ComparisonWithAlsNamesBothSides) {
  struct Case {
    std::string document;
    int change;
    std::string start_caption, goal_caption;
  };
  const Case cases[] = {
      {"als-nomen", 5, "Gewinn", "Umsatz"},        // subject against the compared noun
      {"als-adverbial", 7, "in", "In"},            // adverbial against the compared adverbial
      {"ohne-als", 5, "Startlevel", "Ziellevel"},  // nothing compared
      {"frauen", 2, "Startlevel", "Ziellevel"},    // no comparative
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    const Document& d = *documents_.at(c.document);
    Expression record(StatementCase::with_level, 1);
    record.measure = "continuous";
    // In "als-nomen", "Gewinn" is the cc child of "höher" and is matched with the subject
    // "Umsatz". In "als-adverbial" the cc child is the preposition at 9, so its partner is the
    // adverbial "In" at 0, not the subject "Mieten". Each caption is the single word, without
    // "Wien" or "Graz". Without a compared part the default captions are returned.
    const Captions captions = find_captions(d[static_cast<std::size_t>(c.change)]);
    EXPECT_EQ(captions.start, c.start_caption);
    EXPECT_EQ(captions.goal, c.goal_caption);
  }
}

TEST_F(Caption, FindAdverbialTakesTheFirstLeftSiblingNotExcluded) {
  const Document& d = *documents_.at("als-adverbial");
  // "höher" at 7 hangs under "waren", as do "Mieten" at 4 and "In" at 0. "Mieten" is nearer but is
  // the subject, so it is passed over and the mo child is taken.
  EXPECT_EQ(find_adverbial(d[7], {}), d[0]);
  // Excluded tokens are skipped, not replaced by the subject, so the result is empty.
  EXPECT_EQ(find_adverbial(d[7], {d[0]}), std::nullopt);  // the only one before it
  // The search looks to the left of the token given, whatever its own role; here it starts from
  // the subject.
  EXPECT_EQ(find_adverbial(d[4], {}), d[0]);
  EXPECT_EQ(find_adverbial(d[0], {}), std::nullopt);  // nothing before it
}

}  // namespace
}  // namespace quantivo
