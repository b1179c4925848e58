/*
 * Checks the German word tables that say whether a word means a rise or a fall, and the functions
 * that reduce a token or compound to a form those tables hold. Table sizes, order and polarities
 * are pinned first, since `decompound` walks its base forms in order and its result depends on
 * that order. `lemmatize`, `find_lemma` and `is_passive` are then run on small dependency trees,
 * written inline in CoNLL form or loaded from a fixture. Most tests loop over a case list and
 * print the case's name or word when an expectation fails.
 */
#include "patterns/change_lexicon.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/unicode.h"
#include "parse/conll_format.h"
#include "patterns/internal/change_lexicon.h"
#include "support/test_paths.h"

namespace quantivo {
namespace {

// Copies out the keys in iteration order and drops the values, so tables with int, string or pair
// values can share one case list.
template <class Table>
std::vector<std::string> words_of(const Table& table) {
  std::vector<std::string> words;
  for (const auto& [word, value] : table) words.push_back(word);
  return words;
}

// --- Tables ------------------------------------------------------------------

TEST(ChangeTables, SizesAndEnds) {
  struct Case {
    const char* name;
    std::vector<std::string> words;
    std::size_t size;
    std::string first, last;
  };
  // The derived rows are sums of the basic ones: 28 + 44 + 10 = 82 increase words, 42 + 44 + 16 =
  // 102 decrease words, 44 + 44 = 88 verbs and 82 + 102 = 184 dictionary keys. Adding a word to a
  // basic list therefore changes several rows here, and can shift the fixed indexes in the next
  // test.
  const std::vector<Case> cases = {
      {"increase_nouns", increase_nouns(), 28, "Anhebung", "Zuwachs"},
      {"increase_verbs", words_of(increase_verbs()), 44, "anheben", "zunehmen"},
      {"other_increase_words", other_increase_words(), 10, "aufwärts", "rauf"},
      {"decrease_nouns", decrease_nouns(), 42, "Abnahme", "Verschlechterung"},
      {"decrease_verbs", words_of(decrease_verbs()), 44, "abflachen", "zurückschrauben"},
      {"other_decrease_words", other_decrease_words(), 16, "abwärts", "runter"},
      {"change_verbs", words_of(change_verbs()), 88, "abflachen", "zunehmen"},
      {"decrease_words", decrease_words(), 102, "Abnahme", "runter"},
      {"increase_words", increase_words(), 82, "Anhebung", "rauf"},
      {"change_dictionary", words_of(change_dictionary()), 184, "Anhebung", "runter"},
      {"phrasal_change_verbs", words_of(phrasal_change_verbs()), 10, "abschätzen", "summieren"},
      {"pseudo_comparatives", pseudo_comparatives(), 38, "achtziger", "zwanziger"},
      {"negative_adjectives", negative_adjectives(), 12, "billiger", "tiefer"},
      {"directions", words_of(directions()), 4, "aufwärts", "bergab"},
      {"directional_pp", words_of(directional_pp()), 7, "oben", "Minus"},
      {"lemma_exceptions", words_of(lemma_exceptions()), 13, "brachen", "Wachstumsverluste"},
  };
  for (const auto& c : cases) {
    // Must be an ASSERT: `front()` and `back()` below are undefined on an empty vector. A wrong
    // size ends the whole test, so later tables go unchecked in that run.
    ASSERT_EQ(c.words.size(), c.size) << c.name;
    EXPECT_EQ(c.words.front(), c.first) << c.name;
    EXPECT_EQ(c.words.back(), c.last) << c.name;
    // A set drops repeats, so an equal size proves the words distinct. For the dictionary this
    // also shows that no word is both an increase and a decrease word.
    EXPECT_EQ(std::set<std::string>(c.words.begin(), c.words.end()).size(), c.size)
        << c.name << " has a word twice";
  }
}

TEST(ChangeTables, DerivedTablesKeepTheOrderOfTheirParts) {
  // The dictionary walks increase nouns, verbs, other words, then the same for decrease.
  const auto keys = words_of(change_dictionary());
  std::vector<std::string> expected = increase_words();
  // Begin and end come from two separate calls, so `decrease_words()` has to return a reference to
  // one lasting container, not a fresh copy.
  expected.insert(expected.end(), decrease_words().begin(), decrease_words().end());
  EXPECT_EQ(keys, expected);
  // The indexes are running totals of the part sizes: 28, then 28 + 44 = 72, 72 + 10 = 82, 82 + 42
  // = 124 and 124 + 44 = 168.
  EXPECT_EQ(keys[28], "anheben");   // first increase verb after the nouns
  EXPECT_EQ(keys[72], "aufwärts");  // first other increase word after the verbs
  EXPECT_EQ(keys[82], "Abnahme");
  EXPECT_EQ(keys[124], "abflachen");
  EXPECT_EQ(keys[168], "abwärts");
  // Here the order is the reverse of the dictionary's: the 44 decrease verbs fill 0 to 43 and the
  // increase verbs start at 44.
  const auto verbs = words_of(change_verbs());
  EXPECT_EQ(verbs[43], "zurückschrauben");
  EXPECT_EQ(verbs[44], "anheben");
}

TEST(ChangeTables, Lookups) {
  struct Case {
    std::string word;
    int polarity;  // 0: not a key
  };
  // Keys match exactly. "Plus" and "plus" are both found but "PLUS" is not, and the inflected
  // "steigt" misses although "steigen" is a key, so text has to be lemmatized before a lookup.
  const std::vector<Case> cases = {
      {"Plus", 1},  {"plus", 1},    {"Minus", -1}, {"minus", -1},  {"Mehr", 1},
      {"mehr", 1},  {"+", 1},       {"-", -1},     {"steigen", 1}, {"sinken", -1},
      {"Fall", -1}, {"Zuwachs", 1}, {"steigt", 0}, {"PLUS", 0},    {"Prozent", 0},
  };
  for (const auto& c : cases) {
    // `find` gives a pointer to the value, null for a missing word; null is mapped to 0 so that
    // one comparison covers both outcomes.
    const int* polarity = change_dictionary().find(c.word);
    EXPECT_EQ(polarity ? *polarity : 0, c.polarity) << c.word;
  }
  EXPECT_EQ(*change_verbs().find("senken"), "oa");
  EXPECT_EQ(*change_verbs().find("steigen"), "sb");
  EXPECT_EQ(*change_verbs().find("erhöhen"), "oa");
  EXPECT_EQ(change_verbs().find("Anstieg"), nullptr);
  EXPECT_EQ(*phrasal_change_verbs().find("betragen"),
            std::make_pair(std::string("sb"), std::string("oa|mo")));
  EXPECT_EQ(*phrasal_change_verbs().find("abschätzen"),
            std::make_pair(std::string("oa"), std::string("auf")));
  EXPECT_EQ(*directions().find("bergab"), -1);
  EXPECT_EQ(*directional_pp().find("Höhe"), 1);
  EXPECT_EQ(*lemma_exceptions().find("Prozentpunkten"), "Prozentpunkt");
  EXPECT_TRUE(contains(pseudo_comparatives(), "teuer"));
  EXPECT_FALSE(contains(pseudo_comparatives(), "teurer"));
  EXPECT_TRUE(contains(negative_adjectives(), "günstiger"));
}

// decompound relies on this: among several words a compound ends with, the
// one taken never changes the direction.
TEST(ChangeTables, NoWordOfOneDirectionEndsWithOneOfTheOther) {
  for (const auto& increase : increase_words()) {
    for (const auto& decrease : decrease_words()) {
      // Both sides are lowercased because a noun loses its capital inside a compound, as "Fall"
      // does in "Zwischenfall". Equal words also count as ending with each other, so a word listed
      // in both directions fails here too.
      std::string up = to_lower(increase), down = to_lower(decrease);
      EXPECT_FALSE(up.ends_with(down) || down.ends_with(up)) << increase << " / " << decrease;
    }
  }
}

TEST(WordTable, RepeatedWordKeepsPlaceAndTakesTheLaterValue) {
  // The second "a" overwrites the value 1 with -1 but stays at index 0, ahead of "b", leaving two
  // entries from three pairs.
  const WordTable<int> table({{"a", 1}, {"b", 1}, {"a", -1}});
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table.entries()[0], std::make_pair(std::string("a"), -1));
  EXPECT_EQ(table.entries()[1].first, "b");
  EXPECT_EQ(*table.find("a"), -1);
  EXPECT_FALSE(table.contains("c"));
}

// --- lemmatize -----------------------------------------------------------------

TEST(Lemmatize, ParticipleGefallenDependsOnTheAuxiliary) {
  // Columns are position, text, tag, lemma, head and label. Positions and heads count from 1, with
  // head 0 for the root, while the case indexes count from 0: index 5 under "sein" is token 6,
  // whose head 3 is "ist". There the parser's lemma is "gefallen", so the expected "fallen" can
  // only come from looking at the auxiliary.
  auto doc = read_conll_documents(R"(### sein
1 Der ART der 2 nk
2 Kurs NN Kurs 3 sb
3 ist VAFIN sein 0 ROOT
4 um APPR um 6 mo
5 5 CARD 5 4 nk
6 gefallen VVPP gefallen 3 oc
### haben
1 Das PDS der 2 sb
2 hat VAFIN haben 0 ROOT
3 ihm PPER er 4 da
4 gefallen VVPP gefallen 2 oc
### alone
1 gefallen VVPP fallen 0 ROOT
### under-a-noun
1 gefallen ADJA gefallen 2 nk
2 Kurs NN Kurs 0 ROOT
)");
  struct Case {
    const char* document;
    int index;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"sein", 5, "fallen"},
      {"haben", 3, "gefallen"},
      {"alone", 0, "fallen"},           // a root: the parser's lemma
      {"under-a-noun", 0, "gefallen"},  // head is no verb: the parser's lemma
  };
  for (const auto& c : cases)
    EXPECT_EQ(lemmatize((*doc.at(c.document))[c.index]), c.expected) << c.document;
}

