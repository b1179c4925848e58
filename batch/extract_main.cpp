// quantivo-extract: the statements of change in whole corpora, as JSON Lines.

#include <fcntl.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <CLI/CLI.hpp>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>

#include "base/version.h"
#include "batch/corpus_extraction.h"
#include "batch/line_output.h"

namespace {

// Usage errors end with 2, as in the other commands; --help and --version with 0.
int parse_arguments(CLI::App& app, int argc, char** argv) {
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    const int status = app.exit(error);
    return status == 0 ? 0 : 2;
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  using quantivo::batch::InputFormat;
  CLI::App app{
      "Finds the statements of change in German articles and writes one JSON line per record:\n"
      "{\"id\": <article id>, \"fields\": <the input line's other members, when it has any>,\n"
      "\"record\": <the record as the browser host sends it>}.\n"
      "Inputs: plain-text files (paragraphs at blank lines; the id is the file name), HTML\n"
      "files, or JSON Lines with one article a line: {\"id\": ..., \"text\" or \"html\": ...}.\n"
      "Without inputs, JSON Lines are read from standard input."};
  app.set_version_flag("--version", quantivo::version_line("quantivo-extract"));
  std::vector<std::string> inputs;
  app.add_option("inputs", inputs, "Input files; '-' reads JSON Lines from standard input");
  std::string output;
  app.add_option("-o,--output", output, "Write the records to FILE instead of standard output")
      ->type_name("FILE");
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
  if (const int status = parse_arguments(app, argc, argv); status >= 0) return status;

  if (inputs.empty()) inputs.push_back("-");
  // A reader that stops early (| head) ends the run quietly, as it ends any
  // other filter's, also when the parent left SIGPIPE ignored.
  std::signal(SIGPIPE, SIG_DFL);
  // Past a file-size limit a write fails like one on a full disk, instead of
  // ending the run without its summary.
  std::signal(SIGXFSZ, SIG_IGN);
  std::ios::sync_with_stdio(false);
#ifdef __GLIBC__
  // Each worker thread allocates from an arena of its own, and glibc lets an
  // arena keep up to 64 MB of freed memory once large blocks have come and
  // gone: with 8 jobs that was a third more resident memory than with one.
  // A fixed bound keeps what the workers give back small.
  mallopt(M_TRIM_THRESHOLD, 4 * 1024 * 1024);
#endif
  int fd = STDOUT_FILENO;
  if (!output.empty()) {
    fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
      std::cerr << "quantivo-extract: cannot open " << output << ": " << std::strerror(errno)
                << '\n';
      return 1;
    }
  }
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
    quantivo::batch::ExtractionSummary summary;
    {
      quantivo::batch::FileLineOutput out(fd);
      summary = quantivo::batch::run_extraction(pipeline, inputs, out, std::cerr, options);
    }
    if (!summary.output_error.empty()) {
      std::cerr << "quantivo-extract: cannot write the output"
                << (output.empty() ? "" : " to " + output) << ": " << summary.output_error << '\n';
    }
    if (options.trees && !trees.flush()) {
      std::cerr << "quantivo-extract: cannot write " << trees_file << '\n';
      summary.output_error = "the trees";
    }
    const bool failed = summary.bad > 0 || !summary.output_error.empty();
    if (options.progress || failed || summary.cut_articles > 0) {
      std::cerr << summary.line() << '\n';
    }
    if (fd != STDOUT_FILENO && ::close(fd) != 0) {
      std::cerr << "quantivo-extract: cannot write " << output << ": " << std::strerror(errno)
                << '\n';
      return 1;
    }
    return failed ? 1 : 0;
  } catch (const std::exception& error) {
    std::cerr << "quantivo-extract: " << error.what() << '\n';
    return 1;
  }
}
