/*
 * Checks a Document and the Tokens and Sentences that look into it: indexing, neighbours, offsets,
 * white space and the tree. Ranges come in as UTF-8 bytes, while offsets are given in characters.
 * set_head is the write that shapes the tree, and children, edges and ancestry must be right after
 * each one. For random trees, recompute() derives these from a plain list of heads and
 * expect_tree() compares them with the Document, so the test must keep that list in step with its
 * writes.
 */
#include "parse/document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "parse/conll_format.h"

namespace quantivo {
namespace {

// Two Sentences: "Die Preise steigen ." and "Sie fallen nicht ."
std::unique_ptr<Document> two_sentences() {
  return read_conll(
      "1 Die ART der 2 nk\n"
      "2 Preise NN Preis 3 sb\n"
      "3 steigen VVFIN steigen 0 ROOT\n"
      "4 . $. . 3 --\n"
      "\n"
      "1 Sie PPER sie 2 sb\n"
      "2 fallen VVFIN fallen 0 ROOT\n"
      "3 nicht PTKNEG nicht 2 ng\n"
      "4 . $. . 2 --\n");
}

TEST(Neighbour, CrossesSentencesAndIsNoneBeyondTheDocument) {
  auto doc = two_sentences();
  struct Case {
    int index, k;
    int expected;  // -1: none
  };
  // The Document holds Tokens 0 to 7. {3, 1, 4} steps from the "." of the first Sentence to "Sie",
  // {0, 8, -1} lands one past the last Token and {5, -6, -1} one before the first.
  const std::vector<Case> cases = {
      {0, -1, -1}, {7, 1, -1}, {3, 1, 4},   {4, -1, 3}, {0, 7, 7},
      {0, 8, -1},  {5, -5, 0}, {5, -6, -1}, {2, 0, 2},
  };
  for (const auto& c : cases) {
    Token token = (*doc)[c.index];
    const MaybeToken found = token.neighbour(c.k);
    if (c.expected < 0)
      EXPECT_FALSE(found.has_value()) << c.index << " " << c.k;
    else
      EXPECT_EQ(found.value().index(), c.expected) << c.index << " " << c.k;
    // The writable Token finds the same neighbour.
    const MaybeMutableToken writable = (*doc)[static_cast<std::size_t>(c.index)].neighbour(c.k);
    EXPECT_EQ(writable.has_value(), found.has_value()) << c.index << " " << c.k;
  }
  EXPECT_EQ((*doc)[2].neighbour().value().text(), ".");
  // Indexing throws where neighbour() answers with none.
  EXPECT_THROW((*doc)[8], std::out_of_range);
  // A Sentence checks against its own size: it has Tokens 0 to 3, so 4 is refused although the
  // Document has a Token 4.
  EXPECT_THROW(doc->sentences()[0][4], std::out_of_range);
}

TEST(Sentence, IndexedFromItsFirstToken) {
  auto doc = read_conll(
      "1 a XY a 0 ROOT\n2 b XY b 1 --\n3 c XY c 1 --\n4 d XY d 1 --\n"
      "5 e XY e 1 --\n6 f XY f 1 --\n7 g XY g 1 --\n\n"
      "1 h XY h 0 ROOT\n2 i XY i 1 --\n3 j XY j 1 --\n");
  Sentence second = doc->sentences().at(1);
  EXPECT_EQ(second.first_index(), 7);
  EXPECT_EQ(second.size(), 3u);
  EXPECT_EQ(second[0], (*doc)[7]);
  // A Sentence counts from its own start, so its Token 2 is Token 7 + 2 = 9 of the Document.
  EXPECT_EQ(second[2], (*doc)[9]);
  EXPECT_EQ((*doc)[9].sentence(), second);
  std::string walked;
  for (Token token : second) walked += token.text();
  EXPECT_EQ(walked, "hij");
}

TEST(Sentence, TextsWithSpaceJoinToTheDocumentText) {
  // Uneven spacing and a multi-byte letter; the text ends with white space.
  std::string text = "Öl stieg.  Gas fiel\tstark. Ende \n";
  auto doc = std::make_unique<Document>(
      text, std::vector<TokenBytes>{
                {0, 3}, {4, 9}, {9, 10}, {12, 15}, {16, 20}, {21, 26}, {26, 27}, {28, 32}});
  doc->set_sentence_starts({0, 3, 7});
  std::vector<std::string> parts;
  std::string joined;
  for (const Sentence& sentence : doc->sentences()) {
    parts.push_back(sentence.text_with_space());
    joined += parts.back();
  }
  // White space after a Sentence belongs to it, up to the first Token of the next one or the end
  // of the text. That is why joining the parts neither loses nor doubles any.
  EXPECT_EQ(parts, (std::vector<std::string>{"Öl stieg.  ", "Gas fiel\tstark. ", "Ende \n"}));
  EXPECT_EQ(joined, text);
}

TEST(Document, OffsetsCountCharacters) {
  std::string text = "Öl für 5 €";
  auto doc =
      std::make_unique<Document>(text, std::vector<TokenBytes>{{0, 3}, {4, 8}, {9, 10}, {11, 14}});
  struct Case {
    int start, end;
    std::string text;
  };
  // "Ö" and "ü" take two bytes and "€" three, so bytes 4 to 8 of "für" are characters 3 to 6, and
  // bytes 11 to 14 of "€" are characters 9 to 10. The end is one past the last character.
  const std::vector<Case> expected = {{0, 2, "Öl"}, {3, 6, "für"}, {7, 8, "5"}, {9, 10, "€"}};
  auto records = doc->token_records();
  ASSERT_EQ(records.size(), expected.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i].index, static_cast<int>(i));
    EXPECT_EQ(records[i].start, expected[i].start) << i;
    EXPECT_EQ(records[i].end, expected[i].end) << i;
    EXPECT_EQ((*doc)[i].char_offset(), expected[i].start);
    EXPECT_EQ((*doc)[i].text(), expected[i].text);
    EXPECT_EQ(records[i].head_index, static_cast<int>(i));  // all roots before parsing
  }
}

