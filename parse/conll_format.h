#pragma once

// A small text format for analysed Documents, so that rule tests can be
// written as readable trees. One Token per line, columns separated by blanks
// or tabs:
//
//   id  text  tag  lemma  head  label  [SpaceAfter=No|SpaceAfter=Yes]
//
// `id` counts from 1 within the Sentence; `head` is the head's id, 0 at a root.
// A blank line ends a Sentence. A line "###" (optionally followed by a name)
// starts a new Document in a file holding several; other lines starting with
// "#" are comments. Ten-column CoNLL-U lines (id form lemma upos xpos feats
// head deprel deps misc) are read too, taking xpos as the tag. Without a
// SpaceAfter note, a blank follows a Token except before , . : ; ! ? ) ] } %
// and after ( [ {, which gives the text a German reader expects.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "parse/document.h"

namespace quantivo {

// Reads one Document; throws std::invalid_argument naming the line on bad input.
std::unique_ptr<Document> read_conll(std::string_view text);

// Reads every Document of a text with "###" separators, by name ("" when a
// separator has no name; a later Document with the same name replaces one).
std::map<std::string, std::unique_ptr<Document>> read_conll_documents(std::string_view text);

// Reads one named Document of a fixture file.
std::unique_ptr<Document> load_conll_fixture(const std::filesystem::path& file,
                                             std::string_view name);

// Writes a Document in the same format (with SpaceAfter notes where needed),
// so that read_conll(write_conll(d)) gives back the same analysis.
std::string write_conll(const Document& document);

}  // namespace quantivo
