// quantivo-eval: measures the German model on the test split (gold tokens) and
// the whole pipeline's speed on the news articles; --json prints one object.

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "base/resource_location.h"
#include "base/version.h"
#include "german/analyzer.h"
#include "german/lemmatizer/lemmatizer.h"
#include "german/lemmatizer/lexicon.h"
#include "german/parser/dep_parser.h"
#include "german/training/article_texts.h"
#include "german/training/parser_evaluation.h"
#include "german/training/tokenization_evaluation.h"
#include "german/training/treebank.h"
#include "german/training/treebank_report.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

// The steady clock never jumps when the system time is set, so the difference can't turn negative
// or be distorted in the middle of a run.
double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Processor time of this thread: the speed of one core even on a busy machine.
double thread_seconds() {
  timespec now{};
  // This clock counts only the calling thread's processor time: waiting, and work done on other
  // threads, stay out of it.
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  // Seconds and nanoseconds are joined into one number: 2 s and 500000000 ns give 2.5.
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// One updating line on a terminal's error stream: the step under way and,
// where it is counted, how far it has come.
class Progress {
 public:
  explicit Progress(bool shown) : shown_(shown) {}

  // Without a total the step is printed at once. With one, only multiples of 100 are, so 250 items
  // show 0, 100 and 200; that keeps terminal output from slowing the measured loops.
  void show(const char* step, std::size_t done = 0, std::size_t total = 0) const {
    if (!shown_ || (total > 0 && done % 100 != 0)) return;
    // The carriage return and the erase code wipe the old line first, so a shorter text leaves no
    // tail of a longer one behind.
    std::fprintf(stderr, "\r\x1b[K%s", step);
    if (total > 0) std::fprintf(stderr, " %zu/%zu", done, total);
    std::fflush(stderr);
  }
  // Call this before other output goes to the terminal, because show() leaves the cursor at the
  // end of an unfinished line.
  void clear() const {
    if (shown_) std::fputs("\r\x1b[K", stderr);
  }

 private:
  // Set from isatty() in main, so control codes don't end up in a redirected error stream.
  bool shown_;
};

// The labels reported one by one in each attachment object. The list is fixed, so those objects
// have the same keys whatever the data holds.
const char* const kReportedLabels[] = {"sb", "oa", "da", "mo", "nk",  "ag",
                                       "pd", "oc", "cj", "cd", "app", "svp"};

// A share of right answers: 3 right of 4 gives 0.75, and no answers at all give 0 instead of a
// division by zero.
struct Ratio {
  long long right = 0, all = 0;
  // The bool counts as 0 or 1, while the total grows with each call.
  void add(bool is_right) { right += is_right, ++all; }
  double value() const { return all ? static_cast<double>(right) / static_cast<double>(all) : 0; }
};

// A reported label that the score has no entry for gets an F1 of 0.0 instead of being left out, so
// readers of the JSON can rely on its key.
json attachment_json(const german::AttachmentScore& score) {
  json out = {{"uas", score.uas()}, {"las", score.las()}, {"words", score.words()}};
  for (const char* label : kReportedLabels) {
    auto found = score.labels().find(label);
    out["label_f1"][label] = found == score.labels().end() ? 0.0 : found->second.f1();
  }
  return out;
}

// Tags, lemmas and trees of the whole analyser against the gold test split.
// With `errors`, every test word goes there with its gold and predicted tag,
// head and label, for error analysis.
json analysis_figures(const german::Analyzer& analyzer, const german::Corpus& corpus,
                      std::ostream* errors, const Progress& progress) {
  // Words of the training split by exact spelling: a test word that differs only in its capital
  // letter counts as unknown.
  std::set<std::string> known;
  for (const auto& s : corpus.train) known.insert(s.words.begin(), s.words.end());
  Ratio tags, unknown_tags, lemmas;
  // `score` takes in the whole test split, `tiger` skips the GSD sentences, and `by_source` keeps
  // one score for each treebank.
  german::AttachmentScore score, tiger;
  std::map<std::string, german::AttachmentScore> by_source;
  for (const auto& s : corpus.test) {
    // The index comes from the element's address, which works only while `s` is a reference into
    // the vector; with a copy the subtraction would be meaningless.
    progress.show("analysing the test split", static_cast<std::size_t>(&s - corpus.test.data()),
                  corpus.test.size());
    // Only the words go in, so the trees scored here rest on predicted tags and lemmas;
    // gold_tag_figures() gives the comparison without tagging errors.
    german::SentenceAnalysis a = analyzer.analyze(s.words);
    for (std::size_t w = 0; w < s.words.size(); ++w) {
      tags.add(a.tags[w] == s.tags[w]);
      if (!known.contains(s.words[w])) unknown_tags.add(a.tags[w] == s.tags[w]);
      // Words without a gold lemma count neither as right nor as wrong, so `lemma_words` can be
      // smaller than the number of words.
      if (!s.lemmas[w].empty()) lemmas.add(a.lemmas[w] == s.lemmas[w]);
      // A word given as its own head gets head -1 instead, so word 2 with head 2 becomes -1. This
      // must come before the scores and the error lines below, which both read the changed heads.
      if (a.heads[w] == static_cast<int>(w)) a.heads[w] = -1;
    }
    score.add(s.heads, s.labels, a.heads, a.labels);
    by_source[s.source].add(s.heads, s.labels, a.heads, a.labels);
    // Each sentence is a header with source and id, one tab-separated line per word counted from
    // 0, and an empty line as separator. Gold values stand before predicted ones.
    if (errors) {
      *errors << "# " << s.source << "/" << s.id << "\n";
      for (std::size_t w = 0; w < s.words.size(); ++w)
        *errors << w << '\t' << s.words[w] << '\t' << s.tags[w] << '\t' << a.tags[w] << '\t'
                << s.heads[w] << '\t' << a.heads[w] << '\t' << s.labels[w] << '\t' << a.labels[w]
                << '\n';
      *errors << '\n';
    }
    // GSD's trees are our conversion of another scheme; the two TIGER-XML
    // treebanks carry the annotation the labels come from.
    if (s.source != "gsd") tiger.add(s.heads, s.labels, a.heads, a.labels);
  }
  // These figures lie at the top level of the object, and the other measurements are added beside
  // them.
  json out = attachment_json(score);
  out["tag_accuracy"] = tags.value();
  out["tag_accuracy_unknown_words"] = unknown_tags.value();
  out["unknown_words"] = unknown_tags.all;
  out["lemma_accuracy"] = lemmas.value();
  out["lemma_words"] = lemmas.all;
  for (const auto& [source, part] : by_source) out["by_source"][source] = attachment_json(part);
  out["tiger_treebanks"] = attachment_json(tiger);
  // Unlike `label_f1`, this follows the labels found in the score and adds the gold count, which
  // shows how much data an F1 rests on.
  json all_labels;
  for (const auto& [label, counts] : score.labels())
    all_labels[label] = {{"f1", counts.f1()}, {"gold", counts.gold}};
  out["all_labels"] = all_labels;
  return out;
}

// The parser alone with gold tags (lemmas from the lemmatiser on those tags).
json gold_tag_figures(const fs::path& model, const german::Corpus& corpus,
                      const Progress& progress) {
  progress.show("parsing the test split with gold tags");
  // The lemmatiser and the parser share one lexicon. All three are loaded here again from the
  // model folder, apart from the analyser and outside its measured loading time.
  auto lexicon =
      std::make_shared<const german::Lexicon>(german::Lexicon::load(model / "lexicon.bin"));
  auto lemmatizer = german::Lemmatizer::load(model / "lemmatizer.bin", lexicon);
  auto parser = german::DepParser::load(model / "parser.bin", lexicon);
  german::AttachmentScore score;
  for (const auto& s : corpus.test) {
    auto parse = parser.parse(s.words, s.tags, lemmatizer.lemmatize(s.words, s.tags));
    score.add(s.heads, s.labels, parse.heads, parse.labels);
  }
  return attachment_json(score);
}

// Tokenise, split, tag, lemmatise and parse every news article.
json pipeline_speed(const german::Analyzer& analyzer, const fs::path& data,
                    const Progress& progress) {
  // The articles are read before either clock starts, so file access is not part of the speed.
  std::vector<std::string> texts = german::read_article_texts(data / "news" / "articles.jsonl");
  long long tokens = 0, sentences = 0;
  auto start = Clock::now();
  double cpu_start = thread_seconds();
  for (const std::string& text : texts) {
    progress.show("analysing the news articles", static_cast<std::size_t>(&text - texts.data()),
                  texts.size());
    auto spans = analyzer.tokenize(text);
    auto starts = analyzer.split(text, spans, {});
    for (std::size_t k = 0; k < starts.size(); ++k) {
      // `starts` holds token indexes, and a sentence ends where the next begins or at the last
      // token. With starts 0 and 5 and 9 tokens, the sentences are 0 to 4 and 5 to 8.
      std::size_t end = k + 1 < starts.size() ? starts[k + 1] : spans.size();
      std::vector<std::string> words;
      for (std::size_t t = starts[k]; t < end; ++t)
        words.emplace_back(text.substr(spans[t].begin, spans[t].end - spans[t].begin));
      // The result is dropped, since only the time spent counts here.
      analyzer.analyze(words);
      ++sentences;
    }
    tokens += static_cast<long long>(spans.size());
  }
  // Both clocks are read right after the loop, before the results are put together.
  double seconds = seconds_since(start);
  double cpu_seconds = thread_seconds() - cpu_start;
  // The main figure divides by processor time, the other by elapsed time: 50000 tokens in 2
  // processor seconds and 4 elapsed seconds give 25000 and 12500. A time of zero gives 0.0.
  return {{"tokens_per_second", cpu_seconds > 0 ? tokens / cpu_seconds : 0.0},
          {"tokens_per_wall_second", seconds > 0 ? tokens / seconds : 0.0},
          {"pipeline_tokens", tokens},
          {"pipeline_sentences", sentences}};
}

// Only the data folder goes in; the analyser measured elsewhere in this program is not handed on
// to these evaluations.
json segmentation_figures(const fs::path& data) {
  json out;
  auto gsd = german::evaluate_gsd_segmentation(data);
  auto pcc = german::evaluate_pcc_segmentation(data);
  out["token_f1"] = {{"gsd", gsd.tokens.f1()},
                     {"gsd_house", gsd.house_tokens.f1()},
                     {"pcc", pcc.tokens.f1()},
                     {"pcc_house", pcc.house_tokens.f1()}};
  out["sentence_boundary_f1"] = {{"gsd", gsd.sentences.f1()},
                                 {"gsd_marked", gsd.marked_sentences.f1()},
                                 {"pcc", pcc.sentences.f1()}};
  return out;
}

// Counts the regular files directly in the folder and doesn't descend into subfolders. A folder
// that can't be read throws, which main reports.
std::uintmax_t folder_bytes(const fs::path& dir) {
  std::uintmax_t bytes = 0;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.is_regular_file()) bytes += entry.file_size();
  return bytes;
}

