/*
 * Runs raw articles through the pipeline sentence by sentence and returns the teacher's parses as
 * training trees. The order of the stages matters: the lemmatiser reads the tags, and the teacher
 * reads both tags and lemmas.
 */
#include "german/training/silver_trees.h"

#include "german/tokenizer/segmenter.h"
#include "german/tokenizer/tokenizer.h"

namespace german {

std::vector<TreebankSentence> silver_trees(const std::vector<std::string>& texts,
                                           const SilverPipeline& pipeline) {
  std::vector<TreebankSentence> trees;
  for (std::size_t article = 0; article < texts.size(); ++article) {
    const std::string& text = texts[article];
    auto spans = tokenize(text);
    auto starts = split_sentences(text, spans);
    // An end marker, so that sentence k is the tokens from starts[k] up to starts[k + 1], the last
    // sentence included.
    starts.push_back(spans.size());
    for (std::size_t k = 0; k + 1 < starts.size(); ++k) {
      std::size_t size = starts[k + 1] - starts[k];
      if (size == 0 || size > pipeline.max_words) continue;
      TreebankSentence s;
      s.source = "silver";
      // k also counts the sentences skipped for their length, so ids may have gaps.
      s.id = std::to_string(article + 1) + "." + std::to_string(k + 1);
      for (std::size_t t = starts[k]; t < starts[k + 1]; ++t) {
        s.words.push_back(text.substr(spans[t].begin, spans[t].end - spans[t].begin));
        // True for the text's last token and wherever a gap precedes the next token.
        s.space_after.push_back(t + 1 == spans.size() || spans[t + 1].begin > spans[t].end);
      }
      s.tags = pipeline.tagger.tag(s.words);
      s.lemmas = pipeline.lemmatizer.lemmatize(s.words, s.tags);
      DependencyParse parse = pipeline.teacher.parse(s.words, s.tags, s.lemmas);
      s.heads = std::move(parse.heads);
      s.labels = std::move(parse.labels);
      if (pipeline.supertagger) s.supertags = pipeline.supertagger->tag(s.words);
      trees.push_back(std::move(s));
    }
  }
  return trees;
}

}  // namespace german
