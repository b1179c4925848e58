/*
 * Turns an old parser file into a DepParser. convert_legacy_parser() reads three LegacyTables and
 * parses the given sentences with a NotingScorer, which scores by the old move and label tables
 * while KeptRows records the keys they answer. The relabelling features of each finished tree are
 * looked up in the same way. Packing comes last, because a row is kept only if some sentence has
 * asked for it. The scorer and the kept rows refer to the tables and don't own them, so the tables
 * must outlive both.
 */
#include "german/training/legacy_parser.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

#include "german/model/model_file.h"
#include "german/parser/arc_relabeling.h"
#include "german/parser/beam_search.h"
#include "german/parser/dep_parser_decisions.h"
#include "german/parser/parser_features.h"
#include "german/parser/transition_system.h"

namespace german {
namespace {

// A weight table as format version 1 stored it: open addressing over a
// power-of-two table; up to three classes as 16-bit steps in the slot, more
// as a row of (class, float) entries. Lookups as that format's reader did them.
class LegacyTable {
 public:
  // The reads follow the order of the file and can't be rearranged. Only occupied slots are
  // stored, each with its position: for size 8 and positions 1 and 6, the other six slots stay
  // zero, which means empty.
  explicit LegacyTable(ModelReader& in) {
    classes_ = static_cast<int>(in.u32());
    in.bytes(&scale_, sizeof scale_);
    std::uint64_t size = in.u64();
    auto positions = in.array<std::uint32_t>();
    auto used = in.array<std::array<std::uint16_t, 4>>();
    auto entries = in.array<Entry>();
    // find() uses size - 1 as a bit mask, which works only for a power of two. A size of zero
    // fails this test as well.
    if (classes_ <= 0 || !std::has_single_bit(size) || size > (1ULL << 32) ||
        positions.size() != used.size())
      throw std::runtime_error("old weight table: damaged");
    slots_.assign(size, {});
    for (std::size_t k = 0; k < used.size(); ++k) {
      if (positions[k] >= size) throw std::runtime_error("old weight table: damaged");
      slots_[positions[k]] = used[k];
    }
    entries_ = std::move(entries);
    // Checking the classes once here lets score() use them as indexes without a test for each
    // entry.
    for (const Entry& e : entries_)
      if (e.klass >= classes_) throw std::runtime_error("old weight table: damaged");
    rows_ = used.size();
  }

  int classes() const { return classes_; }
  std::size_t rows() const { return rows_; }

  // The slot a key reaches, or SIZE_MAX.
  std::size_t find(std::uint64_t key) const {
    // The low bits of the key choose the first slot, and the search wraps at the end. With 8 slots
    // and low bits 6 it tries 6, 7, 0 and so on, until a slot matches or is empty.
    std::size_t mask = slots_.size() - 1;
    for (std::size_t i = key & mask; !empty(slots_[i]); i = (i + 1) & mask)
      if (matches(slots_[i], key)) return i;
    return SIZE_MAX;
  }

  // The row of a slot as (class, weight) pairs.
  void row(std::size_t slot, std::vector<std::pair<int, float>>& out) const {
    out.clear();
    const auto& s = slots_[slot];
    if (inline_rows()) {
      // The slot holds signed steps after the check: 65535 is read as -1, and a scale of 0.01
      // makes it -0.01. Zero weights are left out.
      for (int c = 0; c < classes_; ++c)
        if (s[1 + c] != 0)
          out.push_back({c, static_cast<float>(static_cast<std::int16_t>(s[1 + c])) * scale_});
      return;
    }
    // The entry index is split into a low and a high half: 5 and 1 give 5 + 65536 = 65541. The row
    // runs up to the first entry marked as last.
    std::uint32_t start = s[2] | std::uint32_t{s[3]} << 16;
    for (std::size_t e = start; e < entries_.size(); ++e) {
      out.push_back({entries_[e].klass, entries_[e].weight});
      if (entries_[e].last) break;
    }
  }

  // Scores as the old tables did: integer steps for inline rows, else floats in order.
  void score(std::span<const std::uint64_t> features, std::span<float> scores) const {
    std::fill(scores.begin(), scores.end(), 0.0f);
    // Inline weights are summed as whole steps and scaled once at the end, so the order of the
    // features can't change the result through rounding.
    std::array<std::int32_t, 3> steps{};
    for (std::uint64_t f : features) {
      std::size_t slot = find(f);
      if (slot == SIZE_MAX) continue;
      const auto& s = slots_[slot];
      if (inline_rows()) {
        for (int c = 0; c < classes_; ++c) steps[c] += static_cast<std::int16_t>(s[1 + c]);
        continue;
      }
      std::uint32_t start = s[2] | std::uint32_t{s[3]} << 16;
      for (std::size_t e = start; e < entries_.size(); ++e) {
        scores[entries_[e].klass] += entries_[e].weight;
        if (entries_[e].last) break;
      }
    }
    if (inline_rows())
      for (int c = 0; c < classes_; ++c) scores[c] = static_cast<float>(steps[c]) * scale_;
  }

