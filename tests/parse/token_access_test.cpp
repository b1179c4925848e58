/*
 * Checks that write access to a Token follows the constness of the Document it comes from. The
 * concepts ask whether a setter call compiles, the aliases name the types that navigation returns,
 * and the static_asserts combine the two, so a breach stops the build instead of failing a test.
 * The run-time tests then take handles to one small tree by the writable and the reading way and
 * compare them, also after a write.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "parse/conll_format.h"
#include "parse/document.h"

namespace quantivo {
namespace {

// Each setter on its own, so that a check for "none of them" fails when any
// single one becomes reachable.
template <class T>
concept SetsTag = requires(T token) {
  token.set_tag("");
};
template <class T>
concept SetsDep = requires(T token) {
  token.set_dep("");
};
template <class T>
concept SetsLemma = requires(T token) {
  token.set_lemma("");
};
template <class T>
concept SetsHead = requires(T token, Token head) {
  token.set_head(head);
};
template <class T>
concept SetsSentenceStart = requires(T token) {
  token.set_sentence_start(true);
};
template <class T>
concept HasAnySetter =
    SetsTag<T> || SetsDep<T> || SetsLemma<T> || SetsHead<T> || SetsSentenceStart<T>;
template <class T>
concept HasEverySetter =
    SetsTag<T> && SetsDep<T> && SetsLemma<T> && SetsHead<T> && SetsSentenceStart<T>;
template <class T>
concept ReachesWritableDocument = requires(T handle) {
  handle.document().set_sentence_starts(std::vector<int>{0});
};
template <class D>
concept Edits = requires(D& document, Token token) {
  document.edit(token);
};

// declval<D&> keeps the const of D, so Element<const Document> sees what a reader of a const
// Document gets.
template <class D>
using Element = decltype(std::declval<D&>()[0]);
template <class T>
using Head = decltype(std::declval<T>().head());
template <class T>
using Neighbour = typename decltype(std::declval<T>().neighbour(1))::value_type;
template <class T>
using Edge = decltype(std::declval<T>().left_edge());
// The reference and const of the list element are stripped first. With them a non-const setter
// would be unreachable whatever the handle type, and the check below would pass without proving
// anything.
template <class T>
using Child = std::remove_cvref_t<decltype(std::declval<T>().children()[0])>;

// A const Document is read-only: no Token reached from it, by any path, writes.
static_assert(!HasAnySetter<Element<const Document>>);
static_assert(!HasAnySetter<decltype(*std::declval<const Document&>().begin())>);
static_assert(!HasAnySetter<Element<const Sentence>>);
static_assert(!HasAnySetter<Head<Token>> && !HasAnySetter<Neighbour<Token>> &&
              !HasAnySetter<Edge<Token>> && !HasAnySetter<Child<Token>>);
static_assert(!ReachesWritableDocument<Token> && !ReachesWritableDocument<Sentence>);
static_assert(!Edits<const Document>);
static_assert(!std::is_convertible_v<Token, MutableToken>);

// A non-const Document hands out writable Tokens, and their navigation stays writable.
static_assert(HasEverySetter<Element<Document>> && Edits<Document>);
// Child is left out: children of a MutableToken are made writable through edit, as the navigation
// test does.
static_assert(HasEverySetter<Head<MutableToken>> && HasEverySetter<Neighbour<MutableToken>> &&
              HasEverySetter<Edge<MutableToken>>);
static_assert(ReachesWritableDocument<MutableToken>);
static_assert(std::is_convertible_v<MutableToken, Token>);

std::unique_ptr<Document> small_tree() {
  return read_conll(
      "1 Die ART der 2 nk\n"
      "2 Preise NN Preis 3 sb\n"
      "3 steigen VVFIN steigen 0 ROOT\n");
}

TEST(MutableToken, EditMakesAFoundTokenWritable) {
  auto doc = small_tree();
  const Token found = std::as_const(*doc)[1];
  MutableToken preise = doc->edit(found);
  EXPECT_EQ(preise, found);
  preise.set_tag("NE");
  // Both handles refer to the same stored token, so the older read-only one sees the new tag.
  EXPECT_EQ(found.tag(), "NE");
  EXPECT_EQ(preise.edit(std::as_const(*doc)[0]).index(), 0);
}

TEST(MutableToken, EditRefusesATokenOfAnotherDocument) {
  auto doc = small_tree();
  auto other = small_tree();
  // Both trees have the same words and indices, so the refusal must rest on which Document owns
  // the token.
  EXPECT_THROW(doc->edit((*other)[0]), std::logic_error);
  EXPECT_THROW((*doc)[0].edit((*other)[0]), std::logic_error);
}

TEST(MutableToken, NavigationFindsTheSameTokensAsReading) {
  auto doc = small_tree();
  const Document& reading = *doc;
  MutableToken steigen = (*doc)[2];
  EXPECT_EQ(steigen.neighbour(-1), reading[2].neighbour(-1));
  EXPECT_EQ(steigen.left_edge(), reading[0]);
  EXPECT_EQ(steigen.right_edge(), reading[2]);
  EXPECT_EQ((*doc)[0].head(), reading[1]);
  ASSERT_EQ(steigen.children().size(), 1u);
  EXPECT_EQ(steigen.children()[0], reading[1]);
  // A child made writable: the stored lists and edges follow the write.
  MutableToken preise = steigen.edit(steigen.children()[0]);
  // A token that is its own head is a root. Preise leaves steigen and takes Die along, so steigen
  // is left alone at index 2 while Preise still starts at 0.
  preise.set_head(preise);
  EXPECT_TRUE(reading[2].children().empty());
  EXPECT_EQ(steigen.left_edge(), reading[2]);
  EXPECT_EQ(preise.left_edge(), reading[0]);
}

}  // namespace
}  // namespace quantivo
