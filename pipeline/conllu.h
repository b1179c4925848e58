#pragma once

// Parsed sentences as CoNLL-U, the form treebanks and parsers exchange:
//
//   # sent_id = <id>
//   # text = <the sentence as written>
//   1  Umsatz  Umsatz  _  NN  _  2  sb  _  TokenRange=4:10
//
// ten tab-separated columns (id, form, lemma, upos, xpos, feats, head,
// deprel, deps, misc), "_" where there is no value, a blank line after the
// sentence. MISC holds SpaceAfter=No where no white space follows a token,
// TokenRange=start:end (characters of the source text) and OrigForm=<form as
// written> where the string corrections changed the form; "\", "|" and
// white space in a MISC value are written \\, \p and \s, \n, \t.

#include <string>
#include <string_view>

#include "pipeline/parsed_sentence.h"

namespace quantivo {

std::string to_conllu(const ParsedSentence& sentence, std::string_view sent_id);

}  // namespace quantivo