TEST(Document, RejectsBadTokenRanges) {
  const std::vector<std::vector<TokenBytes>> cases = {
      {{0, 0}},          // empty
      {{2, 4}, {0, 1}},  // not ascending
      {{0, 3}, {2, 5}},  // overlapping
      {{0, 9}},          // beyond the text
  };
  for (const auto& spans : cases) EXPECT_THROW(Document("abc de", spans), std::invalid_argument);
}

TEST(Token, RootAndHeadWrites) {
  auto doc = two_sentences();
  // These refer to Tokens in doc and are not snapshots: a write through one is seen through the
  // others in the checks below.
  MutableToken steigen = (*doc)[2], preise = (*doc)[1], die = (*doc)[0];
  EXPECT_TRUE(steigen.is_root());
  EXPECT_EQ(steigen.head(), steigen);
  // A root is its own head but not its own child, otherwise a walk down the children would never
  // end.
  EXPECT_EQ(std::count(steigen.children().begin(), steigen.children().end(), steigen), 0);
  EXPECT_FALSE(steigen.is_ancestor_of(steigen));
  EXPECT_TRUE(steigen.is_ancestor_of(die));
  EXPECT_FALSE(die.is_ancestor_of(steigen));

  // Making a Token its own head turns it into a root with its label kept.
  preise.set_head(preise);
  EXPECT_TRUE(preise.is_root());
  EXPECT_EQ(preise.dep(), "sb");
  // "Die" hangs under "Preise" and leaves with it, so the left edge of "steigen" moves from Token
  // 0 back to itself.
  EXPECT_EQ(steigen.left_edge(), steigen);
  EXPECT_EQ(preise.left_edge(), die);

  // A write that would close a cycle is refused and changes nothing.
  EXPECT_THROW(preise.set_head(die), std::logic_error);
  EXPECT_EQ(die.head(), preise);
  EXPECT_TRUE(preise.is_root());
  // The temporary Document lives until the end of the full expression, so its Token is still valid
  // while set_head examines it.
  EXPECT_THROW(die.set_head((*two_sentences())[0]), std::logic_error);  // other Document

  // Only the tree fields change.
  die.set_head(steigen);
  die.set_tag("PDS");
  die.set_dep("oa");
  EXPECT_EQ(die.lemma(), "der");
  EXPECT_EQ(die.text(), "Die");
  EXPECT_EQ(die.sentence().number(), 0);
  // Children stand in text order, not in the order they were attached: "Die" at 0 comes before "."
  // at 3, although it was added later.
  EXPECT_EQ(steigen.children().front(), die);
}

TEST(Token, IdentityOrderAndHash) {
  auto doc = two_sentences();
  auto other = two_sentences();
  Token a = (*doc)[1];
  EXPECT_EQ(a, (*doc)[1]);
  // Same text and same index, but another Document: identity covers both the Document and the
  // index.
  EXPECT_NE(a, (*other)[1]);
  EXPECT_LT((*doc)[0], a);
  EXPECT_FALSE(a < (*doc)[1]);
  EXPECT_FALSE((*doc)[3].is_ancestor_of((*other)[1]));
  // (*doc)[1] equals a and must hash alike, while (*other)[1] is a different Token, so four
  // entries leave three.
  std::unordered_set<Token> set{a, (*doc)[1], (*other)[1], (*doc)[2]};
  EXPECT_EQ(set.size(), 3u);
  EXPECT_TRUE(set.contains((*doc)[2]));
  EXPECT_FALSE(set.contains((*other)[2]));
}

