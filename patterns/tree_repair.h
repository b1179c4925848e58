#pragma once

// Repairs the parser's typical errors on numbers, percent phrases, separable
// particles and change verbs, in place, before any extraction rule reads the
// tree. Every head write keeps the tree acyclic; a Sentence may end with
// several roots.

#include <string>
#include <vector>

#include "parse/document.h"

namespace quantivo {

// Applies the repair rules Token by Token to a Sentence of `document`.
void autocorrect_tree(Document& document, const Sentence& tree);

}  // namespace quantivo
