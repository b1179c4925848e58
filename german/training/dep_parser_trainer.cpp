#include "german/training/dep_parser_trainer.h"

#include <algorithm>
#include <climits>
#include <future>
#include <map>
#include <random>
#include <stdexcept>
#include <unordered_set>

#include "german/model/model_file.h"
#include "german/parser/arc_relabeling.h"
#include "german/parser/beam_search.h"
#include "german/parser/dep_parser_decisions.h"
#include "german/parser/parser_features.h"
#include "german/parser/pseudo_projective.h"
#include "german/training/global_training.h"
#include "german/training/relabeling_training.h"
#include "german/training/weight_table_builder.h"

namespace german {
namespace {

// A sentence the trainer can use: one root labelled "ROOT", heads inside, no cycle.
bool well_formed(const TreebankSentence& s) {
  int n = static_cast<int>(s.words.size());
  if (n == 0 || static_cast<int>(s.heads.size()) != n || static_cast<int>(s.labels.size()) != n ||
      s.tags.size() != s.words.size())
    return false;
  int roots = 0;
  for (int w = 0; w < n; ++w) {
    if (s.heads[w] < -1 || s.heads[w] >= n || s.heads[w] == w) return false;
    roots += s.heads[w] == -1;
  }
  if (roots != 1) return false;
  for (int w = 0; w < n; ++w) {
    int up = w;
    for (int steps = 0; up != -1; ++steps) {
      if (steps > n) return false;
      up = s.heads[up];
    }
  }
  return true;
}

// "ROOT" first, then plain labels, then lift-marked ones, each by falling frequency,
// so that the plain labels get the low numbers the child-label bit sets can hold.
std::vector<std::string> order_labels(const std::map<std::string, int>& counts) {
  std::vector<std::pair<std::string, int>> sorted(counts.begin(), counts.end());
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
    bool a_lifted = a.first.find(kLiftMark) != std::string::npos;
    bool b_lifted = b.first.find(kLiftMark) != std::string::npos;
    if (a_lifted != b_lifted) return b_lifted;
    return a.second > b.second;
  });
  std::vector<std::string> labels{"ROOT"};
  for (const auto& [label, count] : sorted)
    if (label != "ROOT") labels.push_back(label);
  return labels;
}

// The sentences as the parser trains on them: inputs with dictionary
// readings, and (pseudo-projective) heads and labels as classes.
std::vector<TrainingTree> training_trees(const std::vector<const TreebankSentence*>& used,
                                         const std::vector<std::vector<int>>& heads,
                                         const std::vector<std::vector<std::string>>& labels,
                                         const std::map<std::string, int>& label_ids,
                                         const Lexicon* lexicon, bool supertags) {
  std::vector<TrainingTree> trees;
  trees.reserve(used.size());
  for (std::size_t i = 0; i < used.size(); ++i) {
    const TreebankSentence& s = *used[i];
    TrainingTree tree;
    tree.input = prepare_parser_input(
        s.words, s.tags, s.lemmas,
        lexicon ? sentence_morphology(*lexicon, s.words) : std::vector<Morphology>{},
        supertags ? s.supertags : std::vector<std::string>{});
    int n = static_cast<int>(s.words.size());
    for (int w = 0; w < n; ++w) {
      tree.heads.push_back(heads[i][w] < 0 ? n : heads[i][w]);
      tree.labels.push_back(heads[i][w] < 0 ? kRootLabel : label_ids.at(labels[i][w]));
    }
    trees.push_back(std::move(tree));
  }
  return trees;
}

// The perceptrons of one training run, averaged, with the keys that ever got
// a weight (to copy the rows out at the end).
struct TrainedWeights {
  Perceptron moves, arc_labels, relabeler;
  std::unordered_set<std::uint64_t> move_keys, label_keys, relabel_keys;
};