 private:
  // Read from the file as an array, so the order and size of the fields belong to the format.
  struct Entry {
    std::uint16_t klass;
    std::uint16_t last;
    float weight;
  };
  // A 16-bit check and three 16-bit weights just fill a slot of four parts; a fourth class would
  // not fit.
  bool inline_rows() const { return classes_ <= 3; }
  // Inline slots: a 16-bit check, then the weights; others: a 32-bit check, then the start.
  bool empty(const std::array<std::uint16_t, 4>& s) const {
    // A check of zero marks an empty slot. matches() therefore treats a key whose check bits are
    // zero as having check 1, so no stored key can look empty.
    return inline_rows() ? s[0] == 0 : (s[0] | s[1]) == 0;
  }
  // The check comes from the top bits of the key, while the low bits have already chosen where the
  // search begins. Only the check is compared, so a different key with the same check can match.
  bool matches(const std::array<std::uint16_t, 4>& s, std::uint64_t key) const {
    if (inline_rows()) {
      auto check = static_cast<std::uint16_t>(key >> 48);
      return s[0] == (check == 0 ? 1 : check);
    }
    auto check = static_cast<std::uint32_t>(key >> 32);
    return (s[0] | std::uint32_t{s[1]} << 16) == (check == 0 ? 1 : check);
  }

  int classes_ = 0;
  float scale_ = 1.0f;
  std::size_t rows_ = 0;
  std::vector<std::array<std::uint16_t, 4>> slots_;
  std::vector<Entry> entries_;
};

// The keys an old table answers among those looked up, each with the row it answers.
class KeptRows {
 public:
  explicit KeptRows(const LegacyTable& table) : table_(table) {}
  // A key already found is skipped, and one the table doesn't answer is not stored, so it leaves
  // no row behind.
  void look_up(std::span<const std::uint64_t> keys) {
    for (std::uint64_t key : keys) {
      if (slots_.contains(key)) continue;
      std::size_t slot = table_.find(key);
      if (slot != SIZE_MAX) slots_.emplace(key, slot);
    }
  }
  WeightTable pack(const WeightPacking& packing) const {
    // The map has no fixed order. Sorting by key makes the rows come out the same for the same set
    // of keys.
    std::vector<std::pair<std::uint64_t, std::size_t>> sorted(slots_.begin(), slots_.end());
    std::sort(sorted.begin(), sorted.end());
    WeightRows rows;
    std::vector<std::pair<int, float>> row;
    for (auto [key, slot] : sorted) {
      table_.row(slot, row);
      std::size_t before = rows.weights.size();
      // The limit lies slightly under the threshold: with prune_below at 0.01, weights from about
      // 0.00999 in size are kept.
      for (auto [klass, weight] : row) {
        // The old file pruned at its own threshold already; its 16-bit steps may fall
        // a hair below that, which is no reason to drop them.
        if (std::fabs(weight) < packing.prune_below * 0.999f) continue;
        rows.classes.push_back(static_cast<std::uint16_t>(klass));
        rows.weights.push_back(weight);
      }
      // A row that lost all its weights adds neither key nor offset, so the two lists stay in
      // step. Each offset is the end of its row: rows of 2 and 3 weights add 2 and then 5.
      if (rows.weights.size() == before) continue;
      rows.keys.push_back(key);
      rows.offsets.push_back(static_cast<std::uint32_t>(rows.weights.size()));
    }
    return WeightTable::pack(table_.classes(), rows, packing);
  }

