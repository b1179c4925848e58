#include "diagnostics/tree_printer.h"

#include <algorithm>
#include <cmath>
#include <numeric>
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
};

int level_of(std::vector<Node>& nodes, int i) {
  Node& node = nodes[static_cast<std::size_t>(i)];
  if (node.level < 0) {
    node.level = 0;
    for (int child : node.children) node.level = std::max(node.level, 1 + level_of(nodes, child));
  }
  return node.level;
}

}  // namespace

void print_tree(const Document& document, std::ostream& out) {
  if (document.size() == 0) return;
  std::vector<Node> nodes;
  for (const TokenRecord& record : document.token_records()) {
    std::string word = document[static_cast<std::size_t>(record.index)].text();
    nodes.push_back({word + "/" + record.tag + "-" + record.dep, {}, record.head_index, -1, 0});
  }
  for (std::size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].head != static_cast<int>(i))
      nodes[static_cast<std::size_t>(nodes[i].head)].children.push_back(static_cast<int>(i));
  int top = 0;
  for (std::size_t i = 0; i < nodes.size(); ++i)
    top = std::max(top, level_of(nodes, static_cast<int>(i)));

  Canvas canvas(150, 2 * (top + 1));
  for (int h = 0; h <= top; ++h) {
    for (Node& node : nodes) {
      if (node.level != h) continue;
      int half = static_cast<int>(utf8_length(node.label)) / 2;
      if (h == 0) {
        node.x = canvas.write(node.label);
        canvas.write("   ");
        continue;
      }
      std::vector<int> xs;
      for (int child : node.children) xs.push_back(nodes[static_cast<std::size_t>(child)].x);
      std::sort(xs.begin(), xs.end());
      double mean = std::accumulate(xs.begin(), xs.end(), 0.0) / static_cast<double>(xs.size());
      int centre = static_cast<int>(std::trunc(mean));
      node.x = canvas.write_at(node.label, centre - half, 2 * h);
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
  out << canvas.to_string() << '\n';
}

}  // namespace quantivo