// One greedy pass over a sentence with the dynamic oracle: every move and
// label is learnt where the model's choice differs from the cheapest one, and
// from `explore` on the parse follows most of the model's own mistakes.
// Returns the moves seen and those predicted right; `state` ends as the tree the pass built.
std::pair<long long, long long> learn_greedily(const TrainingTree& tree,
                                               const ParserTraining& options, bool explore,
                                               std::mt19937_64& random, TrainedWeights& out,
                                               ParseState& state) {
  std::uniform_real_distribution<double> coin(0.0, 1.0);
  std::vector<std::uint64_t> features;
  std::vector<float> label_scores(out.arc_labels.classes());
  Perceptron& moves = out.moves;
  Perceptron& arc_labels = out.arc_labels;
  long long seen = 0, right = 0;
  state.reset(static_cast<int>(tree.heads.size()));
  while (!state.terminal()) {
    move_features(tree.input, state, features);
    std::array<float, kMoveCount> scores{};
    moves.score(features, scores);
    std::array<int, kMoveCount> costs{};
    int least = INT_MAX;
    for (int m = 0; m < kMoveCount; ++m) {
      costs[m] = state.allowed(kMoves[m]) ? move_cost(state, kMoves[m], tree.heads) : INT_MAX;
      least = std::min(least, costs[m]);
    }
    int predicted = best_move(scores, state);
    int gold = best_move(scores, state, &costs, least);
    moves.update(features, gold, predicted);
    if (gold != predicted) out.move_keys.insert(features.begin(), features.end());
    ++seen;
    right += costs[predicted] == least;
    int follow = costs[predicted] == least || (explore && coin(random) < options.explore_rate)
                     ? predicted
                     : gold;
    Move move = kMoves[follow];
    ArcLabel arc = label_arc(tree.input, state, move, arc_labels, features, label_scores);
    if (arc.label > kRootLabel) {
      int gold_label = tree.labels[arc.dependent];
      if (tree.heads[arc.dependent] == arc.head && gold_label != kRootLabel) {
        arc_labels.update(features, gold_label, arc.label);
        if (gold_label != arc.label) out.label_keys.insert(features.begin(), features.end());
        if (!explore) arc.label = gold_label;
      }
    }
    state.apply(move, arc.label);
  }
  return {seen, right};
}

// One training run over the trees with its own order of sentences.
TrainedWeights train_weights(const std::vector<TrainingTree>& trees, const ParserTraining& options,
                             std::uint64_t seed, const std::vector<bool>& relabel, int label_count,
                             bool report) {
  TrainedWeights out{
      Perceptron(kMoveCount), Perceptron(label_count), Perceptron(label_count), {}, {}, {}};
  std::mt19937_64 random(seed);
  std::vector<std::size_t> order(trees.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // The second look at labels learns from the beam's parses while it trains.
  GlobalTrainer global(out.moves, out.arc_labels, out.move_keys, out.label_keys, options.beam,
                       label_count);
  for (int epoch = 1; epoch <= options.epochs; ++epoch) {
    std::shuffle(order.begin(), order.end(), random);
    if (options.beam > 1) {
      long long right = 0;
      for (std::size_t index : order) {
        ParseState parsed(0);
        right += global.learn(trees[index], &parsed);
        learn_relabeling(out.relabeler, trees[index], parsed, relabel, out.relabel_keys);
      }
      if (report && options.progress) options.progress(epoch, double(right) / double(order.size()));
      continue;
    }
    bool explore = epoch >= options.explore_from;
    long long seen = 0, right = 0;
    ParseState parsed(0);
    for (std::size_t index : order) {
      auto [moves_seen, moves_right] =
          learn_greedily(trees[index], options, explore, random, out, parsed);
      seen += moves_seen;
      right += moves_right;
      // Before exploring, the pass builds the gold tree, which has nothing to relabel.
      if (explore) learn_relabeling(out.relabeler, trees[index], parsed, relabel, out.relabel_keys);
    }
    if (report && options.progress)
      options.progress(epoch, seen ? double(right) / double(seen) : 0.0);
  }
  out.moves.average();
  out.arc_labels.average();
  out.relabeler.average();
  return out;
}

// One weight table from the same perceptron of every run: the mean of their
// weights, over every key any run gave a weight.
// Every key any run gave a weight: the first run's in its own order, then the others' new keys
// sorted.
std::vector<std::uint64_t> table_keys(const std::vector<TrainedWeights>& runs,
                                      std::unordered_set<std::uint64_t> TrainedWeights::*keys) {
  const auto& first = runs.front().*keys;
  std::vector<std::uint64_t> more;
  for (const TrainedWeights& run : runs)
    for (std::uint64_t key : run.*keys)
      if (!first.contains(key)) more.push_back(key);
  std::sort(more.begin(), more.end());
  more.erase(std::unique(more.begin(), more.end()), more.end());
  std::vector<std::uint64_t> all(first.begin(), first.end());
  all.insert(all.end(), more.begin(), more.end());
  return all;
}

WeightTable averaged_table(const std::vector<TrainedWeights>& runs,
                           Perceptron TrainedWeights::*model,
                           std::unordered_set<std::uint64_t> TrainedWeights::*keys,
                           const WeightPacking& packing) {
  std::vector<const Perceptron*> models;
  for (const TrainedWeights& run : runs) models.push_back(&(run.*model));
  return build_weight_table(models, table_keys(runs, keys), packing);
}

// The runs' averaged weights before they are joined and packed, so that other
// packings can be tried on them without training again.
void save_runs(const std::filesystem::path& path, const std::vector<std::string>& labels,
               const std::vector<TrainedWeights>& runs) {
  ModelWriter out(path, "parser-runs");
  out.strings(labels);
  out.u32(static_cast<std::uint32_t>(runs.size()));
  auto table = [&](Perceptron TrainedWeights::*model,
                   std::unordered_set<std::uint64_t> TrainedWeights::*keys) {
    out.array(table_keys(runs, keys));
    for (const TrainedWeights& run : runs) (run.*model).save(out);
  };
  table(&TrainedWeights::moves, &TrainedWeights::move_keys);
  table(&TrainedWeights::arc_labels, &TrainedWeights::label_keys);
  table(&TrainedWeights::relabeler, &TrainedWeights::relabel_keys);
  out.finish();
}

}  // namespace

