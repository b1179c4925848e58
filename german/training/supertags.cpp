/*
 * Derives supertags from dependency trees and trains an ordinary tagger on them by putting them
 * where the tags would stand.
 */
#include "german/training/supertags.h"

namespace german {
namespace {

std::vector<TreebankSentence> with_supertags_as_tags(
    const std::vector<TreebankSentence>& sentences) {
  std::vector<TreebankSentence> out;
  out.reserve(sentences.size());
  for (const TreebankSentence& s : sentences) {
    // Only words and tags are filled, so the trainer sees nothing else of the tree.
    TreebankSentence copy;
    copy.words = s.words;
    copy.tags = tree_supertags(s);
    out.push_back(std::move(copy));
  }
  return out;
}

}  // namespace

std::vector<std::string> tree_supertags(const TreebankSentence& sentence) {
  // Words beyond the end of heads keep an empty supertag.
  std::vector<std::string> out(sentence.words.size());
  for (std::size_t w = 0; w < out.size() && w < sentence.heads.size(); ++w) {
    int head = sentence.heads[w];
    if (head < 0) {
      out[w] = "ROOT";
      continue;
    }
    const std::string& label = w < sentence.labels.size() ? sentence.labels[w] : std::string();
    // With label "sb" at word 1, head 3 gives "sb>" and head 0 gives "sb<".
    out[w] = label + (head > static_cast<int>(w) ? ">" : "<");
  }
  return out;
}

Tagger train_supertagger(const std::vector<TreebankSentence>& train,
                         const std::vector<TreebankSentence>& dev,
                         std::shared_ptr<const Lexicon> lexicon, const TaggerOptions& options) {
  return train_tagger(with_supertags_as_tags(train), with_supertags_as_tags(dev),
                      std::move(lexicon), options)
      .tagger;
}

}  // namespace german
