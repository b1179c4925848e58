/*
 * Scores the tokeniser and the sentence splitter on two treebanks and times both. The gold words
 * are first placed in the raw text as byte spans by align_words, then compared with the
 * tokeniser's spans twice: as they are, and after in_house_convention has joined some of them.
 * Sentence boundaries are compared as byte offsets of sentence starts. The counts add up over the
 * texts in one SegmentationFigures, so ratios come from totals. The comparisons rely on ascending
 * lists. A gold word that align_words could not place still counts as gold and so lowers recall.
 */
#include "german/training/tokenization_evaluation.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "base/unicode.h"
#include "german/tokenizer/abbreviations.h"
#include "german/tokenizer/segmenter.h"
#include "german/tokenizer/tokenizer.h"
#include "german/training/conllu_reader.h"
#include "german/training/text_file.h"
#include "german/training/tiger_reader.h"
#include "german/training/token_alignment.h"
#include "german/training/treebank.h"

namespace german {
namespace {

namespace fs = std::filesystem;

// split_sentences yields indices into tokens, mapped here to byte offsets. The first start goes,
// since the beginning of a text is no boundary to be found.
std::vector<std::size_t> predicted_starts(std::string_view text) {
  std::vector<TokenSpan> tokens = tokenize(text);
  std::vector<std::size_t> starts;
  for (std::size_t first : split_sentences(text, tokens)) starts.push_back(tokens[first].begin);
  if (!starts.empty()) starts.erase(starts.begin());
  return starts;
}

std::string show_tokens(std::string_view text, const std::vector<TokenSpan>& spans,
                        std::size_t from, std::size_t to) {
  std::string out;
  for (const TokenSpan& s : spans)
    if (s.begin >= from && s.end <= to)
      out += "[" + std::string(text.substr(s.begin, s.end - s.begin)) + "]";
  return out;
}

// Records a mismatch around the first differing span, when examples are wanted.
void note_token_mismatch(std::string_view text, const std::vector<TokenSpan>& gold,
                         const std::vector<TokenSpan>& predicted, SegmentationFigures& figures,
                         std::size_t max_examples) {
  if (figures.examples.size() >= max_examples) return;
  std::size_t g = 0;
  while (g < gold.size() && g < predicted.size() && gold[g].begin == predicted[g].begin &&
         gold[g].end == predicted[g].end)
    ++g;
  // No gold span differs when gold is empty or a prefix of predicted. Returning here also keeps
  // gold.size() - 1 below from wrapping around for an empty list.
  if (g >= gold.size()) return;
  // The window reaches three gold tokens to either side of the difference, clamped to the list: g
  // = 5 of 20 tokens shows gold[2] to gold[8], g = 1 starts at byte 0.
  std::size_t from = g >= 3 ? gold[g - 3].begin : 0;
  std::size_t to = std::min(text.size(), gold[std::min(g + 3, gold.size() - 1)].end);
  figures.examples.push_back("gold " + show_tokens(text, gold, from, to) + "\n  ours " +
                             show_tokens(text, predicted, from, to));
}

// Missed starts are listed before spurious ones, so a small max_examples can be used up by misses
// alone.
void note_boundary_mismatches(std::string_view text, const std::vector<std::size_t>& gold,
                              const std::vector<std::size_t>& predicted,
                              SegmentationFigures& figures, std::size_t max_examples) {
  auto context = [&](std::size_t at) {
    std::size_t from = at >= 40 ? at - 40 : 0;
    std::string s(text.substr(from, std::min<std::size_t>(80, text.size() - from)));
    std::replace(s.begin(), s.end(), '\n', ' ');
    return s;
  };
  for (std::size_t g : gold) {
    if (figures.examples.size() >= max_examples) return;
    if (!std::binary_search(predicted.begin(), predicted.end(), g))
      figures.examples.push_back("missed  ..." + context(g) + "...");
  }
  for (std::size_t p : predicted) {
    if (figures.examples.size() >= max_examples) return;
    if (!std::binary_search(gold.begin(), gold.end(), p))
      figures.examples.push_back("spurious ..." + context(p) + "...");
  }
}

// Bytes from 0x80 up count as letters, so a word ending in "ß" qualifies. The cast is needed
// because std::isalnum is undefined for negative values.
bool is_alnum_byte_end(std::string_view word) {
  if (word.empty()) return false;
  unsigned char c = static_cast<unsigned char>(word.back());
  return std::isalnum(c) || c >= 0x80;
}

bool is_alnum_byte_start(std::string_view word) {
  if (word.empty()) return false;
  unsigned char c = static_cast<unsigned char>(word.front());
  return std::isalnum(c) || c >= 0x80;
}

// Drops predicted tokens outside every gold sentence (a byline the syntax
// layer leaves out) so that they count neither way.
std::vector<TokenSpan> inside(const std::vector<TokenSpan>& tokens,
                              const std::vector<TokenSpan>& ranges) {
  // Both lists ascend, so r just moves forward. With ranges 10-50 and 60-90, a token at 52-55
  // passes the first and ends before the second, so it is dropped; one at 48-52 overlaps the first
  // and is kept.
  std::vector<TokenSpan> kept;
  std::size_t r = 0;
  for (const TokenSpan& t : tokens) {
    while (r < ranges.size() && ranges[r].end <= t.begin) ++r;
    if (r < ranges.size() && t.end > ranges[r].begin) kept.push_back(t);
  }
  return kept;
}

// Whether running text (ending in a blank) ends with a sentence mark, closing
// quotes and brackets aside.
bool ends_with_mark(std::string_view running) {
  // Blanks alone hold no mark. In "Er kam.“ " the blank goes first, then the closing quote, and
  // the full stop is found.
  std::size_t end = running.find_last_not_of(' ');
  if (end == std::string_view::npos) return false;
  std::string_view body = running.substr(0, end + 1);
  for (std::string_view closing : {"\"", "'", ")", "“", "”", "«", "»", "‘", "’"}) {
    while (body.ends_with(closing)) body.remove_suffix(closing.size());
  }
  for (std::string_view mark : {".", "!", "?", "…", ":", ";"})
    if (body.ends_with(mark)) return true;
  return false;
}

}  // namespace

// Lets t grow over its right neighbours while a rule allows it. i advances with it, so a token
// that was joined is not emitted again; tokens that match no rule pass through unchanged.
std::vector<TokenSpan> in_house_convention(std::string_view text,
                                           const std::vector<TokenSpan>& gold) {
  auto word = [&](const TokenSpan& t) { return text.substr(t.begin, t.end - t.begin); };
  std::vector<TokenSpan> out;
  for (std::size_t i = 0; i < gold.size(); ++i) {
    TokenSpan t = gold[i];
    while (i + 1 < gold.size() &&
           (gold[i + 1].begin == t.end || (gold[i + 1].begin == t.end + 1 && text[t.end] == ' '))) {
      bool touching = gold[i + 1].begin == t.end;
      std::string_view next = word(gold[i + 1]);
      std::string_view current = text.substr(t.begin, t.end - t.begin);
      bool hyphen = touching && next == "-" && is_alnum_byte_end(current);
      // A hyphen touching a letter or digit on both sides makes a compound; without one on the
      // right it is a truncation. "US", "-", "Präsident" becomes one token, while "Rohstoff", "-"
      // before a blank ends as "Rohstoff-".
      bool compound = hyphen && i + 2 < gold.size() && gold[i + 2].begin == gold[i + 1].end &&
                      is_alnum_byte_start(word(gold[i + 2]));
      bool truncation = hyphen && !compound;
      std::string_view bare = current;
      bool single_letter = quantivo::utf8_length(bare) == 1 && is_alnum_byte_start(bare) &&
                           !std::isdigit(static_cast<unsigned char>(bare[0]));
      bool abbreviation = touching && next == "." && (is_abbreviation(bare) || single_letter);
      // "61 000": a thousands group after one blank belongs to its number.
      auto all_digits = [](std::string_view w) {
        return !w.empty() && std::all_of(w.begin(), w.end(), [](char c) {
          return std::isdigit(static_cast<unsigned char>(c)) != 0;
        });
      };
      // The second part must be exactly three digits. With the length limit below, "61" and "000"
      // join, but "2020" and "000" do not.
      bool digits = all_digits(current) && next.size() == 3 && all_digits(next);
      // The loop goes on after a compound, so the parts of "Nord-Ost-Ausbau" are joined in two
      // passes.
      if (compound) {
        t.end = gold[i + 2].end;
        i += 2;
      } else if (!touching && digits && current.size() <= 3) {
        t.end = gold[i + 1].end;
        i += 1;
      } else if (truncation || abbreviation) {
        t.end = gold[i + 1].end;
        i += 1;
        // A truncation or abbreviation is complete with its mark: "z", ".", "B", "." becomes "z."
        // and "B.", not one token.
        break;
      } else {
        break;
      }
    }
    out.push_back(t);
  }
  return out;
}

double F1Score::precision() const { return predicted ? double(correct) / predicted : 0; }
double F1Score::recall() const { return gold ? double(correct) / gold : 0; }
double F1Score::f1() const {
  // With gold 10, predicted 8 and correct 6, precision is 0.75, recall 0.6 and F1 0.9 / 1.35,
  // about 0.67.
  double p = precision(), r = recall();
  return p + r > 0 ? 2 * p * r / (p + r) : 0;
}
// Summing counts instead of averaging ratios lets a long text weigh more than a short one.
void F1Score::add(const F1Score& other) {
  gold += other.gold;
  predicted += other.predicted;
  correct += other.correct;
}

F1Score compare_spans(const std::vector<TokenSpan>& gold, const std::vector<TokenSpan>& predicted) {
  // In one pass, p skips predictions that begin before g. Both ends must agree: gold 0-3 against
  // predicted 0-2 and 2-3 gives gold 1, predicted 2, correct 0.
  F1Score score{gold.size(), predicted.size(), 0};
  std::size_t p = 0;
  for (const TokenSpan& g : gold) {
    while (p < predicted.size() && predicted[p].begin < g.begin) ++p;
    if (p < predicted.size() && predicted[p].begin == g.begin && predicted[p].end == g.end)
      ++score.correct;
  }
  return score;
}

F1Score compare_positions(const std::vector<std::size_t>& gold,
                          const std::vector<std::size_t>& predicted) {
  F1Score score{gold.size(), predicted.size(), 0};
  for (std::size_t g : gold)
    if (std::binary_search(predicted.begin(), predicted.end(), g)) ++score.correct;
  return score;
}

SegmentationFigures evaluate_gsd_segmentation(const fs::path& data_dir, std::size_t max_examples) {
  SegmentationFigures figures;
  fs::path root = data_dir / "treebanks" / "ud-gsd";
  for (const char* name : {"de_gsd-ud-dev.conllu", "de_gsd-ud-test.conllu"}) {
    std::string running;
    std::vector<std::size_t> gold_starts, unmarked_starts;
    for (const UdSentence& s : parse_conllu(read_text_file(root / name), name)) {
      if (s.text.empty()) continue;
      // Surface tokens: a fused token once, every other word by itself.
      std::vector<std::string> forms;
      // The words from m.first to m.last, both included, share one surface form. For "im" over
      // words 3 and 4 the form is added at i = 3 and nothing at i = 4.
      for (std::size_t i = 0; i < s.words.size(); ++i) {
        auto fused = std::find_if(
            s.multiword_tokens.begin(), s.multiword_tokens.end(), [&](const UdMultiwordToken& m) {
              return static_cast<int>(i) >= m.first && static_cast<int>(i) <= m.last;
            });
        if (fused == s.multiword_tokens.end()) {
          forms.push_back(s.words[i].form);
        } else if (static_cast<int>(i) == fused->first) {
          forms.push_back(fused->form);
        }
      }
      std::vector<TokenSpan> gold;
      for (const auto& span : align_words(s.text, forms))
        if (span) gold.push_back(*span);
      std::vector<TokenSpan> predicted = tokenize(s.text);
      F1Score score = compare_spans(gold, predicted);
      // compare_spans saw just the placed words; the full count is put back so that the others are
      // misses.
      score.gold = forms.size();
      figures.tokens.add(score);
      std::vector<TokenSpan> house = in_house_convention(s.text, gold);
      F1Score house_score = compare_spans(house, predicted);
      // Joining has lowered the count, so the unplaced words are added instead of overwriting it:
      // 10 forms, 9 placed and two of those joined, give 8 + 1 = 9.
      house_score.gold += forms.size() - gold.size();
      figures.house_tokens.add(house_score);
      if (house_score.correct != house_score.gold || house_score.predicted != house_score.gold)
        note_token_mismatch(s.text, house, predicted, figures, max_examples);
      // The blank is added before the position is taken, so running.size() is where the next
      // sentence begins: after "Hallo." it is 7. A file's first sentence gets no entry.
      if (!running.empty()) {
        running += ' ';
        gold_starts.push_back(running.size());
        if (!ends_with_mark(running)) unmarked_starts.push_back(running.size());
      }
      running += s.text;
    }
    std::vector<std::size_t> predicted = predicted_starts(running);
    figures.sentences.add(compare_positions(gold_starts, predicted));
    // Removes unmarked boundaries from gold and predicted alike. With gold 7 and 20, of which 20
    // is unmarked, and predicted 20 and 33, the comparison is left with 7 against 33.
    auto marked = [&](const std::vector<std::size_t>& starts) {
      std::vector<std::size_t> kept;
      for (std::size_t p : starts)
        if (!std::binary_search(unmarked_starts.begin(), unmarked_starts.end(), p))
          kept.push_back(p);
      return kept;
    };
    figures.marked_sentences.add(compare_positions(marked(gold_starts), marked(predicted)));
    note_boundary_mismatches(running, gold_starts, predicted, figures, max_examples);
  }
  return figures;
}

SegmentationFigures evaluate_pcc_segmentation(const fs::path& data_dir, std::size_t max_examples) {
  SegmentationFigures figures;
  fs::path root = data_dir / "treebanks" / "pcc";
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(root / "syntax"))
    if (entry.path().extension() == ".xml") files.push_back(entry.path());
  // Directory order is unspecified; sorting keeps the collected examples the same from run to run.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    fs::path text_file = root / "primary-data" / (file.stem().string() + ".txt");
    if (!fs::exists(text_file)) continue;
    std::string text = read_text_file(text_file);
    std::vector<std::string> words;
    // Index of each tree's first word, closed by words.size() after the loop, so sentence k covers
    // sentence_first[k] up to but not including sentence_first[k + 1].
    std::vector<std::size_t> sentence_first;
    for (const PhraseTree& tree : parse_tiger_xml(read_text_file(file), file.string())) {
      sentence_first.push_back(words.size());
      for (std::size_t i = 0; i < tree.words.size(); ++i)
        if (tree.tags[i] != "--") words.push_back(tree.words[i]);
    }
    sentence_first.push_back(words.size());
    auto spans = align_words(text, words);
    std::vector<TokenSpan> gold, ranges;
    for (const auto& span : spans)
      if (span) gold.push_back(*span);
    // A sentence's range runs from its first to its last placed word; with none placed it gets no
    // range and so no boundary.
    for (std::size_t k = 0; k + 1 < sentence_first.size(); ++k) {
      std::optional<TokenSpan> first, last;
      for (std::size_t w = sentence_first[k]; w < sentence_first[k + 1]; ++w) {
        if (!spans[w]) continue;
        if (!first) first = spans[w];
        last = spans[w];
      }
      if (first) ranges.push_back({first->begin, last->end});
    }
    std::vector<TokenSpan> all_predicted = tokenize(text);
    std::vector<TokenSpan> predicted = inside(all_predicted, ranges);
    F1Score score = compare_spans(gold, predicted);
    score.gold = words.size();
    figures.tokens.add(score);
    std::vector<TokenSpan> house = in_house_convention(text, gold);
    F1Score house_score = compare_spans(house, predicted);
    house_score.gold += words.size() - gold.size();
    figures.house_tokens.add(house_score);
    if (house_score.correct != house_score.gold || house_score.predicted != house_score.gold)
      note_token_mismatch(text, house, predicted, figures, max_examples);

