#pragma once

// A multi-class averaged perceptron over 64-bit hashed feature keys, shared by
// the tagger and the dependency parser.
//
// Training:
//   Perceptron model(number_of_classes);
//   for each epoch, for each instance:
//     model.score(features, scores);          // scores.size() == classes()
//     int guess = best class (the caller may restrict to allowed classes);
//     model.update(features, gold, guess);    // call it for EVERY instance, also
//                                             // when guess == gold: it advances
//                                             // the averaging clock
//   model.average(prune_below);               // once; the model is then read-only
//   model.save(writer);
//
// Run time: Perceptron::load(reader), then score(). Features are plain keys;
// build them with feature_key()/mix_key() from a template number and a value, so
// that equal strings under different templates never share a weight.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "german/model/model_file.h"

namespace german {

// A well-spread 64-bit key for (template, value).
std::uint64_t feature_key(std::uint32_t templ, std::string_view value);
// Combines a key with one more value (a class id, a second word key …).
std::uint64_t mix_key(std::uint64_t key, std::uint64_t value);

class Perceptron {
 public:
  explicit Perceptron(int classes = 0);

  int classes() const { return classes_; }
  // Number of features that carry weights.
  std::size_t features() const { return keys_.size(); }
  // The keys of those features.
  std::span<const std::uint64_t> keys() const { return keys_; }
  bool averaged() const { return averaged_; }

  // scores[c] = sum of the weights of class c over the features (unknown
  // features count nothing). Duplicated features count twice.
  void score(std::span<const std::uint64_t> features, std::span<float> scores) const;

  // One training instance: moves weight from `predicted` to `gold` when they
  // differ. Throws std::logic_error after average().
  void update(std::span<const std::uint64_t> features, int gold, int predicted);

  // Structured training, where one instance changes many weights: adds
  // `change` to class `klass` of every feature; then tick() ends the instance.
  void add(std::span<const std::uint64_t> features, int klass, float change);
  void tick() { ++steps_; }

  // Replaces the weights by their averages over all instances seen and drops
  // weights whose magnitude is below prune_below (and features left empty).
  void average(float prune_below = 0.0f);
  // The same as a new model, leaving this one to train on (e.g. to measure
  // each epoch on held-out data).
  Perceptron averaged_copy(float prune_below = 0.0f) const;

  // Writes or reads the averaged model as part of a component's model file.
  void save(ModelWriter& out) const;
  static Perceptron load(ModelReader& in);

 private:
  // Open addressing from key to the feature's weights; key 0 marks an empty
  // slot (a real key of 0 is stored as 1: a collision with no practical
  // cost). While training, `begin` is the feature's dense row; once averaged,
  // [begin, end) is its range of entries_. One slot holds all a lookup needs.
  struct Slot {
    std::uint64_t key = 0;
    std::uint32_t begin = 0, end = 0;
  };
  struct Entry {
    std::uint32_t label;
    float weight;
  };
  std::uint32_t insert(std::uint64_t key);  // dense row of a key, added when missing
  void rehash(std::size_t capacity);

  int classes_ = 0;
  bool averaged_ = false;
  std::vector<Slot> slots_;
  std::vector<std::uint64_t> keys_;  // the key of each feature, in row order

  // Training: dense rows of classes_ weights and running sums for averaging
  // (sums_ holds the sum over updates of step * change, so that the average is
  // weight - sums / steps without touching every weight at every step).
  std::vector<float> weights_;
  std::vector<double> sums_;
  std::int64_t steps_ = 0;

  // Averaged: sparse rows; feature r owns entries [offsets_[r], offsets_[r + 1]).
  std::vector<std::uint32_t> offsets_;
  std::vector<Entry> entries_;
};

}  // namespace german
