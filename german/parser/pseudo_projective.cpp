#include "german/parser/pseudo_projective.h"

#include <deque>

namespace german {
namespace {

bool dominates(const std::vector<int>& heads, int ancestor, int word) {
  int n = static_cast<int>(heads.size());
  for (int steps = 0; word >= 0 && steps <= n; ++steps) {
    if (word == ancestor) return true;
    word = heads[word];
  }
  return false;
}

bool crosses(const std::vector<int>& heads, int dependent) {
  int head = heads[dependent];
  if (head < 0) return false;
  int lo = std::min(head, dependent), hi = std::max(head, dependent);
  for (int k = lo + 1; k < hi; ++k)
    if (!dominates(heads, head, k)) return true;
  return false;
}

// The crossing arc with the shortest span, or -1 when the tree is projective.
int shortest_crossing(const std::vector<int>& heads) {
  int best = -1, best_span = 0;
  for (int d = 0; d < static_cast<int>(heads.size()); ++d) {
    if (heads[d] < 0) continue;
    int span = std::abs(heads[d] - d);
    if ((best < 0 || span < best_span) && crosses(heads, d)) {
      best = d;
      best_span = span;
    }
  }
  return best;
}

}  // namespace

std::string_view base_label(std::string_view label) {
  return label.substr(0, label.find(kLiftMark));
}

void projectivize(std::vector<int>& heads, std::vector<std::string>& labels) {
  std::vector<std::string> original_head_label(heads.size());
  std::vector<bool> lifted(heads.size(), false);
  for (std::size_t d = 0; d < heads.size(); ++d)
    if (heads[d] >= 0) original_head_label[d] = labels[heads[d]];
  // Each lift shortens the path to the root, so this ends; an arc from the
  // root word never crosses because every word lies below it.
  for (int d = shortest_crossing(heads); d >= 0; d = shortest_crossing(heads)) {
    heads[d] = heads[heads[d]];
    lifted[d] = true;
  }
  for (std::size_t d = 0; d < heads.size(); ++d)
    if (lifted[d]) labels[d] += kLiftMark + original_head_label[d];
}

void deprojectivize(std::vector<int>& heads, std::vector<std::string>& labels) {
  int n = static_cast<int>(heads.size());
  for (int d = 0; d < n; ++d) {
    auto mark = labels[d].find(kLiftMark);
    if (mark == std::string::npos) continue;
    std::string wanted = labels[d].substr(mark + 1);
    labels[d].resize(mark);
    if (heads[d] < 0) continue;
    // Breadth first below the attachment point, outside the word's own subtree.
    std::vector<std::vector<int>> children(n);
    for (int w = 0; w < n; ++w)
      if (heads[w] >= 0) children[heads[w]].push_back(w);
    std::deque<int> queue(children[heads[d]].begin(), children[heads[d]].end());
    while (!queue.empty()) {
      int w = queue.front();
      queue.pop_front();
      if (w == d) continue;
      if (base_label(labels[w]) == wanted) {
        heads[d] = w;
        break;
      }
      queue.insert(queue.end(), children[w].begin(), children[w].end());
    }
  }
}

}  // namespace german
