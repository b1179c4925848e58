#include "german/tagger.h"

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <span>
#include <stdexcept>

#include "german/model_file.h"
#include "german/tagger_features.h"

namespace german {
namespace {

constexpr std::string_view kComponent = "tagger";
// Bumped whenever the features change, so that an old model is refused.
constexpr std::uint32_t kFeatureVersion = 3;
constexpr std::size_t kCacheLimit = 1 << 16;

// Equal scores go to the lowest class index, because max_element returns the first maximum.
int best_of(std::span<const float> scores) {
  return static_cast<int>(std::max_element(scores.begin(), scores.end()) - scores.begin());
}

// A sentence reduced to indices into a table of word features.
struct PreparedSentence {
  std::vector<std::uint32_t> words;
  // Tag ids parallel to words; -1 marks a tag that the training set does not have.
  std::vector<int> gold;
};

// Word features of every distinct form, computed once for all epochs.
class FeatureTable {
 public:
  FeatureTable(const Lexicon& lexicon) : lexicon_(lexicon) {
    entries_.push_back(tagger_padding_features(-1, lexicon));
    entries_.push_back(tagger_padding_features(1, lexicon));
  }
  std::uint32_t of(const std::string& word) {
    // The size is read before the push below, so the stored index is where the new entry lands:
    // the first real word gets 2.
    auto [at, added] = index_.try_emplace(word, static_cast<std::uint32_t>(entries_.size()));
    if (added) entries_.push_back(tagger_word_features(word, lexicon_));
    return at->second;
  }
  // The reference lasts only until of() adds another word, since the vector may then move its
  // entries.
  const TaggerWordFeatures& operator[](std::uint32_t i) const { return entries_[i]; }

