#pragma once

// Scores of predicted dependency trees against gold ones: attachment scores
// over all words and F1 per label (a word counts for a label when its head and
// label are both right).

#include <map>
#include <string>
#include <vector>

namespace german {

struct LabelCounts {
  long long gold = 0, predicted = 0, right = 0;
  double f1() const;
};

class AttachmentScore {
 public:
  // Heads 0-based with -1 at the root; the vectors of one sentence have equal length.
  void add(const std::vector<int>& gold_heads, const std::vector<std::string>& gold_labels,
           const std::vector<int>& heads, const std::vector<std::string>& labels);

  long long words() const { return words_; }
  double uas() const;  // share of words with the right head
  double las() const;  // share with the right head and label
  const std::map<std::string, LabelCounts>& labels() const { return labels_; }

 private:
  long long words_ = 0, heads_right_ = 0, labelled_right_ = 0;
  std::map<std::string, LabelCounts> labels_;
};

}  // namespace german
