/*
 * Exercises the tree queries: child finders, tag classes, climbs to phrase heads, descents to
 * verbs, distances and position tests. Many tests run a table of cases, look words up by text and
 * compare the text of the Token that comes back, with a marker text for no Token. Read-only tests
 * share parsed fixture trees held for the whole run. Tests that change a head, label or tag load
 * or build a Document of their own, so the order of tests does not matter.
 */
#include "parse/tree_queries.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "parse/conll_format.h"
#include "support/test_paths.h"

namespace quantivo {
namespace {

// The hand-written trees of tree_queries.conll, read once.
const Document& fixture(const std::string& name) {
  // The map lives until the program ends, so a Token taken from a fixture stays usable in a table
  // of cases. The key is the tree's name alone, as the file is fixed.
  static std::map<std::string, std::unique_ptr<Document>> documents;
  auto& document = documents[name];
  if (!document) document = load_conll_fixture(testing::fixture_dir() / "tree_queries.conll", name);
  return *document;
}

// The Token with this text; `occurrence` counts from 1 for repeated words.
Token word(const Document& document, const std::string& text, int occurrence = 1) {
  // The count goes down only when the text matches, as && skips it otherwise. With occurrence 2
  // the first match leaves 1 and the second reaches 0 and is returned. A value below 1 does not
  // reach 0 and ends in the throw.
  for (Token token : document)
    if (token.text() == text && --occurrence == 0) return token;
  throw std::invalid_argument("no token " + text);
}

// The same, writable, for tests that change the tree.
MutableToken word(Document& document, const std::string& text, int occurrence = 1) {
  // as_const picks the overload above; without it this function would call itself without end.
  return document.edit(word(std::as_const(document), text, occurrence));
}

std::string texts(const std::vector<Token>& tokens) {
  std::string joined;
  for (Token token : tokens) joined += (joined.empty() ? "" : " ") + token.text();
  return joined;
}

std::string text_of(MaybeToken token) { return token ? token->text() : "<absent>"; }

// --- Child finders -----------------------------------------------------------

TEST(FindChildren, FiltersCombine) {
  const Document& doc = fixture("perfect");
  Token ist = word(doc, "ist");
  Token gestiegen = word(doc, "gestiegen");
  struct Case {
    const char* name;
    Token parent;
    ChildFilter filter;
    std::string expected;
  };
  // A field left out of a filter does not restrict. Patterns bind to the start of the text or tag
  // but not to its end: APPR accepts APPRART, while ART does not, and "m" finds nothing although
  // "um" contains it. The last two rows show that fields are joined by "and": "[ai]" keeps im and
  // auf but not um, and the direction right rejects um, which stands left of gestiegen.
  const std::vector<Case> cases = {
      {"no filter", ist, {}, "Umsatz gestiegen ."},
      {"empty label list", ist, {.dep = {}}, "Umsatz gestiegen ."},
      {"labels", ist, {.dep = {"sb", "oc"}}, "Umsatz gestiegen"},
      {"tag pattern at the start", gestiegen, {.pos = "APPR"}, "im um auf"},
      {"ART does not accept APPRART", gestiegen, {.pos = "ART"}, ""},
      {"tag alternatives", ist, {.pos = "NN|\\$"}, "Umsatz ."},
      {"text exactly", gestiegen, {.text = "um"}, "um"},
      {"text pattern at the start", gestiegen, {.text_re = "u|a"}, "um auf"},
      {"text pattern not searched", gestiegen, {.text_re = "m"}, ""},
      {"test on the child",
       gestiegen,
       {.pred = [](Token t) { return t.children().size() == 1; }},
       "im um auf"},
      {"left", ist, {.direction = "left"}, "Umsatz"},
      {"right", ist, {.direction = "right"}, "gestiegen ."},
      {"other direction is no filter", ist, {.direction = "up"}, "Umsatz gestiegen ."},
      {"all together",
       gestiegen,
       {.dep = {"mo"}, .pos = "APPR", .text_re = "[ai]", .direction = "left"},
       "im auf"},
      {"one filter fails", gestiegen, {.dep = {"mo"}, .text = "um", .direction = "right"}, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(texts(find_children(c.parent, c.filter)), c.expected) << c.name;
    auto first = find_child(c.parent, c.filter);
    // find_child must agree with the first word of the list. Without a blank, find gives npos and
    // substr keeps the whole text; an empty expectation matches an absent child.
    EXPECT_EQ(first ? first->text() : "", c.expected.substr(0, c.expected.find(' '))) << c.name;
  }
}

TEST(FindChildren, AbsentTokenHasNoChildren) {
  EXPECT_TRUE(find_children(std::nullopt).empty());
  EXPECT_FALSE(find_child(std::nullopt));
  EXPECT_FALSE(has_child(std::nullopt));
}

TEST(FindChild, FirstInTextOrder) {
  // Two subjects, as a parser may leave them; the second was attached first.
  auto doc = read_conll(
      "1 Umsatz NN Umsatz 2 sb\n"
      "2 und KON und 3 cd\n"
      "3 steigen VVFIN steigen 0 ROOT\n"
      "4 Gewinn NN Gewinn 3 sb\n");
  Token steigen = (*doc)[2];
  (*doc)[0].set_head(steigen);
  EXPECT_EQ(text_of(find_child(steigen, {.dep = {"sb"}})), "Umsatz");
  EXPECT_EQ(text_of(find_child(steigen, {.dep = {"sb"}, .direction = "right"})), "Gewinn");
  const Document& two = fixture("two-verb-children");
  EXPECT_EQ(texts(find_children(word(two, "hat"), {.dep = {"oc"}})), "gekonnt gesteigert");
}

TEST(HasChild, IgnoresDirection) {
  const Document& doc = fixture("perfect");
  Token ist = word(doc, "ist");
  ChildFilter subject_right{.dep = {"sb"}, .direction = "right"};
  // The subject Umsatz stands left of ist. find_child honours the direction and finds nothing;
  // has_child passes over it but still applies the label, as the last check shows.
  EXPECT_FALSE(find_child(ist, subject_right));
  EXPECT_TRUE(has_child(ist, subject_right));
  EXPECT_FALSE(has_child(ist, {.dep = {"oa"}}));
}

// --- Word classes ------------------------------------------------------------

TEST(WordClasses, ByTag) {
  auto doc = Document::from_words({"x"});
  MutableToken token = (*doc)[0];
  struct Case {
    std::string tag;
    bool verb, noun, pronoun, adverbial, nominal;
  };
  // One token changes its tag from row to row. The near misses matter: NNE is no noun although it
  // starts with NN, PPOSAT is no pronoun although PPOSS is, and CARD is nominal without being a
  // noun.
  const std::vector<Case> cases = {
      {"VVFIN", true, false, false, false, false},   {"VAINF", true, false, false, false, false},
      {"NN", false, true, false, false, true},       {"NE", false, true, false, false, true},
      {"CARD", false, false, false, false, true},    {"PPER", false, false, true, false, false},
      {"PDS", false, false, true, false, false},     {"PPOSS", false, false, true, false, false},
      {"PPOSAT", false, false, false, false, false}, {"APPR", false, false, false, true, false},
      {"APPRART", false, false, false, true, false}, {"ADV", false, false, false, true, false},
      {"PROAV", false, false, false, true, false},   {"ADJD", false, false, false, false, false},
      {"NNE", false, false, false, false, false},    {"ART", false, false, false, false, false},
  };
  for (const auto& c : cases) {
    token.set_tag(c.tag);
    EXPECT_EQ(is_verb(token), c.verb) << c.tag;
    EXPECT_EQ(is_noun(token), c.noun) << c.tag;
    EXPECT_EQ(is_pronoun(token), c.pronoun) << c.tag;
    EXPECT_EQ(is_adverbial(token), c.adverbial) << c.tag;
    EXPECT_EQ(is_nominal(token), c.nominal) << c.tag;
  }
  EXPECT_FALSE(is_verb(std::nullopt));
  EXPECT_FALSE(is_noun(std::nullopt));
  EXPECT_FALSE(is_pronoun(std::nullopt));
}

TEST(IsAuxiliary, NonFiniteVerbInAVerbChain) {
  auto doc = read_conll(
      "1 hat VAFIN haben 0 ROOT\n"
      "2 x VVPP x 1 oc\n");
  MutableToken head = (*doc)[0];
  MutableToken node = (*doc)[1];
  struct Case {
    std::string dep, tag, head_tag;
    bool expected;
  };
  // The answer needs three things at once: the label oc or pd, a non-finite verb tag, and a verb
  // tag on the head. Each false row breaks one of them against the true row oc, VVPP, VAFIN. The
  // word itself, a plain "x", plays no part.
  const std::vector<Case> cases = {
      {"oc", "VVPP", "VAFIN", true},   {"pd", "VVPP", "VAFIN", true},
      {"oc", "VAINF", "VMFIN", true},  {"oc", "VVIZU", "VVFIN", true},
      {"oc", "VMPP", "VAFIN", true},   {"mo", "VVPP", "VAFIN", false},
      {"oc", "VVFIN", "VAFIN", false}, {"oc", "VVPP", "NN", false},
      {"oc", "ADJD", "VAFIN", false},
  };
  for (const auto& c : cases) {
    node.set_dep(c.dep);
    node.set_tag(c.tag);
    head.set_tag(c.head_tag);
    EXPECT_EQ(is_auxiliary(node), c.expected) << c.dep << " " << c.tag << " " << c.head_tag;
  }
}

// --- Phrase heads ------------------------------------------------------------

TEST(ParHead, ClimbsParentheticalLinks) {
  auto doc = load_conll_fixture(testing::fixture_dir() / "tree_queries.conll", "parenthesis");
  EXPECT_EQ(par_head(word(*doc, "Bericht")).text(), "stieg");
  EXPECT_EQ(par_head(word(*doc, "so")).text(), "stieg");
  EXPECT_EQ(par_head(word(*doc, "der")).text(), "der");
  // A root labelled "par" by tree repair ends the climb.
  MutableToken stieg = word(*doc, "stieg");
  // The label par tells the climb to go on, so it has to notice that stieg is a root; otherwise it
  // would have no point at which to stop.
  stieg.set_dep("par");
  EXPECT_EQ(par_head(word(*doc, "Bericht")).text(), "stieg");
}

TEST(NpHead, StopsWhereTheNounPhraseEnds) {
  const Document& perfect = fixture("perfect");
  const Document& nps = fixture("noun-phrases");
  struct Case {
    Token node;
    std::string expected;
  };
  // A node whose tag can start a noun phrase climbs while its head is still inside that phrase.
  // 3,2 passes a noun and reaches Euro, then stops below the preposition. Other tags yield no
  // Token, so a caller must test the result.
  const std::vector<Case> cases = {
      {word(perfect, "3,2"), "Euro"},       // number, noun, noun: up to the preposition
      {word(perfect, "Der"), "Umsatz"},     // article to its noun under a verb
      {word(perfect, "Umsatz"), "Umsatz"},  // head is a verb
      {word(perfect, "2025"), "Jahr"},
      {word(nps, "Gewinn"), "Gewinn"},  // a conjunct stays apart
      {word(nps, "Euro"), "Euro"},      // inside parentheses, its head outside
      {word(nps, "hohe"), "Preise"},
      {word(perfect, "auf"), "<absent>"},  // not a noun-phrase tag
      {word(perfect, "ist"), "<absent>"},
      {word(nps, "sehr"), "<absent>"},
  };
  for (const auto& c : cases) EXPECT_EQ(text_of(np_head(c.node)), c.expected) << c.node.text();
}

TEST(NpHead, LabelsThatEndTheClimb) {
  auto doc = load_conll_fixture(testing::fixture_dir() / "tree_queries.conll", "noun-phrases");
  MutableToken hohe = word(*doc, "hohe");
  for (std::string dep : {"cj", "par", "pd"}) {
    hohe.set_dep(dep);
    EXPECT_EQ(text_of(np_head(hohe)), "hohe") << dep;
  }
  hohe.set_dep("app");
  EXPECT_EQ(text_of(np_head(hohe)), "Preise");
  // A noun that is a root of its own.
  MutableToken preise = word(*doc, "Preise");
  preise.set_head(preise);
  EXPECT_EQ(text_of(np_head(preise)), "Preise");
}

TEST(CoreNoun, NominalItselfOrNounOfAPreposition) {
  const Document& perfect = fixture("perfect");
  const Document& flat = fixture("flat-pp");
  const Document& nps = fixture("noun-phrases");
  struct Case {
    Token node;
    std::string expected;
  };
  // A nominal is returned as it stands, without a climb: 2025 gives 2025 here where np_head gives
  // Jahr. A preposition gives its first nominal child with the label nk. An article or a verb has
  // no core noun.
  const std::vector<Case> cases = {
      {word(perfect, "Prozent"), "Prozent"},
      {word(perfect, "2025"), "2025"},
      {word(perfect, "um"), "Prozent"},
      {word(perfect, "im"), "Jahr"},  // APPRART
      {word(flat, "auf"), "12"},      // first nominal "nk" child, the article skipped
      {word(nps, "für"), "Preise"},
      {word(perfect, "Der"), "<absent>"},
      {word(perfect, "ist"), "<absent>"},
  };
  for (const auto& c : cases) EXPECT_EQ(text_of(core_noun(c.node)), c.expected) << c.node.text();
}

// --- Verb phrases ------------------------------------------------------------

TEST(VerbPhrase, HeadsFeetAndFullVerbs) {
  struct Case {
    const char* document;
    const char* node;
    const char* full_verb_above;
    const char* vp_head;
  };
  // full_verb_above starts at the node itself and climbs to the nearest full verb, falling back to
  // the root. vp_head climbs on to the top of the verb chain. In modal-passive, Jahr reaches
  // gesenkt by the first and sollen by the second; werden has only the modal above it, so both
  // give sollen.
  const std::vector<Case> cases = {
      {"modal-passive", "Jahr", "gesenkt", "sollen"},
      {"modal-passive", "gesenkt", "gesenkt", "sollen"},
      {"modal-passive", "werden", "sollen", "sollen"},  // no full verb above: the root
      {"modal-passive", "Preise", "sollen", "sollen"},
      {"modal-infinitive", "Preise", "senken", "will"},
      {"modal-infinitive", "senken", "senken", "will"},
      {"copula", "gut", "ist", "ist"},
      {"no-verb", "so", "Gut", "Gut"},  // no verb at all: the root
      {"perfect", "5", "gestiegen", "ist"},
      {"active-object", "die", "senkt", "senkt"},
  };
  for (const auto& c : cases) {
    const Document& doc = fixture(c.document);
    Token node = word(doc, c.node);
    EXPECT_EQ(text_of(full_verb_above(node)), c.full_verb_above) << c.document << " " << c.node;
    EXPECT_EQ(text_of(vp_head(node)), c.vp_head) << c.document << " " << c.node;
  }
  EXPECT_FALSE(full_verb_above(std::nullopt));
  EXPECT_FALSE(vp_head(std::nullopt));
}

TEST(VerbPhrase, RootWithAChainLabelEndsTheClimb) {
  // Tree repair may leave a participle as a root that keeps its "oc" label.
  auto doc = read_conll(
      "1 Preise NN Preis 2 sb\n"
      "2 gesenkt VVPP senken 0 oc\n");
  EXPECT_EQ(text_of(vp_head((*doc)[0])), "gesenkt");
}

TEST(VerbPhrase, FootAndFullVerbDescent) {
  struct Case {
    const char* document;
    const char* node;
    const char* vp_foot;
    const char* find_full_verb;
  };
  // vp_foot goes down through the verb children, from sollen over werden to gesenkt, and may
  // return nothing. find_full_verb returns a plain Token: where the foot is absent it gives back
  // the node, as for sagt and Gut.
  const std::vector<Case> cases = {
      {"modal-passive", "sollen", "gesenkt", "gesenkt"},
      {"modal-passive", "werden", "gesenkt", "gesenkt"},
      {"perfect", "ist", "gestiegen", "gestiegen"},
      {"active-object", "senkt", "senkt", "senkt"},
      {"copula", "ist", "ist", "ist"},
      // Only the first verb child is followed, even when a later one is a full verb.
      {"two-verb-children", "hat", "gekonnt", "gekonnt"},
      // The first "oc" child is no verb: no foot, though the Token is a verb.
      {"answer", "sagt", "<absent>", "sagt"},
      {"no-verb", "Gut", "<absent>", "Gut"},
  };
  for (const auto& c : cases) {
    const Document& doc = fixture(c.document);
    Token node = word(doc, c.node);
    EXPECT_EQ(text_of(vp_foot(node)), c.vp_foot) << c.document << " " << c.node;
    EXPECT_EQ(find_full_verb(node).text(), c.find_full_verb) << c.document << " " << c.node;
  }
}

TEST(VerbPhrase, SubjectAndObject) {
  struct Case {
    const char* document;
    const char* verb;
    const char* subject;
    const char* object;
  };
  // The verb passed need not be the finite one: hat and gesenkt give the same Firma and Preise. In
  // the two passive trees the noun is the subject and no object is reported.
  const std::vector<Case> cases = {
      {"modal-passive", "sollen", "Preise", "<absent>"},
      {"plain-passive", "wurden", "Preise", "<absent>"},
      {"perfect-active", "hat", "Firma", "Preise"},
      {"perfect-active", "gesenkt", "Firma", "Preise"},
      {"active-object", "senkt", "Firma", "Preise"},
      {"modal-infinitive", "senken", "Firma", "Preise"},
      {"answer", "sagt", "Sie", "<absent>"},
  };
  for (const auto& c : cases) {
    const Document& doc = fixture(c.document);
    Token verb = word(doc, c.verb);
    EXPECT_EQ(text_of(find_subject(verb)), c.subject) << c.document << " " << c.verb;
    EXPECT_EQ(text_of(find_object(verb)), c.object) << c.document << " " << c.verb;
  }
  EXPECT_FALSE(find_subject(std::nullopt));
}

// --- Relations and distances -------------------------------------------------

TEST(Distances, ThroughTheLowestCommonAncestor) {
  const Document& doc = fixture("perfect");
  struct Case {
    const char* a;
    const char* b;
    int distance;
    bool related;  // `ancestor`
  };
  // The distance counts the arcs from both words up to their lowest common ancestor. Der to 5 is
  // 6: two arcs from Der up to ist, then one down to gestiegen and three more to 5. A pair is
  // related when one word is on the path from the other to the root, so um and auf, which meet in
  // gestiegen, are not.
  const std::vector<Case> cases = {
      {"Umsatz", "Umsatz", 0, true}, {"Umsatz", "ist", 1, true},  {"ist", "Umsatz", 1, true},
      {"Der", "ist", 2, true},       {"um", "auf", 2, false},     {"5", "3,2", 7, false},
      {"Der", "5", 6, false},        {"gestiegen", "5", 3, true}, {"Euro", "ist", 3, true},
      {"Umsatz", ".", 2, false},
  };
  for (const auto& c : cases) {
    Token a = word(doc, c.a), b = word(doc, c.b);
    EXPECT_EQ(structural_distance(a, b), c.distance) << c.a << " " << c.b;
    EXPECT_EQ(structural_distance(b, a), c.distance) << c.b << " " << c.a;
    EXPECT_EQ(ancestor(a, b), c.related) << c.a << " " << c.b;
    EXPECT_EQ(ancestor(b, a), c.related) << c.b << " " << c.a;
  }
}

TEST(Distances, SeparateTreesAreFarApart) {
  auto doc = load_conll_fixture(testing::fixture_dir() / "tree_queries.conll", "perfect");
  Token umsatz = word(*doc, "Umsatz");
  Token anleger = word(*doc, "Anleger");  // second Sentence
  // Separate trees give a fixed large number instead of an exception, so the result can still be
  // compared with other distances.
  EXPECT_EQ(structural_distance(umsatz, anleger), unconnected_distance);
  EXPECT_EQ(unconnected_distance, 999999);
  EXPECT_FALSE(ancestor(umsatz, anleger));
  // Tree repair can leave two trees in one Sentence.
  MutableToken um = word(*doc, "um");
  // um becomes a root and takes 5 with it, while Euro stays under gestiegen. Inside the new tree
  // distances still work: from 5 over Prozent to um is two arcs.
  um.set_head(um);
  EXPECT_EQ(structural_distance(word(*doc, "5"), word(*doc, "Euro")), unconnected_distance);
  EXPECT_EQ(structural_distance(word(*doc, "5"), um), 2);
}

TEST(Distances, LinearDistanceNeedsAnAncestor) {
  const Document& doc = fixture("perfect");
  EXPECT_EQ(linear_distance(word(doc, "3,2"), word(doc, "ist")), 5);
  EXPECT_EQ(linear_distance(word(doc, "ist"), word(doc, "ist")), 0);
  // ist is above Umsatz, not below it. The second argument must be an ancestor of the first or the
  // same token; unlike ancestor, the function is not symmetric.
  EXPECT_THROW(linear_distance(word(doc, "ist"), word(doc, "Umsatz")), std::invalid_argument);
}

TEST(Fringe, WholeRangeBetweenTheEdges) {
  auto doc = load_conll_fixture(testing::fixture_dir() / "tree_queries.conll", "perfect");
  EXPECT_EQ(fringe(word(*doc, "um")), (std::set<int>{6, 7, 8}));
  EXPECT_EQ(fringe(word(*doc, "Der")), (std::set<int>{0}));
  EXPECT_EQ(fringe(word(*doc, "Anleger")), (std::set<int>{17, 18}));
  // A crossing arc: the range takes in "ist", which is outside the subtree.
  word(*doc, "Euro").set_head(word(*doc, "Umsatz"));
  // Euro at index 12 now ends the subtree of Umsatz. The set holds every index from 0 to 12, thus
  // 13 entries, though im and its words still hang under gestiegen.
  std::set<int> range = fringe(word(*doc, "Umsatz"));
  EXPECT_EQ(range.size(), 13u);
  EXPECT_EQ(*range.begin(), 0);
  EXPECT_EQ(*range.rbegin(), 12);
}

TEST(Adjacent, UnionWithoutGap) {
  struct Case {
    std::set<int> a, b;
    bool expected;
  };
  // What counts is the union. {1, 4} has a hole that {2, 3} fills, so it passes, while {1, 3} and
  // {4} touch at 3 and 4 but still lack 2. Overlap and order make no difference.
  const std::vector<Case> cases = {
      {{1, 2}, {3, 4}, true},
      {{1, 2, 3}, {5, 6, 7}, false},
      {{1, 2, 3}, {2, 3, 4}, true},
      {{3, 4}, {1, 2}, true},
      {{5}, {5}, true},
      {{1, 4}, {2, 3}, true},
      {{1, 3}, {4}, false},
      {{0}, {2}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(adjacent(c.a, c.b), c.expected);
}

// --- Position tests ----------------------------------------------------------

TEST(Parenthesized, CountsBracketsBeforeTheToken) {
  const Document& paren = fixture("parenthesis");
  const Document& odd = fixture("unbalanced");
  struct Case {
    Token node;
    bool expected;
  };
  // A bracket does not count for itself: "(" is still outside, and ")" is still inside because the
  // opening one came before it and its own closing is not yet counted. A surplus closing bracket
  // gives a count below zero, which is not inside either.
  const std::vector<Case> cases = {
      {word(paren, "Umsatz"), false}, {word(paren, "("), false}, {word(paren, "so"), true},
      {word(paren, "Bericht"), true}, {word(paren, ")"), true},  {word(paren, "stieg"), false},
      {word(odd, "b"), false},        {word(odd, "c"), false},  // -1, then 0
      {word(odd, "d"), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(parenthesized(c.node), c.expected) << c.node.text() << " at " << c.node.index();
}

TEST(Parenthesized, OnlyTheOwnSentenceCounts) {
  auto doc = read_conll(
      "1 ( $( ( 2 --\n"
      "2 a XY a 0 ROOT\n"
      "\n"
      "1 b XY b 0 ROOT\n");
  EXPECT_TRUE(parenthesized((*doc)[1]));
  EXPECT_FALSE(parenthesized((*doc)[2]));
}

TEST(Between, ScansFromTheFirstTokenUpToTheSecond) {
  auto doc = read_conll(
      "1 Umsatz NN Umsatz 6 sb\n"
      "2 , $, , 1 --\n"
      "3 so ADV so 6 mo\n"
      "4 hieß VVFIN heißen 3 par\n"
      "5 , $, , 4 --\n"
      "6 stieg VVFIN steigen 0 ROOT\n"
      "7 . $. . 6 --\n"
      "\n"
      "1 Gut ADJD gut 0 ROOT\n"
      "2 , $, , 1 --\n");
  const Document& d = *doc;
  struct Case {
    int node1, node2;
    std::string text, regex;
    bool expected;
  };
  // The range includes node1 and leaves out node2, so the full stop at 6 is not found from 0 to 6.
  // Text and pattern must fit the same token: "so" is in range and hieß matches "h", yet "so" with
  // "h" fails. When node2 is in the next Sentence the scan ends with the first one: the full stop
  // is found, Gut at 7 is not.
  const std::vector<Case> cases = {
      {0, 5, ",", "", true},
      {1, 5, ",", "", true},   // the first Token itself counts
      {2, 4, ",", "", false},  // the second Token does not
      {2, 5, ",", "", true},
      {5, 0, "", "", false},  // second before first
      {3, 3, "", "", false},
      {2, 3, "", "", true},  // no filter: first before second
      {0, 6, "", "[.!?]", false},
      {0, 5, "", "h", true},
      {0, 5, "hieß", "h", true},
      {0, 5, "so", "h", false},
      // The second Token in another Sentence: the scan runs to the Sentence end.
      {2, 7, ".", "", true},
      {2, 8, "Gut", "", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(between(d[c.node1], d[c.node2], c.text, c.regex), c.expected)
        << c.node1 << " " << c.node2 << " '" << c.text << "' '" << c.regex << "'";
}

}  // namespace
}  // namespace quantivo
