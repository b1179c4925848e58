// quantivo-analyze "Satz. Noch ein Satz.": each sentence, its repaired tree
// and its records; --json prints them as JSON Lines.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <exception>
#include <iostream>
#include <iterator>

#include "base/version.h"
#include "diagnostics/analysis_command.h"

int main(int argc, char** argv) {
  CLI::App app(
      "Analyse German sentences: print each one's repaired tree and the records found.\n"
      "Several sentences in one text are split and analysed one by one.");
  app.set_version_flag("--version", quantivo::version_line("quantivo-analyze"));
  std::string text;
  bool json = false;
  bool conllu = false;
  const auto* given =
      app.add_option("text", text, "the sentences to analyse; '-' or none: standard input");
  auto* json_flag = app.add_flag(
      "--json", json,
      "one JSON object a sentence: the sentence, its tokens (id, form, lemma, xpos, head, "
      "deprel as in CoNLL-U; start, end, space_after, original_form) and its records");
  app.add_flag("--conllu", conllu,
               "the repaired trees as CoNLL-U (# sent_id, # text; MISC: SpaceAfter, TokenRange, "
               "OrigForm)")
      ->excludes(json_flag);
  CLI11_PARSE(app, argc, argv);
  // An empty text given as such is an empty result; only no text at all reads standard input.
  if (given->count() == 0 || text == "-") {
    if (isatty(STDIN_FILENO)) std::cerr << "quantivo-analyze: reading the text (end: Ctrl-D)\n";
    text.assign(std::istreambuf_iterator<char>(std::cin), {});
  }
  try {
    const quantivo::Pipeline pipeline(quantivo::Pipeline::default_model_dir(),
                                      {.log_corrections = true});
    const auto form = json     ? quantivo::AnalysisForm::json_lines
                      : conllu ? quantivo::AnalysisForm::conllu
                               : quantivo::AnalysisForm::text;
    quantivo::analyze_text(pipeline, text, form);
  } catch (const std::exception& failure) {  // e.g. a missing or damaged model, bad UTF-8
    std::cerr << "quantivo-analyze: " << failure.what() << "\n";
    return 1;
  }
  return 0;
}
