#include "diagnostics/tree_printer.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "base/unicode.h"
#include "diagnostics/canvas.h"

namespace quantivo {
namespace {

struct Node {
  std::string label;
  std::vector<int> children;
  int head = 0;
  int level = -1;
  int x = 0;
  int length = 0;  // of the label, in characters
  // How far x moves when the blanks after each leaf grow by one column.
  std::vector<double> shift;
};

int level_of(std::vector<Node>& nodes, int i) {
  Node& node = nodes[static_cast<std::size_t>(i)];
  if (node.level < 0) {
    node.level = 0;
    for (int child : node.children) node.level = std::max(node.level, 1 + level_of(nodes, child));
  }
  return node.level;
}

// Leaves along the bottom with `gaps[j]` blanks after leaf j, heads centred
// over their children; sets every node's x.
Canvas draw(std::vector<Node>& nodes, int top, const std::vector<int>& gaps) {
  Canvas canvas(150, 2 * (top + 1));
  for (int h = 0; h <= top; ++h) {
    std::size_t leaf = 0;
    for (Node& node : nodes) {
      if (node.level != h) continue;
      if (h == 0) {
        node.x = canvas.write(node.label);
        canvas.write(std::string(static_cast<std::size_t>(gaps[leaf++]), ' '));
        continue;
      }
      std::vector<int> xs;
      for (int child : node.children) xs.push_back(nodes[static_cast<std::size_t>(child)].x);
      std::sort(xs.begin(), xs.end());
      double mean = std::accumulate(xs.begin(), xs.end(), 0.0) / static_cast<double>(xs.size());
      int centre = static_cast<int>(std::trunc(mean));
      node.x = canvas.write_at(node.label, centre - node.length / 2, 2 * h);
      for (int column = xs.front() + 1; column < xs.back(); ++column)
        canvas.write_at("_", column, 2 * h - 1);
      canvas.write_at("|", node.x, 2 * h - 1);
    }
  }
  for (const Node& node : nodes) {
    int head_level = nodes[static_cast<std::size_t>(node.head)].level;
    for (int row = 2 * node.level + 1; row <= 2 * head_level - 2; ++row)
      canvas.write_at("|", node.x, row);
  }
  return canvas;
}

// A label, or a bar passing through a label row, as columns [start, end).
struct Mark {
  int level;
  int start;
  int end;
  const Node* node;
};

std::vector<Mark> marks(const std::vector<Node>& nodes) {
  std::vector<Mark> out;
  for (const Node& node : nodes) {
    int start = node.x - node.length / 2;
    out.push_back({node.level, start, start + node.length, &node});
    int head_level = nodes[static_cast<std::size_t>(node.head)].level;
    for (int level = node.level + 1; level < head_level; ++level)
      out.push_back({level, node.x, node.x + 1, &node});
  }
  std::sort(out.begin(), out.end(), [](const Mark& a, const Mark& b) {
    return a.level != b.level ? a.level < b.level : a.start < b.start;
  });
  return out;
}

// Widens the blanks after one leaf so that the first two marks of a row
// that touch or overlap come apart; false when there are none that widening
// can part.
bool widen_for_first_clash(const std::vector<Node>& nodes, std::vector<int>& gaps) {
  const std::vector<Mark> all = marks(nodes);
  for (std::size_t k = 1; k < all.size(); ++k) {
    const Mark& left = all[k - 1];
    const Mark& right = all[k];
    if (left.level != right.level || right.start > left.end) continue;
    std::size_t best = 0;
    double gain = 0;
    for (std::size_t j = 0; j < gaps.size(); ++j) {
      double moved = right.node->shift[j] - left.node->shift[j];
      if (moved > gain) best = j, gain = moved;
    }
    if (gain <= 0) continue;
    gaps[best] += static_cast<int>(std::ceil((left.end + 1 - right.start) / gain));
    return true;
  }
  return false;
}

}  // namespace

void print_tree(const Document& document, std::ostream& out) {
  if (document.size() == 0) return;
  std::vector<Node> nodes;
  for (const TokenRecord& record : document.token_records()) {
    std::string word = document[static_cast<std::size_t>(record.index)].text();
    Node node{word + "/" + record.tag + "-" + record.dep, {}, record.head_index};
    node.length = static_cast<int>(utf8_length(node.label));
    nodes.push_back(std::move(node));
  }
  for (std::size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].head != static_cast<int>(i))
      nodes[static_cast<std::size_t>(nodes[i].head)].children.push_back(static_cast<int>(i));
  int top = 0;
  for (std::size_t i = 0; i < nodes.size(); ++i)
    top = std::max(top, level_of(nodes, static_cast<int>(i)));

  // Three blanks after each leaf, more where labels (or a label and a bar)
  // would otherwise run into each other in a row above.
  std::size_t leaves = 0;
  for (Node& node : nodes) {
    if (node.level != 0) continue;
    node.shift.assign(nodes.size(), 0.0);
    std::fill(node.shift.begin(), node.shift.begin() + static_cast<long>(leaves++), 1.0);
  }
  for (int h = 1; h <= top; ++h) {
    for (Node& node : nodes) {
      if (node.level != h) continue;
      node.shift.assign(nodes.size(), 0.0);
      for (int child : node.children)
        for (std::size_t j = 0; j < nodes.size(); ++j)
          node.shift[j] += nodes[static_cast<std::size_t>(child)].shift[j] /
                           static_cast<double>(node.children.size());
    }
  }
  std::vector<int> gaps(leaves, 3);
  Canvas canvas = draw(nodes, top, gaps);
  for (std::size_t round = 0; round < 4 * nodes.size(); ++round) {
    if (!widen_for_first_clash(nodes, gaps)) break;
    canvas = draw(nodes, top, gaps);
  }
  out << canvas.to_string() << '\n';
}

}  // namespace quantivo