TEST(Lemmatize, SeparableParticlesJoinFullVerbs) {
  struct Case {
    const char* name;
    std::string verb, verb_tag, verb_lemma;  // the parser's lemma
    std::string particle, particle_tag, particle_dep;
    std::string expected;
  };
  // A particle is put in front of the lemma only if its tag is PTKVZ, its label is svp or mo, it
  // is a known particle and its head is a full verb: "an" + "steigen" gives "ansteigen". The
  // middle rows break one condition each and get the bare lemma back. In the last two rows the
  // parser's lemma is wrong, and joining it would give "ansteig" and "einbrach".
  const std::vector<Case> cases = {
      {"svp particle", "stieg", "VVFIN", "steigen", "an", "PTKVZ", "svp", "ansteigen"},
      {"mo particle", "legte", "VVFIN", "legen", "zu", "PTKVZ", "mo", "zulegen"},
      {"other label", "stieg", "VVFIN", "steigen", "an", "PTKVZ", "oa", "steigen"},
      {"no particle but tagged one", "stieg", "VVFIN", "steigen", "derer", "PTKVZ", "svp",
       "steigen"},
      {"other tag", "stieg", "VVFIN", "steigen", "an", "APPR", "svp", "steigen"},
      {"no full verb", "ist", "VAFIN", "sein", "an", "PTKVZ", "svp", "sein"},
      {"change word as written", "steigen", "VVFIN", "steig", "an", "PTKVZ", "svp", "ansteigen"},
      {"exception", "brachen", "VVFIN", "brach", "ein", "PTKVZ", "svp", "einbrechen"},
  };
  for (const auto& c : cases) {
    // The particle stands after the verb, with a noun between them.
    auto doc = read_conll("1 " + c.verb + " " + c.verb_tag + " " + c.verb_lemma + " 0 ROOT\n" +
                          "2 Preise NN Preis 1 oa\n" + "3 " + c.particle + " " + c.particle_tag +
                          " " + c.particle + " 1 " + c.particle_dep + "\n");
    EXPECT_EQ(lemmatize((*doc)[0]), c.expected) << c.name;
  }
}

