/*
 * Builds small phrase-structure trees by hand, converts them to dependency trees and checks the
 * resulting arcs. A tree is written as a word list plus phrases whose edges point to words or
 * other phrases; make_tree turns these references into the node numbers of a PhraseTree. After
 * conversion, arc renders one word's label and head as text, and expect_arcs compares a chosen set
 * of them. The cases cover the choice of a head within a phrase, the attachment of words outside
 * the phrases, and the notes on crossing arcs and dropped material.
 */
#include "german/training/tiger_conversion.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "german/training/tiger_reader.h"

namespace german {
namespace {

struct Word {
  const char* word;
  const char* tag;
};

struct Edge {
  const char* label;
  int child;  // a word position, or phrase(k)
};

struct PhraseSpec {
  const char* category;
  std::vector<Edge> edges;
};

// Phrases are referred to as phrase(k), words by their position.
constexpr int phrase(int k) { return -1 - k; }

// Turns the shorthand into a PhraseTree. Phrases may refer to each other in either direction,
// since a reference is plain arithmetic and needs no phrase to exist yet. Lemmas are filled with
// blanks so that the three word lists keep equal length.
PhraseTree make_tree(const std::vector<Word>& words, const std::vector<PhraseSpec>& phrases,
                     int root) {
  PhraseTree tree;
  tree.id = "s1";
  for (const Word& w : words) {
    tree.words.push_back(w.word);
    tree.tags.push_back(w.tag);
    tree.lemmas.push_back("");
  }
  // Words keep their position and phrase(k) becomes words.size() + k. With 7 words, phrase(0) is
  // -1 and gives 7 - 1 + 1 = 7, the first number after the words; phrase(3) is -4 and gives 10.
  auto node = [&](int ref) { return ref >= 0 ? ref : static_cast<int>(words.size()) - 1 - ref; };
  for (const PhraseSpec& p : phrases) {
    Phrase out{p.category, {}};
    for (const Edge& e : p.edges) out.edges.push_back({e.label, node(e.child)});
    tree.phrases.push_back(out);
  }
  tree.root = node(root);
  return tree;
}

// "label<-head word" of the word, or "ROOT".
std::string arc(const TreebankSentence& s, const std::string& word) {
  // The first word with this form wins, so a form that a test asks about should occur only once in
  // its sentence. Comparison is exact: "Er" and "er" are different words here.
  for (std::size_t i = 0; i < s.words.size(); ++i) {
    if (s.words[i] != word) continue;
    if (s.heads[i] < 0) return s.labels[i];
    return s.labels[i] + "<-" + s.words[s.heads[i]];
  }
  return "missing";
}

using Arcs = std::vector<std::pair<std::string, std::string>>;

// Checks only the words listed, so an arc that is left out of the list goes untested. The root
// count covers the whole sentence and catches a second root even when its word is not listed.
void expect_arcs(const TreebankSentence& s, const Arcs& expected) {
  for (const auto& [word, wanted] : expected) EXPECT_EQ(arc(s, word), wanted) << word;
  int roots = 0;
  // The comparison adds 1 for a negative head, the mark of a root, and 0 otherwise.
  for (int h : s.heads) roots += h < 0;
  EXPECT_EQ(roots, 1);
}

TEST(TigerConversion, PrepositionHeadsWithKernelNounUnderIt) {
  // SQUOIA style: the preposition is HD and the noun phrase a whole NK child.
  PhraseTree squoia = make_tree({{"Der", "ART"},
                                 {"Umsatz", "NN"},
                                 {"stieg", "VVFIN"},
                                 {"um", "APPR"},
                                 {"5", "CARD"},
                                 {"Prozent", "NN"},
                                 {".", "$."}},
                                {{"NP", {{"NK", 0}, {"HD", 1}}},
                                 {"NP", {{"NK", 4}, {"HD", 5}}},
                                 {"PP", {{"HD", 3}, {"NK", phrase(1)}}},
                                 {"S", {{"SB", phrase(0)}, {"HD", 2}, {"MO", phrase(2)}}}},
                                phrase(3));
  // Potsdam style: a flat PP whose preposition is AC and whose NP has no HD.
  PhraseTree potsdam = make_tree({{"Der", "ART"},
                                  {"Umsatz", "NN"},
                                  {"stieg", "VVFIN"},
                                  {"um", "APPR"},
                                  {"5", "CARD"},
                                  {"Prozent", "NN"},
                                  {".", "$."}},
                                 {{"NP", {{"NK", 0}, {"NK", 1}}},
                                  {"PP", {{"AC", 3}, {"NK", 4}, {"NK", 5}}},
                                  {"S", {{"SB", phrase(0)}, {"HD", 2}, {"MO", phrase(1)}}}},
                                 phrase(2));
  // Both annotation styles must end in the same dependencies: the preposition takes the clause's
  // MO, and the noun hangs below it as nk, whether or not the noun had a phrase of its own.
  for (const PhraseTree& tree : {squoia, potsdam}) {
    expect_arcs(convert_tiger_tree(tree), {{"stieg", "ROOT"},
                                           {"Umsatz", "sb<-stieg"},
                                           {"Der", "nk<-Umsatz"},
                                           {"um", "mo<-stieg"},
                                           {"Prozent", "nk<-um"},
                                           {"5", "nk<-Prozent"},
                                           {".", "punct<-stieg"}});
  }
}

// All seven parts are sisters in one PP, so the converter has to divide them between two heads.
// The preposition "in" heads the phrase and keeps "schon", which stands before it. The kernel
// "Schuldenfalle" hangs on "in" and takes the article, the adjective, the genitive and the second
// PP. That inner PP, phrase(1), follows the same pattern with "mit" and "Folgen".
TEST(TigerConversion, FlatPrepositionalPhraseGivesNounModifiersToTheKernel) {
  PhraseTree tree = make_tree({{"schon", "ADV"},
                               {"in", "APPR"},
                               {"der", "ART"},
                               {"tiefen", "ADJA"},
                               {"Schuldenfalle", "NN"},
                               {"des", "ART"},
                               {"Landes", "NN"},
                               {"mit", "APPR"},
                               {"Folgen", "NN"}},
                              {{"NP", {{"NK", 5}, {"NK", 6}}},
                               {"PP", {{"AC", 7}, {"NK", 8}}},
                               {"PP",
                                {{"MO", 0},
                                 {"AC", 1},
                                 {"NK", 2},
                                 {"NK", 3},
                                 {"NK", 4},
                                 {"AG", phrase(0)},
                                 {"MNR", phrase(1)}}}},
                              phrase(2));
  expect_arcs(convert_tiger_tree(tree), {{"in", "ROOT"},
                                         {"schon", "mo<-in"},
                                         {"Schuldenfalle", "nk<-in"},
                                         {"der", "nk<-Schuldenfalle"},
                                         {"tiefen", "nk<-Schuldenfalle"},
                                         {"Landes", "ag<-Schuldenfalle"},
                                         {"mit", "mnr<-Schuldenfalle"},
                                         {"Folgen", "nk<-mit"}});
}

// "rund" carries the same MO label as "schon" in the test above, but it stands after the
// preposition, so it modifies "Prozent" and not "um". Position decides here, not the label.
TEST(TigerConversion, ModifierBetweenPrepositionAndKernelGoesToTheKernel) {
  PhraseTree tree = make_tree({{"um", "APPR"}, {"rund", "ADV"}, {"5", "CARD"}, {"Prozent", "NN"}},
                              {{"PP", {{"AC", 0}, {"MO", 1}, {"NK", 2}, {"NK", 3}}}}, phrase(0));
  expect_arcs(
      convert_tiger_tree(tree),
      {{"um", "ROOT"}, {"Prozent", "nk<-um"}, {"rund", "mo<-Prozent"}, {"5", "nk<-Prozent"}});
}

// Each edge has the label NK, which leaves only tags and word order to pick the head.
TEST(TigerConversion, NounPhraseWithoutHeadIsHeadedByItsKernel) {
  struct Case {
    std::vector<Word> words;
    const char* kernel;
  };
  // The last word is not simply taken: "Jahr" wins over the later number "2003". Between a noun
  // and a name, "Siemens" wins as the later one, and in the rows without a noun the number "drei"
  // and the pronoun "beide" win, again the later words.
  const std::vector<Case> cases = {
      {{{"die", "ART"}, {"neuen", "ADJA"}, {"Regeln", "NN"}}, "Regeln"},
      {{{"der", "ART"}, {"Konzern", "NN"}, {"Siemens", "NE"}}, "Siemens"},
      {{{"alle", "PIDAT"}, {"drei", "CARD"}}, "drei"},
      {{{"wir", "PPER"}, {"beide", "PIS"}}, "beide"},
      {{{"das", "ART"}, {"Jahr", "NN"}, {"2003", "CARD"}}, "Jahr"},
  };
  for (const Case& c : cases) {
    std::vector<Edge> edges;
    for (std::size_t i = 0; i < c.words.size(); ++i) edges.push_back({"NK", static_cast<int>(i)});
    TreebankSentence s = convert_tiger_tree(make_tree(c.words, {{"NP", edges}}, phrase(0)));
    EXPECT_EQ(arc(s, c.kernel), "ROOT") << c.kernel;
    // The other words must hang directly on the kernel, so a chain such as article to adjective to
    // noun would fail.
    for (const Word& w : c.words) {
      if (std::string(w.word) != c.kernel) {
        EXPECT_EQ(arc(s, w.word), std::string("nk<-") + c.kernel);
      }
    }
  }
}

// Neither the name nor the number phrase marks a head, and the last part is taken in both. The
// head then stands for its phrase one level up: "Millionen" heads "3,2" and itself hangs on
// "Euro", which heads the NP and takes the clause's OA.
TEST(TigerConversion, NumberAndNamePhrasesAreHeadedByTheirLastPart) {
  PhraseTree tree = make_tree({{"Angela", "NE"},
                               {"Merkel", "NE"},
                               {"nannte", "VVFIN"},
                               {"3,2", "CARD"},
                               {"Millionen", "CARD"},
                               {"Euro", "NN"}},
                              {{"PN", {{"PNC", 0}, {"PNC", 1}}},
                               {"NM", {{"NMC", 3}, {"NMC", 4}}},
                               {"NP", {{"NK", phrase(1)}, {"NK", 5}}},
                               {"S", {{"SB", phrase(0)}, {"HD", 2}, {"OA", phrase(2)}}}},
                              phrase(3));
  expect_arcs(convert_tiger_tree(tree), {{"Merkel", "sb<-nannte"},
                                         {"Angela", "pnc<-Merkel"},
                                         {"Euro", "oa<-nannte"},
                                         {"Millionen", "nk<-Euro"},
                                         {"3,2", "nmc<-Millionen"}});
}

// The finite verb is the clause's HD, so the participle or predicate goes below it, and the parts
// of the inner phrase stay with that phrase's own head.
TEST(TigerConversion, FiniteAuxiliaryAndCopulaHeadTheirClause) {
  PhraseTree auxiliary =
      make_tree({{"Sie", "PPER"}, {"hat", "VAFIN"}, {"es", "PPER"}, {"gesagt", "VVPP"}},
                {{"VP", {{"OA", 2}, {"HD", 3}}}, {"S", {{"SB", 0}, {"HD", 1}, {"OC", phrase(0)}}}},
                phrase(1));
  // "es" hangs on "gesagt" because the VP holds it, although "hat" stands between the two clause
  // parts. The subject belongs to the S and goes to "hat".
  expect_arcs(convert_tiger_tree(auxiliary),
              {{"hat", "ROOT"}, {"Sie", "sb<-hat"}, {"gesagt", "oc<-hat"}, {"es", "oa<-gesagt"}});
  PhraseTree copula = make_tree(
      {{"Der", "ART"}, {"Preis", "NN"}, {"ist", "VAFIN"}, {"sehr", "ADV"}, {"hoch", "ADJD"}},
      {{"NP", {{"NK", 0}, {"NK", 1}}},
       {"AP", {{"MO", 3}, {"HD", 4}}},
       {"S", {{"SB", phrase(0)}, {"HD", 2}, {"PD", phrase(1)}}}},
      phrase(2));
  expect_arcs(convert_tiger_tree(copula),
              {{"ist", "ROOT"}, {"Preis", "sb<-ist"}, {"hoch", "pd<-ist"}, {"sehr", "mo<-hoch"}});
}

// The inner clause, phrase(1), is a MO of the outer one, so its head "hoffte" hangs on "gab".
// Inside it, "gewinnen" heads the VZ and takes "zu" as pm.
TEST(TigerConversion, SubordinateClauseParticleNegationAndZu) {
  PhraseTree tree =
      make_tree({{"Er", "PPER"},
                 {"gab", "VVFIN"},
                 {"nicht", "PTKNEG"},
                 {"auf", "PTKVZ"},
                 {",", "$,"},
                 {"weil", "KOUS"},
                 {"er", "PPER"},
                 {"zu", "PTKZU"},
                 {"gewinnen", "VVINF"},
                 {"hoffte", "VVFIN"}},
                {{"VZ", {{"PM", 7}, {"HD", 8}}},
                 {"S", {{"CP", 5}, {"SB", 6}, {"OC", phrase(0)}, {"HD", 9}}},
                 {"S", {{"SB", 0}, {"HD", 1}, {"NG", 2}, {"SVP", 3}, {"MO", phrase(1)}}}},
                phrase(2));
  // No phrase holds the comma. It stands before "weil", the first word of the inner clause, and
  // therefore goes to the outer verb "gab" and not to "hoffte".
  expect_arcs(convert_tiger_tree(tree), {{"gab", "ROOT"},
                                         {"nicht", "ng<-gab"},
                                         {"auf", "svp<-gab"},
                                         {"hoffte", "mo<-gab"},
                                         {"weil", "cp<-hoffte"},
                                         {"gewinnen", "oc<-hoffte"},
                                         {"zu", "pm<-gewinnen"},
                                         {",", "punct<-gab"}});
}

// The CNP is flat, and the chain comes from word order. The first conjunct heads it. A conjunction
// hangs on the conjunct before it, and a conjunct hangs on the conjunction before it. "Birnen" has
// only a comma before it and so hangs straight on "Äpfel".
TEST(TigerConversion, CoordinationBecomesAChainThroughTheConjunctions) {
  PhraseTree tree = make_tree(
      {{"Äpfel", "NN"},
       {",", "$,"},
       {"Birnen", "NN"},
       {"und", "KON"},
       {"Pflaumen", "NN"},
       {"sowie", "KON"},
       {"Nüsse", "NN"}},
      {{"CNP", {{"CJ", 0}, {"CJ", 2}, {"CD", 3}, {"CJ", 4}, {"CD", 5}, {"CJ", 6}}}}, phrase(0));
  expect_arcs(convert_tiger_tree(tree), {{"Äpfel", "ROOT"},
                                         {"Birnen", "cj<-Äpfel"},
                                         {"und", "cd<-Birnen"},
                                         {"Pflaumen", "cj<-und"},
                                         {"sowie", "cd<-Pflaumen"},
                                         {"Nüsse", "cj<-sowie"},
                                         {",", "punct<-Äpfel"}});
}

// "Vertrag" at 1 belongs to the VP headed by "unterschrieben" at 4. The arc between them passes
// over the root "hat" at 2, which is not below "unterschrieben", and that makes it non-projective.
TEST(TigerConversion, DiscontinuousConstituentGivesANonProjectiveArc) {
  PhraseTree tree = make_tree({{"Den", "ART"},
                               {"Vertrag", "NN"},
                               {"hat", "VAFIN"},
                               {"sie", "PPER"},
                               {"unterschrieben", "VVPP"},
                               {".", "$."}},
                              {{"NP", {{"NK", 0}, {"NK", 1}}},
                               {"VP", {{"OA", phrase(0)}, {"HD", 4}}},
                               {"S", {{"HD", 2}, {"SB", 3}, {"OC", phrase(1)}}}},
                              phrase(2));
  TigerConversionNotes notes;
  // The second argument is optional; the tests that look only at arcs leave it out.
  TreebankSentence s = convert_tiger_tree(tree, &notes);
  expect_arcs(s,
              {{"hat", "ROOT"}, {"Vertrag", "oa<-unterschrieben"}, {"unterschrieben", "oc<-hat"}});
  EXPECT_GT(notes.non_projective_arcs, 0);
}

TEST(TigerConversion, PunctuationOutsideTheTreeKeepsItProjective) {
  // "Der Mann , der kam , lachte ." with the commas outside every phrase.
  PhraseTree tree = make_tree({{"Der", "ART"},
                               {"Mann", "NN"},
                               {",", "$,"},
                               {"der", "PRELS"},
                               {"kam", "VVFIN"},
                               {",", "$,"},
                               {"lachte", "VVFIN"},
                               {".", "$."}},
                              {{"S", {{"SB", 3}, {"HD", 4}}},
                               {"NP", {{"NK", 0}, {"NK", 1}, {"RC", phrase(0)}}},
                               {"S", {{"SB", phrase(1)}, {"HD", 6}}}},
                              phrase(2));
  TigerConversionNotes notes;
  TreebankSentence s = convert_tiger_tree(tree, &notes);
  // The first comma, at 2, lies inside the relative clause's arc from "Mann" at 1 to "kam" at 4
  // and goes to "Mann". The second, at 5, lies outside that arc and goes to "lachte" at 6. Hanging
  // it on "kam" would also be projective, so the full head list is compared and not just the
  // crossing count.
  EXPECT_EQ(s.heads, (std::vector<int>{1, 6, 1, 4, 1, 6, -1, 6}));
  EXPECT_EQ(notes.non_projective_arcs, 0);
}

// The NP has two HD edges: the first, "Motto", heads it, and the head of the second, "Alle",
// becomes an nk below. The opening quote at 2 stands between "Motto" and "Alle" and would fit
// under either; it goes to "Alle" because that word heads the quoted part, and the closing quote
// at 7 follows it there.
TEST(TigerConversion, QuotesGoWithWhatTheyEncloseAndASecondHeadIsAKernelWord) {
  // "Das Motto „Alle , gemeinsam ?“ gilt ." with both nouns marked HD.
  PhraseTree tree = make_tree({{"Das", "ART"},
                               {"Motto", "NN"},
                               {"„", "$("},
                               {"Alle", "PIS"},
                               {",", "$,"},
                               {"gemeinsam", "ADJD"},
                               {"?", "$."},
                               {"“", "$("},
                               {"gilt", "VVFIN"},
                               {".", "$."}},
                              {{"NP", {{"MO", 5}, {"HD", 3}}},
                               {"NP", {{"NK", 0}, {"HD", 1}, {"HD", phrase(0)}}},
                               {"S", {{"SB", phrase(1)}, {"HD", 8}}}},
                              phrase(2));
  TigerConversionNotes notes;
  TreebankSentence s = convert_tiger_tree(tree, &notes);
  expect_arcs(s, {{"Alle", "nk<-Motto"},
                  {"„", "punct<-Alle"},
                  {"“", "punct<-Alle"},
                  {",", "punct<-Alle"},
                  {"?", "punct<-Alle"},
                  {".", "punct<-gilt"}});
  EXPECT_EQ(notes.non_projective_arcs, 0);
}

TEST(TigerConversion, HeadlessClauseAndMarkupAndStrayWords) {
  // No HD in the clause: its first verb heads. "<li>" markup is dropped; a
  // word that no phrase holds goes under the root.
  PhraseTree tree =
      make_tree({{"<li>", "--"}, {"1", "CARD"}, {"Kosten", "NN"}, {"senken", "VVINF"}, {"!", "$."}},
                {{"S", {{"OA", 2}, {"OC", 3}}}}, phrase(0));
  TigerConversionNotes notes;
  TreebankSentence s = convert_tiger_tree(tree, &notes);
  // Dropping the markup shifts each later word one place to the left, so "senken" moves from 3 to
  // 2 and the heads have to refer to the new positions.
  EXPECT_EQ(s.words, (std::vector<std::string>{"1", "Kosten", "senken", "!"}));
  expect_arcs(
      s,
      {{"senken", "ROOT"}, {"Kosten", "oa<-senken"}, {"1", "mo<-senken"}, {"!", "punct<-senken"}});
  EXPECT_EQ(notes.dropped_markup, 1);
  // Only "1" counts as detached. The "!" is outside the phrase as well, but punctuation is not
  // counted.
  EXPECT_EQ(notes.detached_fragments, 1);
}

TEST(TigerConversion, PhrasesWithoutHeadChooseOneByCategory) {
  struct Case {
    const char* category;
    std::vector<Word> words;
    // Runs parallel to words: labels[i] is the edge label of words[i], so both lists need the same
    // length.
    std::vector<const char*> labels;
    const char* head;
  };
  // No row has an HD edge. In "PH" the word labelled PH wins although it comes first; in the other
  // rows the chosen word is also the last one. "S" takes its verb even though that is labelled OC
  // and not finite, and "VP", lacking a verb, takes the PD.
  const std::vector<Case> cases = {
      {"AP", {{"sehr", "ADV"}, {"viel", "PIAT"}, {"mehr", "ADV"}}, {"MO", "MO", "MO"}, "mehr"},
      {"AVP", {{"erst", "ADV"}, {"gestern", "ADV"}}, {"MO", "MO"}, "gestern"},
      {"CH", {{"Sao", "FM"}, {"Paulo", "FM"}}, {"UC", "UC"}, "Paulo"},
      {"PH", {{"es", "PPER"}, {"schade", "ADJD"}}, {"PH", "RE"}, "es"},
      {"DL", {{"Fazit", "NN"}, {"gut", "ADJD"}}, {"DH", "RS"}, "gut"},
      {"S", {{"Sie", "PPER"}, {"kommen", "VVINF"}}, {"SB", "OC"}, "kommen"},
      {"VP", {{"gestern", "ADV"}, {"krank", "ADJD"}}, {"MO", "PD"}, "krank"},
  };
  for (const Case& c : cases) {
    std::vector<Edge> edges;
    for (std::size_t i = 0; i < c.words.size(); ++i)
      edges.push_back({c.labels[i], static_cast<int>(i)});
    TreebankSentence s = convert_tiger_tree(make_tree(c.words, {{c.category, edges}}, phrase(0)));
    // Only the choice of head is tested here; where the other words hang is left open.
    EXPECT_EQ(arc(s, c.head), "ROOT") << c.category;
  }
}

// The last two pairs make sure that a tag which needs no change comes back as it was.
TEST(TigerConversion, TagsOfTheTigerVariantAreNormalised) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"PIDAT", "PIAT"}, {"NNE", "NE"}, {"PROAV", "PROAV"}, {"NN", "NN"}};
  for (const auto& [tiger, stts] : cases) EXPECT_EQ(normalize_tiger_tag(tiger), stts);
}

TEST(TigerConversion, CountsCrossingArcsIncludingTheRoots) {
  // Both arcs end at the root in position 1 and none passes over it, so nothing crosses.
  EXPECT_EQ(count_non_projective_arcs({1, -1, 1}), 0);
  // The root's own arc is counted like the others. The three here are 0←2, 1←3 and the root's arc
  // at 2, which 1←3 passes over; the arc 2←3 crosses nothing.
  EXPECT_EQ(count_non_projective_arcs({2, 3, -1, 2}), 3);  // 1←3 crosses 0←2 and the root's arc
  EXPECT_EQ(count_non_projective_arcs({3, -1, 1, 1}), 2);  // 0←3 crosses the root's arc
}

}  // namespace
}  // namespace german
