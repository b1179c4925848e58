#pragma once

// Reading a parser file of model format version 1 (weights read into memory,
// open addressing with linear probing), to make a parser of the mapped format
// without training again. The old tables keep 16 or 32 bits of each key, not
// the key itself, so the keys are found again by parsing: every feature the old
// parser looks up while it parses the given sentences (with a beam of
// `options.parse_beam`, and the second look at labels on its trees) keeps its
// weights, and features it never looks up there are dropped.

#include <filesystem>
#include <vector>

#include "german/training/dep_parser_trainer.h"
#include "german/training/treebank.h"

namespace german {

struct LegacyConversion {
  std::size_t move_rows = 0, label_rows = 0, relabel_rows = 0;  // in the old file
};

// Throws std::runtime_error when the file is not a parser of format version 1.
DepParser convert_legacy_parser(const std::filesystem::path& old_file,
                                const std::vector<TreebankSentence>& sentences,
                                const ParserTraining& options, LegacyConversion* report = nullptr);

}  // namespace german
