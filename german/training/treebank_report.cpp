/*
 * Renders converted sentences as tab-separated text: one sentence word by word, or label and
 * sentence counts over many. Both functions only read their input and return the finished string.
 */
#include "german/training/treebank_report.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "german/training/tiger_conversion.h"

namespace german {

// Heads are stored from 0 with -1 at the root, so adding 1 prints the root's head as 0, with "-"
// in place of a head word.
std::string format_tree(const TreebankSentence& s) {
  std::string out = "# " + s.source + " " + s.id + "\n";
  char line[64];
  for (std::size_t i = 0; i < s.words.size(); ++i) {
    int head = s.heads[i];
    std::snprintf(line, sizeof line, "%zu\t", i + 1);
    out += line;
    out += s.words[i] + "\t" + s.tags[i] + "\t" + std::to_string(head + 1) + "\t" + s.labels[i] +
           "\t" + (head >= 0 ? s.words[head] : std::string("-")) + "\n";
  }
  return out;
}

// Columns follow the first appearance of each source, while rows come out sorted by label because
// counts is a std::map.
std::string label_count_table(const std::vector<TreebankSentence>& sentences) {
  std::vector<std::string> sources;
  std::map<std::string, std::map<std::string, int>> counts;  // label → source → count
  std::map<std::string, int> non_projective, total;
  for (const TreebankSentence& s : sentences) {
    if (std::find(sources.begin(), sources.end(), s.source) == sources.end())
      sources.push_back(s.source);
    for (const std::string& label : s.labels) ++counts[label][s.source];
    ++total[s.source];
    // Counts the sentence once, however many of its arcs cross.
    if (count_non_projective_arcs(s.heads) > 0) ++non_projective[s.source];
  }
  char cell[32];
  std::string out = "label";
  for (const std::string& source : sources) {
    std::snprintf(cell, sizeof cell, "\t%8s", source.c_str());
    out += cell;
  }
  out += "\n";
  for (const auto& [label, by_source] : counts) {
    out += label;
    for (const std::string& source : sources) {
      // A label may not occur in every source; by_source is const here, so a missing entry is
      // looked up with find and printed as 0.
      auto found = by_source.find(source);
      std::snprintf(cell, sizeof cell, "\t%8d", found == by_source.end() ? 0 : found->second);
      out += cell;
    }
    out += "\n";
  }
  for (const auto& [name, table] :
       {std::pair{"sentences", &total}, std::pair{"non-proj", &non_projective}}) {
    out += name;
    for (const std::string& source : sources) {
      // operator[] adds a 0 for a source without non-projective sentences, which is why the tables
      // are held by non-const pointers.
      std::snprintf(cell, sizeof cell, "\t%8d", (*table)[source]);
      out += cell;
    }
    out += "\n";
  }
  return out;
}

}  // namespace german
