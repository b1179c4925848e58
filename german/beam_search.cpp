#include "german/beam_search.h"

#include <bit>

#include "german/decision_cache.h"

namespace german {
namespace {

// Joins two keys; rotating one first keeps equal keys from cancelling out.
std::uint64_t combine(std::uint64_t key, std::uint64_t more) {
  return (std::rotl(key, 23) ^ more) * 0x9e3779b97f4a7c15ULL;
}

constexpr FeaturePart kMoveParts[] = {FeaturePart::buffer_words, FeaturePart::s0_b0_words,
                                      FeaturePart::stack_words,  FeaturePart::positions,
                                      FeaturePart::s0_children,  FeaturePart::s1_children,
                                      FeaturePart::b0_children};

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
    move_parts_.clear();
    label_prefixes_.clear();
    prefix_scores_.clear();
    labels_.clear();
    label_scores_.resize(arc_labels.classes());
    move_rest_ = has_rest_templates(false);
    label_rest_ = has_rest_templates(true);
  }

  std::array<float, kMoveCount> moves(const ParseState& state) {
    std::array<std::int32_t, kMoveCount> steps{};
    for (FeaturePart part : kMoveParts) {
      std::uint64_t key = combine(move_part_key(state, part), static_cast<std::uint64_t>(part));
      auto [sum, fresh] = move_parts_.find_or_add(key);
      if (fresh) {
        move_features(*input_, state, keys_, part);
        *sum = {};
        moves_->add_steps(keys_.keys, *sum);
      }
      for (int m = 0; m < kMoveCount; ++m) steps[m] += (*sum)[m];
    }
    if (move_rest_) {
      move_features(*input_, state, keys_, FeaturePart::rest);
      moves_->add_steps(keys_.keys, steps);
    }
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
    // Each part goes on from the sums of the parts before it, kept by their keys.
    std::uint32_t arc = prefix(state, head, dependent, FeaturePart::positions, kNoPrefix,
                               label_part_key(state, head, dependent, FeaturePart::positions));
    std::uint32_t before = prefix(state, head, dependent, FeaturePart::dependent_children, arc,
                                  combine(dependent_key, 1));
    std::copy_n(prefix_scores_.begin() + before, label_scores_.size(), label_scores_.begin());
    label_features(*input_, state, head, dependent, keys_, FeaturePart::head_children);
    arc_labels_->add_scores(keys_.keys, label_scores_);
    if (label_rest_) arc_labels_->add_scores(rest_.keys, label_scores_);
    *known = rank_labels(label_scores_);
    return *known;
  }

 private:
  static constexpr std::uint32_t kNoPrefix = ~std::uint32_t{0};

  // The label scores of the templates up to and including `part`, as an
  // offset into prefix_scores_: those up to `from` plus the part's own.
  std::uint32_t prefix(const ParseState& state, int head, int dependent, FeaturePart part,
                       std::uint32_t from, std::uint64_t key) {
    auto [offset, fresh] = label_prefixes_.find_or_add(key);
    if (!fresh) return *offset;
    std::size_t classes = label_scores_.size();
    auto at = static_cast<std::uint32_t>(prefix_scores_.size());
    *offset = at;
    prefix_scores_.resize(at + classes, 0.0f);
    if (from != kNoPrefix)
      std::copy_n(prefix_scores_.begin() + from, classes, prefix_scores_.begin() + at);
    label_features(*input_, state, head, dependent, keys_, part);
    arc_labels_->add_scores(keys_.keys, std::span(prefix_scores_).subspan(at, classes));
    return at;
  }

  const ParserInput* input_ = nullptr;
  const WeightTable* moves_ = nullptr;
  const WeightTable* arc_labels_ = nullptr;
  bool move_rest_ = false, label_rest_ = false;
  FeatureKeys keys_, rest_;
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
