// quantivo-tree: the parser's tree of a fixed sentence, uncorrected and unrepaired.
#include "diagnostics/tree_printer.h"
#include "parse/german_parser.h"

int main() {
  auto parser = quantivo::load_german_parser();
  auto document = parser->parse(
      "Dies ist ein grosser Syntaxbaum, der aus mehreren Teilen besteht und fast den ganzen "
      "Bildschirm ausfüllt.");
  quantivo::print_tree(*document);
  return 0;
}
