// quantivo-analyze "Satz": the sentence, its repaired tree and its records.
#include <CLI/CLI.hpp>

#include "diagnostics/analysis_command.h"

int main(int argc, char** argv) {
  CLI::App app("Analyse one German sentence: print its repaired tree and the records found");
  std::string sentence;
  app.add_option("sentence", sentence, "the sentence to analyse")->required();
  CLI11_PARSE(app, argc, argv);
  quantivo::analyze_sentence(sentence);
  return 0;
}
