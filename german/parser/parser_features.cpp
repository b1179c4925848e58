/*
 * Turns a parser state into the hashed feature keys that the move and label perceptrons score.
 * Each word's attributes are hashed once per sentence into tokens, and the two template lists then
 * combine these atoms for the state at hand. A template's number is its place in the list; it
 * enters the hash and also picks the template's part from a table, so the order of the lists
 * belongs to the trained weights. Parts let a caller ask for some of the templates, and the part
 * keys pack the state those templates read, so that within one sentence equal part keys mean equal
 * features.
 */
#include "german/parser/parser_features.h"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <bit>
#include <initializer_list>
#include <stdexcept>
#include <utility>

#include "german/model/perceptron.h"

namespace german {
namespace {

constexpr std::uint64_t kNone = 0x6e6f6e65ULL;  // absent position
constexpr std::uint64_t kRoot = 0x726f6f74ULL;  // the artificial root

// Decodes UTF-8 so that later lengths and suffixes count characters rather than bytes. Each round
// consumes at least one byte, even on malformed input, so the loop ends.
std::u32string lower_code_points(const std::string& word) {
  std::u32string out;
  const auto* at = reinterpret_cast<const utf8proc_uint8_t*>(word.data());
  auto left = static_cast<utf8proc_ssize_t>(word.size());
  while (left > 0) {
    utf8proc_int32_t cp = 0;
    utf8proc_ssize_t used = utf8proc_iterate(at, left, &cp);
    if (used <= 0) {  // a stray byte stands for itself
      cp = *at;
      used = 1;
    }
    out.push_back(static_cast<char32_t>(utf8proc_tolower(cp)));
    at += used;
    left -= used;
  }
  return out;
}

// The template number keeps a form and a suffix with the same letters apart: for a word of up to
// three characters the suffix is the whole word, yet its key differs from that of the form.
std::uint64_t hash_code_points(std::uint32_t templ, std::u32string_view text) {
  std::uint64_t key = mix_key(templ, text.size());
  for (char32_t c : text) key = mix_key(key, c);
  return key;
}

// Packs three flags and the length, capped at 8, into one number from 1 to 72. For "U-20" the
// capital gives 1, the digits 2, the hyphen 4 and the four characters 32, which with the leading 1
// makes 40. An empty word gives 1.
std::uint64_t word_shape(const std::string& word, const std::u32string& lower) {
  utf8proc_int32_t first = 0;
  if (!word.empty())
    utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(word.data()),
                     static_cast<utf8proc_ssize_t>(word.size()), &first);
  bool upper_first = utf8proc_tolower(first) != first;
  bool digit =
      std::any_of(lower.begin(), lower.end(), [](char32_t c) { return c >= '0' && c <= '9'; });
  bool hyphen = std::find(lower.begin(), lower.end(), U'-') != lower.end();
  std::uint64_t length = std::min<std::size_t>(lower.size(), 8);
  return 1 + upper_first + 2 * digit + 4 * hyphen + 8 * length;
}

// Keeps the first letter of a tag, so NN and NE fall together, as do VVFIN and VAFIN. Tags that
// start with a dollar sign are told apart by their second character instead, so "$," and "$." stay
// different.
std::uint64_t coarse_tag(const std::string& tag) {
  if (tag.empty()) return kNone;
  if (tag[0] == '$') return mix_key(7, static_cast<unsigned char>(tag.size() > 1 ? tag[1] : '$'));
  return mix_key(7, static_cast<unsigned char>(tag[0]));
}

// Distances up to 4 stay exact and longer ones share a value: 5 and 6 give 5, 7 to 9 give 6, and
// from 10 on it is 7. The sign is dropped. Callers use 9 for an absent word, which cannot clash
// with these values.
int bucket(int distance) {
  distance = std::abs(distance);
  if (distance <= 4) return distance;
  if (distance <= 6) return 5;
  if (distance <= 9) return 6;
  return 7;
}

// The part of each template (numbered from 1, in the order below); templates
// beyond the table are FeaturePart::rest.
class PartTable {
 public:
  // Ranges include both ends, and a later range would overwrite an earlier one. The tables are
  // constexpr, so a range that runs past the array stops the build instead of writing outside it.
  // Numbers in no range keep the array's zero value.
  constexpr PartTable(std::initializer_list<std::pair<FeaturePart, std::pair<int, int>>> ranges) {
    for (auto [part, range] : ranges)
      for (int t = range.first; t <= range.second; ++t) parts_[t] = part;
  }
  constexpr FeaturePart operator[](std::uint32_t templ) const {
    return templ < parts_.size() ? parts_[templ] : FeaturePart::rest;
  }
  // True when a template up to `count` is in no part.
  constexpr bool has_rest(std::uint32_t count) const {
    // Starts at 1 because Keys counts up before it looks a template up, so number 0 is not used.
    for (std::uint32_t t = 1; t <= count; ++t)
      if ((*this)[t] == FeaturePart::rest) return true;
    return false;
  }

