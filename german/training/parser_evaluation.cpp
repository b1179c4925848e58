/*
 * Counts right heads and labels word by word over the added trees and turns the totals into
 * shares, so longer sentences weigh more.
 */
#include "german/training/parser_evaluation.h"

#include <stdexcept>

namespace german {

double LabelCounts::f1() const {
  if (gold + predicted == 0) return 0.0;
  // The harmonic mean of precision and recall in one fraction: 4 gold, 6 predicted and 3 right
  // give 6 / 10 = 0.6.
  return 2.0 * static_cast<double>(right) / static_cast<double>(gold + predicted);
}

void AttachmentScore::add(const std::vector<int>& gold_heads,
                          const std::vector<std::string>& gold_labels,
                          const std::vector<int>& heads, const std::vector<std::string>& labels) {
  std::size_t n = gold_heads.size();
  // Checked before any counting, so a throw leaves the totals unchanged.
  if (gold_labels.size() != n || heads.size() != n || labels.size() != n)
    throw std::invalid_argument("attachment score: trees of different lengths");
  for (std::size_t w = 0; w < n; ++w) {
    bool head_right = heads[w] == gold_heads[w];
    bool label_right = head_right && labels[w] == gold_labels[w];
    ++words_;
    heads_right_ += head_right;
    labelled_right_ += label_right;
    // A right label under a wrong head still adds to gold and predicted, but not to right.
    ++labels_[gold_labels[w]].gold;
    ++labels_[labels[w]].predicted;
    if (label_right) ++labels_[labels[w]].right;
  }
}

double AttachmentScore::uas() const {
  return words_ ? static_cast<double>(heads_right_) / static_cast<double>(words_) : 0.0;
}

double AttachmentScore::las() const {
  return words_ ? static_cast<double>(labelled_right_) / static_cast<double>(words_) : 0.0;
}

}  // namespace german