 private:
  const Lexicon& lexicon_;
  std::unordered_map<std::string, std::uint32_t> index_;
  std::vector<TaggerWordFeatures> entries_;
};

// All feature keys of position i given the tags chosen before it.
void position_features(const FeatureTable& table, const std::vector<std::uint32_t>& words,
                       std::size_t i, const TaggerHistory& history,
                       std::vector<std::uint64_t>& out) {
  out.clear();
  auto n = static_cast<std::ptrdiff_t>(words.size());
  for (int offset = -kTaggerWindow; offset <= kTaggerWindow; ++offset) {
    std::ptrdiff_t j = static_cast<std::ptrdiff_t>(i) + offset;
    // In a three-word sentence j = -1 reads entry 0 and j = 3 reads entry 1, so positions at the
    // edge contribute a full window of keys too.
    std::uint32_t entry = j < 0 ? 0 : j >= n ? 1 : words[static_cast<std::size_t>(j)];
    const auto& keys = table[entry].keys[offset + kTaggerWindow];
    out.insert(out.end(), keys.begin(), keys.end());
  }
  const TaggerAtoms* previous = i > 0 ? &table[words[i - 1]].atoms : nullptr;
  const TaggerAtoms* next = i + 1 < words.size() ? &table[words[i + 1]].atoms : nullptr;
  tagger_history_features(history, previous, table[words[i]].atoms, next, out);
}

// Greedy decoding with any model; training and the uncached path use it.
std::vector<int> decode(const Perceptron& model, const TaggerHistoryTracker& tracker,
                        const FeatureTable& table, const std::vector<std::uint32_t>& words) {
  // Position i + 1 reads the tag chosen at i through the history, so the positions must be decoded
  // in order and advance() must follow the choice.
  std::vector<int> tags(words.size());
  std::vector<std::uint64_t> keys;
  std::vector<float> scores(model.classes());
  TaggerHistory history;
  for (std::size_t i = 0; i < words.size(); ++i) {
    position_features(table, words, i, history, keys);
    model.score(keys, scores);
    tags[i] = best_of(scores);
    tracker.advance(history, tags[i], table[words[i]].atoms);
  }
  return tags;
}

// Share of words tagged right, counted over words and not sentences. A gold tag of -1 matches no
// guess and so counts as an error; an empty set gives 0.
double accuracy(const Perceptron& model, const TaggerHistoryTracker& tracker,
                const FeatureTable& table, const std::vector<PreparedSentence>& sentences) {
  std::size_t right = 0, total = 0;
  for (const auto& s : sentences) {
    auto tags = decode(model, tracker, table, s.words);
    for (std::size_t i = 0; i < tags.size(); ++i) right += tags[i] == s.gold[i];
    total += tags.size();
  }
  return total ? static_cast<double>(right) / static_cast<double>(total) : 0.0;
}

}  // namespace

Tagger::Tagger(std::vector<std::string> tag_names, Perceptron model,
               std::shared_ptr<const Lexicon> lexicon)
    : tag_names_(std::move(tag_names)),
      model_(std::move(model)),
      lexicon_(std::move(lexicon)),
      tracker_(tag_names_) {
  if (!lexicon_) throw std::invalid_argument("tagger: no lexicon");
  // Score rows are addressed in steps of the tag count, so a model with another class count would
  // shift each row after the first.
  if (static_cast<std::size_t>(model_.classes()) != tag_names_.size())
    throw std::runtime_error("tagger: tag list and model disagree");
  // One row more than there are tags, because -1 for "no tag" is stored as row 0. With 50 tags,
  // pair_scores_ holds 51 * 51 * 50 = 130050 floats and case_scores_ 51 * 2 * 50 = 5100.
  std::size_t n = tag_names_.size() + 1, classes = tag_names_.size();
  pair_scores_.resize(n * n * classes);
  case_scores_.resize(n * 2 * classes);
  std::vector<std::uint64_t> keys;
  for (std::size_t t1 = 0; t1 < n; ++t1) {
    for (std::size_t t2 = 0; t2 < n; ++t2) {
      keys.clear();
      tagger_tag_pair_features(static_cast<int>(t1) - 1, static_cast<int>(t2) - 1, keys);
      // With 3 tags, tag1 = 0 and tag2 = -1 give t1 = 1 and t2 = 0, so the row starts at (1 * 4 +
      // 0) * 3 = 12. tag() must compute the same position.
      model_.score(keys, std::span(pair_scores_).subspan((t1 * n + t2) * classes, classes));
    }
    for (std::size_t upper = 0; upper < 2; ++upper) {
      keys.clear();
      tagger_tag_case_features(static_cast<int>(t1) - 1, upper == 1, keys);
      model_.score(keys, std::span(case_scores_).subspan((t1 * 2 + upper) * classes, classes));
    }
  }
}

Tagger Tagger::train(const std::vector<TreebankSentence>& train,
                     const std::vector<TreebankSentence>& dev,
                     std::shared_ptr<const Lexicon> lexicon, const TaggerOptions& options) {
  // Checked before the constructor does so, because the feature table dereferences the lexicon
  // first.
  if (!lexicon) throw std::invalid_argument("tagger: no lexicon");
  // The set sorts the names, so tag ids do not depend on the order of the sentences.
  std::set<std::string> names;
  for (const auto& s : train) names.insert(s.tags.begin(), s.tags.end());
  if (names.empty()) throw std::invalid_argument("tagger: no training sentences");
  std::vector<std::string> tag_names(names.begin(), names.end());
  std::map<std::string, int> tag_ids;
  for (std::size_t i = 0; i < tag_names.size(); ++i) tag_ids[tag_names[i]] = static_cast<int>(i);

  FeatureTable table(*lexicon);
  // Reads tags by word position, so a sentence needs at least as many tags as words. Both sets
  // share one table, and a form found in both is analysed once.
  auto prepare = [&](const std::vector<TreebankSentence>& sentences) {
    std::vector<PreparedSentence> out;
    for (const auto& s : sentences) {
      PreparedSentence p;
      for (std::size_t i = 0; i < s.words.size(); ++i) {
        p.words.push_back(table.of(s.words[i]));
        auto at = tag_ids.find(s.tags[i]);
        // Only dev sentences can yield -1, as the ids come from the training tags; update() below
        // therefore gets a valid gold class.
        p.gold.push_back(at == tag_ids.end() ? -1 : at->second);  // -1: never right
      }
      out.push_back(std::move(p));
    }
    return out;
  };
  std::vector<PreparedSentence> train_set = prepare(train), dev_set = prepare(dev);

  TaggerHistoryTracker tracker(tag_names);
  Perceptron model(static_cast<int>(tag_names.size()));
  Perceptron best;
  // Below any real accuracy, so the first epoch is kept even if it scores 0.
  double best_accuracy = -1;
  int best_epoch = 0;
  std::mt19937_64 random(options.seed);
  std::vector<std::size_t> order(train_set.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::vector<std::uint64_t> keys;
  std::vector<float> scores(tag_names.size());
  for (int epoch = 1; epoch <= options.epochs; ++epoch) {
    std::shuffle(order.begin(), order.end(), random);
    std::size_t right = 0, total = 0;
    for (std::size_t index : order) {
      const PreparedSentence& s = train_set[index];
      TaggerHistory history;
      for (std::size_t i = 0; i < s.words.size(); ++i) {
        position_features(table, s.words, i, history, keys);
        model.score(keys, scores);
        int guess = best_of(scores);
        model.update(keys, s.gold[i], guess);
        right += guess == s.gold[i];
        ++total;
        // The history takes the guess and not the gold tag, so training meets the model's own
        // mistakes in its features just as decoding does.
        tracker.advance(history, guess, table[s.words[i]].atoms);
      }
    }
    // The dev set is scored with the averaged and pruned copy that would be shipped, while the raw
    // weights go on training.
    Perceptron averaged = model.averaged_copy(options.prune_below);
    double dev_accuracy = dev_set.empty() ? 0.0 : accuracy(averaged, tracker, table, dev_set);
    if (options.progress)
      options.progress(epoch, total ? static_cast<double>(right) / static_cast<double>(total) : 0,
                       dev_accuracy);
    // A tie keeps the earlier epoch: 0.95, 0.96, 0.96 selects epoch 2. Without dev sentences each
    // epoch replaces the one before, so the last one stays.
    if (dev_accuracy > best_accuracy || dev_set.empty()) {
      best_accuracy = dev_accuracy;
      best_epoch = epoch;
      best = std::move(averaged);
    }
  }
  // Reached only when no epoch ran, that is with options.epochs below 1.
  if (best_epoch == 0) best = model.averaged_copy(options.prune_below);
  Tagger tagger(std::move(tag_names), std::move(best), std::move(lexicon));
  tagger.best_epoch_ = best_epoch;
  return tagger;
}

// load() reads these fields in the same order. The tables of pair and case scores are not written,
// since the constructor rebuilds them from the weights.
void Tagger::save(const std::filesystem::path& path) const {
  ModelWriter out(path, kComponent);
  out.u32(kFeatureVersion);
  out.strings(tag_names_);
  model_.save(out);
  out.finish();
}

Tagger Tagger::load(const std::filesystem::path& path, std::shared_ptr<const Lexicon> lexicon) {
  ModelReader in(path, kComponent);
  if (in.u32() != kFeatureVersion)
    throw std::runtime_error("tagger " + path.string() + ": made with other features; retrain");
  auto names = in.strings();
  Perceptron model = Perceptron::load(in);
  if (!in.at_end()) throw std::runtime_error("tagger " + path.string() + ": trailing data");
  // The constructor does not know the path, so its runtime_error is thrown again with the file
  // name in front. The invalid_argument for a null lexicon passes through unchanged.
  try {
    return Tagger(std::move(names), std::move(model), std::move(lexicon));
  } catch (const std::runtime_error& error) {
    throw std::runtime_error(path.string() + ": " + error.what());
  }
}

void Tagger::reset_cache(ScoreCache& cache) const {
  cache.index.clear();
  cache.atoms.clear();
  cache.scores.clear();
  add_to_cache(cache, tagger_padding_features(-1, *lexicon_));
  add_to_cache(cache, tagger_padding_features(1, *lexicon_));
}

// Keeps atoms and scores in step: entry e owns atoms[e] and kTaggerOffsets consecutive score rows.
// Growing them may move their storage, so no pointer into the cache may be held across this call.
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
  if (words.size() + 2 >= kCacheLimit) return tag_without_cache(words);
  // The cache is emptied only between sentences, so entries stay valid here.
  ScoreCache& cache = caches_.cache<ScoreCache>();
  if (cache.atoms.empty() || cache.atoms.size() + words.size() > kCacheLimit) reset_cache(cache);
  std::vector<std::uint32_t> entries(words.size());
  // Finished before decoding starts, because the loop below keeps pointers into the cache that a
  // later insertion could invalidate.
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
      const float* row =
          cache.scores.data() + (entry * kTaggerOffsets + offset + kTaggerWindow) * classes;
      for (std::size_t c = 0; c < classes; ++c) scores[c] += row[c];
    }
    keys.clear();
    const TaggerAtoms& current = cache.atoms[entries[i]];
    const TaggerAtoms* previous = i > 0 ? &cache.atoms[entries[i - 1]] : nullptr;
    const TaggerAtoms* next = i + 1 < words.size() ? &cache.atoms[entries[i + 1]] : nullptr;
    // Leaves out the tag-pair and tag-case keys, whose scores are added from the precomputed
    // tables below; adding the keys here as well would count them twice.
    tagger_word_history_features(history, previous, current, next, keys);
    model_.score(keys, history_scores);
    std::size_t tags_before = classes + 1;  // -1 for "no tag" is row 0
    // With 50 tags, tag1 = 3 and tag2 = -1 the row starts at (4 * 51 + 0) * 50 = 10200.
    const float* pair =
        pair_scores_.data() + ((history.tag1 + 1) * tags_before + (history.tag2 + 1)) * classes;
    const float* with_case =
        case_scores_.data() + ((history.tag1 + 1) * 2 + current.upper) * classes;
    for (std::size_t c = 0; c < classes; ++c)
      scores[c] += history_scores[c] + pair[c] + with_case[c];
    int best = best_of(scores);
    result[i] = tag_names_[best];
    tracker_.advance(history, best, cache.atoms[entries[i]]);
  }
  return result;
}

// Builds a fresh table on each call and scores all keys of each position, so it shares no cached
// scores with tag().
std::vector<std::string> Tagger::tag_without_cache(const std::vector<std::string>& words) const {
  FeatureTable table(*lexicon_);
  std::vector<std::uint32_t> entries;
  for (const auto& w : words) entries.push_back(table.of(w));
  std::vector<std::string> result;
  for (int t : decode(model_, tracker_, table, entries)) result.push_back(tag_names_[t]);
  return result;
}

}  // namespace german