 private:
  std::array<FeaturePart, 256> parts_{};
};

// What move_part_key() and label_part_key() pack for each part must cover
// everything its templates read; tests check it on many states.
using enum FeaturePart;
// These numbers count the add() calls in move_templates(): 1 to 6 are the six templates on s0
// alone, 7 to 12 those on s1 and s2. A call put in the middle shifts the numbers after it, so the
// ranges behind it would name the wrong parts. The supertag templates start at 107, after the last
// range.
constexpr PartTable kMoveParts{{s0_words, {1, 6}},
                               {stack_words, {7, 12}},
                               {buffer_words, {13, 24}},
                               {s0_b0_words, {25, 33}},
                               {stack_words, {34, 40}},
                               {buffer_words, {41, 43}},
                               {s0_b0_words, {44, 45}},
                               {buffer_words, {46, 46}},
                               {s0_b0_words, {47, 47}},
                               {positions, {48, 48}},
                               {stack_words, {49, 49}},
                               {positions, {50, 50}},
                               {s0_children_with_neighbours, {51, 52}},
                               {s0_children, {53, 54}},
                               {s1_children, {55, 56}},
                               {s0_children_with_neighbours, {57, 58}},
                               {b0_children, {59, 60}},
                               {positions, {61, 61}},
                               {s0_b0_words, {62, 67}},
                               {stack_words, {68, 69}},
                               {s0_children, {70, 73}},
                               {b0_children, {74, 75}},
                               {s1_children, {76, 76}},
                               {s0_children_with_neighbours, {77, 77}},
                               {s0_children, {78, 81}},
                               {b0_children, {82, 83}},
                               {s1_children, {84, 85}},
                               {s0_children, {86, 87}},
                               {s0_children_with_neighbours, {88, 88}},
                               {b0_children, {89, 90}},
                               {s1_children, {91, 92}},
                               {s0_children, {93, 94}},
                               {b0_children, {95, 95}},
                               {s1_children, {96, 96}},
                               {s0_b0_words, {97, 98}},
                               {stack_words, {99, 99}},
                               {positions, {100, 100}},
                               {phrase_cases, {101, 106}}};
// The same count for label_templates(). Part head_children also holds the templates on
// neighbouring words and on case, 36 to 46, because its key fixes the head, the dependent and the
// dependent's first two left children.
constexpr PartTable kLabelParts{{dependent_word, {1, 6}},
                                {positions, {7, 20}},
                                {dependent_children, {21, 30}},
                                {head_children, {31, 46}}};

// Feature keys numbered by the order in which they are added, so the code
// below is the list of templates: never reorder it without retraining. The
// atoms are hashes already, so one multiply per value and one final mix
// (the weight table takes its slot from the low bits) are enough.
class Keys {
 public:
  // The keys of the parts in `parts` go to out[0], or with `by_part` each to out[part].
  Keys(const PartTable& table, FeatureKeys* out, std::uint32_t parts, bool by_part)
      : table_(table), out_(out), parts_(parts), by_part_(by_part) {
    // By part, the lists that were not asked for are left untouched, so what a caller already has
    // in them survives. Otherwise there is a single list, out[0], and it is always started afresh.
    for (int p = 0; p < (by_part ? kFeatureParts : 1); ++p) {
      if (by_part && (parts >> p & 1) == 0) continue;
      out_[p].keys.clear();
      out_[p].fingerprint = 0x243f6a8885a308d3ULL;
    }
  }
  // Inline, since most calls of a beam parse only skip their template.
  template <typename... Values>
  [[gnu::always_inline]] void add(Values... values) {
    // Counts skipped templates too. A template thus has the same number, and the same key,
    // whichever parts are asked for.
    ++templ_;
    auto part = static_cast<std::uint32_t>(table_[templ_]);
    if ((parts_ >> part & 1) != 0) emit(part, values...);
  }

 private:
  template <typename... Values>
  void emit(std::uint32_t part, Values... values) {
    // Starting from the template number keeps equal values in different templates apart. The
    // multiply after each value makes their order count, so (a, b) and (b, a) give different keys.
    std::uint64_t key = 0x5bd1e995ULL * templ_;
    ((key = (key ^ static_cast<std::uint64_t>(values)) * 0x9e3779b97f4a7c15ULL), ...);
    // A multiply carries differences only towards the high bits. The shifts bring them back down,
    // where the weight table looks for its slot.
    key ^= key >> 29;
    key *= 0xbf58476d1ce4e5b9ULL;
    key ^= key >> 32;
    // Without by_part the selected templates share the first list, in template order, and one
    // fingerprint runs over all of them.
    FeatureKeys& out = out_[by_part_ ? part : 0];
    out.keys.push_back(key);
    // The keys are well spread already: a rotate and a multiply each keep
    // their order and spread them enough.
    out.fingerprint = std::rotl(out.fingerprint ^ key, 23) * 0x9e3779b97f4a7c15ULL;
  }

