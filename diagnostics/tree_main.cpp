// quantivo-tree: the parser's tree of a fixed sentence, uncorrected and unrepaired.
#include <exception>
#include <iostream>

#include "diagnostics/tree_printer.h"
#include "parse/german_parser.h"

int main() {
  try {
    auto parser = quantivo::load_german_parser();
    auto document = parser->parse(
        "Dies ist ein grosser Syntaxbaum, der aus mehreren Teilen besteht und fast den ganzen "
        "Bildschirm ausfüllt.");
    quantivo::print_tree(*document);
  } catch (const std::exception& failure) {  // e.g. a missing or damaged model
    std::cerr << "quantivo-tree: " << failure.what() << "\n";
    return 1;
  }
  return 0;
}