TEST(Lemmatize, OnlyTheFirstParticleCounts) {
  // "x" has the particle tag but the label oa, so it is passed over. "an" is the first that
  // qualifies, and "auf", which would qualify as well, is not added.
  auto doc = read_conll(
      "1 zog VVFIN ziehen 0 ROOT\n"
      "2 x PTKVZ x 1 oa\n"
      "3 an PTKVZ an 1 svp\n"
      "4 auf PTKVZ auf 1 mo\n");
  EXPECT_EQ(lemmatize((*doc)[0]), "anziehen");
}

TEST(Lemmatize, WordsAlone) {
  struct Case {
    std::string text, tag, parser_lemma, expected;
  };
  // Several rows carry a wrong parser lemma on purpose, to show what overrides it. "steigen" stays
  // as written although the parser says "steigern", because it is itself a change word;
  // "Prozentpunkten" is corrected through the exception table.
  const std::vector<Case> cases = {
      {"Prozentpunkten", "NN", "Prozentpunkten", "Prozentpunkt"},
      {"Punkte", "NN", "Punkt", "Punkt"},
      {"gelegen", "VVPP", "gelegen", "liegen"},
      {"Anstieg", "NN", "Anstiege", "Anstieg"},  // change word as written
      {"Zuwachs", "NN", "Zuwach", "Zuwachs"},
      {"steigen", "VVFIN", "steigern", "steigen"},
      {"Umsätze", "NN", "Umsatz", "Umsatz"},  // otherwise the parser's lemma
  };
  for (const auto& c : cases) {
    auto doc = read_conll("1 " + c.text + " " + c.tag + " " + c.parser_lemma + " 0 ROOT\n");
    EXPECT_EQ(lemmatize((*doc)[0]), c.expected) << c.text;
  }
  // An absent token is accepted and gives an empty lemma.
  EXPECT_EQ(lemmatize(std::nullopt), "");
}