DepParser train_dep_parser(const std::vector<TreebankSentence>& sentences,
                           const ParserTraining& options) {
  std::vector<std::vector<int>> heads;
  std::vector<std::vector<std::string>> labels;
  std::vector<const TreebankSentence*> used;
  std::map<std::string, int> counts;
  for (const auto& s : sentences) {
    if (!well_formed(s)) continue;
    if (options.supertagger && s.supertags.size() != s.words.size())
      throw std::invalid_argument("parser training: a sentence without supertags");
    used.push_back(&s);
    heads.push_back(s.heads);
    labels.push_back(s.labels);
    projectivize(heads.back(), labels.back());
    for (const auto& label : labels.back()) ++counts[label];
  }
  if (used.empty()) throw std::invalid_argument("parser training: no usable sentence");
  for (auto& sentence_labels : labels) {
    for (auto& label : sentence_labels)
      if (counts[label] < options.min_lift_count) label = std::string(base_label(label));
  }
  counts.clear();
  for (const auto& sentence_labels : labels)
    for (const auto& label : sentence_labels) ++counts[label];

  DepParserParts parser;
  parser.lexicon = options.lexicon;
  parser.supertagger = options.supertagger;
  parser.labels = order_labels(counts);
  std::map<std::string, int> label_ids;
  for (std::size_t i = 0; i < parser.labels.size(); ++i)
    label_ids[parser.labels[i]] = static_cast<int>(i);
  const std::vector<bool> relabel = plain_labels(parser.labels);
  // A wider beam when parsing than in training finds a few more of the trees the weights prefer.
  parser.beam = options.parse_beam > 0 ? options.parse_beam : std::max(options.beam, 1);

  std::vector<TrainingTree> trees = training_trees(
      used, heads, labels, label_ids, options.lexicon.get(), options.supertagger != nullptr);

  // Each run on its own thread; only the first reports progress.
  int label_count = static_cast<int>(parser.labels.size());
  std::vector<std::future<TrainedWeights>> pending;
  for (int run = 0; run < std::max(options.runs, 1); ++run)
    pending.push_back(std::async(std::launch::async, [&, run] {
      return train_weights(trees, options, options.seed + static_cast<std::uint64_t>(run), relabel,
                           label_count, run == 0);
    }));
  std::vector<TrainedWeights> runs;
  for (auto& run : pending) runs.push_back(run.get());
  if (!options.runs_file.empty()) save_runs(options.runs_file, parser.labels, runs);
  WeightPacking packing{options.prune_below, options.linear_codes, options.move_bits,
                        options.move_check_bits};
  WeightPacking label_packing{options.prune_below, options.linear_codes, options.label_bits,
                              options.label_check_bits};
  parser.moves = averaged_table(runs, &TrainedWeights::moves, &TrainedWeights::move_keys, packing);
  parser.arc_labels =
      averaged_table(runs, &TrainedWeights::arc_labels, &TrainedWeights::label_keys, label_packing);
  parser.relabeler = averaged_table(runs, &TrainedWeights::relabeler, &TrainedWeights::relabel_keys,
                                    label_packing);
  return DepParser(std::move(parser));
}

DepParser pack_parser_runs(const std::filesystem::path& runs_file, const ParserTraining& options) {
  ModelReader in(runs_file, "parser-runs");
  DepParserParts parser;
  parser.lexicon = options.lexicon;
  parser.labels = in.strings();
  parser.beam = options.parse_beam > 0 ? options.parse_beam : std::max(options.beam, 1);
  std::uint32_t count = in.u32();
  if (count == 0 || count > 64) throw std::runtime_error("parser runs: damaged file");
  WeightPacking packing{options.prune_below, options.linear_codes, options.move_bits,
                        options.move_check_bits};
  WeightPacking label_packing{options.prune_below, options.linear_codes, options.label_bits,
                              options.label_check_bits};
  auto table = [&](const WeightPacking& packing) {
    auto keys = in.array<std::uint64_t>();
    std::vector<Perceptron> runs;
    for (std::uint32_t r = 0; r < count; ++r) runs.push_back(Perceptron::load(in));
    std::vector<const Perceptron*> models;
    for (const auto& run : runs) models.push_back(&run);
    return build_weight_table(models, keys, packing);
  };
  parser.moves = table(packing);
  parser.arc_labels = table(label_packing);
  parser.relabeler = table(label_packing);
  return DepParser(std::move(parser));
}

}  // namespace german
