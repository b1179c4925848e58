// quantivo-train: builds the German model folder from the shared treebanks and
// lexicon, one file per component.

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "german/dep_parser.h"
#include "german/treebank.h"

namespace {

using Clock = std::chrono::steady_clock;

// The steady clock doesn't jump when the system time is changed, so a long run still reports its
// true length.
double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Trains the German tokeniser, tagger, lemmatiser and parser"};
  std::filesystem::path data = "../shared/data";
  std::filesystem::path out = "models/de";
  std::string only;
  std::uint64_t seed = 1;
  german::ParserTraining parser_options;
  app.add_option("--data", data, "the shared data folder")->check(CLI::ExistingDirectory);
  app.add_option("--out", out, "the model folder to write");
  app.add_option("--only", only, "train one component")
      ->check(CLI::IsMember({"tokenizer", "tagger", "lemmatizer", "parser"}));
  app.add_option("--seed", seed, "seed of the training order");
  app.add_option("--parser-epochs", parser_options.epochs, "passes over the parser's data");
  app.add_option("--parser-prune", parser_options.prune_below, "drop smaller parser weights");
  // Returns from main on a bad option and after --help, so nothing below runs and no folder is
  // created.
  CLI11_PARSE(app, argc, argv);

  try {
    auto start = Clock::now();
    // Comes before loading and training, so a folder that can't be created ends the run at once
    // and not after the last epoch. An existing folder is no error.
    std::filesystem::create_directories(out);
    german::Corpus corpus = german::load_corpus(data);
    std::printf("corpus: %zu train, %zu dev, %zu test sentences (%.1f s)\n", corpus.train.size(),
                corpus.dev.size(), corpus.test.size(), seconds_since(start));

    if (only.empty() || only == "parser") {
      auto begin = Clock::now();
      german::ParserTraining options = parser_options;
      // The seed has its own variable and reaches the parser only through this line.
      options.seed = seed;
      // Captures `options` and `begin` by reference, so the callback must not be called after this
      // block ends. The accuracy is a share from 0 to 1: 0.973 prints as 97.30 %.
      options.progress = [&](int epoch, double accuracy) {
        std::printf("parser epoch %d/%d: %.2f %% of moves right (%.0f s)\n", epoch, options.epochs,
                    100.0 * accuracy, seconds_since(begin));
        // Output sent to a file or pipe is usually block-buffered; without the flush the epoch
        // lines would show up late.
        std::fflush(stdout);
      };
      german::DepParser parser = german::DepParser::train(corpus.train, options);
      parser.save(out / "parser.bin");
      std::printf("parser: %zu labels, %zu move and %zu label features, written in %.0f s\n",
                  parser.labels().size(), parser.move_feature_count(), parser.label_feature_count(),
                  seconds_since(begin));
    }
    std::printf("done in %.0f s\n", seconds_since(start));
  } catch (const std::exception& error) {
    // Failures of loading, training and saving that throw a std::exception end here with exit code
    // 1.
    std::cerr << "quantivo-train: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
