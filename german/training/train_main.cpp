// quantivo-train: builds the German model folder from the shared treebanks and
// lexicon, one file per component, each written by the component's own save.

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/resource_location.h"
#include "base/version.h"
#include "german/lemmatizer/lemmatizer.h"
#include "german/lemmatizer/lexicon.h"
#include "german/parser/dep_parser.h"
#include "german/tagger/tagger.h"
#include "german/training/dep_parser_trainer.h"
#include "german/training/legacy_parser.h"
#include "german/training/lemmatizer_trainer.h"
#include "german/training/lexicon_compiler.h"
#include "german/training/silver_trees.h"
#include "german/training/supertags.h"
#include "german/training/tagger_trainer.h"
#include "german/training/treebank.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using german::TreebankSentence;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Filled by main from defaults and options, then passed on as const. An empty only means the whole
// model. parser holds options that training, packing and conversion copy before they add the
// lexicon.
struct Settings {
  fs::path data, out;
  std::string only;
  // Given to the taggers, the supertaggers, the parser and the teacher alike.
  std::uint64_t seed = 1;
  // At least 2: with a single fold, i % 1 is 0 for all sentences, and the fold's tagger would have
  // nothing left to learn from.
  int folds = 5;
  german::ParserTraining parser;
  bool supertags = false;  // the parser reads a supertagger's guesses
  // A beam parser trained first parses the silver articles, whose trees the
  // parser then learns from besides the treebanks'; beam 0: none.
  int teacher_beam = 0;
  int teacher_parse_beam = 0;
  fs::path silver_text;       // JSON lines with "text"; empty: the news sample
  fs::path parser_runs;       // pack the parser from the runs' weights written before
  fs::path old_parser;        // convert a parser of model format version 1
  int tagger_bits = 16;       // 8-bit codes cost the tagger 0.03 to 0.2 points
  int tagger_check_bits = 8;  // 8: an unknown key passes once in 255 lookups (harmless here)
  bool wants(const char* component) const { return only.empty() || only == component; }
};

// A run for one component takes lexicon.bin from the model folder if it is there; a full run, or a
// folder without the file, compiles it from the dictionary and writes it. The one lexicon is then
// shared by tagger, lemmatiser and parser.
std::shared_ptr<const german::Lexicon> lexicon_for(const Settings& settings) {
  fs::path file = settings.out / "lexicon.bin";
  if (!settings.only.empty() && fs::exists(file))
    return std::make_shared<const german::Lexicon>(german::Lexicon::load(file));
  auto start = Clock::now();
  auto lexicon = german::compile_lexicon(settings.data / "lexicon/german-pos-dict.tsv.xz");
  // Saving and counting come before the move in the return, which gives the contents away.
  lexicon.save(file);
  std::printf("lexicon: %zu forms (%.0f s)\n", lexicon.size(), seconds_since(start));
  return std::make_shared<const german::Lexicon>(std::move(lexicon));
}

// Quiet options carry no progress callback. They serve the fold taggers, whose threads would mix
// their lines, and the supertaggers.
german::TaggerOptions tagger_options(const Settings& settings, bool quiet) {
  german::TaggerOptions options;
  options.seed = settings.seed;
  options.weight_bits = settings.tagger_bits;
  options.check_bits = settings.tagger_check_bits;
  if (!quiet) {
    auto start = Clock::now();
    // start is captured by value because the callback outlives this function.
    options.progress = [start](int epoch, double train, double dev) {
      std::printf("tagger epoch %d: train %.2f %%, dev %.2f %% (%.0f s)\n", epoch, 100 * train,
                  100 * dev, seconds_since(start));
      std::fflush(stdout);
    };
  }
  return options;
}

