/*
 * Turns words and tag history into the hashed keys that the tagger's model scores. A word is
 * analysed once against the dictionary, then expanded into one key list per window offset, rich at
 * the centre and short for neighbours, plus a few atoms that are combined with earlier tags during
 * decoding. The history keys are split into tag pairs, tag with case, and those that need words,
 * so that callers can score the first two ahead of time. Trained weights are tied to these keys,
 * so a change to a template number or a mixing order calls for a new feature version.
 */
#include "german/tagger/tagger_features.h"

#include <algorithm>
#include <string>

#include "german/lemmatizer/word_form.h"
#include "german/model/perceptron.h"

namespace german {
namespace {

// Feature templates; a word's templates are told apart by its offset.
enum Template : std::uint32_t {
  kBias = 1,
  kWord,
  kLower,
  kSuffix,  // + length, 1..5
  // Suffix lengths 1 to 5 take the numbers 5 to 9 after kSuffix = 4, so kPrefix is 10; prefix
  // lengths take 11 to 13 and kShape is 14.
  kPrefix = kSuffix + 6,
  kShape = kPrefix + 4,
  kCase,
  kLength,
  kClasses,
  kClassBit,
  kOtherSpelling,
  kOtherSpellingBit,
  kLastPart,
  kLastPartBit,
  kTail,
  kTailBit,
  kUnknown,
  kNumber,
  kClassesWithCase,
  // Must stay last: its value, 28, is the distance between the template numbers of neighbouring
  // offsets.
  kTemplates
};

constexpr std::size_t kLongestHead = 30;  // code points

// Gives each offset its own block of 28 numbers: kLower is 3 at the leftmost offset and 31 at the
// next.
std::uint32_t templ(Template t, int offset) {
  return static_cast<std::uint32_t>(t) + static_cast<std::uint32_t>(kTemplates) *
                                             static_cast<std::uint32_t>(offset + kTaggerWindow);
}

std::uint64_t key(Template t, int offset, std::uint64_t value) {
  return mix_key(feature_key(templ(t, offset), ""), value);
}

// One key per set bit, so the model can weigh each class alone beside the key for the whole mask:
// a mask of 5 yields bits 0 and 2.
void add_bits(Template t, int offset, std::uint64_t mask, std::vector<std::uint64_t>& out) {
  for (int bit = 0; bit < 64; ++bit)
    if (mask >> bit & 1) out.push_back(key(t, offset, static_cast<std::uint64_t>(bit)));
}

// What is known of a word before any keys are made. The four class masks run from the strongest
// evidence to the weakest, and 0 means nothing found.
struct Analysis {
  std::string lower;
  std::u32string lower_cps;
  std::string shape;
  bool upper = false, capitals = false, number = false;
  std::uint64_t exact = 0;      // dictionary classes of the word as written
  std::uint64_t other = 0;      // … of another spelling (sentence-initial, all capitals)
  std::uint64_t last_part = 0;  // … of what follows the last hyphen
  std::uint64_t tail = 0;       // … of the longest known ending of an unknown word
};

// The longest proper ending of at least three letters that the dictionary
// knows: the head of a compound it does not list. Heads are searched among
// the last kLongestHead letters only, so that a freak token costs no more
// than a long word.
std::uint64_t tail_classes(const std::u32string& cps, bool upper, const Lexicon& lexicon) {
  // At least two letters are cut off the front. A word of 40 code points starts at 10, one of 8
  // tries starts 2 to 5; as start grows the ending shrinks, so the first hit is the longest.
  std::size_t first = cps.size() > kLongestHead + 2 ? cps.size() - kLongestHead : 2;
  for (std::size_t start = first; start + 3 <= cps.size(); ++start) {
    std::u32string ending = cps.substr(start);
    std::string text = to_utf8(ending);
    // The letters arrive in lower case, so a capitalised word has its ending put back into title
    // case for the lookup.
    if (std::uint64_t found = lexicon.classes(upper ? title_case(text) : text)) return found;
  }
  return 0;
}

Analysis analyse(std::string_view word, const Lexicon& lexicon) {
  Analysis a;
  a.lower = lower_case(word);
  a.lower_cps = code_points(a.lower);
  a.shape = word_shape(word);
  a.upper = starts_upper(word);
  // A single capital letter counts as upper but not as all capitals.
  a.capitals = a.lower_cps.size() > 1 && all_upper(word);
  a.number = is_number(word);
  a.exact = lexicon.classes(word);
  if (a.capitals) {
    a.other = lexicon.classes(title_case(word)) | lexicon.classes(a.lower);
  } else if (a.upper) {
    a.other = lexicon.classes(lower_first(word));
  }
  std::size_t hyphen = word.rfind('-');
  // Needs text on both sides of the last hyphen, so a lone hyphen or a word ending in one has no
  // last part.
  if (hyphen != std::string_view::npos && hyphen > 0 && hyphen + 1 < word.size()) {
    std::string_view part = word.substr(hyphen + 1);
    a.last_part = lexicon.classes(part);
    if (a.last_part == 0) a.last_part = lexicon.classes(title_case(part));
  }
  // The search for an ending may cost many lookups, so it runs only when the others found nothing,
  // for words of six code points or more that are not numbers.
  if (a.exact == 0 && a.other == 0 && a.last_part == 0 && !a.number && a.lower_cps.size() >= 6)
    a.tail = tail_classes(a.lower_cps, a.upper, lexicon);
  return a;
}

// Returns the strongest evidence available. Bits 63, 62 and 61 record a weaker source, so the same
// classes found through another spelling do not look like a direct hit, provided the dictionary
// masks leave these bits free.
std::uint64_t known_classes(const Analysis& a) {
  if (a.exact) return a.exact;
  if (a.other) return a.other | std::uint64_t{1} << 63;
  if (a.last_part) return a.last_part | std::uint64_t{1} << 62;
  if (a.tail) return a.tail | std::uint64_t{1} << 61;
  return 0;
}

std::uint64_t text_key(std::string_view text) { return feature_key(0, text); }

void centre_features(std::string_view word, const Analysis& a, std::vector<std::uint64_t>& out) {
  const int o = 0;
  out.push_back(key(kBias, o, 0));
  out.push_back(key(kWord, o, text_key(word)));
  out.push_back(key(kLower, o, text_key(a.lower)));
  std::size_t n = a.lower_cps.size();
  // Stops short of the whole word, which has its own keys: a four-letter word gives suffixes of 1
  // to 3 letters.
  for (std::size_t k = 1; k <= 5 && k < n; ++k) {
    auto suffix = std::u32string_view(a.lower_cps).substr(n - k);
    out.push_back(key(static_cast<Template>(kSuffix + k), o, text_key(to_utf8(suffix))));
  }
  for (std::size_t k = 1; k <= 3 && k < n; ++k) {
    auto prefix = std::u32string_view(a.lower_cps).substr(0, k);
    out.push_back(key(static_cast<Template>(kPrefix + k), o, text_key(to_utf8(prefix))));
  }
  out.push_back(key(kShape, o, text_key(a.shape)));
  // An initial capital alone gives 1, and a word that is also all capitals gives 3.
  out.push_back(key(kCase, o, a.upper + 2 * a.capitals));
  // Lengths of 12 and more share one key.
  out.push_back(key(kLength, o, std::min<std::size_t>(n, 12)));
  out.push_back(key(kClasses, o, a.exact));
  add_bits(kClassBit, o, a.exact, out);
  if (a.other) {
    out.push_back(key(kOtherSpelling, o, a.other));
    add_bits(kOtherSpellingBit, o, a.other, out);
  }
  if (a.last_part) {
    out.push_back(key(kLastPart, o, a.last_part));
    add_bits(kLastPartBit, o, a.last_part, out);
  }
  if (a.tail) {
    out.push_back(key(kTail, o, a.tail));
    add_bits(kTailBit, o, a.tail, out);
  }
  // Fires only when all four masks are 0, with separate keys for capitalised and other words.
  if (known_classes(a) == 0) out.push_back(key(kUnknown, o, a.upper));
  if (a.number) out.push_back(key(kNumber, o, 1));
  out.push_back(key(kClassesWithCase, o, mix_key(known_classes(a), a.upper + 2 * a.capitals)));
}

// Uses the centre's template numbers again; the offset in key() keeps the two apart. Only direct
// neighbours get suffix and shape keys.
void context_features(const Analysis& a, int offset, std::vector<std::uint64_t>& out) {
  out.push_back(key(kLower, offset, text_key(a.lower)));
  out.push_back(key(kClasses, offset, known_classes(a)));
  if (offset == -1 || offset == 1) {
    std::size_t n = a.lower_cps.size();
    // Takes the whole word when it has three letters or fewer, unlike the centre suffixes.
    auto suffix = std::u32string_view(a.lower_cps).substr(n > 3 ? n - 3 : 0);
    out.push_back(key(static_cast<Template>(kSuffix + 3), offset, text_key(to_utf8(suffix))));
    out.push_back(key(kShape, offset, text_key(a.shape)));
    auto longer = std::u32string_view(a.lower_cps).substr(n > 5 ? n - 5 : 0);
    out.push_back(key(static_cast<Template>(kSuffix + 5), offset, text_key(to_utf8(longer))));
  }
}

// The atoms repeat some of the analysis as plain hashes, because the history keys mix them with
// tags that are not known until decoding.
TaggerWordFeatures features_of(std::string_view word, const Analysis& a) {
  TaggerWordFeatures f;
  std::size_t n = a.lower_cps.size();
  f.atoms.lower = text_key(a.lower);
  f.atoms.suffix = text_key(to_utf8(std::u32string_view(a.lower_cps).substr(n > 3 ? n - 3 : 0)));
  f.atoms.classes = known_classes(a);
  f.atoms.upper = a.upper;
  for (int offset = -kTaggerWindow; offset <= kTaggerWindow; ++offset) {
    auto& keys = f.keys[offset + kTaggerWindow];
    if (offset == 0)
      centre_features(word, a, keys);
    else
      context_features(a, offset, keys);
  }
  return f;
}

}  // namespace

// The result depends on the word and the lexicon alone, which is what lets callers keep it per
// word form.
TaggerWordFeatures tagger_word_features(std::string_view word, const Lexicon& lexicon) {
  return features_of(word, analyse(word, lexicon));
}

TaggerWordFeatures tagger_padding_features(int side, const Lexicon& lexicon) {
  // Control characters keep the stand-ins apart from every real word.
  return tagger_word_features(side < 0 ? "\x02" : "\x03", lexicon);
}

TaggerHistoryTracker::TaggerHistoryTracker(const std::vector<std::string>& tag_names) {
  // Tags after which a verb is likely finite, infinite or a participle.
  static const std::vector<std::string> clause_tags = {
      "$,",  "$.",   "$(",   "KON",   "KOUS",  "KOUI",  "PRELS", "PRELAT",
      "PWS", "PWAV", "PWAT", "VAFIN", "VMFIN", "VVFIN", "PTKZU", "KOKOM"};
  // clause_ and finite_ are indexed by tag id, so they must be filled in the order of the model's
  // tag list.
  for (const auto& name : tag_names) {
    clause_.push_back(std::find(clause_tags.begin(), clause_tags.end(), name) != clause_tags.end());
    finite_.push_back(name.size() > 3 && name.compare(name.size() - 3, 3, "FIN") == 0);
  }
}

void TaggerHistoryTracker::advance(TaggerHistory& history, int tag, const TaggerAtoms& word) const {
  // The old tag1 has to be moved before it is overwritten.
  history.tag2 = history.tag1;
  history.tag1 = tag;
  // A tag outside the list still shifts the pair above but leaves the clause tag and the finite
  // verb as they were.
  if (tag < 0 || static_cast<std::size_t>(tag) >= clause_.size()) return;
  // Both values persist until the next matching tag, so they can reach back beyond the two latest
  // tags.
  if (clause_[tag]) history.clause_tag = tag;
  if (finite_[tag]) history.finite_verb = word.lower;
}

void tagger_tag_pair_features(int tag1, int tag2, std::vector<std::uint64_t>& out) {
  // Adding 2 turns "no tag" (-1) into 1 and tag 0 into 2, so the unsigned values stay positive.
  auto t1 = static_cast<std::uint64_t>(tag1 + 2), t2 = static_cast<std::uint64_t>(tag2 + 2);
  out.push_back(mix_key(1001, t1));
  out.push_back(mix_key(1002, t2));
  out.push_back(mix_key(mix_key(1003, t1), t2));
}

// Reads the previous tag and one flag only, so two score rows per tag cover all its cases.
void tagger_tag_case_features(int tag1, bool upper, std::vector<std::uint64_t>& out) {
  out.push_back(mix_key(mix_key(1007, static_cast<std::uint64_t>(tag1 + 2)), upper));
}

void tagger_word_history_features(const TaggerHistory& history, const TaggerAtoms* previous,
                                  const TaggerAtoms& current, const TaggerAtoms* next,
                                  std::vector<std::uint64_t>& out) {
  auto t1 = static_cast<std::uint64_t>(history.tag1 + 2);
  auto t2 = static_cast<std::uint64_t>(history.tag2 + 2);
  auto clause = static_cast<std::uint64_t>(history.clause_tag + 2);
  // At a sentence edge 1 takes the place of the missing neighbour's value, here and for the
  // previous word.
  std::uint64_t next_classes = next ? next->classes : 1;
  std::uint64_t previous_lower = previous ? previous->lower : 1;
  out.push_back(mix_key(mix_key(1004, t1), current.lower));
  out.push_back(mix_key(mix_key(1005, t1), current.suffix));
  out.push_back(mix_key(mix_key(1006, t1), current.classes));
  out.push_back(mix_key(mix_key(mix_key(1008, t1), current.classes), next_classes));
  out.push_back(mix_key(mix_key(mix_key(1009, t1), t2), current.classes));
  // Uses no tag, yet belongs here because it joins two words and so cannot be stored with either
  // one.
  out.push_back(mix_key(mix_key(1010, previous_lower), current.lower));
  out.push_back(mix_key(mix_key(1011, clause), current.classes));
  out.push_back(mix_key(mix_key(1012, clause), current.suffix));
  out.push_back(mix_key(mix_key(1013, history.finite_verb), current.classes));
  out.push_back(mix_key(mix_key(1014, history.finite_verb), current.suffix));
}

// Must produce the same keys as the three parts together; otherwise decoding through FeatureTable
// would score differently from the cached path, which adds the parts separately.
void tagger_history_features(const TaggerHistory& history, const TaggerAtoms* previous,
                             const TaggerAtoms& current, const TaggerAtoms* next,
                             std::vector<std::uint64_t>& out) {
  tagger_tag_pair_features(history.tag1, history.tag2, out);
  tagger_tag_case_features(history.tag1, current.upper, out);
  tagger_word_history_features(history, previous, current, next, out);
}

}  // namespace german
