/*
 * Follows a perceptron from training to its file: updates shift weight between two classes,
 * average() replaces the weights by their mean over the steps and ends training, and only then may
 * the model be saved. The averaging is compared with a plain simulation, learning is tried on a
 * toy problem, and a reloaded model must give the same scores. The generators have fixed seeds, so
 * a failure can be repeated.
 */
#include "german/model/perceptron.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <random>
#include <stdexcept>
#include <vector>

namespace german {
namespace {

using Keys = std::vector<std::uint64_t>;

// The buffer takes its size from the model, one score for each class.
std::vector<float> scores_of(const Perceptron& model, const Keys& features) {
  std::vector<float> scores(model.classes());
  model.score(features, scores);
  return scores;
}

int best(const std::vector<float>& scores) {
  // max_element returns the first of equal scores, so a tie, as before the first update, goes to
  // the lowest class.
  return static_cast<int>(std::max_element(scores.begin(), scores.end()) - scores.begin());
}

std::filesystem::path temp_file(const std::string& name) {
  return std::filesystem::temp_directory_path() /
         ("quantivo_perceptron_" + std::to_string(getpid()) + "_" + name);
}

TEST(FeatureKey, SeparatesTemplatesAndValues) {
  EXPECT_NE(feature_key(1, "Haus"), feature_key(2, "Haus"));
  EXPECT_NE(feature_key(1, "Haus"), feature_key(1, "haus"));
  EXPECT_NE(feature_key(1, ""), feature_key(2, ""));
  EXPECT_EQ(feature_key(3, "stieg"), feature_key(3, "stieg"));
  EXPECT_NE(mix_key(feature_key(1, "a"), 1), mix_key(feature_key(1, "a"), 2));
}

// The averaged weights must equal the mean, over all training steps, of the
// weights held after each step: checked against a plain dense simulation.
TEST(Perceptron, AverageEqualsMeanOfWeightsOverSteps) {
  const int classes = 3;
  const Keys keys = {11, 22, 33, 44};
  Perceptron model(classes);
  // weight holds the current values and total adds them up after each step, so total / steps is
  // the mean that average() must reach.
  std::map<std::pair<std::uint64_t, int>, double> weight, total;
  std::mt19937 random(7);
  const int steps = 200;
  for (int step = 0; step < steps; ++step) {
    // Both picks may be the same key. Its weight then changes twice in one step, in the model as
    // in the simulation.
    Keys features = {keys[random() % 4], keys[random() % 4]};
    int gold = static_cast<int>(random() % classes);
    int predicted = static_cast<int>(random() % classes);
    model.update(features, gold, predicted);
    // A step with gold equal to predicted changes no weight but still counts in the mean, so the
    // totals are added outside this condition.
    if (gold != predicted)
      for (auto key : features) {
        weight[{key, gold}] += 1;
        weight[{key, predicted}] -= 1;
      }
    for (auto key : keys)
      for (int c = 0; c < classes; ++c) total[{key, c}] += weight[{key, c}];
  }
  // Taken before average(), the copy must leave the model open for training and later score
  // exactly like it.
  Perceptron copy = model.averaged_copy();
  EXPECT_FALSE(model.averaged());
  model.average();
  for (auto key : keys) {
    auto scores = scores_of(model, {key});
    EXPECT_EQ(scores_of(copy, {key}), scores);
    // The simulation sums in double while the model returns floats, hence the small tolerance.
    for (int c = 0; c < classes; ++c)
      EXPECT_NEAR(scores[c], (total[{key, c}] / steps), 1e-4) << "key " << key << " class " << c;
  }
}

// Structured training adds and removes weight per feature and ends the
// instance with tick(): the same changes as update() must average the same.
TEST(Perceptron, AddAndTickAverageLikeUpdate) {
  const int classes = 3;
  const Keys keys = {11, 22, 33, 44};
  Perceptron by_update(classes), by_add(classes);
  std::mt19937 random(3);
  for (int step = 0; step < 200; ++step) {
    Keys features = {keys[random() % 4], keys[random() % 4]};
    int gold = static_cast<int>(random() % classes);
    int predicted = static_cast<int>(random() % classes);
    by_update.update(features, gold, predicted);
    if (gold != predicted) {
      by_add.add(features, gold, 1.0f);
      by_add.add(features, predicted, -1.0f);
    }
    // This also runs when nothing was added, because update() counts such steps too. Without it
    // the sums would be divided by fewer steps.
    by_add.tick();
  }
  by_update.average();
  by_add.average();
  for (auto key : keys) EXPECT_EQ(scores_of(by_add, {key}), scores_of(by_update, {key}));
  EXPECT_THROW(by_add.add(keys, 0, 1.0f), std::logic_error);
}

// A separable toy problem: the class is given by one of the features, the
// others are noise. The model must learn it from examples.
TEST(Perceptron, LearnsSeparableProblem) {
  const int classes = 4;
  std::mt19937 random(1);
  auto example = [&](int& gold) {
    gold = static_cast<int>(random() % classes);
    // Feature 0 gives the class away, feature 1 is one of 50 noise values, and feature 2 is the
    // same in each example.
    return Keys{feature_key(0, std::to_string(gold)), feature_key(1, std::to_string(random() % 50)),
                feature_key(2, "bias")};
  };
  Perceptron model(classes);
  std::vector<float> scores(classes);
  for (int i = 0; i < 2000; ++i) {
    int gold;
    Keys features = example(gold);
    model.score(features, scores);
    // The model learns from its own guess: a right one leaves the weights as they are, a wrong one
    // moves weight to the gold class.
    model.update(features, gold, best(scores));
  }
  model.average(0.01f);
  int right = 0;
  for (int i = 0; i < 200; ++i) {
    int gold;
    Keys features = example(gold);
    right += best(scores_of(model, features)) == gold;
  }
  EXPECT_EQ(right, 200);
}

TEST(Perceptron, UnknownFeaturesScoreNothingAndDuplicatesCountTwice) {
  Perceptron model(2);
  // With a single step the mean equals the weights themselves, +1 for class 1 and -1 for class 0.
  model.update(Keys{5}, 1, 0);
  model.average();
  EXPECT_EQ(scores_of(model, {999}), (std::vector<float>{0, 0}));
  auto once = scores_of(model, {5});
  auto twice = scores_of(model, {5, 5});
  EXPECT_FLOAT_EQ(twice[1], 2 * once[1]);
  EXPECT_GT(once[1], 0);
  EXPECT_LT(once[0], 0);
}

TEST(Perceptron, KeyZeroIsAnOrdinaryFeature) {
  Perceptron model(2);
  // A key table that marked free places with 0 would lose this feature.
  model.update(Keys{0}, 1, 0);
  model.average();
  EXPECT_GT(scores_of(model, {0})[1], 0);
}

TEST(Perceptron, PruningDropsSmallWeightsAndEmptyFeatures) {
  Perceptron model(2);
  // Feature 1 is updated at the first of many steps (average near 1), feature 2
  // only at the last step (average 1/steps).
  model.update(Keys{1}, 1, 0);
  // Gold equals predicted, so these calls only let steps pass. With the updates before and after
  // there are 100 steps, and feature 2 averages 1/100 = 0.01, below the threshold of 0.05.
  for (int i = 0; i < 98; ++i) model.update(Keys{3}, 0, 0);
  model.update(Keys{2}, 1, 0);
  model.average(0.05f);
  // Feature 3 never got a weight and feature 2 lost both of its own, which leaves feature 1.
  EXPECT_EQ(model.features(), 1u);
  EXPECT_GT(scores_of(model, {1})[1], 0.9f);
  EXPECT_EQ(scores_of(model, {2}), (std::vector<float>{0, 0}));
}

TEST(Perceptron, UpdateChecksItsArguments) {
  Perceptron model(3);
  // Class ids run from 0 to 2 here. The first call has a bad gold class, the second a bad
  // predicted one.
  EXPECT_THROW(model.update(Keys{1}, 3, 0), std::out_of_range);
  EXPECT_THROW(model.update(Keys{1}, 0, -1), std::out_of_range);
  model.average();
  // The classes are valid this time, so the error comes from updating after average().
  EXPECT_THROW(model.update(Keys{1}, 0, 1), std::logic_error);
  EXPECT_THROW(Perceptron(-1), std::invalid_argument);
}

TEST(Perceptron, SaveAndLoadKeepEveryScore) {
  Perceptron model(5);
  std::mt19937 random(3);
  for (int i = 0; i < 3000; ++i) {
    Keys features = {random() % 500, random() % 500, random() % 500};
    model.update(features, static_cast<int>(random() % 5), static_cast<int>(random() % 5));
  }
  model.average(0.001f);
  auto path = temp_file("roundtrip.bin");
  {
    ModelWriter out(path, "test");
    model.save(out);
    out.finish();
  }
  ModelReader in(path, "test");
  Perceptron loaded = Perceptron::load(in);
  // Load must use up exactly what save wrote, or a value stored after the model would be misread.
  EXPECT_TRUE(in.at_end());
  EXPECT_EQ(loaded.classes(), 5);
  EXPECT_EQ(loaded.features(), model.features());
  for (std::uint64_t key = 0; key < 500; ++key)
    EXPECT_EQ(scores_of(loaded, {key}), scores_of(model, {key})) << key;
  std::filesystem::remove(path);
}

TEST(Perceptron, SavingUnaveragedModelIsRefused) {
  Perceptron model(2);
  auto path = temp_file("unaveraged.bin");
  ModelWriter out(path, "test");
  EXPECT_THROW(model.save(out), std::logic_error);
  std::filesystem::remove(path);
}

TEST(Perceptron, DamagedTableIsRejected) {
  auto path = temp_file("damaged.bin");
  {
    ModelWriter out(path, "test");
    // The values follow the order load expects: the class count, then keys, offsets, entry classes
    // and weights, each array led by its length. A change to the saved layout has to be repeated
    // here, or the test fails for another reason than the bad class.
    out.u32(2);                          // classes
    out.u64(1), out.u64(42);             // one key
    // There is one offset more than there are keys: 0 and 1 say that key 42 owns entry 0 alone.
    out.u64(2), out.u32(0), out.u32(1);  // offsets: one entry
    out.u64(1);                          // one entry class ...
    std::uint16_t bad_class = 7;         // ... beyond the class count
    out.bytes(&bad_class, sizeof bad_class);
    out.u64(1), out.f32(1.0f);
    out.finish();
  }
  ModelReader in(path, "test");
  EXPECT_THROW(Perceptron::load(in), std::runtime_error);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace german