  const PartTable& table_;
  FeatureKeys* out_;
  std::uint32_t parts_;
  bool by_part_;
  std::uint32_t templ_ = 0;
};

// A part is one bit of the mask, at the position of its enum value; "all" sets every bit and so
// takes in templates that no range lists.
std::uint32_t parts_of(FeaturePart which) {
  return which == FeaturePart::all ? ~std::uint32_t{0} : part_bit(which);
}

// Packs values into one well-spread key, as a fingerprint does.
template <typename... Values>
std::uint64_t pack(Values... values) {
  std::uint64_t key = 0x243f6a8885a308d3ULL;
  ((key = std::rotl(key ^ static_cast<std::uint64_t>(values), 23) * 0x9e3779b97f4a7c15ULL), ...);
  return key;
}

// Gives an absent position a token of its own, so templates need not test for it: they still add a
// key, and the model can learn from the absence. Its morphology is 0, which leaves it without case
// or number. Index n is valid and gives the root's token.
const ParserToken& token_at(const ParserInput& input, int at) {
  static const ParserToken none{kNone, kNone, kNone, kNone, kNone, kNone, 0, kNone};
  return at >= 0 ? input.tokens[at] : none;
}

// Keeps three situations apart: 0 when there is no such child, 1 when the child's label is still
// -1, and the class number plus 2 otherwise, so class 0 gives 2.
std::uint64_t label_at(const ParseState& state, int at) {
  return at >= 0 ? static_cast<std::uint64_t>(state.label(at) + 2) : 0;
}

// The counts are running totals, with counts[i] covering the tokens before i. For positions 1 and
// 4 the difference counts[4] - counts[2] covers tokens 2 and 3. Results above 2 are cut to 2, and
// 9 says that one of the two is absent.
std::uint64_t between(const std::vector<int>& counts, int a, int b) {
  if (a < 0 || b < 0) return 9;
  int lo = std::min(a, b), hi = std::max(a, b);
  return std::min(counts[hi] - counts[lo + 1], 2);  // strictly between the two
}

// Everything the templates read about a word's children: the nearest two on
// each side with their labels, how many there are and which labels they carry.
std::uint64_t children_key(const ParseState& state, int word) {
  // An absent word and a word without children get the small values 0 and 1, which spares the
  // childless words the packing below.
  if (word < 0) return 0;
  if (state.left_count(word) == 0 && state.right_count(word) == 0) return 1;
  int l1 = state.leftmost(word, 0), l2 = state.leftmost(word, 1);
  int r1 = state.rightmost(word, 0), r2 = state.rightmost(word, 1);
  return pack(l1, l2, r1, r2, label_at(state, l1), label_at(state, l2), label_at(state, r1),
              label_at(state, r2), state.left_count(word), state.right_count(word),
              state.child_labels(word));
}

// The number of templates of each kind, counted on a one-word sentence with
// every input the templates may read.
std::pair<std::uint32_t, std::uint32_t> template_counts() {
  // The supertag list must not be empty here, or the templates at the end of both lists would be
  // left out of the count. Nothing else about the input or the state changes how many keys are
  // added, so one word is enough: 124 for the moves and 52 for the labels.
  ParserInput input = prepare_parser_input({"a"}, {"NN"}, {"a"}, {}, {"x"});
  ParseState state(1);
  state.apply(Move::shift, -1);
  std::vector<std::uint64_t> keys;
  move_features(input, state, keys);
  auto moves = static_cast<std::uint32_t>(keys.size());
  label_features(input, state, 1, 0, keys);
  return {moves, static_cast<std::uint32_t>(keys.size())};
}

}  // namespace

// The keys hold positions, not words, so they can be compared only within one sentence. A template
// that reads something its part's key leaves out would let two states with different features
// share a key.
std::uint64_t move_part_key(const ParseState& state, FeaturePart part) {
  int s0 = state.stack(0), s1 = state.stack(1), b0 = state.buffer(0);
  switch (part) {
    // b0 alone is packed although these templates also read the three words after it: the buffer
    // runs through the sentence in order, so its front fixes the rest.
    case buffer_words:
      return pack(b0);
    case s0_words:
      return pack(s0);
    case s0_b0_words:
      return pack(s0, b0);
    case stack_words:
      return pack(s0, s1, state.stack(2));
    // Word distances, and the commas and verbs between two words, follow from the positions and
    // need no place of their own. The stack size has the same cap as in its template; a lower one
    // here would merge states that the template tells apart.
    case positions:
      return pack(s0, s1, b0, std::min(state.stack_size(), 4));
    case s0_children:
      return pack(s0, children_key(state, s0));
    case s0_children_with_neighbours:
      return pack(s0, s1, b0, children_key(state, s0));
    case s1_children: {  // the nearest child on each side and the labels
      // Without s1 there are no children to describe, but these templates also read s0's tag, so
      // s0 stays in the key.
      if (s1 < 0) return pack(s0);
      int l1 = state.leftmost(s1, 0), r1 = state.rightmost(s1, 0);
      return pack(s0, s1, l1, r1, label_at(state, l1), label_at(state, r1), state.right_count(s1),
                  state.child_labels(s1));
    }
    // s0 is needed as well, because one template of this part joins its tag with b0 and b0's left
    // child.
    case b0_children:
      return pack(s0, b0, children_key(state, b0));
    case phrase_cases:  // a phrase's case reads its first two left children
      return pack(s0, s1, b0, state.leftmost(s0, 0), state.leftmost(s0, 1), state.leftmost(s1, 0),
                  state.leftmost(s1, 1), state.leftmost(b0, 0), state.leftmost(b0, 1));
    // Templates outside the listed parts have no key, so their features cannot be matched between
    // states this way.
    default:
      throw std::logic_error("move_part_key: not a part of the move templates");
  }
}

