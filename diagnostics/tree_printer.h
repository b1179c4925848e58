#pragma once

// Draws a Document's dependency trees as ASCII art: leaves along the bottom,
// each head centred over its children, labels as word/TAG-label.

#include <iostream>

#include "parse/document.h"

namespace quantivo {

void print_tree(const Document& document, std::ostream& out = std::cout);

}  // namespace quantivo
