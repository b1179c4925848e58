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
#include "pipeline/pipeline.h"

namespace quantivo {

std::string to_conllu(const ParsedSentence& sentence, std::string_view sent_id);

// Collects the trees of one article's parsed sentences (those the rules
// analysed, repaired) as CoNLL-U, with sent_ids "<article>-1", "<article>-2",
// ... and offsets in the article text. One per article and thread.
class ConlluTrees : public ArticleObserver {
 public:
  explicit ConlluTrees(std::string article) : article_(std::move(article)) {}
  const std::string& text() const { return text_; }

  void text_split(std::string_view, std::size_t) override {}
  void sentence_started(std::string_view) override {}
  void sentence_analysed(const std::vector<Expression>&) override {}
  void text_analysed(std::size_t) override {}
  bool wants_trees() const override { return true; }
  void sentence_parsed(const ParsedSentence& tree) override {
    text_ += to_conllu(tree, article_ + '-' + std::to_string(++count_));
  }

 private:
  std::string article_;
  std::string text_;
  std::size_t count_ = 0;
};

}  // namespace quantivo