// The direction and length of the arc follow from head and dependent, so the key for positions
// holds just these two. Like the move keys, it is good within one sentence only.
std::uint64_t label_part_key(const ParseState& state, int head, int dependent, FeaturePart part) {
  switch (part) {
    case dependent_word:
      return pack(dependent);
    case positions:
      return pack(head, dependent);
    // The head is included because some of these templates read its tag or the direction of the
    // arc.
    case dependent_children: {  // the two leftmost children, the rightmost one and the labels
      int l1 = state.leftmost(dependent, 0), r1 = state.rightmost(dependent, 0);
      return pack(head, dependent, l1, state.leftmost(dependent, 1), r1, label_at(state, l1),
                  label_at(state, r1), state.child_labels(dependent));
    }
    case head_children:  // the labels of the head's children, and the dependent's case
      return pack(head, dependent, label_at(state, state.leftmost(head, 0)),
                  label_at(state, state.rightmost(head, 0)), state.child_labels(head),
                  state.leftmost(dependent, 0), state.leftmost(dependent, 1));
    default:
      throw std::logic_error("label_part_key: not a part of the label templates");
  }
}

// The count comes from running the templates themselves, once per process on first use, so
// templates added after the last range are noticed without a number to maintain here.
bool has_rest_templates(bool labels) {
  static const auto counts = template_counts();
  return labels ? kLabelParts.has_rest(counts.second) : kMoveParts.has_rest(counts.first);
}

// Lists shorter than the words are accepted, and what is missing gets a neutral value: an empty
// tag, the form in place of the lemma, morphology 0 and kNone for the supertag.
ParserInput prepare_parser_input(const std::vector<std::string>& words,
                                 const std::vector<std::string>& tags,
                                 const std::vector<std::string>& lemmas,
                                 const std::vector<Morphology>& morphology,
                                 const std::vector<std::string>& supertags) {
  ParserInput input;
  std::size_t n = words.size();
  // One token more than words, for the root at index n. The running totals need an entry before
  // the first token and one after the root, hence n + 2.
  input.tokens.reserve(n + 1);
  input.commas.assign(n + 2, 0);
  input.verbs.assign(n + 2, 0);
  input.conjunctions.assign(n + 2, 0);
  for (std::size_t i = 0; i < n; ++i) {
    // The conditional makes a temporary string in both cases, and the reference keeps it alive for
    // this round of the loop.
    const std::string& tag = i < tags.size() ? tags[i] : std::string();
    std::u32string lower = lower_code_points(words[i]);
    ParserToken token;
    token.form = hash_code_points(1, lower);
    token.tag = feature_key(2, tag);
    // The last three characters, or the whole word when it is shorter: "schön" gives "hön", with
    // the umlaut counted as one.
    std::size_t keep = std::min<std::size_t>(lower.size(), 3);
    token.suffix = hash_code_points(3, std::u32string_view(lower).substr(lower.size() - keep));
    token.shape = word_shape(words[i], lower);
    // The form is hashed under another number than lemmas, so a word without a lemma does not pass
    // for one whose lemma is spelled the same.
    token.lemma = i < lemmas.size() && !lemmas[i].empty() ? feature_key(4, lemmas[i]) : token.form;
    token.coarse = coarse_tag(tag);
    token.morphology = i < morphology.size() ? morphology[i] : 0;
    token.supertag = i < supertags.size() ? feature_key(5, supertags[i]) : kNone;
    input.tokens.push_back(token);
    // Each total at i + 1 takes in word i. For the tags ART NN $, VVFIN the commas read 0 0 0 1
    // and then 1 to the end, so between() can count in any stretch with one subtraction.
    input.commas[i + 1] = input.commas[i] + (tag == "$,");
    // Finite verbs only, such as VVFIN, VAFIN and VMFIN: roughly one for each clause, while
    // infinitives and participles do not count.
    input.verbs[i + 1] = input.verbs[i] + (!tag.empty() && tag[0] == 'V' && tag.ends_with("FIN"));
    input.conjunctions[i + 1] = input.conjunctions[i] + (tag == "KON");
  }
  // Must follow the words, because the state calls its root n and token_at() uses that number as
  // an index.
  input.tokens.push_back(ParserToken{kRoot, kRoot, kRoot, kRoot, kRoot, kRoot, 0, kRoot});
  input.supertags = !supertags.empty();
  // The root is no comma, verb or conjunction, so the last entry repeats the total before it.
  input.commas[n + 1] = input.commas[n];
  input.verbs[n + 1] = input.verbs[n];
  input.conjunctions[n + 1] = input.conjunctions[n];
  return input;
}

