#include "german/parser/beam_search.h"

#include <bit>

#include "german/parser/decision_cache.h"

namespace german {
namespace {

// Joins two keys; rotating one first keeps equal keys from cancelling out.
std::uint64_t combine(std::uint64_t key, std::uint64_t more) {
  return (std::rotl(key, 23) ^ more) * 0x9e3779b97f4a7c15ULL;
}

constexpr FeaturePart kMoveParts[] = {FeaturePart::buffer_words,
                                      FeaturePart::s0_words,
                                      FeaturePart::s0_b0_words,
                                      FeaturePart::stack_words,
                                      FeaturePart::positions,
                                      FeaturePart::s0_children,
                                      FeaturePart::s0_children_with_neighbours,
                                      FeaturePart::s1_children,
                                      FeaturePart::b0_children,
                                      FeaturePart::phrase_cases};

// In template order, which label scores must be summed in.
constexpr FeaturePart kLabelParts[] = {FeaturePart::dependent_word, FeaturePart::positions,
                                       FeaturePart::dependent_children, FeaturePart::head_children};

// Scores decisions with the trained weight tables, keeping for the rest of
// the sentence the sum of each part of the templates (see FeaturePart) by the
// part's key, and the best labels of an arc by the keys of what they read.
// Results are exactly those of scoring all features at once: move weights are
// integer steps, summed in any order alike, and label scores go on from the
// sums of their first templates in template order.
class ParsingScorer {
 public:
  void start(const ParserInput& input, const WeightTable& moves, const WeightTable& arc_labels) {
    input_ = &input;
    moves_ = &moves;
    arc_labels_ = &arc_labels;
    // What an unusually long sentence grew is given back rather than kept.
    constexpr std::size_t kKeep = std::size_t{4} << 20;
    if (move_parts_.bytes() > kKeep) move_parts_ = {};
    if (label_prefixes_.bytes() > kKeep) label_prefixes_ = {};
    if (labels_.bytes() > kKeep) labels_ = {};
    if (prefix_scores_.capacity() * sizeof(float) > kKeep) prefix_scores_ = {};
    move_parts_.clear();
    label_prefixes_.clear();
    prefix_scores_.clear();
    labels_.clear();
    label_scores_.resize(arc_labels.classes());
    move_rest_ = has_rest_templates(false);
    label_rest_ = has_rest_templates(true);
  }

  // The move scores of every hypothesis of the beam: the parts not kept yet
  // are made for all hypotheses first and looked up together, so that their
  // cache misses overlap.
  void start_step(const std::vector<Hypothesis>& beam) {
    constexpr std::size_t kParts = std::size(kMoveParts);
    if (hypotheses_.size() < beam.size()) hypotheses_.resize(beam.size());
    move_parts_.make_room(kParts * beam.size());
    for (std::size_t i = 0; i < beam.size(); ++i) {
      Pending& h = hypotheses_[i];
      h.missing = move_rest_ ? part_bit(FeaturePart::rest) : 0;
      for (std::size_t p = 0; p < kParts; ++p) {
        FeaturePart part = kMoveParts[p];
        std::uint64_t key =
            combine(move_part_key(beam[i].state, part), static_cast<std::uint64_t>(part));
        auto [sum, fresh] = move_parts_.find_or_add(key);
        h.sums[p] = sum;
        if (fresh) h.missing |= part_bit(part);
      }
      if (h.missing == 0) continue;
      move_features(*input_, beam[i].state, h.keys, h.missing);
      for (FeaturePart part : kMoveParts)
        if (h.missing & part_bit(part)) moves_->prefetch(h.keys[index(part)].keys);
    }
    for (std::size_t i = 0; i < beam.size(); ++i) {
      Pending& h = hypotheses_[i];
      for (std::size_t p = 0; p < kParts; ++p) {
        if ((h.missing & part_bit(kMoveParts[p])) == 0) continue;
        *h.sums[p] = {};
        moves_->add_steps(h.keys[index(kMoveParts[p])].keys, *h.sums[p]);
      }
    }
  }

  std::array<float, kMoveCount> moves(std::size_t i, const ParseState&) {
    const Pending& h = hypotheses_[i];
    std::array<std::int32_t, kMoveCount> steps{};
    for (const auto* sum : h.sums)
      for (int m = 0; m < kMoveCount; ++m) steps[m] += (*sum)[m];
    if (move_rest_) moves_->add_steps(h.keys[index(FeaturePart::rest)].keys, steps);
    std::array<float, kMoveCount> scores{};
    for (int m = 0; m < kMoveCount; ++m)
      scores[m] = static_cast<float>(steps[m]) * moves_->step_size();
    return scores;
  }

