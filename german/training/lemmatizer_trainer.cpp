#include "german/training/lemmatizer_trainer.h"

#include <zlib.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "german/lemmatizer/edit_script.h"
#include "german/lemmatizer/lemma_endings.h"
#include "german/lemmatizer/word_form.h"
#include "german/training/lemma_lookup_builder.h"

namespace german {
namespace {

constexpr int kRuleSupport = 2;  // gold pairs a suffix rule needs

std::string read_gzip(const std::filesystem::path& path) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (!file) throw std::runtime_error("lemmatizer: cannot open " + path.string());
  std::string text;
  char buffer[1 << 16];
  int got;
  while ((got = gzread(file, buffer, sizeof buffer)) > 0) text.append(buffer, got);
  bool failed = got < 0;
  gzclose(file);
  if (failed) throw std::runtime_error("lemmatizer: " + path.string() + " is not valid gzip data");
  return text;
}

using LookupEntries = std::vector<std::pair<std::string, std::string>>;

// The lookup table's usable (form, lemma) pairs.
LookupEntries read_lookup_table(const std::filesystem::path& path) {
  nlohmann::json table;
  try {
    table = nlohmann::json::parse(read_gzip(path));
  } catch (const nlohmann::json::exception& error) {
    throw std::runtime_error("lemmatizer: " + path.string() + ": " + error.what());
  }
  if (!table.is_object())
    throw std::runtime_error("lemmatizer: " + path.string() + " is no object");
  LookupEntries entries;
  for (const auto& [form, lemma] : table.items()) {
    if (!lemma.is_string() || form.find_first_of("\t\n") != std::string::npos) continue;
    const auto& text = lemma.get_ref<const std::string&>();
    if (text.find_first_of("\t\n") != std::string::npos) continue;
    entries.emplace_back(form, text);
  }
  return entries;
}

// The table of the entries not marked in `drop`.
LemmaLookup lookup_table(const LookupEntries& entries, const std::vector<bool>& drop,
                         const Lexicon& lexicon) {
  LookupEntries kept;
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (!drop[i]) kept.push_back(entries[i]);
  return build_lemma_lookup(kept, lexicon);
}

// The tags under which an entry is checked: every tag for which the
// lemmatiser may consult the lookup table; for a noun's entry (form and lemma
// with a capital), the nouns' and names' (other words with a capital are
// found in the dictionary or under their lower-cased spelling).
const std::vector<std::string>& tags_for(std::string_view form, std::string_view lemma) {
  static const std::vector<std::string> open = {
      "NN",    "NE",    "ADJA",  "ADJD", "VVFIN", "VVIMP", "VVINF", "VVIZU", "VVPP",
      "VAFIN", "VAIMP", "VAINF", "VAPP", "VMFIN", "VMINF", "VMPP",  "ADV",   "TRUNC"};
  static const std::vector<std::string> nouns = {"NN", "NE"};
  return starts_upper(form) && starts_upper(lemma) ? nouns : open;
}

// The words whose lemma may come from the entry of `form`: the form itself,
// the form after a hyphen, and (for the tags that lower it) the form with a
// capital first letter at the start of a sentence.
std::vector<std::string> words_reaching(const std::string& form) {
  std::vector<std::string> words = {form, "A-" + form};
  if (!starts_upper(form)) words.push_back(upper_first(form));
  return words;
}

// Calls check(i) for i in [0, count) on several threads.
template <typename Check>
void for_all(std::size_t count, Check check) {
  unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 6u);
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t)
    pool.emplace_back([&, t] {
      for (std::size_t i = t; i < count; i += threads) check(i);
    });
  for (auto& thread : pool) thread.join();
}

// The lookup table keeps only the entries that change a lemma: an entry whose
// lemma the dictionary, the compound heads and the suffix rules give anyway,
// for the tags it is checked under and every word that could reach it, goes.
// Dropping entries together can change what a word finds (a capitalised form
// found under its lower-cased spelling instead): such words keep their
// entries, until the table with and without the dropped ones lemmatises them
// alike. `tables` holds everything but the lookup table.
LemmaLookup exceptions_only(const LookupEntries& entries, std::shared_ptr<const Lexicon> lexicon,
                            const LemmatizerTables& tables) {
  auto with_table = [&](LemmaLookup table) {
    LemmatizerTables copy = tables;
    copy.lookup = std::move(table);
    return Lemmatizer(lexicon, std::move(copy));
  };
  std::vector<bool> drop(entries.size(), false);
  const Lemmatizer rules(lexicon, tables);
  const Lemmatizer full = with_table(lookup_table(entries, drop, *lexicon));
  auto same_for = [&](std::size_t i, const Lemmatizer& other) {
    for (const auto& word : words_reaching(entries[i].first))
      for (const auto& tag : tags_for(entries[i].first, entries[i].second))
        if (full.lemma(word, tag) != other.lemma(word, tag)) return false;
    return true;
  };
  std::vector<char> verdict(entries.size());
  for_all(entries.size(), [&](std::size_t i) { verdict[i] = same_for(i, rules); });
  for (std::size_t i = 0; i < entries.size(); ++i) drop[i] = verdict[i];
  std::map<std::string, std::size_t, std::less<>> index;
  for (std::size_t i = 0; i < entries.size(); ++i) index.emplace(entries[i].first, i);
  for (;;) {
    LemmaLookup table = lookup_table(entries, drop, *lexicon);
    const Lemmatizer reduced = with_table(table);
    for_all(entries.size(), [&](std::size_t i) { verdict[i] = !drop[i] || same_for(i, reduced); });
    bool changed = false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (verdict[i]) continue;
      // Every dropped spelling the words of this entry may have been found under.
      for (const auto& word : words_reaching(entries[i].first))
        for (const auto& spelling : {word, lower_first(word), title_case(word), lower_case(word)})
          if (auto at = index.find(spelling); at != index.end() && drop[at->second]) {
            drop[at->second] = false;
            changed = true;
          }
    }
    if (!changed) return table;
  }
}

}  // namespace

Lemmatizer build_lemmatizer(const std::vector<TreebankSentence>& train,
                            std::shared_ptr<const Lexicon> lexicon,
                            const std::filesystem::path& lemma_lookup) {
  LemmatizerTables tables;
  std::map<std::string, std::map<std::string, int>> pairs, rules;
  for (const auto& s : train) {
    for (std::size_t i = 0; i < s.words.size() && i < s.lemmas.size(); ++i) {
      const std::string &word = s.words[i], &tag = s.tags[i], &lemma = s.lemmas[i];
      if (lemma.empty() || lemma == "_") continue;
      pairs[word + '\t' + tag][lemma]++;
      if (!is_open_tag(tag)) continue;
      auto script = edit_script(word, lemma, SharedPrefix::required);
      if (!script) continue;
      for (std::size_t k = 1; k <= kLongestEnding; ++k)
        rules[tag + '\t' + ending(word, k)][*script]++;
    }
  }
  auto most_frequent = [](const std::map<std::string, int>& counts) {
    return *std::max_element(counts.begin(), counts.end(),
                             [](const auto& a, const auto& b) { return a.second < b.second; });
  };
  for (const auto& [key, lemmas] : pairs) tables.learned[key] = most_frequent(lemmas).first;
  for (const auto& [key, scripts] : rules) {
    auto [script, count] = most_frequent(scripts);
    if (count >= kRuleSupport) tables.suffix_rules[key] = script;
  }
  if (!lemma_lookup.empty())
    tables.lookup = exceptions_only(read_lookup_table(lemma_lookup), lexicon, tables);
  return Lemmatizer(std::move(lexicon), std::move(tables));
}

}  // namespace german