// The cases a word may have, narrowed by its first two left children, such as a determiner and an
// adjective. With sets 0011 for the noun and 0110 for the determiner, 0010 is left. A child that
// shares no case with the set is ignored rather than emptying it, and a word without known cases
// stays at 0 whatever its children say. The value 16 stands for an absent word or the root.
std::uint64_t phrase_case(const ParserInput& input, const ParseState& state, int word) {
  if (word < 0 || word >= state.words()) return 16;
  unsigned set = cases(input.tokens[word].morphology);
  for (int rank = 0; rank < 2; ++rank) {
    // Children are asked for by rank from the left, so a missing first one means there is no
    // second.
    int child = state.leftmost(word, rank);
    if (child < 0) break;
    unsigned narrowed = set ? set & cases(input.tokens[child].morphology) : 0;
    if (narrowed) set = narrowed;
  }
  return set;
}

// Compares the word's number with the numbers the verb's third-person forms allow: 1 when they
// share one, 2 when they do not, 0 when either is unknown. The shift by 4 lines the third-person
// bits up with those of numbers(), so the layout of both must match. The size test leaves out the
// root token, which is the last.
std::uint64_t number_fit(const ParserInput& input, int word, int verb) {
  if (word < 0 || verb < 0 || verb >= static_cast<int>(input.tokens.size()) - 1) return 0;
  unsigned third = persons(input.tokens[verb].morphology) >> 4;
  unsigned number = numbers(input.tokens[word].morphology);
  if (third == 0 || number == 0) return 0;
  return (third & number) ? 1 : 2;
}

// The lists of templates, at the end of the file.
void move_templates(const ParserInput& input, const ParseState& state, Keys& keys);
void label_templates(const ParserInput& input, const ParseState& state, int head, int dependent,
                     Keys& keys);

// Swapping the buffer in and out keeps its memory from call to call, so repeated calls seldom
// allocate. Its old contents are discarded when Keys starts the list.
void move_features(const ParserInput& input, const ParseState& state,
                   std::vector<std::uint64_t>& out) {
  FeatureKeys keys;
  keys.keys.swap(out);  // the caller's buffer, lent
  move_features(input, state, keys);
  keys.keys.swap(out);
}

// Selected templates end up in one list. With a single part this gives the same keys as that
// part's list in the overload below.
void move_features(const ParserInput& input, const ParseState& state, FeatureKeys& out,
                   FeaturePart which) {
  Keys keys(kMoveParts, &out, parts_of(which), false);
  move_templates(input, state, keys);
}

// Here `parts` is a mask of part bits, and each selected part gets its own list and fingerprint,
// which can be kept while other parts are computed anew.
void move_features(const ParserInput& input, const ParseState& state, PartKeys& out,
                   std::uint32_t parts) {
  Keys keys(kMoveParts, out.data(), parts, true);
  move_templates(input, state, keys);
}

void label_features(const ParserInput& input, const ParseState& state, int head, int dependent,
                    std::vector<std::uint64_t>& out) {
  FeatureKeys keys;
  keys.keys.swap(out);
  label_features(input, state, head, dependent, keys);
  keys.keys.swap(out);
}

void label_features(const ParserInput& input, const ParseState& state, int head, int dependent,
                    FeatureKeys& out, FeaturePart which) {
  Keys keys(kLabelParts, &out, parts_of(which), false);
  label_templates(input, state, head, dependent, keys);
}

void label_features(const ParserInput& input, const ParseState& state, int head, int dependent,
                    PartKeys& out, std::uint32_t parts) {
  Keys keys(kLabelParts, out.data(), parts, true);
  label_templates(input, state, head, dependent, keys);
}

