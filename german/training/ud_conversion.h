#pragma once

// UD trees (content-word heads) → the TIGER-style shapes of tiger_conversion:
// a fused "zum" becomes one APPRART word; a finite auxiliary or copula heads its
// clause with the non-finite verb ("oc") or the predicate ("pd") under it;
// prepositions head their noun ("nk"); coordination becomes the chain
// conjunct → "cd" → "cj"; names are headed by their last part ("pnc"); UD
// relations become lower-case TIGER labels.

#include <string>
#include <string_view>

#include "german/training/conllu_reader.h"
#include "german/training/treebank.h"

namespace german {

// STTS as the TIGER treebanks write it: GSD's PAV is PROAV.
std::string normalize_ud_tag(std::string_view xpos);

// Words, tags, lemmas, heads, labels and space_after of the converted tree;
// source and id are left to the caller.
TreebankSentence convert_ud_sentence(const UdSentence& sentence);

}  // namespace german
