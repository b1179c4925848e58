// quantivo-tree ["Satz"]: the parser's tree of a sentence, uncorrected and
// unrepaired; of a fixed sentence when none is given.
#include <CLI/CLI.hpp>
#include <exception>
#include <iostream>
#include <iterator>

#include "base/unicode.h"
#include "base/version.h"
#include "diagnostics/tree_printer.h"
#include "parse/german_parser.h"

namespace {

// Used only when no sentence argument is given; its "ü" makes the source depend on being compiled
// as UTF-8.
constexpr const char* kFixedSentence =
    "Dies ist ein grosser Syntaxbaum, der aus mehreren Teilen besteht und fast den ganzen "
    "Bildschirm ausfüllt.";

}  // namespace

int main(int argc, char** argv) {
  CLI::App app(
      "Print the German parser's tree of a sentence, without string corrections or tree "
      "repair.\nWithout a sentence, the tree of a fixed example sentence.");
  app.set_version_flag("--version", quantivo::version_line("quantivo-tree"));
  std::string sentence;
  app.add_option("sentence", sentence, "the sentence; '-' reads it from standard input");
  // Leaves main at once for --help, --version or a bad command line, before any input is read or
  // the parser is loaded.
  CLI11_PARSE(app, argc, argv);
  if (sentence == "-") sentence.assign(std::istreambuf_iterator<char>(std::cin), {});
  // Tests whether the argument was given, not whether the text is empty: an explicit "" or empty
  // standard input after "-" stays empty.
  if (app.count("sentence") == 0) sentence = kFixedSentence;
  // Checked before the parser is loaded, so that bad input ends with status 1 without that work.
  if (!quantivo::is_valid_utf8(sentence)) {
    std::cerr << "quantivo-tree: the sentence is not valid UTF-8\n";
    return 1;
  }
  try {
    auto parser = quantivo::load_german_parser();
    quantivo::print_tree(*parser->parse(sentence));
  } catch (const std::exception& failure) {  // e.g. a missing or damaged model
    std::cerr << "quantivo-tree: " << failure.what() << "\n";
    return 1;
  }
  return 0;
}