void move_templates(const ParserInput& input, const ParseState& state, Keys& keys) {
  // Absent positions are -1 from here on. The child lookups below pass them on, and token_at()
  // turns them into the token for nothing.
  int s0i = state.stack(0), s1i = state.stack(1), b0i = state.buffer(0);
  const ParserToken& s0 = token_at(input, s0i);
  const ParserToken& s1 = token_at(input, s1i);
  const ParserToken& s2 = token_at(input, state.stack(2));
  const ParserToken& b0 = token_at(input, b0i);
  const ParserToken& b1 = token_at(input, state.buffer(1));
  const ParserToken& b2 = token_at(input, state.buffer(2));
  const ParserToken& b3 = token_at(input, state.buffer(3));
  int s0l1i = state.leftmost(s0i, 0), s0r1i = state.rightmost(s0i, 0);
  int s1r1i = state.rightmost(s1i, 0), s1l1i = state.leftmost(s1i, 0);
  int b0l1i = state.leftmost(b0i, 0);
  const ParserToken& s0l1 = token_at(input, s0l1i);
  const ParserToken& s0l2 = token_at(input, state.leftmost(s0i, 1));
  const ParserToken& s0r1 = token_at(input, s0r1i);
  const ParserToken& s0r2 = token_at(input, state.rightmost(s0i, 1));
  const ParserToken& s1r1 = token_at(input, s1r1i);
  const ParserToken& s1l1 = token_at(input, s1l1i);
  const ParserToken& b0l1 = token_at(input, b0l1i);
  const ParserToken& b0l2 = token_at(input, state.leftmost(b0i, 1));

  // Single words.
  keys.add(s0.form);
  keys.add(s0.tag);
  keys.add(s0.form, s0.tag);
  keys.add(s0.suffix, s0.tag);
  keys.add(s0.shape, s0.tag);
  keys.add(s0.lemma);
  keys.add(s1.form);
  keys.add(s1.tag);
  keys.add(s1.form, s1.tag);
  keys.add(s1.lemma);
  keys.add(s2.tag);
  keys.add(s2.form, s2.tag);
  keys.add(b0.form);
  keys.add(b0.tag);
  keys.add(b0.form, b0.tag);
  keys.add(b0.suffix, b0.tag);
  keys.add(b0.shape, b0.tag);
  keys.add(b0.lemma);
  keys.add(b1.form);
  keys.add(b1.tag);
  keys.add(b1.form, b1.tag);
  keys.add(b2.tag);
  keys.add(b2.form);
  keys.add(b3.tag);

  // Pairs of the two words an arc may join.
  keys.add(s0.form, s0.tag, b0.form, b0.tag);
  keys.add(s0.form, s0.tag, b0.form);
  keys.add(s0.form, b0.form, b0.tag);
  keys.add(s0.form, s0.tag, b0.tag);
  keys.add(s0.tag, b0.form, b0.tag);
  keys.add(s0.form, b0.form);
  keys.add(s0.tag, b0.tag);
  keys.add(s0.lemma, b0.tag);
  keys.add(s0.tag, b0.lemma);
  keys.add(s1.form, s1.tag, s0.form, s0.tag);
  keys.add(s1.form, s0.form);
  keys.add(s1.tag, s0.tag);
  keys.add(s1.form, s1.tag, s0.tag);
  keys.add(s1.tag, s0.form, s0.tag);
  keys.add(s1.lemma, s0.tag);
  keys.add(s1.tag, s0.lemma);
  keys.add(b0.tag, b1.tag);
  keys.add(b0.form, b1.tag);
  keys.add(b0.tag, b1.form);
  keys.add(s0.tag, b1.tag);
  keys.add(s0.form, b1.form);

  // Triples of tags.
  keys.add(b0.tag, b1.tag, b2.tag);
  keys.add(s0.tag, b0.tag, b1.tag);
  keys.add(s1.tag, s0.tag, b0.tag);
  keys.add(s2.tag, s1.tag, s0.tag);
  keys.add(s1.tag, s0.tag, b1.tag);
  keys.add(s0.tag, s0l1.tag, b0.tag);
  keys.add(s0.tag, s0r1.tag, b0.tag);
  keys.add(s0.tag, s0l1.tag, s0l2.tag);
  keys.add(s0.tag, s0r1.tag, s0r2.tag);
  keys.add(s1.tag, s1r1.tag, s0.tag);
  keys.add(s1.tag, s1l1.tag, s0.tag);
  keys.add(s1.tag, s0.tag, s0r1.tag);
  keys.add(s1.tag, s0.tag, s0l1.tag);
  keys.add(s0.tag, b0.tag, b0l1.tag);
  keys.add(b0.tag, b0l1.tag, b0l2.tag);
  keys.add(s0.coarse, s1.coarse, b0.coarse, b1.coarse);

  // Distance.
  std::uint64_t d_s0b0 = s0i >= 0 ? bucket(b0i - s0i) : 9;
  // The gap to the other possible head of s0. Both distances use 9 when the stack has no such
  // word, a value bucket() does not give.
  std::uint64_t d_s1s0 = s1i >= 0 ? bucket(s0i - s1i) : 9;
  keys.add(s0.form, d_s0b0);
  keys.add(s0.tag, d_s0b0);
  keys.add(b0.form, d_s0b0);
  keys.add(b0.tag, d_s0b0);
  keys.add(s0.tag, b0.tag, d_s0b0);
  keys.add(s0.form, b0.form, d_s0b0);
  keys.add(s1.tag, s0.tag, d_s1s0);
  keys.add(s1.form, s0.tag, d_s1s0);

  // Valency and the labels of the children built so far.
  std::uint64_t s0_left = s0i >= 0 ? state.left_count(s0i) : 9;
  // The counts are read only for words that are there; 9 stands for an absent word, so that it
  // differs from a word with no children, which gives 0.
  std::uint64_t s0_right = s0i >= 0 ? state.right_count(s0i) : 9;
  std::uint64_t b0_left = b0i >= 0 ? state.left_count(b0i) : 9;
  std::uint64_t s1_right = s1i >= 0 ? state.right_count(s1i) : 9;
  keys.add(s0.form, s0_left);
  keys.add(s0.tag, s0_left);
  keys.add(s0.form, s0_right);
  keys.add(s0.tag, s0_right);
  keys.add(b0.form, b0_left);
  keys.add(b0.tag, b0_left);
  keys.add(s1.tag, s1_right);
  keys.add(s0.tag, s0_left, s0_right, b0.tag);
  keys.add(label_at(state, s0l1i));
  keys.add(label_at(state, s0r1i));
  keys.add(label_at(state, state.leftmost(s0i, 1)));
  keys.add(label_at(state, state.rightmost(s0i, 1)));
  keys.add(label_at(state, b0l1i));
  keys.add(label_at(state, state.leftmost(b0i, 1)));
  keys.add(label_at(state, s1r1i));
  keys.add(label_at(state, s1l1i));
  // The label sets of children are also read only for present words, with 1 in place of an absent
  // one.
  std::uint64_t s0_labels = s0i >= 0 ? state.child_labels(s0i) : 1;
  std::uint64_t s1_labels = s1i >= 0 ? state.child_labels(s1i) : 1;
  std::uint64_t b0_labels = b0i >= 0 ? state.child_labels(b0i) : 1;
  keys.add(s0.form, s0_labels);
  keys.add(s0.tag, s0_labels);
  keys.add(s0.tag, s0_labels, b0.tag);
  keys.add(b0.tag, b0_labels);
  keys.add(b0.form, b0_labels);
  keys.add(s1.tag, s1_labels);
  keys.add(s1.tag, s1_labels, s0.tag);
  keys.add(s0l1.form, s0.tag);
  keys.add(s0r1.form, s0.tag);
  keys.add(b0l1.form, b0.tag);
  keys.add(s1r1.form, s1.tag);

  // Clause structure between the candidates.
  std::uint64_t commas = between(input.commas, s0i, b0i);
  // How much clause material an arc between s0 and b0 would span. With one comma and one finite
  // verb between them the pair is (1, 1), a sign that the arc may cross a clause boundary.
  std::uint64_t verbs = between(input.verbs, s0i, b0i);
  std::uint64_t conj = between(input.conjunctions, s0i, b0i);
  keys.add(s0.tag, b0.tag, commas, verbs);
  keys.add(s0.tag, b0.tag, conj);
  keys.add(s1.tag, s0.tag, between(input.commas, s1i, s0i), between(input.verbs, s1i, s0i));
  keys.add(std::min(state.stack_size(), 4), b0.tag, s0.tag);

  // Case and agreement: a genitive after a noun, a subject that fits the verb.
  std::uint64_t s0_case = phrase_case(input, state, s0i);
  std::uint64_t s1_case = phrase_case(input, state, s1i);
  std::uint64_t b0_case = phrase_case(input, state, b0i);
  keys.add(s0_case, s0.tag, s1.tag);
  keys.add(s0_case, s0.tag, b0.tag);
  keys.add(s0_case, s1_case, s1.tag);
  keys.add(b0_case, b0.tag, s0_case, s0.tag);
  // s0 is tried as the subject of each of its two possible heads: of b0 here and of s1 in the next
  // template.
  keys.add(s0_case, number_fit(input, s0i, b0i), b0.tag);
  keys.add(s0_case, number_fit(input, s0i, s1i), s1.tag);

  // The supertagger's guesses: which words look like dependents of which side.
  if (!input.supertags) return;
  // These templates stay last so that leaving them out, when there is no supertagger, changes no
  // other template's number.
  keys.add(s0.supertag);
  keys.add(s1.supertag);
  keys.add(b0.supertag);
  keys.add(b1.supertag);
  keys.add(b2.supertag);
  keys.add(s0.supertag, b0.supertag);
  keys.add(s1.supertag, s0.supertag);
  keys.add(s0.supertag, b0.tag);
  keys.add(s0.tag, b0.supertag);
  keys.add(s1.supertag, s0.tag);
  keys.add(s1.tag, s0.supertag);
  keys.add(s0.supertag, b0.supertag, d_s0b0);
  keys.add(s1.supertag, s0.supertag, d_s1s0);
  keys.add(b0.supertag, b1.supertag);
  keys.add(s0.supertag, b0.supertag, b1.supertag);
  keys.add(s0.supertag, s0_labels);
  keys.add(b0.supertag, b0_labels);
  keys.add(s0.supertag, s0_left, s0_right);
}