    std::vector<std::size_t> gold_starts;
    for (std::size_t k = 1; k < ranges.size(); ++k) gold_starts.push_back(ranges[k].begin);
    std::vector<std::size_t> predicted_sentence_starts;
    // Starts outside the gold ranges are dropped, as their tokens were. The start of the first
    // range goes too: where a byline precedes it, predicted_starts has not removed it, yet
    // gold_starts begins with the second range.
    for (std::size_t start : predicted_starts(text)) {
      bool covered = std::any_of(ranges.begin(), ranges.end(), [&](const TokenSpan& r) {
        return start >= r.begin && start < r.end;
      });
      if (covered && !ranges.empty() && start != ranges.front().begin)
        predicted_sentence_starts.push_back(start);
    }
    figures.sentences.add(compare_positions(gold_starts, predicted_sentence_starts));
    note_boundary_mismatches(text, gold_starts, predicted_sentence_starts, figures, max_examples);
  }
  return figures;
}

// Texts are read before the clock starts, so file and JSON work is not timed. Characters count
// once per round: 3 rounds over 1000 characters give 3000.
Throughput measure_segmentation_speed(const fs::path& data_dir, int rounds) {
  std::vector<std::string> texts;
  std::ifstream in(data_dir / "news" / "articles.jsonl");
  if (!in) throw std::runtime_error("cannot read news/articles.jsonl in " + data_dir.string());
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    texts.push_back(nlohmann::json::parse(line).at("text").get<std::string>());
  }
  Throughput result;
  std::size_t sink = 0;
  auto start = std::chrono::steady_clock::now();
  for (int r = 0; r < rounds; ++r) {
    for (const std::string& text : texts) {
      std::vector<TokenSpan> tokens = tokenize(text);
      sink += split_sentences(text, tokens).size();
      result.characters += quantivo::utf8_length(text);
    }
  }
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (sink == 0 && result.characters > 0) result.seconds = 0;  // keeps the work observable
  return result;
}

}  // namespace german