// Reading a missing key from a const json object is undefined, so the object must already hold the
// results of all measuring steps and main's loading time and size.
void print_text(const json& figures) {
  std::printf("tags %.2f %% (unknown words %.2f %%), lemmas %.2f %%\n",
              100 * figures["tag_accuracy"].get<double>(),
              100 * figures["tag_accuracy_unknown_words"].get<double>(),
              100 * figures["lemma_accuracy"].get<double>());
  std::printf("predicted tags: UAS %.2f %%, LAS %.2f %%\n", 100 * figures["uas"].get<double>(),
              100 * figures["las"].get<double>());
  std::printf("  TIGER-XML treebanks only: UAS %.2f %%, LAS %.2f %%\n",
              100 * figures["tiger_treebanks"]["uas"].get<double>(),
              100 * figures["tiger_treebanks"]["las"].get<double>());
  std::printf("gold tags:      UAS %.2f %%, LAS %.2f %%\n",
              100 * figures["gold_tags"]["uas"].get<double>(),
              100 * figures["gold_tags"]["las"].get<double>());
  // The json object keeps its keys sorted, so the labels print alphabetically and not in the order
  // of kReportedLabels.
  for (const auto& [label, f1] : figures["label_f1"].items())
    std::printf("  %-4s F1 %.2f %%\n", label.c_str(), 100 * f1.get<double>());
  // Megabytes are decimal here: 25000000 bytes print as 25.0 MB.
  std::printf("pipeline: %.0f tokens/s; model %.1f MB, loaded in %.0f ms\n",
              figures["tokens_per_second"].get<double>(),
              figures["model_bytes"].get<double>() / 1e6, figures["model_load_ms"].get<double>());
  if (figures.contains("token_f1")) {
    std::printf("token F1 %s\n", figures["token_f1"].dump().c_str());
    std::printf("sentence-boundary F1 %s\n", figures["sentence_boundary_f1"].dump().c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Measures the German model on the test split"};
  app.set_version_flag("--version", quantivo::version_line("quantivo-eval"));
  fs::path data;
  fs::path model;
  bool as_json = false, label_counts = false;
  std::string tree_id;
  fs::path errors_file;
  app.add_option("--data", data,
                 "the shared data folder (default: ../shared/data beside the project)")
      ->check(CLI::ExistingDirectory);
  app.add_option("--model", model, "the model folder (default: the shipped one)")
      ->check(CLI::ExistingDirectory);
  app.add_flag("--json", as_json, "print one JSON object");
  app.add_option("--tree", tree_id, "print the converted tree of a sentence (source/id) and stop");
  app.add_flag("--label-counts", label_counts, "print label counts per treebank and stop");
  app.add_option("--errors", errors_file,
                 "write every test word with gold and predicted tag, head and label");
  // The macro returns from main by itself on a bad option and also after printing the help or the
  // version.
  CLI11_PARSE(app, argc, argv);
  // The test is on the error stream, so progress still shows when standard output is redirected to
  // a file.
  const Progress progress(isatty(STDERR_FILENO));
  try {
    // Both searches run inside the try block, so an exception from them ends in the short message
    // below.
    if (data.empty()) data = quantivo::find_shared_data();
    if (model.empty()) model = quantivo::find_model_dir();
    progress.show("reading the treebanks");
    german::Corpus corpus = german::load_corpus(data);
    progress.clear();
    // Both printing modes need only the treebanks, so they finish before the model is loaded.
    if (!tree_id.empty() || label_counts) {
      std::vector<german::TreebankSentence> all = corpus.train;
      all.insert(all.end(), corpus.dev.begin(), corpus.dev.end());
      all.insert(all.end(), corpus.test.begin(), corpus.test.end());
      if (label_counts) std::cout << german::label_count_table(all);
      for (const auto& s : all)
        if (!tree_id.empty() && s.source + "/" + s.id == tree_id)
          std::cout << german::format_tree(s);
      return 0;
    }
    progress.show("loading the model");
    auto start = Clock::now();
    auto analyzer = german::Analyzer::load(model);
    double load_ms = 1000 * seconds_since(start);
    std::ofstream errors;
    // Opening the file before the analysis makes an unwritable path fail early, not after the long
    // measurement.
    if (!errors_file.empty()) {
      errors.open(errors_file);
      if (!errors) throw std::runtime_error("cannot write " + errors_file.string());
    }
    json figures =
        analysis_figures(*analyzer, corpus, errors.is_open() ? &errors : nullptr, progress);
    figures["gold_tags"] = gold_tag_figures(model, corpus, progress);
    // update() merges at the top level and overwrites equal keys. The `pipeline_` prefix keeps the
    // article counts apart from the test split's `tokens` and `sentences`.
    figures.update(pipeline_speed(*analyzer, data, progress));
    progress.show("measuring tokens and sentence boundaries");
    figures.update(segmentation_figures(data));
    progress.clear();
    figures["model_load_ms"] = load_ms;
    figures["model_bytes"] = folder_bytes(model);
    figures["sentences"] = corpus.test.size();
    long long tokens = 0;
    for (const auto& s : corpus.test) tokens += static_cast<long long>(s.words.size());
    figures["tokens"] = tokens;
    if (as_json)
      std::cout << figures.dump() << "\n";
    else
      print_text(figures);
  } catch (const std::exception& error) {
    // Wiping the progress line first lets the message start on a line of its own.
    progress.clear();
    std::cerr << "quantivo-eval: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
