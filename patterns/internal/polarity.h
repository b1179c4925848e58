#pragma once

// The change-word test behind patterns/polarity.h, for its own tests; callers
// outside patterns/ use that header.

#include <string>

#include "parse/document.h"

namespace quantivo {

// True when `lemma` (computed by the caller for `token`) is a change word here;
// a sign counts only directly before a number.
bool is_change_word(Token token, const std::string& lemma);

}  // namespace quantivo
