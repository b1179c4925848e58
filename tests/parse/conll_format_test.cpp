/*
 * Checks that read_conll turns lines of columns into a Document with text, Sentences and tree, and
 * that write_conll turns it back. A line holds number, text, tag, lemma, head and label, with an
 * optional SpaceAfter column, or else the ten CoNLL-U columns. A blank line ends a Sentence and a
 * ### line starts a named document. Heads are numbered from 1 within the Sentence, with 0 for a
 * root, while a Document counts its Tokens from 0 throughout. analysis() flattens a Document into
 * one string, so that a round trip can be compared at once.
 */
#include "parse/conll_format.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_paths.h"

namespace quantivo {
namespace {

// Everything the analysis holds, one line per Token, Sentences marked.
std::string analysis(const Document& doc) {
  std::string out;
  for (const Sentence& sentence : doc.sentences()) {
    out += "|";
    for (Token token : sentence)
      out += token.text() + "/" + token.tag() + "/" + token.lemma() + "/" + token.dep() + "/" +
             std::to_string(token.head().index()) + "@" + std::to_string(token.char_offset()) + " ";
  }
  return out;
}

TEST(ReadConll, LaysOutTheTextAsGermanIsWritten) {
  struct Case {
    std::string conll, text;
  };
  // Without a SpaceAfter column, no space goes before "%", ".", ",", ":" or ")" and none after
  // "(". The column overrides this both ways: No gives "5Prozent" and Yes gives "a ,".
  const std::vector<Case> cases = {
      {"1 Umsatz NN U 2 sb\n2 stieg VVFIN s 0 ROOT\n3 um APPR u 2 mo\n4 5 CARD 5 5 nk\n"
       "5 % NN % 3 nk\n6 . $. . 2 --\n",
       "Umsatz stieg um 5%."},
      {"1 a XY a 0 ROOT\n2 ( $( ( 1 --\n3 b XY b 1 --\n4 ) $( ) 1 --\n5 , $, , 1 --\n"
       "6 c XY c 1 --\n7 : $. : 1 --\n",
       "a (b), c:"},
      {"1 5 CARD 5 2 nk SpaceAfter=No\n2 Prozent NN P 0 ROOT\n", "5Prozent"},
      {"1 a XY a 0 ROOT SpaceAfter=Yes\n2 , $, , 1 --\n", "a ,"},
      {"1 a XY a 0 ROOT\n2 . $. . 1 --\n\n1 b XY b 0 ROOT\n", "a. b"},
      // CoNLL-U lines: xpos is the tag; comments, ranges and empty nodes are skipped.
      {"# text = zum Ziel\n1-2 zum _ _ _ _ _ _ _ _\n1 zu zu ADP APPR _ 3 mo _ _\n"
       "2 dem der DET ART _ 3 nk _ SpaceAfter=No\n2.1 x x X XY _ _ _ _ _\n"
       "3 Ziel Ziel NOUN NN _ 0 ROOT _ _\n",
       "zu demZiel"},
  };
  for (const auto& c : cases) EXPECT_EQ(read_conll(c.conll)->text(), c.text) << c.conll;
}

TEST(ReadConll, FillsTheAnalysis) {
  auto doc = read_conll(
      "# comment\n"
      "1 Preise NN Preis 2 sb\n"
      "2 steigen VVFIN steigen 0 ROOT\n"
      "\n"
      "\n"
      "1 Sie PPER sie 2 sb\n"
      "2 fallen VVFIN fallen 0 ROOT\n"
      "3 . $. . 2 --\n");
  // "Sie" has head 2 in its own Sentence, which is Token 2 + 1 = 3 of the Document. Its offset 15
  // counts the single spaces laid out after "Preise" and "steigen". The doubled blank line adds no
  // empty Sentence.
  EXPECT_EQ(analysis(*doc),
            "|Preise/NN/Preis/sb/1@0 steigen/VVFIN/steigen/ROOT/1@7 "
            "|Sie/PPER/sie/sb/3@15 fallen/VVFIN/fallen/ROOT/3@19 ./$././--/3@25 ");
}

TEST(ReadConll, NamedDocuments) {
  // Numbering starts from 1 again after each ### line, even with no blank line before it.
  auto docs = read_conll_documents(
      "### eins\n1 a XY a 0 ROOT\n"
      "### zwei\n1 b XY b 0 ROOT\n2 c XY c 1 --\n"
      "###\n1 d XY d 0 ROOT\n");
  ASSERT_EQ(docs.size(), 3u);
  EXPECT_EQ(docs.at("eins")->text(), "a");
  EXPECT_EQ(docs.at("zwei")->text(), "b c");
  // A bare ### still starts a new document, stored under the empty name.
  EXPECT_EQ(docs.at("")->text(), "d");
}

TEST(ReadConll, BadInputNamesTheProblem) {
  struct Case {
    std::string conll, message;
  };
  const std::vector<Case> cases = {
      {"1 a XY a 0\n", "line 1"},                         // five columns
      {"1 a XY a 0 ROOT x y\n", "line 1"},                // eight columns
      {"1 a XY a 0 ROOT\n2 b XY b eins --\n", "line 2"},  // head not a number
      {"1 a XY a 0 ROOT\n3 b XY b 1 --\n", "line 2"},     // id skipped
      {"2 a XY a 0 ROOT\n", "line 1"},                    // id not from 1
      {"1 a XY a 0 ROOT\n2 b XY b 3 --\n", "outside"},    // head beyond the Sentence
      {"1 a XY a 0 ROOT\n2 b XY b -1 --\n", "outside"},
      {"1 a XY a 2 x\n2 b XY b 1 y\n", "cycle"},  // no root
      {"### x\n1 a XY a 0 ROOT\n### y\n1 b XY b 0 ROOT\n", "one document"},
      {"", "one document"},
  };
  for (const auto& c : cases) {
    try {
      read_conll(c.conll);
      ADD_FAILURE() << "accepted: " << c.conll;
    } catch (const std::invalid_argument& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
          << c.conll << " gave: " << error.what();
    }
  }
}

TEST(LoadConllFixture, ByNameFromAFile) {
  auto file = testing::fixture_dir() / "tree_queries.conll";
  EXPECT_EQ(load_conll_fixture(file, "copula")->text(), "Das ist gut.");
  // The exception type tells the two failures apart: std::invalid_argument for a name the file
  // does not hold, std::runtime_error for the file itself.
  EXPECT_THROW(load_conll_fixture(file, "nicht da"), std::invalid_argument);
  EXPECT_THROW(load_conll_fixture(testing::fixture_dir() / "fehlt.conll", "x"), std::runtime_error);
}

TEST(WriteConll, RoundTripKeepsTheAnalysis) {
  const std::vector<std::string> inputs = {
      "1 Der ART der 2 nk\n2 Kurs NN Kurs 3 sb\n3 fiel VVFIN fallen 0 ROOT\n4 um APPR um 3 mo\n"
      "5 5 CARD 6 6 nk SpaceAfter=No\n6 % NN % 4 nk\n7 ( $( ( 3 -- SpaceAfter=Yes\n"
      "8 zuletzt ADV zuletzt 3 mo\n9 ) $( ) 3 --\n10 . $. . 3 --\n\n"
      "1 Gut ADJD gut 0 ROOT SpaceAfter=No\n2 ! $. ! 1 --\n",
      // Two roots in one Sentence, and a Token that is its own head in the file.
      "1 a XY a 0 ROOT\n2 b XY b 2 mo\n3 c XY c 2 nk\n",
  };
  for (const auto& input : inputs) {
    auto first = read_conll(input);
    std::string written = write_conll(*first);
    auto second = read_conll(written);
    EXPECT_EQ(analysis(*second), analysis(*first)) << written;
    EXPECT_EQ(second->text(), first->text());
    // The second writing is compared with the first and not with the input, because one analysis
    // can be spelled in several ways: a root may have head 0 or its own number.
    EXPECT_EQ(write_conll(*second), written);
  }
}

TEST(WriteConll, RefusesAHeadInAnotherSentence) {
  // The format numbers heads within the Sentence; such a tree cannot be written.
  for (int head : {0, 3}) {
    // Across the Document a, b, c and d are Tokens 0 to 3, so c gets a head first before and then
    // after its Sentence. Numbered from the start of that Sentence, a would come out as 0 - 1 + 1
    // = 0, which reads as a root, and d as 3, beyond its two Tokens.
    auto doc = read_conll("1 a XY a 0 ROOT\n\n1 b XY b 0 ROOT\n2 c XY c 1 --\n\n1 d XY d 0 ROOT\n");
    (*doc)[2].set_head((*doc)[head]);
    EXPECT_THROW(write_conll(*doc), std::invalid_argument) << head;
  }
}

TEST(WriteConll, RoundTripOfAParsedDocument) {
  // Irregular white space is kept as far as the format can: a space or none.
  std::string text = "Öl  stieg\t( stark ).";
  auto doc = std::make_unique<Document>(
      text, std::vector<TokenBytes>{{0, 3}, {5, 10}, {11, 12}, {13, 18}, {19, 20}, {20, 21}});
  // The second Sentence starts at "(", so both heads set below stay within their own Sentence, as
  // write_conll requires.
  doc->set_sentence_starts({0, 2});
  (*doc)[0].set_tag("NN");
  (*doc)[1].set_head((*doc)[0]);
  (*doc)[1].set_dep("app");
  (*doc)[3].set_head((*doc)[4]);
  (*doc)[3].set_lemma("stark");
  auto back = read_conll(write_conll(*doc));
  // The usual layout would give "(stark)", so the writer has to state these spaces for them to
  // survive. The double space and the tab each come back as one space.
  EXPECT_EQ(back->text(), "Öl stieg ( stark ).");
  ASSERT_EQ(back->size(), doc->size());
  // Compared field by field and not through analysis(), since offsets move with the white space:
  // "stieg" starts at character 4 before and 3 after.
  for (std::size_t i = 0; i < doc->size(); ++i) {
    Token a = (*doc)[i], b = (*back)[i];
    EXPECT_EQ(b.text(), a.text()) << i;
    EXPECT_EQ(b.tag(), a.tag()) << i;  // empty stays empty
    EXPECT_EQ(b.lemma(), a.lemma()) << i;
    EXPECT_EQ(b.dep(), a.dep()) << i;
    EXPECT_EQ(b.head().index(), a.head().index()) << i;
    EXPECT_EQ(b.sentence().number(), a.sentence().number()) << i;
  }
}

}  // namespace
}  // namespace quantivo
