/*
 * Checks that a WeightTable gives the same scores as the Perceptrons it is built from. trained()
 * makes random models together with the keys they learned, and scores_of() sends both kinds of
 * model through the same score() call, so a test can compare them class by class. The tests cover
 * plain building, pruning by a threshold, averaging several models, and a round trip through a
 * model file, including one cut short.
 */
#include "german/weight_table.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <vector>

namespace german {
namespace {

// The process id keeps test processes that run at the same time apart. Only a path is made here;
// the caller creates and removes the file.
std::filesystem::path temp_file(const std::string& name) {
  return std::filesystem::temp_directory_path() /
         ("quantivo_weight_table_" + std::to_string(getpid()) + "_" + name);
}

// A perceptron after random updates over a few hundred keys, averaged.
Perceptron trained(int classes, std::vector<std::uint64_t>& keys, std::uint64_t seed = 0) {
  // The seed depends on the class count, so a run can be repeated, and two models of the same size
  // need different `seed` values to get different keys.
  std::mt19937_64 random(classes + seed);
  keys.clear();
  for (int k = 0; k < 300; ++k) keys.push_back(mix_key(feature_key(1, "k"), random()));
  Perceptron model(classes);
  for (int step = 0; step < 2000; ++step) {
    std::vector<std::uint64_t> features;
    for (int f = 0; f < 5; ++f) features.push_back(keys[random() % keys.size()]);
    model.update(features, static_cast<int>(random() % classes),
                 static_cast<int>(random() % classes));
  }
  model.average();
  return model;
}

// Takes a Perceptron or a WeightTable. `classes` must be the model's own count, as it sizes the
// buffer that score() gets.
std::vector<float> scores_of(const auto& model, const std::vector<std::uint64_t>& features,
                             int classes) {
  std::vector<float> scores(classes);
  model.score(features, scores);
  return scores;
}

// The largest weight magnitude of any key.
float largest_weight(const Perceptron& model, const std::vector<std::uint64_t>& keys) {
  float most = 0.0f;
  // Scoring a single key gives that key's row of weights, one per class. With no keys the result
  // is 0.
  for (std::uint64_t key : keys)
    for (float w : scores_of(model, {key}, model.classes())) most = std::max(most, std::fabs(w));
  return most;
}

TEST(WeightTable, ScoresAsTheAveragedPerceptronForInlineAndSeparateRows) {
  for (int classes : {2, 3, 4, 40}) {
    SCOPED_TRACE(classes);
    std::vector<std::uint64_t> keys;
    Perceptron model = trained(classes, keys);
    WeightTable table = WeightTable::build(model, keys, 0.0f);
    EXPECT_EQ(table.classes(), classes);
    // Up to three classes are kept in 16-bit steps of the largest weight:
    // each feature may be off by half a step.
    float step = classes <= 3 ? largest_weight(model, keys) / 32767.0f : 0.0f;
    // Known keys one by one, a long mixed list (more than one prefetch chunk)
    // with unknown keys and repeats, and nothing at all.
    std::vector<std::uint64_t> mixed;
    // Gives 150 known and 50 unknown keys, 200 features in all.
    for (int k = 0; k < 150; ++k) {
      mixed.push_back(keys[(k * 7) % keys.size()]);
      if (k % 3 == 0) mixed.push_back(mix_key(feature_key(2, "unknown"), k));
    }
    std::vector<std::vector<std::uint64_t>> cases = {mixed, {}};
    for (std::size_t k = 0; k < keys.size(); k += 37) cases.push_back({keys[k]});
    for (const auto& features : cases) {
      auto want = scores_of(model, features, classes);
      auto got = scores_of(table, features, classes);
      // The rounding errors of the features can add up, so the allowance grows with the list: 200
      // features may be off by 100 steps, one feature by half a step.
      float tolerance = 1e-3f + step * 0.5f * static_cast<float>(features.size());
      for (int c = 0; c < classes; ++c) EXPECT_NEAR(got[c], want[c], tolerance);
    }
  }
}

TEST(WeightTable, PruningDropsSmallWeightsOnly) {
  std::vector<std::uint64_t> keys;
  Perceptron model = trained(5, keys);
  // A threshold at the median of the rows' largest weights empties about half the rows.
  std::vector<float> largest;
  for (std::uint64_t key : keys) largest.push_back(largest_weight(model, {key}));
  // This reorders `largest`, so its entries no longer line up with `keys` afterwards.
  std::nth_element(largest.begin(), largest.begin() + largest.size() / 2, largest.end());
  float threshold = largest[largest.size() / 2];
  WeightTable full = WeightTable::build(model, keys, 0.0f);
  WeightTable pruned = WeightTable::build(model, keys, threshold);
  EXPECT_LT(pruned.features(), full.features());
  // The row whose largest weight equals the threshold stays, so the table cannot become empty.
  EXPECT_GT(pruned.features(), 0u);
  for (std::uint64_t key : keys) {
    auto want = scores_of(model, {key}, 5);
    auto got = scores_of(pruned, {key}, 5);
    // Pruning works on single weights, also inside a row that stays: with a threshold of 2, the
    // weights 3, -2 and -1 become 3, -2 and 0. Five classes are stored without rounding, so the
    // comparison is exact.
    for (int c = 0; c < 5; ++c) EXPECT_EQ(got[c], std::fabs(want[c]) < threshold ? 0.0f : want[c]);
  }
}

TEST(WeightTable, AveragesTheWeightsOfSeveralModels) {
  for (int classes : {3, 12}) {
    SCOPED_TRACE(classes);
    std::vector<std::uint64_t> keys_a, keys_b;
    Perceptron a = trained(classes, keys_a, 1);
    Perceptron b = trained(classes, keys_b, 2);
    // Every key of either model; a key only one of them knows counts half.
    std::vector<std::uint64_t> keys = keys_a;
    keys.insert(keys.end(), keys_b.begin(), keys_b.end());
    // std::unique drops only neighbouring duplicates, so the keys must be sorted first.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    const Perceptron* models[] = {&a, &b};
    WeightTable table = WeightTable::build(models, keys, 0.0f);
    // An average is never larger in magnitude than the larger of its two weights, so the step
    // taken from both models is an upper bound for the table's own.
    float step =
        classes <= 3 ? std::max(largest_weight(a, keys), largest_weight(b, keys)) / 32767.0f : 0.0f;
    for (std::size_t k = 0; k < keys.size(); k += 7) {
      auto from_a = scores_of(a, {keys[k]}, classes);
      auto from_b = scores_of(b, {keys[k]}, classes);
      auto got = scores_of(table, {keys[k]}, classes);
      for (int c = 0; c < classes; ++c)
        EXPECT_NEAR(got[c], (from_a[c] + from_b[c]) / 2, 1e-5f + step) << "key " << k;
    }
  }
  std::vector<std::uint64_t> keys;
  Perceptron three = trained(3, keys), four = trained(4, keys);
  const Perceptron* mixed[] = {&three, &four};
  // Models with 3 and 4 classes have no common row length to average over.
  EXPECT_THROW(WeightTable::build(mixed, keys, 0.0f), std::invalid_argument);
  EXPECT_THROW(WeightTable::build(std::span<const Perceptron* const>{}, keys, 0.0f),
               std::invalid_argument);
}

TEST(WeightTable, SurvivesTheModelFileAndRejectsDamage) {
  for (int classes : {3, 12}) {
    std::vector<std::uint64_t> keys;
    Perceptron model = trained(classes, keys);
    WeightTable table = WeightTable::build(model, keys, 0.0f);
    auto file = temp_file("table" + std::to_string(classes));
    {
      // The inner block destroys the writer before the reader opens the same file.
      ModelWriter out(file, "table");
      table.save(out);
      out.finish();
    }
    ModelReader in(file, "table");
    WeightTable loaded = WeightTable::load(in);
    // load() must use up exactly what save() wrote.
    EXPECT_TRUE(in.at_end());
    EXPECT_EQ(loaded.features(), table.features());
    auto want = scores_of(table, keys, classes);
    auto got = scores_of(loaded, keys, classes);
    EXPECT_EQ(got, want);

    // Cut the file short: loading fails instead of reading past the end.
    auto size = std::filesystem::file_size(file);
    // Comparisons with `loaded` come before this, as the file changes under `in` here.
    std::filesystem::resize_file(file, size - 10);
    // The reader is opened outside EXPECT_THROW, so the cut must be noticed by load() and not by
    // the constructor.
    ModelReader cut(file, "table");
    EXPECT_THROW(WeightTable::load(cut), std::runtime_error);
    std::filesystem::remove(file);
  }
}

}  // namespace
}  // namespace german