 private:
  const LegacyTable& table_;
  std::unordered_map<std::uint64_t, std::size_t> slots_;
};

// Scores the beam's decisions with the old tables and notes every key looked up.
class NotingScorer {
 public:
  NotingScorer(const LegacyTable& moves, const LegacyTable& labels, KeptRows& move_rows,
               KeptRows& label_rows)
      : moves_(moves),
        labels_(labels),
        move_rows_(move_rows),
        label_rows_(label_rows),
        label_scores_(labels.classes()) {}
  // Only the address is kept, so the input must live until the sentence is parsed, and this must
  // run before moves() or labels().
  void start(const ParserInput& input) { input_ = &input; }
  // There is nothing to prepare for a step, since each state is scored by itself.
  void start_step(const std::vector<Hypothesis>&) {}
  std::array<float, kMoveCount> moves(std::size_t, const ParseState& state) {
    move_features(*input_, state, features_);
    // Keys are noted for each state the beam asks about, also for hypotheses that drop out later,
    // because their scores decide which parse wins.
    move_rows_.look_up(features_);
    std::array<float, kMoveCount> scores{};
    moves_.score(features_, scores);
    return scores;
  }
  LabelChoices labels(const ParseState& state, int head, int dependent) {
    label_features(*input_, state, head, dependent, features_);
    label_rows_.look_up(features_);
    labels_.score(features_, label_scores_);
    return rank_labels(label_scores_);
  }

 private:
  const LegacyTable& moves_;
  const LegacyTable& labels_;
  KeptRows& move_rows_;
  KeptRows& label_rows_;
  const ParserInput* input_ = nullptr;
  std::vector<std::uint64_t> features_;
  std::vector<float> label_scores_;
};

}  // namespace

DepParser convert_legacy_parser(const std::filesystem::path& old_file,
                                const std::vector<TreebankSentence>& sentences,
                                const ParserTraining& options, LegacyConversion* report) {
  ModelReader in(old_file, "parser");
  std::uint32_t version = in.u32();
  if (version != 5) throw std::runtime_error(old_file.string() + ": not a plain beam parser");
  int beam = static_cast<int>(in.u32());
  auto labels = in.strings();
  // The three tables lie one after another in the file, so the order of these names is the order
  // of reading. Bytes left over afterwards count as damage.
  LegacyTable moves(in), arc_labels(in), relabeler(in);
  if (!in.at_end() || moves.classes() != kMoveCount || labels.empty())
    throw std::runtime_error(old_file.string() + ": damaged parser model");
  // A positive beam from the options replaces the file's, both for this parse and in the parser
  // returned.
  if (options.parse_beam > 0) beam = options.parse_beam;
  KeptRows move_rows(moves), label_rows(arc_labels), relabel_rows(relabeler);
  NotingScorer scorer(moves, arc_labels, move_rows, label_rows);
  std::vector<bool> relabel = plain_labels(labels);
  std::vector<Hypothesis> hypotheses, next;
  std::vector<Candidate> candidates;
  std::vector<std::uint64_t> features;
  std::vector<float> scores(labels.size());
  for (const TreebankSentence& s : sentences) {
    if (s.words.empty()) continue;
    // Tags and lemmas come from the treebank, not from a tagger. Without a lexicon the morphology
    // list is empty.
    ParserInput input =
        prepare_parser_input(s.words, s.tags, s.lemmas,
                             options.lexicon ? sentence_morphology(*options.lexicon, s.words)
                                             : std::vector<Morphology>{});
    int n = static_cast<int>(s.words.size());
    scorer.start(input);
    // Each sentence starts from a single hypothesis with no moves made; the null argument below
    // means that no oracle is followed.
    hypotheses.assign(1, Hypothesis{ParseState(n)});
    for (std::size_t step = 0; !hypotheses.front().state.terminal(); ++step) {
      advance(hypotheses, next, scorer, beam, nullptr, step, candidates);
      hypotheses.swap(next);
    }
    const ParseState& state = hypotheses.front().state;
    // Relabelling looks at the whole tree, so its features can be formed only after the best
    // hypothesis is complete.
    FinishedTree finished(input, state);
    for (int w = 0; w < n; ++w) {
      if (!open_to_relabel(state, w, relabel)) continue;
      relabel_features(input, finished, w, features);
      relabel_rows.look_up(features);
    }
  }
  // These are the row counts of the old file, not of the kept rows, so a caller can tell how much
  // was dropped.
  if (report) *report = {moves.rows(), arc_labels.rows(), relabeler.rows()};
  WeightPacking packing{options.prune_below, options.linear_codes, options.move_bits,
                        options.move_check_bits};
  // Arc labels and the relabeller share these sizes, while moves have their own.
  WeightPacking label_packing{options.prune_below, options.linear_codes, options.label_bits,
                              options.label_check_bits};
  return DepParser(DepParserParts{.labels = std::move(labels),
                                  .beam = beam,
                                  .lexicon = options.lexicon,
                                  .moves = move_rows.pack(packing),
                                  .arc_labels = label_rows.pack(label_packing),
                                  .relabeler = relabel_rows.pack(label_packing)});
}

}  // namespace german
