// quantivo-eval: measures the German model on the test split (gold tokens) and
// prints the figures, as JSON with --json.

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "german/dep_parser.h"
#include "german/parser_evaluation.h"
#include "german/treebank.h"

namespace {

using Clock = std::chrono::steady_clock;

// The parser gets the gold words, tags and lemmas as input, so only heads and labels are predicted
// and scored. The total is fed sentence by sentence, not worked out from the figures of the
// sources.
nlohmann::json parser_figures(const german::DepParser& parser,
                              const std::vector<german::TreebankSentence>& sentences) {
  german::AttachmentScore score;
  std::map<std::string, german::AttachmentScore> by_source;
  for (const auto& s : sentences) {
    auto parse = parser.parse(s.words, s.tags, s.lemmas);
    score.add(s.heads, s.labels, parse.heads, parse.labels);
    // The first sentence of a source creates its score here; the map keeps the sources sorted by
    // name for the loop below.
    by_source[s.source].add(s.heads, s.labels, parse.heads, parse.labels);
  }
  nlohmann::json out = {{"uas", score.uas()}, {"las", score.las()}};
  for (const auto& [source, part] : by_source)
    out["by_source"][source] = {{"uas", part.uas()}, {"las", part.las()}, {"words", part.words()}};
  // Keys arise only as the loops write them: without sentences the result has no "by_source"
  // object.
  for (const auto& [label, counts] : score.labels()) out["label_f1"][label] = counts.f1();
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Measures the German model on the test split"};
  std::filesystem::path data = "../shared/data";
  std::filesystem::path model = "models/de";
  bool json = false;
  app.add_option("--data", data, "the shared data folder")->check(CLI::ExistingDirectory);
  app.add_option("--model", model, "the model folder")->check(CLI::ExistingDirectory);
  app.add_flag("--json", json, "print one JSON object");
  CLI11_PARSE(app, argc, argv);
  // Figures are printed only once all are computed, so an exception from loading or parsing leaves
  // standard output empty and the exit code at 1.
  try {
    german::Corpus corpus = german::load_corpus(data);
    auto parser = german::DepParser::load(model / "parser.bin");
    nlohmann::json figures;
    figures["gold_tags"] = parser_figures(parser, corpus.test);
    // Both forms are JSON: -1 puts the object on one line, 2 indents it for reading.
    std::cout << figures.dump(json ? -1 : 2) << "\n";
  } catch (const std::exception& error) {
    std::cerr << "quantivo-eval: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