// The parser learns from the tags and lemmas it will see when parsing: the
// training and dev parts are cut into folds, and each fold is tagged by a
// tagger trained on the other folds. (The dev part only picks the tagger's
// epoch, so the parser may learn from it too.)
std::vector<TreebankSentence> with_predicted_tags(const german::Corpus& corpus,
                                                  std::shared_ptr<const german::Lexicon> lexicon,
                                                  const german::Lemmatizer& lemmatizer,
                                                  const Settings& settings) {
  auto start = Clock::now();
  // Train sentences come first, dev after them, and the folds are cut over the joined list. gold
  // stays untouched for the accuracy figures below, while tagged is a copy whose tags and lemmas
  // are replaced.
  std::vector<TreebankSentence> gold = corpus.train;
  gold.insert(gold.end(), corpus.dev.begin(), corpus.dev.end());
  std::vector<TreebankSentence> tagged = gold;
  int folds = settings.folds;
  std::vector<std::thread> workers;
  for (int fold = 0; fold < folds; ++fold) {
    // fold is captured by value, as the loop variable changes while threads start; the rest is
    // shared by reference. No lock is needed: a worker writes just the sentences with i % folds ==
    // fold, for fold 2 of 5 the indices 2, 7, 12 and so on.
    workers.emplace_back([&, fold] {
      std::vector<TreebankSentence> rest;
      // With 5 folds a tagger learns from about four fifths of the sentences, and none that it
      // will tag is among them.
      for (std::size_t i = 0; i < gold.size(); ++i)
        if (static_cast<int>(i % folds) != fold) rest.push_back(gold[i]);
      auto tagger =
          german::train_tagger(rest, corpus.dev, lexicon, tagger_options(settings, true)).tagger;
      for (std::size_t i = fold; i < tagged.size(); i += folds) {
        tagged[i].tags = tagger.tag(tagged[i].words);
        // Lemmas depend on tags, so they are made from the predicted ones just written, not from
        // the gold tags.
        tagged[i].lemmas = lemmatizer.lemmatize(tagged[i].words, tagged[i].tags);
      }
      // Supertags use the same folds: this tagger, too, learns from rest and labels just the
      // held-out sentences.
      if (!settings.supertags) return;
      auto supertagger =
          german::train_supertagger(rest, corpus.dev, lexicon, tagger_options(settings, true));
      for (std::size_t i = fold; i < tagged.size(); i += folds)
        tagged[i].supertags = supertagger.tag(tagged[i].words);
    });
  }
  // The workers must finish before tagged is read and before the locals they refer to go away.
  for (auto& worker : workers) worker.join();
  long long words = 0, right = 0;
  for (std::size_t i = 0; i < tagged.size(); ++i) {
    for (std::size_t w = 0; w < tagged[i].tags.size(); ++w) {
      ++words;
      right += tagged[i].tags[w] == gold[i].tags[w];
    }
  }
  std::printf("parser input: %zu sentences, %d-fold tags, %.2f %% right (%.0f s)\n", tagged.size(),
              folds, words ? 100.0 * right / words : 0.0, seconds_since(start));
  // The reference supertags are derived from the gold trees. The share is taken over the word
  // count from above, so both percentages have the same base.
  if (settings.supertags) {
    long long super_right = 0;
    for (std::size_t i = 0; i < tagged.size(); ++i) {
      auto gold_supertags = german::tree_supertags(gold[i]);
      for (std::size_t w = 0; w < gold_supertags.size(); ++w)
        super_right += tagged[i].supertags[w] == gold_supertags[w];
    }
    std::printf("parser input: %d-fold supertags, %.2f %% right\n", folds,
                words ? 100.0 * super_right / words : 0.0);
  }
  return tagged;
}

// Call this once beam, epochs and runs have their final values, as the callback copies them at
// that moment. It is stored in options itself, so a reference back could dangle once options is
// copied. Epoch 3 of 15 with beam 8, four runs and accuracy 0.5 prints "epoch 3/15: 50.00 % of
// sentences right in the first run".
void report_epochs(german::ParserTraining& options, const char* name, Clock::time_point start) {
  options.progress = [name, start, epochs = options.epochs, beam = options.beam,
                      runs = options.runs](int epoch, double accuracy) {
    std::printf("%s epoch %d/%d: %.2f %% of %s right%s (%.0f s)\n", name, epoch, epochs,
                100.0 * accuracy, beam > 1 ? "sentences" : "moves",
                runs > 1 ? " in the first run" : "", seconds_since(start));
    std::fflush(stdout);
  };
}

