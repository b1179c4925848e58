/*
 * Converts Universal Dependencies sentences into the TIGER-like scheme and checks the arcs. The
 * convert helper turns compact rows into CoNLL-U text and sends it through the real reader, so
 * each case runs both reader and converter. Much of what is tested is a change of direction: UD
 * puts content words on top, while the target lets auxiliaries, copulas and prepositions head
 * them, and their dependents and conjuncts have to move along.
 */
#include "german/training/ud_conversion.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "german/training/conllu_reader.h"

namespace german {
namespace {

// One CoNLL-U sentence from rows "form upos xpos head deprel" (head from 1,
// 0 for the root); a row whose form is "a-b:zum" is a fused token over words a..b.
TreebankSentence convert(const std::vector<std::string>& rows) {
  std::string conllu = "# sent_id = t1\n";
  int id = 0;
  for (const std::string& row : rows) {
    std::vector<std::string> f;
    std::size_t start = 0;
    // At the last field space is set to row.size(), which puts start one past the end and stops
    // the loop.
    while (start <= row.size()) {
      std::size_t space = row.find(' ', start);
      if (space == std::string::npos) space = row.size();
      f.push_back(row.substr(start, space - start));
      start = space + 1;
    }
    // A row without blanks is a fused token. It gets the range as its id and does not raise the
    // counter, so the words after it keep the numbers that the heads refer to.
    if (f.size() == 1) {
      std::size_t colon = f[0].find(':');
      conllu +=
          f[0].substr(0, colon) + "\t" + f[0].substr(colon + 1) + "\t_\t_\t_\t_\t_\t_\t_\t_\n";
      continue;
    }
    // The form is written twice, the second time as the lemma. FEATS, DEPS and MISC stay empty as
    // "_".
    conllu += std::to_string(++id) + "\t" + f[0] + "\t" + f[0] + "\t" + f[1] + "\t" + f[2] +
              "\t_\t" + f[3] + "\t" + f[4] + "\t_\t_\n";
  }
  std::vector<UdSentence> sentences = parse_conllu(conllu, "test");
  return convert_ud_sentence(sentences.at(0));
}

std::string arc(const TreebankSentence& s, const std::string& word) {
  // Returns the first word with this form, so the words asked about should be unique in their
  // sentence.
  for (std::size_t i = 0; i < s.words.size(); ++i) {
    if (s.words[i] != word) continue;
    if (s.heads[i] < 0) return s.labels[i];
    return s.labels[i] + "<-" + s.words[s.heads[i]];
  }
  return "missing";
}

// Words that are not listed go unchecked, and so does the number of roots.
void expect_arcs(const TreebankSentence& s,
                 const std::vector<std::pair<std::string, std::string>>& expected) {
  for (const auto& [word, wanted] : expected) EXPECT_EQ(arc(s, word), wanted) << word;
}

// "ist" takes the root's place from "gestiegen", which goes below it as oc. The subject and the
// full stop move up to "ist", but the prepositional phrase stays with the participle. Within that
// phrase "um" changes places with "Prozent" and takes over its link to the verb.
TEST(UdConversion, AuxiliaryAndPrepositionBecomeHeads) {
  TreebankSentence s =
      convert({"Der DET ART 2 det", "Umsatz NOUN NN 7 nsubj", "ist AUX VAFIN 7 aux",
               "um ADP APPR 6 case", "5 NUM CARD 6 nummod", "Prozent NOUN NN 7 obl",
               "gestiegen VERB VVPP 0 root", ". PUNCT $. 7 punct"});
  expect_arcs(s, {{"ist", "ROOT"},
                  {"Umsatz", "sb<-ist"},
                  {"gestiegen", "oc<-ist"},
                  {"um", "mo<-gestiegen"},
                  {"Prozent", "nk<-um"},
                  {"5", "nk<-Prozent"},
                  {"Der", "nk<-Umsatz"},
                  {".", "punct<-ist"}});
}

// In the input both auxiliaries hang on "gelobt". The finite "wollte" comes out on top, then
// "werden" at the end of the sentence, then the participle to its left.
TEST(UdConversion, AuxiliaryChainRunsFromTheFiniteVerbLeftwards) {
  TreebankSentence s = convert({"Sie PRON PPER 3 nsubj", "wollte AUX VMFIN 3 aux",
                                "gelobt VERB VVPP 0 root", "werden AUX VAINF 3 aux:pass"});
  expect_arcs(s, {{"wollte", "ROOT"},
                  {"werden", "oc<-wollte"},
                  {"gelobt", "oc<-werden"},
                  {"Sie", "sb<-wollte"}});
}

// In UD the subject and "in Berlin" both hang on the predicate "Erfolg". Both move to "war", and
// only the article stays, since it belongs to the noun itself.
TEST(UdConversion, CopulaHeadsWithPredicateUnderIt) {
  TreebankSentence s = convert({"Das DET ART 2 det", "Ergebnis NOUN NN 5 nsubj",
                                "war AUX VAFIN 5 cop", "ein DET ART 5 det", "Erfolg NOUN NN 0 root",
                                "in ADP APPR 7 case", "Berlin PROPN NE 5 obl"});
  expect_arcs(s, {{"war", "ROOT"},
                  {"Erfolg", "pd<-war"},
                  {"Ergebnis", "sb<-war"},
                  {"ein", "nk<-Erfolg"},
                  {"in", "mo<-war"},
                  {"Berlin", "nk<-in"}});
}

// Three nmod relations get three labels. "von" gives pg and "aus" gives mnr, each with the
// preposition as head, while "Landes" has no preposition and hangs directly on "Wien" as ag.
TEST(UdConversion, PrepositionalNounModifiers) {
  TreebankSentence s =
      convert({"Anteil NOUN NN 0 root", "von ADP APPR 3 case", "Firmen NOUN NN 1 nmod",
               "aus ADP APPR 5 case", "Wien PROPN NE 3 nmod", "des DET ART 7 det",
               "Landes NOUN NN 5 nmod"});
  expect_arcs(s, {{"von", "pg<-Anteil"},
                  {"Firmen", "nk<-von"},
                  {"aus", "mnr<-Firmen"},
                  {"Wien", "nk<-aus"},
                  {"Landes", "ag<-Wien"}});
}

// "als" is marked case like a preposition, but its tag KOKOM keeps it below "Wien" as cm, and
// "Wien" itself becomes the cc of "stärker". "Aber" joins no conjuncts, so its cc relation turns
// into ju.
TEST(UdConversion, ComparisonComplementAndJunctor) {
  TreebankSentence s =
      convert({"Aber CCONJ KON 3 cc", "sie PRON PPER 3 nsubj", "wuchs VERB VVFIN 0 root",
               "stärker ADJ ADJD 3 advmod", "als ADP KOKOM 6 case", "Wien PROPN NE 4 obl"});
  expect_arcs(s, {{"Aber", "ju<-wuchs"}, {"Wien", "cc<-stärker"}, {"als", "cm<-Wien"}});
}

// The parts "zu" and "dem" disappear and the surface form "zum" takes their place, with the
// preposition's role as head of "Bahnhof". Six words become four after "geht", so heads behind the
// fused word are renumbered.
TEST(UdConversion, FusedPrepositionAndArticleBecomeOneWord) {
  TreebankSentence s =
      convert({"Er PRON PPER 2 nsubj", "geht VERB VVFIN 0 root", "3-4:zum", "zu ADP APPR 5 case",
               "dem DET ART 5 det", "Bahnhof NOUN NN 2 obl"});
  EXPECT_EQ(s.words, (std::vector<std::string>{"Er", "geht", "zum", "Bahnhof"}));
  EXPECT_EQ(s.tags[2], "APPRART");
  expect_arcs(s, {{"zum", "mo<-geht"}, {"Bahnhof", "nk<-zum"}});
}

// UD hangs the rest of a name and all conjuncts on the first word. Here "Merkel" takes over from
// "Angela" and with that also receives "Scholz". "Habeck" leaves the first conjunct and hangs on
// "und", which in turn hangs on "Scholz".
TEST(UdConversion, NamesByTheirLastPartAndConjunctsAsAChain) {
  TreebankSentence s =
      convert({"Angela PROPN NE 0 root", "Merkel PROPN NE 1 flat", ", PUNCT $, 4 punct",
               "Scholz PROPN NE 1 conj", "und CCONJ KON 6 cc", "Habeck PROPN NE 1 conj"});
  expect_arcs(s, {{"Merkel", "ROOT"},
                  {"Angela", "pnc<-Merkel"},
                  {"Scholz", "cj<-Merkel"},
                  {"und", "cd<-Scholz"},
                  {"Habeck", "cj<-und"},
                  {",", "punct<-Merkel"}});
}

// The relation alone does not settle the label. "weil" and "zu" are both mark, yet the tags KOUS
// and PTKZU turn them into cp and pm; "nicht" is an advmod that its tag PTKNEG turns into ng.
TEST(UdConversion, ClauseMarkersParticlesAndNegation) {
  TreebankSentence s =
      convert({"Er PRON PPER 2 nsubj", "sagte VERB VVFIN 0 root", "nicht PART PTKNEG 2 advmod",
               "ab ADP PTKVZ 2 compound:prt", ", PUNCT $, 8 punct", "weil SCONJ KOUS 8 mark",
               "es PRON PPER 8 nsubj", "regnete VERB VVFIN 2 advcl", "zu PART PTKZU 10 mark",
               "gehen VERB VVINF 2 xcomp"});
  // The comma hangs on "regnete" in the input but is placed anew, on the outer verb, because it
  // stands before the inner clause.
  expect_arcs(s, {{"nicht", "ng<-sagte"},
                  {"ab", "svp<-sagte"},
                  {"regnete", "mo<-sagte"},
                  {"weil", "cp<-regnete"},
                  {"es", "sb<-regnete"},
                  {",", "punct<-sagte"},
                  {"gehen", "oc<-sagte"},
                  {"zu", "pm<-gehen"}});
}

// UD links the nouns "Berlin" and "Paris". Once each preposition heads its noun, the coordination
// has to run between the prepositions, so "und" hangs on "in" and "nach" on "und".
TEST(UdConversion, CoordinatedPrepositionalPhrasesJoinAtThePrepositions) {
  TreebankSentence s =
      convert({"in ADP APPR 2 case", "Berlin PROPN NE 0 root", "und CCONJ KON 5 cc",
               "nach ADP APPR 5 case", "Paris PROPN NE 2 conj"});
  expect_arcs(s, {{"in", "ROOT"},
                  {"Berlin", "nk<-in"},
                  {"und", "cd<-in"},
                  {"nach", "cj<-und"},
                  {"Paris", "nk<-nach"}});
}

// "ADV" shows that a tag without a variant passes through unchanged.
TEST(UdConversion, GsdTagVariantsAreNormalised) {
  EXPECT_EQ(normalize_ud_tag("PAV"), "PROAV");
  EXPECT_EQ(normalize_ud_tag("PIDAT"), "PIAT");
  EXPECT_EQ(normalize_ud_tag("ADV"), "ADV");
}

}  // namespace
}  // namespace german
