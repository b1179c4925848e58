// quantivo-extract: the statements of change in whole corpora, as JSON Lines.

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <csignal>
#include <fstream>
#include <iostream>
#include <map>
#include <thread>

#include "base/version.h"
#include "batch/batch_extraction.h"

int main(int argc, char** argv) {
  using quantivo::batch::InputFormat;
  CLI::App app{
      "Finds the statements of change in German articles and writes one JSON line per record:\n"
      "{\"id\": <article id>, \"record\": <the record as the browser host sends it>}.\n"
      "Inputs: plain-text files (paragraphs at blank lines; the id is the file name), HTML\n"
      "files, or JSON Lines with one article a line: {\"id\": ..., \"text\" or \"html\": ...}.\n"
      "Without inputs, JSON Lines are read from standard input."};
  app.set_version_flag("--version", quantivo::version_line("quantivo-extract"));
  std::vector<std::string> inputs;
  app.add_option("inputs", inputs, "Input files; '-' reads JSON Lines from standard input");
  quantivo::batch::ExtractionOptions options;
  const std::map<std::string, InputFormat> formats = {{"auto", InputFormat::automatic},
                                                      {"text", InputFormat::text},
                                                      {"html", InputFormat::html},
                                                      {"jsonl", InputFormat::json_lines}};
  app.add_option("--format", options.format,
                 "Input form; auto: .html/.htm HTML, .jsonl/.ndjson JSON Lines, else text")
      ->transform(CLI::CheckedTransformer(formats, CLI::ignore_case));
  options.jobs = 1;
  app.add_option("-j,--jobs", options.jobs, "Articles analysed in parallel")
      ->check(CLI::Range(1, 256));
  std::string trees_file;
  app.add_option("--trees", trees_file,
                 "Also write the trees of the parsed sentences to FILE as CoNLL-U "
                 "(# sent_id = <article id>-<n>, # text; offsets in the article's text)");
  CLI11_PARSE(app, argc, argv);

  if (inputs.empty()) inputs.push_back("-");
  // A reader that stops early (| head) ends the run quietly, as it ends any
  // other filter's, also when the parent left SIGPIPE ignored.
  std::signal(SIGPIPE, SIG_DFL);
  std::ios::sync_with_stdio(false);
  // The progress line and the summary go to a terminal, also when the records
  // go to a file.
  options.progress = isatty(STDERR_FILENO);
  std::ofstream trees;
  if (!trees_file.empty()) {
    trees.open(trees_file);
    if (!trees) {
      std::cerr << "quantivo-extract: cannot write " << trees_file << '\n';
      return 1;
    }
    options.trees = &trees;
  }
  try {
    const quantivo::Pipeline pipeline(quantivo::Pipeline::default_model_dir());
    const auto summary =
        quantivo::batch::run_extraction(pipeline, inputs, std::cout, std::cerr, options);
    if (!std::cout || (options.trees && !trees.flush())) {
      std::cerr << "quantivo-extract: cannot write the output\n";
      return 1;
    }
    if (options.progress || summary.bad > 0) {
      std::cerr << summary.articles << " articles, " << summary.records << " records, "
                << summary.bad << " bad inputs\n";
    }
    return summary.bad > 0 ? 1 : 0;
  } catch (const std::exception& error) {
    std::cerr << "quantivo-extract: " << error.what() << '\n';
    return 1;
  }
}