// The teacher's trees of the silver articles, tagged by the shipped tagger.
std::vector<TreebankSentence> silver_sentences(const std::vector<TreebankSentence>& sentences,
                                               std::shared_ptr<const german::Lexicon> lexicon,
                                               const german::Lemmatizer& lemmatizer,
                                               const german::ParserTraining& student,
                                               const Settings& settings) {
  auto start = Clock::now();
  // What the teacher will parse is read first, so that a bad file stops training at once.
  fs::path text = settings.silver_text.empty() ? settings.data / "news" / "articles.jsonl"
                                               : settings.silver_text;
  auto texts = german::read_article_texts(text);
  // Read from disk, so tagger.bin must exist: a full run has written it by now, while --only
  // parser needs it from an earlier run.
  auto tagger = german::Tagger::load(settings.out / "tagger.bin", lexicon);
  // The teacher inherits the student's lexicon, supertagger, seed, epochs and runs; the two beams
  // and the progress callback are replaced. It learns from the treebank sentences alone, as there
  // are no silver trees yet.
  german::ParserTraining options = student;
  options.beam = settings.teacher_beam;
  options.parse_beam = settings.teacher_parse_beam;
  report_epochs(options, "teacher", start);
  german::DepParser teacher = german::train_dep_parser(sentences, options);
  // The supertagger is passed as a plain pointer, null when supertags are off; student keeps the
  // object alive during the call.
  auto silver =
      german::silver_trees(texts, {tagger, lemmatizer, teacher, student.supertagger.get()});
  long long words = 0;
  for (const auto& s : silver) words += static_cast<long long>(s.words.size());
  std::printf("silver: %zu sentences, %lld words parsed by the teacher (%.0f s)\n", silver.size(),
              words, seconds_since(start));
  return silver;
}

void train_parser(const german::Corpus& corpus, const std::vector<TreebankSentence>& sentences,
                  std::shared_ptr<const german::Lexicon> lexicon,
                  const german::Lemmatizer& lemmatizer, const Settings& settings) {
  // The order is fixed: supertagger, then the teacher and its silver trees, then the parser. The
  // times printed count from here and so include the earlier steps.
  auto start = Clock::now();
  german::ParserTraining options = settings.parser;
  // Replaces whatever seed the parser options hold, so --seed governs the parser too.
  options.seed = settings.seed;
  options.lexicon = lexicon;
  if (settings.supertags) {
    // Trained on the whole train part, unlike the fold supertaggers that labelled the sentences.
    // It must be in options before silver_sentences copies them, since the teacher is trained with
    // it as well.
    options.supertagger = std::make_shared<const german::Tagger>(german::train_supertagger(
        corpus.train, corpus.dev, lexicon, tagger_options(settings, true)));
    std::printf("supertagger: %zu supertags (%.0f s)\n", options.supertagger->tag_names().size(),
                seconds_since(start));
  }
  // A copy, because sentences is const and the teacher must see it without silver trees. The
  // silver sentences are moved in behind to spare another copy.
  std::vector<TreebankSentence> training = sentences;
  if (settings.teacher_beam > 0) {
    auto silver = silver_sentences(sentences, lexicon, lemmatizer, options, settings);
    training.insert(training.end(), std::make_move_iterator(silver.begin()),
                    std::make_move_iterator(silver.end()));
  }
  report_epochs(options, "parser", start);
  german::DepParser parser = german::train_dep_parser(training, options);
  parser.save(settings.out / "parser.bin");
  std::printf("parser (%d training run%s): %zu labels, %zu move and %zu label features (%.0f s)\n",
              options.runs, options.runs == 1 ? "" : "s averaged", parser.labels().size(),
              parser.move_feature_count(), parser.label_feature_count(), seconds_since(start));
}

