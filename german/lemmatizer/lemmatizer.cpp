/*
 * Turns a word and its STTS tag into a lemma by trying sources in turn until one answers. lemma()
 * asks the thread's cache, then the learned pairs, then lemma_by_rules, which goes from the
 * dictionaries to compound heads and suffix rules and falls back on the word itself. The tag
 * decides which dictionary classes count and whether the guessing steps may run at all. save and
 * load must agree on the order of the tables: learned pairs, suffix rules, lookup table. The tag
 * and ending helpers here are also the ones that define the keys of the suffix rules.
 */
#include "german/lemmatizer/lemmatizer.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "german/lemmatizer/edit_script.h"
#include "german/lemmatizer/lemma_endings.h"
#include "german/lemmatizer/word_form.h"
#include "german/model/model_image.h"

namespace german {
namespace {

constexpr std::string_view kComponent = "lemmatizer";
// 65,536 entries per thread; a full cache is emptied whole, with no record kept of which entries
// were used last.
constexpr std::size_t kCacheLimit = 1 << 16;
constexpr std::size_t kLongestHead = 30;  // code points of a compound's head

// Dictionary classes that can give the lemma of a word with the STTS tag, in
// order of preference.
const std::vector<int>& classes_for_tag(std::string_view tag) {
  // Built once, on the first call; the language makes that safe when several threads arrive
  // together. Class names become ids here, in the order listed, which is the order of preference.
  static const auto table = [] {
    const std::vector<std::pair<std::string, std::vector<std::string>>> names = {
        {"NN", {"SUB", "SUB:ADJ", "SUB:INF", "EIG", "ABK:SUB"}},
        {"NE", {"EIG", "SUB", "SUB:ADJ", "SUB:INF"}},
        {"ADJA", {"ADJ:ATT", "PA2:ATT", "PA1:ATT", "ADJ:PRD"}},
        {"ADJD", {"ADJ:PRD", "PA2:PRD", "PA1:PRD", "ADJ:ATT"}},
        {"VVFIN", {"VER:FIN", "VER:AUX:FIN", "VER:MOD:FIN", "VER:IMP"}},
        {"VVINF", {"VER:INF", "VER:FIN"}},
        {"VVIZU", {"VER:EIZ", "VER:INF"}},
        {"VVPP", {"VER:PA2", "VER:AUX:PA2"}},
        {"VVIMP", {"VER:IMP", "VER:FIN"}},
        {"VAFIN", {"VER:AUX:FIN", "VER:FIN"}},
        {"VAINF", {"VER:AUX:INF", "VER:INF"}},
        {"VAPP", {"VER:AUX:PA2", "VER:PA2"}},
        {"VAIMP", {"VER:AUX:IMP", "VER:IMP"}},
        {"VMFIN", {"VER:MOD:FIN", "VER:FIN"}},
        {"VMINF", {"VER:MOD:INF", "VER:INF"}},
        {"VMPP", {"VER:MOD:PA2", "VER:PA2"}},
        {"ART", {"ART:DEF", "ART:IND"}},
        {"PPER", {"PRO:PER"}},
        {"PRF", {"PRO:REF", "PRO:PER"}},
        {"PPOSAT", {"PRO:POS:BEG", "PRO:POS"}},
        {"PPOSS", {"PRO:POS:STV", "PRO:POS"}},
        {"PDAT", {"PRO:DEM:BEG", "PRO:DEM"}},
        {"PDS", {"PRO:DEM:STV", "PRO:DEM"}},
        {"PIAT", {"PRO:IND:BEG", "PRO:IND"}},
        {"PIDAT", {"PRO:IND:BEG", "PRO:IND"}},
        {"PIS", {"PRO:IND:STV", "PRO:IND"}},
        {"PRELS", {"PRO:RIN:STV", "PRO:RIN", "PRO:DEM"}},
        {"PRELAT", {"PRO:RIN:BEG", "PRO:RIN", "PRO:DEM"}},
        {"PWS", {"PRO:RIN:STV", "PRO:RIN"}},
        {"PWAT", {"PRO:RIN:BEG", "PRO:RIN"}},
        {"APPR", {"PRP"}},
        {"APPRART", {"PRP"}},
        {"APPO", {"PRP"}},
        {"APZR", {"PRP", "ZUS"}},
        {"KON", {"KON:NEB", "KON:PRI"}},
        {"KOUS", {"KON:UNT"}},
        {"KOUI", {"KON:INF"}},
        {"KOKOM", {"KON:VGL"}},
        {"ADV", {"ADV", "ADV:PRO"}},
        {"PROAV", {"ADV:PRO", "ADV"}},
        {"PWAV", {"ADV:PRO", "ADV"}},
        {"PTKNEG", {"NEG"}},
        {"PTKVZ", {"ZUS"}},
        {"ITJ", {"INJ"}},
        {"CARD", {"ZAL"}},
    };
    std::map<std::string, std::vector<int>, std::less<>> ids;
    for (const auto& [tag, classes] : names)
      for (const auto& name : classes) ids[tag].push_back(lexicon_class_id(name));
    return ids;
  }();
  // A tag without a row gets this empty list. It is static because the function returns a
  // reference.
  static const std::vector<int> none;
  auto at = table.find(tag);
  return at == table.end() ? none : at->second;
}

bool is_noun_tag(std::string_view tag) { return tag == "NN" || tag == "NE"; }

// Other spellings under which a dictionary may list a word: sentence-initial
// capitals lowered, words in capitals in title case.
std::vector<std::string> spellings(std::string_view word, std::string_view tag) {
  // The word as written comes first, so an exact entry wins over a respelled one. "HAUS" gives
  // "HAUS", "Haus", "haus"; "Das" tagged ART gives "Das", "das"; "Haus" tagged NN stays alone,
  // since its capital belongs to it. A single capital letter takes the second branch.
  std::vector<std::string> out = {std::string(word)};
  if (all_upper(word) && code_points(word).size() > 1) {
    out.push_back(title_case(word));
    out.push_back(lower_case(word));
  } else if (starts_upper(word) && !is_noun_tag(tag)) {
    out.push_back(lower_first(word));
  }
  return out;
}

}  // namespace

bool is_open_tag(std::string_view tag) {
  return is_noun_tag(tag) || tag.starts_with("ADJ") || tag.starts_with("V") || tag == "ADV" ||
         tag == "TRUNC";
}

std::string ending(std::string_view word, std::size_t length) {
  std::u32string cps = code_points(lower_case(word));
  // Counting code points keeps an umlaut whole. The minimum stops the subtraction from wrapping on
  // short words: "Ei" with length 5 gives "ei".
  return to_utf8(std::u32string_view(cps).substr(cps.size() - std::min(length, cps.size())));
}

Lemmatizer::Lemmatizer(std::shared_ptr<const Lexicon> lexicon)
    : Lemmatizer(std::move(lexicon), LemmatizerTables{}) {}

Lemmatizer::Lemmatizer(std::shared_ptr<const Lexicon> lexicon, LemmatizerTables tables)
    : lexicon_(std::move(lexicon)),
      lookup_(std::move(tables.lookup)),
      learned_(std::move(tables.learned)),
      suffix_rules_(std::move(tables.suffix_rules)) {
  if (!lexicon_) throw std::invalid_argument("lemmatizer: no lexicon");
}

void Lemmatizer::save(const std::filesystem::path& path) const {
  ModelImageWriter out(path, kComponent);
  // A map as one string: each key and value after its length (a varint).
  auto write_map = [&](const std::unordered_map<std::string, std::string>& map) {
    // Hash maps have no fixed order; sorting makes equal tables give equal text in the file.
    std::map<std::string, std::string> sorted(map.begin(), map.end());
    std::string text;
    auto put = [&](std::string_view item) {
      // Seven bits per byte, lowest first, with the top bit set while more follow: 300 becomes
      // 0xAC 0x02. An empty item still writes one byte, a zero.
      for (std::size_t n = item.size();; n >>= 7) {
        text.push_back(static_cast<char>((n & 0x7f) | (n >= 0x80 ? 0x80 : 0)));
        if (n < 0x80) break;
      }
      text.append(item);
    };
    for (const auto& [k, v] : sorted) {
      put(k);
      put(v);
    }
    out.str(text);
  };
  write_map(learned_);
  write_map(suffix_rules_);
  lookup_.write(out);
  out.finish();
}

Lemmatizer Lemmatizer::load(const std::filesystem::path& path,
                            std::shared_ptr<const Lexicon> lexicon) {
  // The lookup table goes on pointing into this image and shares its ownership, while the two maps
  // copy their strings out of it.
  auto image = ModelImage::open(path, kComponent);
  ModelImage& in = *image;
  Lemmatizer lemmatizer(std::move(lexicon));
  auto damaged = [&] {
    return std::runtime_error("lemmatizer " + path.string() + ": damaged table");
  };
  auto read_map = [&](std::unordered_map<std::string, std::string>& map) {
    std::string_view text = in.str();
    auto take = [&] {
      std::size_t size = 0;
      for (int shift = 0;; shift += 7) {
        // Shifts of 0, 7, 14, 21 and 28 allow a length of five bytes at most; a sixth byte, or
        // text that ends within a length, counts as damage.
        if (text.empty() || shift > 28) throw damaged();
        auto byte = static_cast<unsigned char>(text.front());
        text.remove_prefix(1);
        size |= std::size_t{byte & 0x7fu} << shift;
        if (!(byte & 0x80)) break;
      }
      if (size > text.size()) throw damaged();
      std::string_view item = text.substr(0, size);
      text.remove_prefix(size);
      return item;
    };
    while (!text.empty()) {
      // The key is taken in a statement of its own because the order in which function arguments
      // are evaluated is not fixed, and a value read first would swap the pair.
      std::string_view key = take();
      map.emplace(key, take());
    }
  };
  read_map(lemmatizer.learned_);
  read_map(lemmatizer.suffix_rules_);
  // Applying a script reads its byte 0 without a check, so an empty one is refused at loading.
  for (const auto& [key, script] : lemmatizer.suffix_rules_)
    if (script.empty()) throw std::runtime_error("lemmatizer " + path.string() + ": damaged rule");
  // Errors from the lookup table do not name the file, so they are thrown again with the path in
  // front.
  try {
    lemmatizer.lookup_ = LemmaLookup::read(in, image, *lemmatizer.lexicon_);
    if (!in.at_end()) in.fail("trailing data");
  } catch (const std::runtime_error& error) {
    throw std::runtime_error("lemmatizer " + path.string() + ": " + error.what());
  }
  return lemmatizer;
}

std::optional<std::string> Lemmatizer::from_dictionaries(std::string_view word,
                                                         std::string_view tag) const {
  const auto& classes = classes_for_tag(tag);
  auto forms = spellings(word, tag);
  // Each spelling is tried with all classes of the tag before the next spelling, and the full-form
  // dictionary is done with every spelling before the lookup table is asked.
  for (const auto& form : forms)
    if (auto lemma = lexicon_->lemma(form, classes)) return lemma;
  if (!is_open_tag(tag)) return std::nullopt;
  // The lookup table takes no tag, so its answer is the same for every open tag.
  for (const auto& form : forms)
    if (auto lemma = lookup_.lemma(form, *lexicon_)) return lemma;
  return std::nullopt;
}

// An unknown compound takes the lemma of its longest ending that the
// dictionary knows under the tag: "Parfümkreationen" -> "Parfüm" + "Kreation".
std::optional<std::string> Lemmatizer::from_compound_head(std::string_view word,
                                                          std::string_view tag) const {
  // With a hyphen inside the word, only the part after the last one is looked up, and the rest is
  // kept as written. If that part is unknown the search ends here, without trying shorter heads. A
  // hyphen at either end of the word does not count.
  std::size_t hyphen = word.rfind('-');
  if (hyphen != std::string_view::npos && hyphen > 0 && hyphen + 1 < word.size()) {
    std::string_view last = word.substr(hyphen + 1);
    if (auto lemma = from_dictionaries(last, tag))
      return std::string(word.substr(0, hyphen + 1)) + *lemma;
    return std::nullopt;
  }
  const auto& classes = classes_for_tag(tag);
  bool noun = is_noun_tag(tag);
  std::u32string cps = code_points(word);
  // Heads longer than any dictionary word need not be tried.
  std::size_t first = cps.size() > kLongestHead + 2 ? cps.size() - kLongestHead : 2;
  // The start moves right, so heads get shorter and the first hit is the longest. At least 2 code
  // points stay in front and 3 in the head, so words under 5 never enter the loop. A word of 40
  // starts at 10, with a head of 30. Writing start + 3 avoids a subtraction that would wrap on
  // short words.
  for (std::size_t start = first; start + 3 <= cps.size(); ++start) {
    std::string head = to_utf8(std::u32string_view(cps).substr(start));
    // Inside a compound the head has lost its capital; it is restored for the lookup and lowered
    // again in the joined lemma: "kreationen" is sought as "Kreationen", and "Parfüm" + "Kreation"
    // gives "Parfümkreation".
    if (noun) head = upper_first(head);
    if (auto lemma = lexicon_->lemma(head, classes)) {
      std::string prefix = to_utf8(std::u32string_view(cps).substr(0, start));
      // The dictionary may list a participle under its particle verb (*gesackt*
      // under *absacken*): the particle is then not added twice.
      if (!noun && lemma->starts_with(prefix)) return *lemma;
      return prefix + (noun ? lower_first(*lemma) : *lemma);
    }
  }
  return std::nullopt;
}

std::optional<std::string> Lemmatizer::from_suffix_rules(std::string_view word,
                                                         std::string_view tag) const {
  // The longest ending with a rule decides: if its script cannot be applied, the result is none
  // and shorter endings are not tried. A rule for NN and "ungen" that cuts 2 bytes turns
  // "Wohnungen" into "Wohnung". A word shorter than k code points just repeats the same key until
  // k reaches its length.
  for (std::size_t k = kLongestEnding; k >= 1; --k) {
    auto at = suffix_rules_.find(std::string(tag) + '\t' + ending(word, k));
    if (at != suffix_rules_.end())
      return apply_edit_script(word, at->second, Cut::shorter_than_form);
  }
  return std::nullopt;
}

std::string Lemmatizer::lemma_by_rules(std::string_view word, std::string_view tag) const {
  if (tag.starts_with("$") || is_punctuation(word)) return std::string(word);
  if (is_number(word)) return std::string(word);
  if (auto lemma = from_dictionaries(word, tag)) return *lemma;
  // Closed word classes stop here, so articles or pronouns are never taken apart as compounds or
  // given a suffix rule; number words are only lower-cased.
  if (!is_open_tag(tag)) return tag == "CARD" ? lower_case(word) : std::string(word);
  if (auto lemma = from_compound_head(word, tag)) return *lemma;
  if (auto lemma = from_suffix_rules(word, tag)) return *lemma;
  return std::string(word);
}

std::string Lemmatizer::lemma(std::string_view word, std::string_view tag) const {
  if (word.empty()) return "";
  // The key has the form used in learned_, so one string serves both searches.
  std::string key;
  key.reserve(word.size() + tag.size() + 1);
  key.append(word).append(1, '\t').append(tag);
  Cache& cache = caches_.cache<Cache>();
  if (auto at = cache.find(key); at != cache.end()) return at->second;
  std::string lemma;
  // A learned lemma is taken as it stands; the capital is restored only on lemmas found by rule.
  if (auto at = learned_.find(key); at != learned_.end()) {
    lemma = at->second;
  } else {
    lemma = lemma_by_rules(word, tag);
    // Nouns keep their capital even where a dictionary lists them otherwise.
    if (is_noun_tag(tag) && starts_upper(word) && !starts_upper(lemma)) lemma = upper_first(lemma);
  }
  // Emptying comes before the insertion, so the cache never exceeds its limit. The key is moved
  // into the cache and must not be used after that.
  if (cache.size() >= kCacheLimit) cache.clear();
  cache.emplace(std::move(key), lemma);
  return lemma;
}

std::vector<std::string> Lemmatizer::lemmatize(const std::vector<std::string>& words,
                                               const std::vector<std::string>& tags) const {
  if (words.size() != tags.size())
    throw std::invalid_argument("lemmatizer: words and tags differ in number");
  std::vector<std::string> lemmas;
  lemmas.reserve(words.size());
  // Lemma i belongs to word i; each word is handled by itself, without regard to its neighbours.
  for (std::size_t i = 0; i < words.size(); ++i) lemmas.push_back(lemma(words[i], tags[i]));
  return lemmas;
}

}  // namespace german
