#pragma once

// The second half of the prefilter of patterns/percent_prefilter.h, for its
// own tests; callers outside patterns/ use that header.

#include <string_view>

namespace quantivo {

// False only when the text can hold no change given by two levels in digits
// either: no "von", a digit within a few characters after it, a later "auf"
// and a digit within a few characters after that (*von 12.000 auf 9.000*).
bool may_hold_two_levels(std::string_view corrected_text);

}  // namespace quantivo
