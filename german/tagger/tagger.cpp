/*
 * Runs a trained tagger and moves it to and from a model file; the weights arrive ready-made
 * through the constructor or load(). tag() looks up per-word score rows in the calling thread's
 * cache, adds the scores that depend on earlier tags, and picks the best class before it goes on
 * to the next word. The constructor prepares the tag-only part of those scores, so it must see the
 * final tag list and weights. tag_without_cache() takes the route through FeatureTable and
 * decode() instead.
 */
#include "german/tagger/tagger.h"

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <span>
#include <stdexcept>

#include "german/model/model_image.h"
#include "german/tagger/tagger_decoding.h"
#include "german/tagger/tagger_features.h"

namespace german {
namespace {

constexpr std::string_view kComponent = "tagger";
// Bumped whenever the features change, so that an old model is refused.
constexpr std::uint32_t kFeatureVersion = 3;
constexpr std::size_t kCacheLimit = 1 << 16;
// Applied by load() only; the constructor accepts a longer list. The bound matters because
// pair_scores_ grows with the cube of the tag count.
constexpr std::size_t kMostTags = 1024;

}  // namespace

// tracker_ is built from the member tag_names_, not the moved-from parameter, which works because
// the class declares tag_names_ first.
Tagger::Tagger(std::vector<std::string> tag_names, WeightTable model,
               std::shared_ptr<const Lexicon> lexicon)
    : tag_names_(std::move(tag_names)),
      model_(std::move(model)),
      lexicon_(std::move(lexicon)),
      tracker_(tag_names_) {
  if (!lexicon_) throw std::invalid_argument("tagger: no lexicon");
  if (static_cast<std::size_t>(model_.classes()) != tag_names_.size())
    throw std::runtime_error("tagger: tag list and model disagree");
  // Index 0 stands for "no tag" and tag t sits at t + 1, hence the extra row in each tag
  // dimension.
  std::size_t n = tag_names_.size() + 1, classes = tag_names_.size();
  pair_scores_.resize(n * n * classes);
  case_scores_.resize(n * 2 * classes);
  std::vector<std::uint64_t> keys;
  for (std::size_t t1 = 0; t1 < n; ++t1) {
    for (std::size_t t2 = 0; t2 < n; ++t2) {
      keys.clear();
      tagger_tag_pair_features(static_cast<int>(t1) - 1, static_cast<int>(t2) - 1, keys);
      model_.score(keys, std::span(pair_scores_).subspan((t1 * n + t2) * classes, classes));
    }
    for (std::size_t upper = 0; upper < 2; ++upper) {
      keys.clear();
      tagger_tag_case_features(static_cast<int>(t1) - 1, upper == 1, keys);
      model_.score(keys, std::span(case_scores_).subspan((t1 * 2 + upper) * classes, classes));
    }
  }
}

void Tagger::save(const std::filesystem::path& path) const {
  ModelImageWriter out(path, kComponent);
  out.u32(kFeatureVersion);
  out.strings(tag_names_);
  model_.save(out);
  out.finish();
}

// Reads in the order save() writes: version, tag names, weights. The version comes first so that a
// model with other features is turned down before its contents are interpreted.
Tagger Tagger::load(const std::filesystem::path& path, std::shared_ptr<const Lexicon> lexicon) {
  auto image = ModelImage::open(path, kComponent);
  ModelImage& in = *image;
  if (in.u32() != kFeatureVersion) in.fail("tagger made with other features; retrain");
  auto names = in.strings();
  // Decoding keeps scores for every pair of tags: a damaged count must not ask for gigabytes.
  if (names.empty() || names.size() > kMostTags) in.fail("damaged tag list");
  try {
    WeightTable model = WeightTable::load(in, image);
    // Can only be tested after the weights, the last field, have been read.
    if (!in.at_end()) in.fail("trailing data");
    return Tagger(std::move(names), std::move(model), std::move(lexicon));
  } catch (const std::runtime_error& error) {
    // Errors that already begin with "model file" pass unchanged; others, such as the
    // constructor's "tag list and model disagree", are reported through in.fail.
    if (std::string_view(error.what()).starts_with("model file")) throw;
    in.fail(error.what());
  }
}

void Tagger::reset_cache(ScoreCache& cache) const {
  cache.index.clear();
  cache.atoms.clear();
  cache.scores.clear();
  add_to_cache(cache, tagger_padding_features(-1, *lexicon_));
  add_to_cache(cache, tagger_padding_features(1, *lexicon_));
}

// The entry number is taken before the push, so it names both the new atoms and the new block of
// kTaggerOffsets rows.
std::uint32_t Tagger::add_to_cache(ScoreCache& cache, const TaggerWordFeatures& features) const {
  std::size_t classes = tag_names_.size();
  auto entry = static_cast<std::uint32_t>(cache.atoms.size());
  cache.atoms.push_back(features.atoms);
  cache.scores.resize(cache.scores.size() + kTaggerOffsets * classes);
  for (int k = 0; k < kTaggerOffsets; ++k)
    model_.score(features.keys[k],
                 std::span(cache.scores).subspan((entry * kTaggerOffsets + k) * classes, classes));
  return entry;
}

std::uint32_t Tagger::cached(ScoreCache& cache, const std::string& word) const {
  if (auto at = cache.index.find(word); at != cache.index.end()) return at->second;
  std::uint32_t entry = add_to_cache(cache, tagger_word_features(word, *lexicon_));
  cache.index.emplace(word, entry);
  return entry;
}

std::vector<std::string> Tagger::tag(const std::vector<std::string>& words) const {
  std::size_t classes = tag_names_.size();
  // Such a sentence could not be held whole even by a freshly reset cache with room to spare, and
  // its entries must all stay valid until the last word is tagged.
  if (words.size() + 2 >= kCacheLimit) return tag_without_cache(words);
  // The cache is emptied only between sentences, so entries stay valid here.
  ScoreCache& cache = caches_.cache<ScoreCache>();
  if (cache.atoms.empty() || cache.atoms.size() + words.size() > kCacheLimit) reset_cache(cache);
  std::vector<std::uint32_t> entries(words.size());
  for (std::size_t i = 0; i < words.size(); ++i) entries[i] = cached(cache, words[i]);

  std::vector<std::string> result(words.size());
  std::vector<float> scores(classes);
  std::vector<std::uint64_t> keys;
  std::vector<float> history_scores(classes);
  TaggerHistory history;
  auto n = static_cast<std::ptrdiff_t>(words.size());
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::fill(scores.begin(), scores.end(), 0.0f);
    for (int offset = -kTaggerWindow; offset <= kTaggerWindow; ++offset) {
      std::ptrdiff_t j = static_cast<std::ptrdiff_t>(i) + offset;
      std::uint32_t entry = j < 0 ? 0 : j >= n ? 1 : entries[static_cast<std::size_t>(j)];
      // The arithmetic is unsigned: a negative offset wraps round and comes back into range once
      // kTaggerWindow is added, which gives rows 0 and up within the entry.
      const float* row =
          cache.scores.data() + (entry * kTaggerOffsets + offset + kTaggerWindow) * classes;
      for (std::size_t c = 0; c < classes; ++c) scores[c] += row[c];
    }
    keys.clear();
    const TaggerAtoms& current = cache.atoms[entries[i]];
    const TaggerAtoms* previous = i > 0 ? &cache.atoms[entries[i - 1]] : nullptr;
    const TaggerAtoms* next = i + 1 < words.size() ? &cache.atoms[entries[i + 1]] : nullptr;
    tagger_word_history_features(history, previous, current, next, keys);
    model_.score(keys, history_scores);
    std::size_t tags_before = classes + 1;  // -1 for "no tag" is row 0
    const float* pair =
        pair_scores_.data() + ((history.tag1 + 1) * tags_before + (history.tag2 + 1)) * classes;
    // Two rows per earlier tag, lower case first: tag1 = 3 with an upper-case word reads row 4 * 2
    // + 1 = 9.
    const float* with_case =
        case_scores_.data() + ((history.tag1 + 1) * 2 + current.upper) * classes;
    for (std::size_t c = 0; c < classes; ++c)
      scores[c] += history_scores[c] + pair[c] + with_case[c];
    int best = best_of(scores);
    result[i] = tag_names_[best];
    // Must come after the pair and case rows are read, since it shifts tag1 into tag2.
    tracker_.advance(history, best, cache.atoms[entries[i]]);
  }
  return result;
}

std::vector<std::string> Tagger::tag_without_cache(const std::vector<std::string>& words) const {
  FeatureTable table(*lexicon_);
  std::vector<std::uint32_t> entries;
  for (const auto& w : words) entries.push_back(table.of(w));
  std::vector<std::string> result;
  for (int t : decode(model_, tracker_, table, entries)) result.push_back(tag_names_[t]);
  return result;
}

}  // namespace german
