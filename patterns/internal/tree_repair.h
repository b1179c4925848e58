#pragma once

// Tree-editing helpers of patterns/tree_repair.h, for its own tests; callers
// outside patterns/ use that header.

#include "parse/document.h"

namespace quantivo {

// Re-attaches `node` under `new_head` unless that would put `node` below
// itself; returns whether the move was made. The label is not touched.
bool maybe_redepend(MutableToken node, Token new_head);

// Whether a noun has a determiner among its children.
bool is_determined(Token np);

}  // namespace quantivo
