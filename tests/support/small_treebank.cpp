/*
 * Supplies parser tests with complete trees written as four parallel lists: entry i of the words,
 * tags, heads and labels describes the same word. Heads are zero-based positions in the sentence,
 * so each list needs the same length.
 */
#include "support/small_treebank.h"

namespace german::testing {

TreebankSentence sentence(std::vector<std::string> words, std::vector<std::string> tags,
                          std::vector<int> heads, std::vector<std::string> labels) {
  TreebankSentence s;
  s.source = "test";
  // Sized before the words are moved out, because a moved-from vector's size cannot be relied on.
  s.lemmas.assign(words.size(), "");
  s.words = std::move(words);
  s.tags = std::move(tags);
  s.heads = std::move(heads);
  s.labels = std::move(labels);
  return s;
}

// In the first tree "Der" points to 1, "Umsatz", which points to 2, the root "stieg". In the last,
// the arcs from "Plan" (1) to "vorgelegt" (5) and from "senkt" (9) to "Plan" both pass over the
// root "hat" at 2.
std::vector<TreebankSentence> small_treebank() {
  return {
      sentence({"Der", "Umsatz", "stieg", "um", "fünf", "Prozent", "."},
               {"ART", "NN", "VVFIN", "APPR", "CARD", "NN", "$."}, {1, 2, -1, 2, 5, 3, 2},
               {"nk", "sb", "ROOT", "mo", "nk", "nk", "punct"}),
      sentence({"Die", "Firma", "hat", "neue", "Mitarbeiter", "eingestellt", "."},
               {"ART", "NN", "VAFIN", "ADJA", "NN", "VVPP", "$."}, {1, 2, -1, 4, 5, 2, 2},
               {"nk", "sb", "ROOT", "nk", "oa", "oc", "punct"}),
      sentence({"Im", "Mai", "sanken", "die", "Preise", "deutlich", "."},
               {"APPRART", "NN", "VVFIN", "ART", "NN", "ADJD", "$."}, {2, 0, -1, 4, 2, 2, 2},
               {"mo", "nk", "ROOT", "nk", "sb", "mo", "punct"}),
      sentence({"Er", "sagt", ",", "dass", "die", "Zahl", "steigt", "."},
               {"PPER", "VVFIN", "$,", "KOUS", "ART", "NN", "VVFIN", "$."},
               {1, -1, 1, 6, 5, 6, 1, 1}, {"sb", "ROOT", "punct", "cp", "nk", "sb", "oc", "punct"}),
      sentence({"Einen", "Plan", "hat", "er", "gestern", "vorgelegt", ",", "der", "Kosten", "senkt",
                "."},
               {"ART", "NN", "VAFIN", "PPER", "ADV", "VVPP", "$,", "PRELS", "NN", "VVFIN", "$."},
               {1, 5, -1, 2, 5, 2, 5, 9, 9, 1, 2},
               {"nk", "oa", "ROOT", "sb", "mo", "oc", "punct", "sb", "oa", "rc", "punct"}),
  };
}

}  // namespace german::testing