  LabelChoices labels(const ParseState& state, int head, int dependent) {
    std::uint64_t dependent_key =
        label_part_key(state, head, dependent, FeaturePart::dependent_children);
    std::uint64_t key =
        combine(dependent_key, label_part_key(state, head, dependent, FeaturePart::head_children));
    if (label_rest_) {
      label_features(*input_, state, head, dependent, rest_, FeaturePart::rest);
      key = combine(key, rest_.fingerprint);
    }
    auto [known, fresh] = labels_.find_or_add(key);
    if (!fresh) return *known;
    // The sums of the templates up to each part are kept by the part's key;
    // the parts not kept yet are made in one pass and looked up together.
    label_prefixes_.make_room(3);
    auto [word, new_word] = label_prefixes_.find_or_add(
        combine(label_part_key(state, head, dependent, FeaturePart::dependent_word), 2));
    auto [arc, new_arc] =
        label_prefixes_.find_or_add(label_part_key(state, head, dependent, FeaturePart::positions));
    auto [before, new_before] = label_prefixes_.find_or_add(combine(dependent_key, 1));
    std::uint32_t missing = part_bit(FeaturePart::head_children);
    if (new_word) missing |= part_bit(FeaturePart::dependent_word);
    if (new_arc) missing |= part_bit(FeaturePart::positions);
    if (new_before) missing |= part_bit(FeaturePart::dependent_children);
    label_features(*input_, state, head, dependent, part_keys_, missing);
    for (FeaturePart part : kLabelParts)
      if (missing & part_bit(part)) arc_labels_->prefetch(part_keys_[index(part)].keys);
    if (new_word) *word = add_prefix(kNoPrefix, FeaturePart::dependent_word);
    if (new_arc) *arc = add_prefix(*word, FeaturePart::positions);
    if (new_before) *before = add_prefix(*arc, FeaturePart::dependent_children);
    std::copy_n(prefix_scores_.begin() + *before, label_scores_.size(), label_scores_.begin());
    arc_labels_->add_scores(part_keys_[index(FeaturePart::head_children)].keys, label_scores_);
    if (label_rest_) arc_labels_->add_scores(rest_.keys, label_scores_);
    *known = rank_labels(label_scores_);
    return *known;
  }

 private:
  static constexpr std::uint32_t kNoPrefix = ~std::uint32_t{0};

  static std::size_t index(FeaturePart part) { return static_cast<std::size_t>(part); }

  // New label sums: those at offset `from` (or none) plus the part's
  // weights, as an offset into prefix_scores_.
  std::uint32_t add_prefix(std::uint32_t from, FeaturePart part) {
    std::size_t classes = label_scores_.size();
    auto at = static_cast<std::uint32_t>(prefix_scores_.size());
    prefix_scores_.resize(at + classes, 0.0f);
    if (from != kNoPrefix)
      std::copy_n(prefix_scores_.begin() + from, classes, prefix_scores_.begin() + at);
    arc_labels_->add_scores(part_keys_[index(part)].keys,
                            std::span(prefix_scores_).subspan(at, classes));
    return at;
  }

  // A hypothesis of the step: where its part sums are and the keys of those not kept before.
  struct Pending {
    std::array<std::array<std::int32_t, kMoveCount>*, std::size(kMoveParts)> sums{};
    std::uint32_t missing = 0;
    PartKeys keys;
  };

  const ParserInput* input_ = nullptr;
  const WeightTable* moves_ = nullptr;
  const WeightTable* arc_labels_ = nullptr;
  bool move_rest_ = false, label_rest_ = false;
  FeatureKeys rest_;
  PartKeys part_keys_;
  std::vector<Pending> hypotheses_;
  DecisionCache<std::array<std::int32_t, kMoveCount>> move_parts_;
  DecisionCache<std::uint32_t> label_prefixes_;  // offsets into prefix_scores_
  std::vector<float> prefix_scores_;
  DecisionCache<LabelChoices> labels_;
  std::vector<float> label_scores_;
};

// Kept per thread from sentence to sentence, so that parsing allocates only
// while a longer sentence than before grows its buffers.
struct BeamScratch {
  ParsingScorer scorer;
  std::vector<Candidate> candidates;
  std::vector<Hypothesis> beam, next;
};

}  // namespace

int best_label(const std::vector<float>& scores) {
  int best = 1;
  for (int l = 2; l < static_cast<int>(scores.size()); ++l)
    if (scores[l] > scores[best]) best = l;
  return best;
}

LabelChoices rank_labels(std::span<const float> scores) {
  LabelChoices best;
  best.fill({-1, 0.0f});
  for (int l = 1; l < static_cast<int>(scores.size()); ++l) {
    float s = scores[l];
    if (best.back().first >= 0 && s <= best.back().second) continue;  // most labels
    for (int k = 0; k < kLabelChoices; ++k) {
      if (best[k].first >= 0 && s <= best[k].second) continue;
      std::move_backward(best.begin() + k, best.end() - 1, best.end());
      best[k] = {l, s};
      break;
    }
  }
  return best;
}

ParseState beam_parse(const ParserInput& input, int words, const WeightTable& moves,
                      const WeightTable& arc_labels, int width) {
  thread_local BeamScratch scratch;
  scratch.scorer.start(input, moves, arc_labels);
  auto& beam = scratch.beam;
  beam.resize(1);
  beam.front().state.reset(words);
  beam.front().score = 0.0;
  for (std::size_t step = 0; !beam.front().state.terminal(); ++step) {
    advance(beam, scratch.next, scratch.scorer, width, nullptr, step, scratch.candidates);
    beam.swap(scratch.next);
  }
  return beam.front().state;
}

}  // namespace german
