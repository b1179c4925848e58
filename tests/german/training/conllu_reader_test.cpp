/*
 * Checks parse_conllu on CoNLL-U text, which has ten tab-separated fields per word line and counts
 * ids and heads from 1. The reader gives 0-based positions and -1 for the root, keeps fused tokens
 * in a list of their own, and throws on damaged lines.
 */
#include "german/training/conllu_reader.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace german {
namespace {

TEST(ConlluReader, ReadsWordsFusedTokensTextAndSpacing) {
  const char* content =
      "# sent_id = a1\n"
      "# text = Im Mai.\n"
      "1-2\tIm\t_\t_\t_\t_\t_\t_\t_\t_\n"
      "1\tIn\tin\tADP\tAPPR\t_\t3\tcase\t_\t_\n"
      "2\tdem\tder\tDET\tART\t_\t3\tdet\t_\t_\n"
      "3\tMai\tMai\tNOUN\tNN\t_\t0\troot\t_\tSpaceAfter=No\n"
      "4\t.\t.\tPUNCT\t$.\t_\t3\tpunct\t_\tSpacesAfter=\\n\n"
      "\n"
      "# sent_id = a2\n"
      "1\tJa\tja\tPART\tPTKANT\t_\t0\troot\t_\t_\n";
  std::vector<UdSentence> s = parse_conllu(content, "test");
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].id, "a1");
  EXPECT_EQ(s[0].text, "Im Mai.");
  // The 1-2 line for Im isn't counted as a word; it goes into multiword_tokens.
  ASSERT_EQ(s[0].words.size(), 4u);
  EXPECT_EQ(s[0].words[2].head, -1);
  // Head 3 in the text becomes index 2.
  EXPECT_EQ(s[0].words[0].head, 2);
  EXPECT_EQ(s[0].words[3].deprel, "punct");
  EXPECT_FALSE(s[0].words[2].space_after);
  // SpacesAfter is another key than SpaceAfter, so this word keeps its space.
  EXPECT_TRUE(s[0].words[3].space_after);
  ASSERT_EQ(s[0].multiword_tokens.size(), 1u);
  EXPECT_EQ(s[0].multiword_tokens[0].first, 0);
  EXPECT_EQ(s[0].multiword_tokens[0].last, 1);
  EXPECT_EQ(s[0].multiword_tokens[0].form, "Im");
  // The last sentence is taken although no blank line closes it.
  EXPECT_EQ(s[1].words[0].form, "Ja");
}

TEST(ConlluReader, RejectsDamagedLines) {
  const std::vector<std::string> damaged = {
      "1\tJa\tja\tPART\n",                            // too few fields
      "2\tJa\tja\tPART\tPTKANT\t_\t0\troot\t_\t_\n",  // ids out of order
      "1\tJa\tja\tPART\tPTKANT\t_\tx\troot\t_\t_\n",  // head not a number
      "1\tJa\tja\tPART\tPTKANT\t_\t5\troot\t_\t_\n",  // head outside the sentence
  };
  for (const std::string& content : damaged)
    EXPECT_THROW(parse_conllu(content, "test"), std::runtime_error) << content;
}

}  // namespace
}  // namespace german