void label_templates(const ParserInput& input, const ParseState& state, int head, int dependent,
                     Keys& keys) {
  // Head and dependent must both be real positions, since the label sets below are read without a
  // test; the head may be the root.
  const ParserToken& h = token_at(input, head);
  const ParserToken& d = token_at(input, dependent);
  const ParserToken& before = token_at(input, dependent - 1);
  // The bound is the number of words, not of tokens, so the last word has nothing after it rather
  // than the root. For the first word, `before` falls to -1 and is absent too.
  const ParserToken& after = token_at(input, dependent + 1 < state.words() ? dependent + 1 : -1);
  int dl1i = state.leftmost(dependent, 0), dr1i = state.rightmost(dependent, 0);
  const ParserToken& dl1 = token_at(input, dl1i);
  const ParserToken& dl2 = token_at(input, state.leftmost(dependent, 1));
  const ParserToken& dr1 = token_at(input, dr1i);
  // 1 when the dependent stands before its head, 2 when it stands after. The distance has no sign,
  // so templates that need the side add this value.
  std::uint64_t dir = dependent < head ? 1 : 2;
  std::uint64_t dist = bucket(head - dependent);
  std::uint64_t h_labels = state.child_labels(head);
  std::uint64_t d_labels = state.child_labels(dependent);

  keys.add(d.form);
  keys.add(d.tag);
  keys.add(d.form, d.tag);
  keys.add(d.suffix, d.tag);
  keys.add(d.shape, d.tag);
  keys.add(d.lemma);
  keys.add(h.form);
  keys.add(h.tag);
  keys.add(h.form, h.tag);
  keys.add(h.lemma);
  keys.add(h.tag, d.tag);
  keys.add(h.form, d.tag);
  keys.add(h.tag, d.form);
  keys.add(h.form, d.form);
  keys.add(h.lemma, d.tag, dir);
  keys.add(h.tag, d.tag, dir);
  keys.add(h.tag, d.tag, dir, dist);
  keys.add(d.tag, dir);
  keys.add(d.form, dir);
  keys.add(d.suffix, dir, h.tag);

  // Determiners and adjectives in front of a noun carry its case.
  keys.add(dl1.form, d.tag);
  keys.add(dl1.form, d.tag, h.tag);
  keys.add(dl1.form, d.tag, dir);
  keys.add(dl1.tag, d.tag, h.tag);
  keys.add(dl2.form, dl1.suffix, d.tag);
  keys.add(dl1.suffix, d.suffix, dir);
  keys.add(dr1.tag, d.tag);
  // A child's label says more than its tag here: it was chosen when the child was attached, and
  // may already tell what kind of phrase the dependent heads.
  keys.add(label_at(state, dl1i), d.tag);
  keys.add(label_at(state, dr1i), d.tag);
  keys.add(d_labels, d.tag);

  // What the head already has: a second subject is unlikely.
  keys.add(h_labels, d.tag, dir);
  // When label_arc() asks, the new arc is not in the state yet, so this set holds the labels of
  // the head's earlier children without the one being decided.
  keys.add(h_labels, h.tag);
  keys.add(h_labels, h.lemma, d.tag);
  keys.add(label_at(state, state.leftmost(head, 0)), h.tag, dir);
  keys.add(label_at(state, state.rightmost(head, 0)), h.tag, dir);

  // Context around the dependent.
  keys.add(before.tag, d.tag, h.tag);
  keys.add(after.tag, d.tag, h.tag);
  keys.add(before.form, d.tag);
  keys.add(after.form, d.tag);
  keys.add(d.tag, h.tag, between(input.commas, head, dependent),
           between(input.verbs, head, dependent));

  // Case decides between subject, objects and genitive attribute.
  std::uint64_t d_case = phrase_case(input, state, dependent);
  // The head takes the place of the verb. A head without third-person forms gives 0, so the value
  // has weight mainly where the dependent could be a subject.
  std::uint64_t fit = number_fit(input, dependent, head);
  keys.add(d_case, d.tag);
  keys.add(d_case, d.tag, h.tag, dir);
  keys.add(d_case, h.lemma);
  keys.add(d_case, fit, h.coarse);
  keys.add(d_case, fit, h_labels);
  // The head's own cases, not narrowed by its children, next to the narrowed set of the dependent.
  keys.add(cases(h.morphology), d_case, h.tag);

  if (!input.supertags) return;
  // Last for the same reason as in the move templates: their numbers, 47 to 52, follow those that
  // are always added.
  keys.add(d.supertag);
  keys.add(d.supertag, dir);
  keys.add(d.supertag, d.tag, h.tag);
  keys.add(d.supertag, h.supertag);
  keys.add(d.supertag, h_labels);
  keys.add(d.supertag, d_case);
}

}  // namespace german
