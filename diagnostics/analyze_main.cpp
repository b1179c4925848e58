// quantivo-analyze "Satz": the sentence, its repaired tree and its records.
#include <CLI/CLI.hpp>
#include <exception>
#include <iostream>

#include "diagnostics/analysis_command.h"

int main(int argc, char** argv) {
  CLI::App app("Analyse one German sentence: print its repaired tree and the records found");
  std::string sentence;
  app.add_option("sentence", sentence, "the sentence to analyse")->required();
  CLI11_PARSE(app, argc, argv);
  try {
    quantivo::Pipeline pipeline(quantivo::Pipeline::default_model_dir());
    pipeline.log_corrections(true);
    quantivo::analyze_sentence(pipeline, sentence);
  } catch (const std::exception& failure) {  // e.g. a missing or damaged model
    std::cerr << "quantivo-analyze: " << failure.what() << "\n";
    return 1;
  }
  return 0;
}
