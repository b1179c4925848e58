/*
 * Parses a small TIGER XML document and checks the words and phrases that come out of it. The
 * first phrase listed refers to the second, so references can be resolved only once all phrases of
 * the sentence are known. Broken XML must throw.
 */
#include "german/training/tiger_reader.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace german {
namespace {

TEST(TigerReader, ReadsTerminalsAndPhrasesWithForwardReferences) {
  const char* xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<corpus><head><meta><name>x</name></meta></head><body>
<s id="s7"><graph root="s7_501">
 <terminals>
  <t id="s7_1" word="Zwei" lemma="--" pos="CARD" morph="--"/>
  <t id="s7_2" word="&#196;pfel" lemma="Apfel" pos="NN" morph="--"><secedge label="MO" idref="s7_501"/></t>
  <t id="s7_3" word="." pos="$." morph="--"/>
 </terminals>
 <nonterminals>
  <nt id="s7_501" cat="S"><edge label="SB" idref="s7_500"/></nt>
  <nt id="s7_500" cat="NP"><edge label="NK" idref="s7_1"/><edge label="NK" idref="s7_2"/></nt>
 </nonterminals>
</graph></s>
</body></corpus>)";
  std::vector<PhraseTree> trees = parse_tiger_xml(xml, "test");
  ASSERT_EQ(trees.size(), 1u);
  const PhraseTree& t = trees[0];
  EXPECT_EQ(t.id, "s7");
  EXPECT_EQ(t.words, (std::vector<std::string>{"Zwei", "Äpfel", "."}));
  EXPECT_EQ(t.tags, (std::vector<std::string>{"CARD", "NN", "$."}));
  // A lemma of "--" is read as an empty one.
  EXPECT_EQ(t.lemmas, (std::vector<std::string>{"", "Apfel", ""}));
  ASSERT_EQ(t.phrases.size(), 2u);
  // Phrases keep the order of the file and not that of their ids: s7_501 comes first and is phrase
  // 0.
  EXPECT_EQ(t.root, t.phrase_node(0));
  ASSERT_EQ(t.phrases[0].edges.size(), 1u);
  EXPECT_EQ(t.phrases[0].edges[0].child, t.phrase_node(1));
  // Both edges are NK, and the MO of the secedge inside the second word does not turn up among
  // them.
  EXPECT_EQ(t.phrases[1].edges[1].label, "NK");
  EXPECT_EQ(t.phrases[1].edges[1].child, 1);
}

TEST(TigerReader, RejectsXmlThatIsNotWellFormed) {
  EXPECT_THROW(parse_tiger_xml("<corpus><s id='x'>", "test"), std::runtime_error);
}

}  // namespace
}  // namespace german
