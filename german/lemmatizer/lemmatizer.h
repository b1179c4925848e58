#pragma once

// The lemmatiser: a lemma for every (word, STTS tag). In order of trust:
// punctuation and digits are their own lemma; pairs learned from gold lemmas
// (the treebank's conventions for articles, pronouns, contractions …); the
// full-form dictionary by the dictionary classes that fit the tag; the
// form-to-lemma table (de_lemma_lookup; only its entries whose lemma the
// sources after it would miss); the head of an unknown compound
// looked up in the dictionary; suffix edit rules learned from gold lemmas;
// else the word itself. Nouns and names keep their capital.
//
// Building (german/training/lemmatizer_trainer.h) learns the tables and hands
// them to the constructor; then lemmatizer.save(dir / "lemmatizer.bin").
// Run time: Lemmatizer::load(dir / "lemmatizer.bin", lexicon), then
//   lemmatizer.lemmatize(words, tags)  or  lemmatizer.lemma(word, tag).
// A loaded Lemmatizer is read-only: any number of threads may call lemma() at
// once; each caches its own answers.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "german/lemmatizer/lemma_lookup.h"
#include "german/lemmatizer/lexicon.h"
#include "german/model/thread_cache.h"

namespace german {

// What the lemmatiser learns besides the dictionary.
struct LemmatizerTables {
  // de_lemma_lookup over the dictionary's forms (none at first); only the
  // entries whose lemma the sources after it would miss.
  LemmaLookup lookup;
  // "word\ttag" -> lemma, the most frequent gold lemma of the pair.
  std::unordered_map<std::string, std::string> learned;
  // "tag\tlower-cased ending" -> edit script (byte 0: bytes to cut).
  std::unordered_map<std::string, std::string> suffix_rules;
};

class Lemmatizer {
 public:
  // Throws std::invalid_argument without a lexicon.
  Lemmatizer(std::shared_ptr<const Lexicon> lexicon, LemmatizerTables tables);

  void save(const std::filesystem::path& path) const;
  // Throws std::runtime_error naming the file when it is missing or damaged.
  static Lemmatizer load(const std::filesystem::path& path, std::shared_ptr<const Lexicon> lexicon);

  std::string lemma(std::string_view word, std::string_view tag) const;
  // Forms in the lookup table: only those whose lemma the other sources miss.
  std::size_t lookup_forms() const { return lookup_.size(); }
  std::vector<std::string> lemmatize(const std::vector<std::string>& words,
                                     const std::vector<std::string>& tags) const;

 private:
  explicit Lemmatizer(std::shared_ptr<const Lexicon> lexicon);
  std::string lemma_by_rules(std::string_view word, std::string_view tag) const;
  std::optional<std::string> from_dictionaries(std::string_view word, std::string_view tag) const;
  std::optional<std::string> from_compound_head(std::string_view word, std::string_view tag) const;
  std::optional<std::string> from_suffix_rules(std::string_view word, std::string_view tag) const;

  std::shared_ptr<const Lexicon> lexicon_;
  LemmaLookup lookup_;  // de_lemma_lookup over the dictionary's forms
  // "word\ttag" -> lemma, the most frequent gold lemma of the pair.
  std::unordered_map<std::string, std::string> learned_;
  // "tag\tlower-cased ending" -> edit script (byte 0: bytes to cut).
  std::unordered_map<std::string, std::string> suffix_rules_;
  // Per thread: "word\ttag" -> lemma for pairs met before; emptied when full.
  using Cache = std::unordered_map<std::string, std::string>;
  CacheOwner caches_;
};

}  // namespace german