// Builds the components in order of dependence: the lexicon, then tagger and lemmatiser, then the
// parser, which learns from predicted lemmas and needs tagger.bin for silver trees. With --only,
// the parts not asked for are loaded or skipped.
void run(const Settings& settings) {
  auto start = Clock::now();
  fs::create_directories(settings.out);
  german::Corpus corpus = german::load_corpus(settings.data);
  std::printf("corpus: %zu train, %zu dev, %zu test sentences (%.0f s)\n", corpus.train.size(),
              corpus.dev.size(), corpus.test.size(), seconds_since(start));
  if (settings.only == "tokenizer") {
    std::printf("tokenizer: rules and word lists are part of the program; nothing to train\n");
    return;
  }
  auto lexicon = lexicon_for(settings);
  if (settings.wants("tagger")) {
    auto begin = Clock::now();
    auto trained =
        german::train_tagger(corpus.train, corpus.dev, lexicon, tagger_options(settings, false));
    // Must be on disk before the parser step, where silver_sentences loads it again.
    trained.tagger.save(settings.out / "tagger.bin");
    std::printf("tagger: kept epoch %d (%.0f s)\n", trained.best_epoch, seconds_since(begin));
  }
  fs::path lemmatizer_file = settings.out / "lemmatizer.bin";
  std::optional<german::Lemmatizer> lemmatizer;
  // A missing lemmatizer.bin is built even when another component was asked for, so that
  // lemmatizer holds a value in the parser branches below.
  if (settings.wants("lemmatizer") || !fs::exists(lemmatizer_file)) {
    auto begin = Clock::now();
    lemmatizer = german::build_lemmatizer(corpus.train, lexicon,
                                          settings.data / "lexicon/de_lemma_lookup.json.gz");
    lemmatizer->save(lemmatizer_file);
    std::printf("lemmatizer: built (%.0f s)\n", seconds_since(begin));
  } else {
    lemmatizer = german::Lemmatizer::load(lemmatizer_file, lexicon);
  }
  // parser.bin comes from one of three sources, tried in this order: weights of earlier runs, an
  // old model, or training. Given both files, the runs win. Packing takes no sentences, so no fold
  // taggers are trained here.
  if (settings.wants("parser") && !settings.parser_runs.empty()) {
    german::ParserTraining options = settings.parser;
    options.lexicon = lexicon;
    auto parser = german::pack_parser_runs(settings.parser_runs, options);
    parser.save(settings.out / "parser.bin");
    std::printf("parser: packed from %s, %zu move and %zu label features\n",
                settings.parser_runs.c_str(), parser.move_feature_count(),
                parser.label_feature_count());
  } else if (settings.wants("parser") && !settings.old_parser.empty()) {
    german::ParserTraining options = settings.parser;
    options.lexicon = lexicon;
    german::LegacyConversion report;
    // The conversion takes sentences with predicted tags, so the fold taggers are trained here as
    // well, though no parser is.
    auto parser = german::convert_legacy_parser(
        settings.old_parser, with_predicted_tags(corpus, lexicon, *lemmatizer, settings), options,
        &report);
    parser.save(settings.out / "parser.bin");
    std::printf(
        "parser: converted from %s; kept of its move, label and relabelling features: %zu of "
        "%zu, %zu of %zu, %zu of %zu\n",
        settings.old_parser.c_str(), parser.move_feature_count(), report.move_rows,
        parser.label_feature_count(), report.label_rows, parser.relabel_feature_count(),
        report.relabel_rows);
  } else if (settings.wants("parser")) {
    train_parser(corpus, with_predicted_tags(corpus, lexicon, *lemmatizer, settings), lexicon,
                 *lemmatizer, settings);
  }
  std::printf("done in %.0f s\n", seconds_since(start));
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Trains the German tokeniser, tagger, lemmatiser and parser"};
  app.set_version_flag("--version", quantivo::version_line("quantivo-train"));
  // Defaults are set before parsing because the options are bound to these fields: those given on
  // the command line overwrite them, the others stay.
  Settings settings;
  settings.out = "models/de";
  // The shipped parser: beam search over 8 hypotheses, trained for 15 passes
  // in four runs whose weights are averaged, parsing with 12.
  settings.parser.beam = 8;
  settings.parser.parse_beam = 12;
  settings.parser.epochs = 15;
  settings.parser.runs = 4;
  app.add_option("--data", settings.data,
                 "the shared data folder (default: ../shared/data beside the project)")
      ->check(CLI::ExistingDirectory);
  app.add_option("--out", settings.out, "the model folder to write");
  // These names must match the strings compared in run, or the component asked for would be
  // skipped without a word.
  app.add_option("--only", settings.only, "train one component")
      ->check(CLI::IsMember({"tokenizer", "tagger", "lemmatizer", "parser"}));
  app.add_option("--seed", settings.seed, "seed of the training order");
  app.add_option("--folds", settings.folds, "taggers that tag the parser's training data")
      ->check(CLI::Range(2, 20));
  app.add_option("--parser-epochs", settings.parser.epochs, "passes over the parser's data");
  app.add_option("--parser-prune", settings.parser.prune_below, "drop smaller parser weights");
  app.add_option("--parser-beam", settings.parser.beam, "hypotheses kept while parsing (1: greedy)")
      ->check(CLI::Range(1, 64));
  // The default of 12 stays in force when --parser-beam alone is changed, say to 4; for
  // --parser-beam 1 it drops to 0 after parsing, unless this option is given.
  app.add_option("--parser-parse-beam", settings.parser.parse_beam,
                 "hypotheses kept when the trained parser parses (0: as in training)")
      ->check(CLI::Range(0, 64));
  app.add_option("--parser-runs", settings.parser.runs,
                 "parser training runs with successive seeds, whose weights are averaged")
      ->check(CLI::Range(1, 8));
  app.add_flag("--parser-supertags", settings.supertags,
               "the parser reads the guesses of a supertagger trained with it");
  // Above 0 this adds a whole parser training before the final one; at 0 the teacher's parse beam
  // and the silver text have no effect.
  app.add_option("--teacher-beam", settings.teacher_beam,
                 "beam of the parser that makes the silver trees (0: no silver trees)")
      ->check(CLI::Range(0, 64));
  app.add_option("--teacher-parse-beam", settings.teacher_parse_beam,
                 "hypotheses the teacher keeps when parsing (0: as in training)")
      ->check(CLI::Range(0, 64));
  // The file's existence is checked here, but its lines are not read until silver_sentences, after
  // the fold taggers and any supertagger have been trained.
  app.add_option("--silver-text", settings.silver_text,
                 "articles for silver trees, JSON lines with \"text\" (default: the news sample)")
      ->check(CLI::ExistingFile);
  app.add_option("--parser-runs-file", settings.parser.runs_file,
                 "also write the runs' weights there, unjoined and unpacked");
  app.add_option("--parser-from-runs", settings.parser_runs,
                 "pack the parser from a --parser-runs-file of before instead of training it")
      ->check(CLI::ExistingFile);
  app.add_option("--parser-from-old", settings.old_parser,
                 "convert a parser of model format version 1, keeping the features it looks up "
                 "when it parses the training sentences")
      ->check(CLI::ExistingFile);
  app.add_option("--parser-move-bits", settings.parser.move_bits,
                 "8: the parser's move weights as codes; 16: as 16-bit steps")
      ->check(CLI::IsMember({8, 16}));
  app.add_option("--parser-label-bits", settings.parser.label_bits,
                 "8: the parser's label weights as codes; 16: as 16-bit steps")
      ->check(CLI::IsMember({8, 16}));
  app.add_option("--parser-move-check-bits", settings.parser.move_check_bits,
                 "bits of each move feature's check against unknown keys (8, the default, or 16)")
      ->check(CLI::IsMember({8, 16}));
  app.add_option("--parser-label-check-bits", settings.parser.label_check_bits,
                 "bits of each label feature's check against unknown keys (8, the default, or 16)")
      ->check(CLI::IsMember({8, 16}));
  // Goes through tagger_options, so it holds for the fold taggers and supertaggers as well as for
  // the shipped tagger.
  app.add_option("--tagger-check-bits", settings.tagger_check_bits,
                 "bits of each tagger feature's check against unknown keys (8, the default, or 16)")
      ->check(CLI::IsMember({8, 16}));
  app.add_option("--tagger-bits", settings.tagger_bits,
                 "16: the tagger's weights as 16-bit steps (default); 8: as codes")
      ->check(CLI::IsMember({8, 16}));
  app.add_flag("--parser-linear-codes", settings.parser.linear_codes,
               "parser weights on an even grid of codes (to compare with the k-means codes)");
  app.add_option("--parser-explore-from", settings.parser.explore_from,
                 "first epoch that follows the parser's own errors");
  app.add_option("--parser-explore-rate", settings.parser.explore_rate,
                 "share of the parser's errors followed");
  // The macro returns from main on a bad option, --help or --version, so no training starts then.
  // Afterwards app.count tells an option the user gave from a default.
  CLI11_PARSE(app, argc, argv);
  // The greedy parser parses greedily unless told otherwise.
  if (settings.parser.beam == 1 && app.count("--parser-parse-beam") == 0)
    settings.parser.parse_beam = 0;
  try {
    // Looked up just when --data was not given, and inside the try so that an exception from it is
    // reported like one from training.
    if (settings.data.empty()) settings.data = quantivo::find_shared_data();
    run(settings);
  } catch (const std::exception& error) {
    std::cerr << "quantivo-train: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
