#include "german/model/weight_table.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <vector>

#include "german/training/weight_table_builder.h"

namespace german {
namespace {

std::filesystem::path temp_file(const std::string& name) {
  return std::filesystem::temp_directory_path() /
         ("quantivo_weight_table_" + std::to_string(getpid()) + "_" + name);
}

// A perceptron after random updates over a few hundred keys, averaged.
Perceptron trained(int classes, std::vector<std::uint64_t>& keys, std::uint64_t seed = 0) {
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

std::vector<float> scores_of(const auto& model, const std::vector<std::uint64_t>& features,
                             int classes) {
  std::vector<float> scores(classes);
  model.score(features, scores);
  return scores;
}

// The largest weight magnitude of any key.
float largest_weight(const Perceptron& model, const std::vector<std::uint64_t>& keys) {
  float most = 0.0f;
  for (std::uint64_t key : keys)
    for (float w : scores_of(model, {key}, model.classes())) most = std::max(most, std::fabs(w));
  return most;
}

// Each weight becomes one of 255 codes: a feature may be off by a little of the largest weight.
float tolerance(float largest, std::size_t features) {
  return 1e-4f + largest / 20.0f * static_cast<float>(features);
}

TEST(WeightTable, ScoresAsTheAveragedPerceptronForInlineAndSeparateRows) {
  for (int classes : {2, 3, 4, 40, 300}) {
    SCOPED_TRACE(classes);
    std::vector<std::uint64_t> keys;
    Perceptron model = trained(classes, keys);
    WeightTable table = build_weight_table(model, keys, 0.0f);
    EXPECT_EQ(table.classes(), classes);
    float largest = largest_weight(model, keys);
    // Known keys one by one, a long mixed list (more than one prefetch chunk)
    // with unknown keys and repeats, and nothing at all.
    std::vector<std::uint64_t> mixed;
    for (int k = 0; k < 150; ++k) {
      mixed.push_back(keys[(k * 7) % keys.size()]);
      if (k % 3 == 0) mixed.push_back(mix_key(feature_key(2, "unknown"), k));
    }
    std::vector<std::vector<std::uint64_t>> cases = {mixed, {}};
    for (std::size_t k = 0; k < keys.size(); k += 37) cases.push_back({keys[k]});
    for (const auto& features : cases) {
      auto want = scores_of(model, features, classes);
      auto got = scores_of(table, features, classes);
      for (int c = 0; c < classes; ++c)
        EXPECT_NEAR(got[c], want[c], tolerance(largest, features.size()));
    }
  }
}

TEST(WeightTable, FindsEveryKeyOfALargeTableAndAlmostNoUnknownOne) {
  // Many buckets, so that the pilots must place keys among many others.
  std::mt19937_64 random(7);
  Perceptron model(3);
  std::vector<std::uint64_t> keys;
  for (int k = 0; k < 60000; ++k) {
    keys.push_back(mix_key(feature_key(3, "key"), random()));
    std::uint64_t one[] = {keys.back()};
    model.update(one, k % 3, (k + 1) % 3);
  }
  // Unaveraged, every row is +1 and -1: late updates would average to almost nothing.
  // A 16-bit check lets an unknown key pass about once in 65,535 lookups, an
  // 8-bit one about once in 255 (392 of 100,000).
  struct Case {
    int check_bits, fewest_passed, most_passed;
  };
  for (const Case& c : {Case{16, 0, 8}, Case{8, 250, 550}}) {
    SCOPED_TRACE(c.check_bits);
    WeightPacking packing;
    packing.check_bits = c.check_bits;
    WeightTable table = build_weight_table(model, keys, packing);
    EXPECT_EQ(table.features(), keys.size());
    // Each key scores its own row (+1 for one class, -1 for the next, in steps).
    for (std::size_t k = 0; k < keys.size(); k += 11) {
      auto got = scores_of(table, {keys[k]}, 3);
      EXPECT_GT(got[k % 3], 0.0f) << k;
      EXPECT_LT(got[(k + 1) % 3], 0.0f) << k;
    }
    int passed = 0;
    for (int k = 0; k < 100000; ++k) {
      auto got = scores_of(table, {mix_key(feature_key(4, "unknown"), k)}, 3);
      passed += got != std::vector<float>(3, 0.0f);
    }
    EXPECT_GE(passed, c.fewest_passed);
    EXPECT_LE(passed, c.most_passed);
  }
}

TEST(WeightTable, LongRowsSpreadOverBlocksOfSlots) {
  // Rows of 400 weights: 256 slots would hold more than 65,535 entries, so a
  // block of slots shares one base over fewer of them. Every row reads back
  // whole, for an 8-bit and a 16-bit check.
  const int classes = 400;
  WeightRows rows;
  std::mt19937_64 random(11);
  for (int r = 0; r < 700; ++r) {
    rows.keys.push_back(mix_key(feature_key(5, "long"), random()));
    for (int c = 0; c < classes; ++c) {
      if ((r + c) % 9 == 0) continue;  // rows of different lengths
      rows.classes.push_back(static_cast<std::uint16_t>(c));
      rows.weights.push_back(static_cast<float>((r + c) % 13) - 6.0f);
    }
    rows.offsets.push_back(static_cast<std::uint32_t>(rows.weights.size()));
  }
  for (int check_bits : {16, 8}) {
    WeightPacking packing;
    packing.bits = 16;
    packing.check_bits = check_bits;
    WeightTable table = WeightTable::pack(classes, rows, packing);
    for (std::size_t r = 0; r < rows.keys.size(); r += 3) {
      std::vector<float> want(classes, 0.0f);
      for (std::uint32_t e = rows.offsets[r]; e < rows.offsets[r + 1]; ++e)
        want[rows.classes[e]] = rows.weights[e];
      auto got = scores_of(table, {rows.keys[r]}, classes);
      for (int c = 0; c < classes; ++c) ASSERT_NEAR(got[c], want[c], 1e-3f) << r << " " << c;
    }
  }
}

TEST(WeightTable, PruningDropsSmallWeightsOnly) {
  std::vector<std::uint64_t> keys;
  Perceptron model = trained(5, keys);
  // A threshold at the median of the rows' largest weights empties about half the rows.
  std::vector<float> largest;
  for (std::uint64_t key : keys) largest.push_back(largest_weight(model, {key}));
  std::nth_element(largest.begin(), largest.begin() + largest.size() / 2, largest.end());
  float threshold = largest[largest.size() / 2];
  WeightTable full = build_weight_table(model, keys, 0.0f);
  WeightTable pruned = build_weight_table(model, keys, threshold);
  EXPECT_LT(pruned.features(), full.features());
  EXPECT_GT(pruned.features(), 0u);
  float most = largest_weight(model, keys);
  for (std::uint64_t key : keys) {
    auto want = scores_of(model, {key}, 5);
    auto got = scores_of(pruned, {key}, 5);
    for (int c = 0; c < 5; ++c) {
      if (std::fabs(want[c]) < threshold)
        EXPECT_EQ(got[c], 0.0f);
      else
        EXPECT_NEAR(got[c], want[c], tolerance(most, 1));
    }
  }
}

TEST(WeightTable, KMeansCodesFitBetterThanAnEvenGrid) {
  // Weights bunched near zero with a few large ones, as trained weights are.
  std::vector<std::uint64_t> keys;
  Perceptron model = trained(40, keys);
  WeightTable centres = build_weight_table(model, keys, WeightPacking{0.0f, false});
  WeightTable grid = build_weight_table(model, keys, WeightPacking{0.0f, true});
  double centre_error = 0.0, grid_error = 0.0;
  for (std::uint64_t key : keys) {
    auto want = scores_of(model, {key}, 40);
    auto a = scores_of(centres, {key}, 40);
    auto b = scores_of(grid, {key}, 40);
    for (int c = 0; c < 40; ++c) {
      centre_error += std::fabs(a[c] - want[c]);
      grid_error += std::fabs(b[c] - want[c]);
    }
  }
  EXPECT_LT(centre_error, grid_error);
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
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    const Perceptron* models[] = {&a, &b};
    WeightTable table = build_weight_table(models, keys, WeightPacking{});
    float most = std::max(largest_weight(a, keys), largest_weight(b, keys));
    for (std::size_t k = 0; k < keys.size(); k += 7) {
      auto from_a = scores_of(a, {keys[k]}, classes);
      auto from_b = scores_of(b, {keys[k]}, classes);
      auto got = scores_of(table, {keys[k]}, classes);
      for (int c = 0; c < classes; ++c)
        EXPECT_NEAR(got[c], (from_a[c] + from_b[c]) / 2, tolerance(most, 1)) << "key " << k;
    }
  }
  std::vector<std::uint64_t> keys;
  Perceptron three = trained(3, keys), four = trained(4, keys);
  const Perceptron* mixed[] = {&three, &four};
  EXPECT_THROW(build_weight_table(mixed, keys, WeightPacking{}), std::invalid_argument);
  EXPECT_THROW(build_weight_table(std::span<const Perceptron* const>{}, keys, WeightPacking{}),
               std::invalid_argument);
}

TEST(WeightTable, ReadsInPlaceFromTheModelFileAndRejectsDamage) {
  for (int classes : {3, 12}) {
    SCOPED_TRACE(classes);
    std::vector<std::uint64_t> keys;
    Perceptron model = trained(classes, keys);
    WeightTable table = build_weight_table(model, keys, 0.0f);
    auto file = temp_file("table" + std::to_string(classes));
    auto write = [&](auto damage) {
      ModelImageWriter out(file, "table");
      table.save(out);
      damage(out);
      out.finish();
    };
    write([](ModelImageWriter&) {});
    auto image = ModelImage::open(file, "table");
    WeightTable loaded = WeightTable::load(*image, image);
    EXPECT_TRUE(image->at_end());
    image.reset();  // the table keeps the mapping
    EXPECT_EQ(loaded.features(), table.features());
    EXPECT_EQ(scores_of(loaded, keys, classes), scores_of(table, keys, classes));

    // Tables that do not fit together, though the file's checksum is right:
    // a row start beyond the entries, a class beyond the classes.
    WeightTable other = build_weight_table(trained(classes == 3 ? 12 : 3, keys), keys, 0.0f);
    ModelImageWriter mixed(file, "table");
    mixed.u32(static_cast<std::uint32_t>(classes));
    mixed.u64(table.features());
    mixed.u64(other.features() + 10);
    mixed.f32(0.5f);
    mixed.array(std::vector<std::int32_t>(256, 1));
    mixed.array(std::vector<std::uint16_t>(4, 0));
    mixed.array(std::vector<std::uint8_t>(7, 0xff));
    mixed.array(std::vector<std::uint8_t>(4, 0xff));
    mixed.finish();
    auto bad = ModelImage::open(file, "table");
    EXPECT_THROW(WeightTable::load(*bad, bad), std::runtime_error);
    std::filesystem::remove(file);
  }
}

}  // namespace
}  // namespace german
