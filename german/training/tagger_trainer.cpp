/*
 * Trains a perceptron tagger word by word and packs its best state into a Tagger. Sentences are
 * first reduced to feature table indices and tag numbers. In each epoch the model guesses every
 * training word in shuffled sentence order, is updated with gold tag and guess, and then an
 * averaged, pruned copy is measured on the dev sentences. The copy with the best dev accuracy is
 * kept and turned into the weight table at the end.
 */
#include "german/training/tagger_trainer.h"

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <stdexcept>

#include "german/tagger/tagger_decoding.h"
#include "german/training/weight_table_builder.h"

namespace german {
namespace {

// A sentence reduced to indices into a table of word features.
struct PreparedSentence {
  // Both lists have one entry per word. The indices are valid only for the FeatureTable that
  // prepare used.
  std::vector<std::uint32_t> words;
  std::vector<int> gold;
};

// Share of right tags over all words, not the mean of the sentences' shares; 0.0 when there are no
// words.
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

TrainedTagger train_tagger(const std::vector<TreebankSentence>& train,
                           const std::vector<TreebankSentence>& dev,
                           std::shared_ptr<const Lexicon> lexicon, const TaggerOptions& options) {
  if (!lexicon) throw std::invalid_argument("tagger: no lexicon");
  // A std::set sorts the names, so tag numbers don't depend on sentence order: NN, ADJA and VVFIN
  // become ADJA 0, NN 1, VVFIN 2.
  std::set<std::string> names;
  for (const auto& s : train) names.insert(s.tags.begin(), s.tags.end());
  if (names.empty()) throw std::invalid_argument("tagger: no training sentences");
  std::vector<std::string> tag_names(names.begin(), names.end());
  std::map<std::string, int> tag_ids;
  for (std::size_t i = 0; i < tag_names.size(); ++i) tag_ids[tag_names[i]] = static_cast<int>(i);

  FeatureTable table(*lexicon);
  auto prepare = [&](const std::vector<TreebankSentence>& sentences) {
    std::vector<PreparedSentence> out;
    for (const auto& s : sentences) {
      PreparedSentence p;
      for (std::size_t i = 0; i < s.words.size(); ++i) {
        p.words.push_back(table.of(s.words[i]));
        auto at = tag_ids.find(s.tags[i]);
        p.gold.push_back(at == tag_ids.end() ? -1 : at->second);  // -1: never right
      }
      out.push_back(std::move(p));
    }
    return out;
  };
  // Training and dev words share one table, so the same features serve both. The tag numbers come
  // from the training sentences, so gold is -1 only in the dev set and never reaches model.update.
  std::vector<PreparedSentence> train_set = prepare(train), dev_set = prepare(dev);

  TaggerHistoryTracker tracker(tag_names);
  Perceptron model(static_cast<int>(tag_names.size()));
  Perceptron best;
  // Below any real accuracy, so even a first epoch with 0.0 on dev is kept.
  double best_accuracy = -1;
  int best_epoch = 0;
  std::mt19937_64 random(options.seed);
  std::vector<std::size_t> order(train_set.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::vector<std::uint64_t> keys;
  std::vector<float> scores(tag_names.size());
  for (int epoch = 1; epoch <= options.epochs; ++epoch) {
    // Shuffles the order left by the previous epoch; the generator is seeded once, so the epochs
    // differ but a rerun with the same library repeats them.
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
        // The history takes the guess and not the gold tag, so later words of the sentence are
        // trained with the model's own mistakes in their context.
        tracker.advance(history, guess, table[s.words[i]].atoms);
      }
    }
    // Averaging and pruning work on a copy; the next epoch goes on from the unaveraged weights.
    Perceptron averaged = model.averaged_copy(options.prune_below);
    double dev_accuracy = dev_set.empty() ? 0.0 : accuracy(averaged, tracker, table, dev_set);
    if (options.progress)
      options.progress(epoch, total ? static_cast<double>(right) / static_cast<double>(total) : 0,
                       dev_accuracy);
    // With equal dev accuracy the earlier epoch stays. Without dev sentences every epoch replaces
    // the last, so the final one wins.
    if (dev_accuracy > best_accuracy || dev_set.empty()) {
      best_accuracy = dev_accuracy;
      best_epoch = epoch;
      best = std::move(averaged);
    }
  }
  // Reached only when no epoch ran; the tagger then gets the untrained weights.
  if (best_epoch == 0) best = model.averaged_copy(options.prune_below);
  WeightTable packed = build_weight_table(
      best, best.keys(),
      WeightPacking{0.0f, options.linear_codes, options.weight_bits, options.check_bits});
  return {Tagger(std::move(tag_names), std::move(packed), std::move(lexicon)), best_epoch};
}

}  // namespace german