// --- find_lemma ----------------------------------------------------------------

TEST(FindLemma, FirstTokenOfTheSpanWithACandidateLemma) {
  auto doc = read_conll(
      "1 Das ART der 2 nk\n"
      "2 Kreditrisiko NN Kreditrisiko 3 sb\n"
      "3 steigt VVFIN steigen 0 ROOT\n"
      "4 ohne APPR ohne 3 mo\n"
      "5 Risiko NN Risiko 4 nk\n"
      "6 stark ADJD stark 3 mo\n");
  struct Case {
    std::vector<int> span;
    std::vector<std::string> candidates;
    bool compounds;
    int expected;  // -1: absent
  };
  // Without compounds the lemma must equal a candidate, so "Risiko" is found at 4. With compounds
  // an ending is enough, and "Kreditrisiko" at 1 comes first. "Kredit" is only the front of that
  // word and finds nothing. For the span {5, 2} the lower position wins, although "stark" at 5 is
  // the first candidate listed.
  const std::vector<Case> cases = {
      {{0, 1, 2, 3, 4, 5}, {"Risiko"}, false, 4},
      {{0, 1, 2, 3, 4, 5}, {"Risiko"}, true, 1},
      {{0, 1, 2}, {"Risiko"}, false, -1},
      {{0, 1, 2}, {"risiko"}, true, 1},  // case is ignored with compounds
      {{0, 1, 2}, {"risiko"}, false, -1},
      {{5, 2}, {"stark", "steigen"}, false, 2},  // ascending positions
      {{0, 1, 2, 3, 4, 5}, {"Kredit"}, true, -1},
      {{}, {"Risiko"}, true, -1},
  };
  for (const auto& c : cases) {
    MaybeToken found = find_lemma(*doc, Span("", c.span), c.candidates, c.compounds);
    EXPECT_EQ(found ? found->index() : -1, c.expected)
        << c.candidates.front() << (c.compounds ? " with compounds" : "");
  }
  // Any collection of texts serves as candidates.
  const std::set<std::string> set{"stark", "Risiko"};
  EXPECT_EQ(find_lemma(*doc, Span("", {3, 4, 5}), set)->index(), 4);
}

// --- decompound ----------------------------------------------------------------