// Brute-force views of a tree, computed from the heads alone.
struct Expected {
  std::vector<std::vector<int>> children;
  // Lowest and highest index in the subtree of each Token, the Token itself included.
  std::vector<int> left, right;
  std::vector<std::vector<bool>> ancestor;  // [a][b]: a is an ancestor of b
};

Expected recompute(const std::vector<int>& heads) {
  int n = static_cast<int>(heads.size());
  Expected e{std::vector<std::vector<int>>(n), std::vector<int>(n), std::vector<int>(n),
             std::vector<std::vector<bool>>(n, std::vector<bool>(n, false))};
  for (int i = 0; i < n; ++i) {
    e.left[i] = e.right[i] = i;
    // A root is left out of its own children. As i rises, each list comes out in ascending order,
    // which expect_tree compares as well.
    if (heads[i] != i) e.children[heads[i]].push_back(i);
  }
  for (int i = 0; i < n; ++i) {
    // Climbs from i to its root and widens the edges of each ancestor on the way. With heads {1,
    // 2, 2}, Token 0 passes 1 and then 2, so the left edge of both becomes 0.
    for (int at = i, steps = 0; heads[at] != at; ++steps) {
      // A path without a cycle takes at most n - 1 steps, so going past n proves that the heads
      // given are no tree.
      if (steps > n) throw std::logic_error("cycle in the expected tree");
      at = heads[at];
      e.ancestor[at][i] = true;
      e.left[at] = std::min(e.left[at], i);
      e.right[at] = std::max(e.right[at], i);
    }
  }
  return e;
}

// The ASSERT macros need a function returning void and leave only that function, so the caller
// must ask HasFatalFailure() to stop as well.
void expect_tree(const Document& doc, const std::vector<int>& heads, const std::string& where) {
  Expected e = recompute(heads);
  int n = static_cast<int>(doc.size());
  for (int i = 0; i < n; ++i) {
    Token token = doc[i];
    ASSERT_EQ(token.head().index(), heads[i]) << where;
    std::vector<int> children;
    for (Token child : token.children()) children.push_back(child.index());
    ASSERT_EQ(children, e.children[i]) << where << " children of " << i;
    ASSERT_EQ(token.left_edge().index(), e.left[i]) << where << " left edge of " << i;
    ASSERT_EQ(token.right_edge().index(), e.right[i]) << where << " right edge of " << i;
    // Includes j equal to i, where the answer must be false: no Token is its own ancestor.
    for (int j = 0; j < n; ++j)
      ASSERT_EQ(token.is_ancestor_of(doc[j]), e.ancestor[i][j]) << where << " " << i << "/" << j;
  }
}

TEST(Token, RandomHeadWritesKeepDerivedFieldsRight) {
  // The fixed seed repeats the same sequence on each run with the same standard library, so a tree
  // and write number in a failure message can be found again.
  std::mt19937 random(20261217);
  for (int tree = 0; tree < 60; ++tree) {
    int n = std::uniform_int_distribution<int>(1, 24)(random);
    auto doc = Document::from_words(std::vector<std::string>(n, "w"));
    // A random tree: each Token hangs under one placed before it in a random order.
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), random);
    std::vector<int> heads(n);
    // Matches a new Document, in which each Token starts as its own head.
    for (int i = 0; i < n; ++i) heads[i] = i;
    for (int k = 1; k < n; ++k) {
      // The head comes from an earlier place in the order, so no cycle can arise. With order {2,
      // 0, 1}, Token 0 goes under 2, and Token 1 under 2 or 0.
      int head = order[std::uniform_int_distribution<int>(0, k - 1)(random)];
      (*doc)[order[k]].set_head((*doc)[head]);
      heads[order[k]] = head;
    }
    expect_tree(*doc, heads, "built tree " + std::to_string(tree));

    for (int write = 0; write < 40; ++write) {
      MutableToken token = (*doc)[std::uniform_int_distribution<int>(0, n - 1)(random)];
      // May be the same Token as the one above, which makes that Token a root.
      Token head = (*doc)[std::uniform_int_distribution<int>(0, n - 1)(random)];
      std::string where = "tree " + std::to_string(tree) + " write " + std::to_string(write);
      // A writer that keeps the tree acyclic asks first, as tree repair does;
      // the refused writes are tried too and must change nothing.
      if (head != token && token.is_ancestor_of(head)) {
        // The list of heads stays as it was, so the expect_tree call below would notice a refused
        // write that had changed the tree.
        EXPECT_THROW(token.set_head(head), std::logic_error) << where;
      } else {
        token.set_head(head);
        heads[token.index()] = head.index();
      }
      expect_tree(*doc, heads, where);
      // Stops at the first wrong tree, since later writes would start from it and fail in turn.
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

}  // namespace
}  // namespace quantivo
