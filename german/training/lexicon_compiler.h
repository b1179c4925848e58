#pragma once

// Compiles the full-form dictionary (german-pos-dict.tsv.xz) into the tables
// of a Lexicon (german/lemmatizer/lexicon.h), which training then saves as
// lexicon.bin and embeds in other components' files.

#include <filesystem>
#include <string_view>

#include "german/lemmatizer/lexicon.h"

namespace german {

// Reads the xz-compressed "form<TAB>lemma<TAB>tag" lines; lines starting with
// '#' are comments. Throws std::runtime_error when the file cannot be read.
Lexicon compile_lexicon(const std::filesystem::path& tsv_xz);
// The same from text that is already in memory.
Lexicon compile_lexicon_text(std::string_view text);

}  // namespace german