TEST(Decompound, WithTheChangeDictionary) {
  struct Case {
    std::string word, expected;
  };
  // An ending counts only with enough letters before it: "Kurs" (four) lets "Gewinn" match, "Not"
  // (three) does not let "Fall" match. Rate and forecast endings are cut off when a base form
  // remains: "Zuwachsrate" gives "Zuwachs", and "Wachstumsprognose" also loses its linking "s".
  // "Inflationsrate" leaves no base form and comes back whole. In the hyphenated rows the text
  // after the last hyphen is returned, even if empty, but a hyphen at the very start does not
  // split.
  const std::vector<Case> cases = {
      {"Zwischenfall", "Fall"},
      {"Kostensenkung", "Senkung"},
      {"Kursgewinn", "Gewinn"},
      {"Preisverfall", "Fall"},  // "Fall" comes before "Verfall"
      {"Umsatzwachstum", "Wachstum"},
      {"Umsatzminus", "Minus"},
      {"Inflationsrate", "Inflationsrate"},
      {"Notfall", "Notfall"},  // three letters before "Fall" are not enough
      {"Gewinn", "Gewinn"},
      {"Wachstumsprognose", "Wachstum"},
      {"Zuwachsrate", "Zuwachs"},
      {"Gewinnprognose", "Gewinn"},
      {"Export-Plus", "Plus"},
      {"Export-Umsatz-Plus", "Plus"},
      {"Export-", ""},
      {"-Plus", "-Plus"},
      {"Umsatz", "Umsatz"},
      {"Exportanstieg", "Anstieg"},
      {"Umsatzrückgang", "Rückgang"},
      {"Höchststand", "Höchststand"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(decompound(c.word, change_dictionary()), c.expected) << c.word;
}

TEST(Decompound, BaseFormsWalkedInTheirOrder) {
  // "winn" stands before the longer "Gewinn" to show that the first match in list order is taken,
  // not the longest.
  const std::vector<std::string> base{"winn", "Gewinn", "Wachs"};
  EXPECT_EQ(decompound("Kursgewinn", base), "winn");
  EXPECT_EQ(decompound("Kursgewinn", std::vector<std::string>{"Gewinn", "winn"}), "Gewinn");
  EXPECT_EQ(decompound("Wachsrate", base), "Wachs");  // stem is a base form
  EXPECT_EQ(decompound("Wachsrate", std::vector<std::string>{}), "Wachsrate");
  // The rate suffix is tested on what the forecast step left.
  EXPECT_EQ(decompound("Wachsrateprognose", std::vector<std::string>{"Wachsrate", "Wachs"}),
            "Wachs");
  // Removing "prognose" leaves "Wachsrate", which is not in this list, so that step is not
  // applied. The word then still ends in "prognose", the rate step finds no suffix to cut, and the
  // input is returned unchanged.
  EXPECT_EQ(decompound("Wachsrateprognose", base), "Wachsrateprognose");
}

// The passive check on the hand-written trees of tree_queries.conll.
TEST(VerbPhrase, Passive) {
  // The verb is given as it appears in the text, not as a lemma. The perfect is checked on both
  // its auxiliary and its participle, since a participle alone must not make a clause passive.
  const struct {
    const char* document;
    const char* verb;
    bool passive;
  } cases[] = {
      {"modal-passive", "sollen", true}, {"plain-passive", "wurden", true},
      {"perfect-active", "hat", false},  {"perfect-active", "gesenkt", false},
      {"active-object", "senkt", false}, {"modal-infinitive", "senken", false},
      {"answer", "sagt", false},
  };
  for (const auto& c : cases) {
    const auto document =
        load_conll_fixture(testing::fixture_dir() / "tree_queries.conll", c.document);
    // The `!verb` test keeps the first token with the wanted text; without it a later repeat would
    // replace it. If no token matches, `verb` stays empty and the ASSERT stops the test before it
    // is dereferenced.
    MaybeToken verb;
    for (Token token : *document)
      if (token.text() == c.verb && !verb) verb = token;
    ASSERT_TRUE(verb) << c.verb;
    EXPECT_EQ(is_passive(*verb), c.passive) << c.document << " " << c.verb;
  }
}

}  // namespace
}  // namespace quantivo
