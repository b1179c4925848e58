/*
 * Runs a sentence through the tagger, the lemmatiser and the parser in that order, each stage
 * reading what the earlier ones produced. The three models are loaded from one folder and share
 * one lexicon. Tokenising and splitting go straight to free functions.
 */
#include "german/analyzer.h"

#include <memory>
#include <stdexcept>

#include "german/lemmatizer/lemmatizer.h"
#include "german/lemmatizer/lexicon.h"
#include "german/parser/dep_parser.h"
#include "german/tagger/tagger.h"
#include "german/tokenizer/segmenter.h"
#include "german/tokenizer/tokenizer.h"

namespace german {
namespace {

class ModelAnalyzer final : public Analyzer {
 public:
  explicit ModelAnalyzer(const std::filesystem::path& dir)
      : lexicon_(std::make_shared<const Lexicon>(Lexicon::load(dir / "lexicon.bin"))),
        tagger_(Tagger::load(dir / "tagger.bin", lexicon_)),
        lemmatizer_(Lemmatizer::load(dir / "lemmatizer.bin", lexicon_)),
        parser_(DepParser::load(dir / "parser.bin", lexicon_)) {}

  std::vector<TokenSpan> tokenize(std::string_view text) const override {
    // The qualifier matters: a bare tokenize would find this method and recurse without end.
    return german::tokenize(text);
  }

  std::vector<std::size_t> split(std::string_view text, const std::vector<TokenSpan>& tokens,
                                 const std::vector<std::optional<bool>>& marks) const override {
    return split_sentences(text, tokens, marks);
  }

  SentenceAnalysis analyze(const std::vector<std::string>& words) const override {
    SentenceAnalysis analysis;
    // An empty sentence gives four empty vectors without running a model.
    if (words.empty()) return analysis;
    analysis.tags = tagger_.tag(words);
    analysis.lemmas = lemmatizer_.lemmatize(words, analysis.tags);
    DependencyParse parse = parser_.parse(words, analysis.tags, analysis.lemmas);
    // The parser marks the root with a negative head, so {1, -1, 1} leaves here as {1, 1, 1}.
    analysis.heads = std::move(parse.heads);
    analysis.labels = std::move(parse.labels);
    // Callers want the root as its own head.
    for (std::size_t w = 0; w < analysis.heads.size(); ++w)
      if (analysis.heads[w] < 0) analysis.heads[w] = static_cast<int>(w);
    return analysis;
  }

 private:
  // Must stay declared before the models: members are initialised in declaration order, and the
  // three loaders receive this pointer.
  std::shared_ptr<const Lexicon> lexicon_;
  Tagger tagger_;
  Lemmatizer lemmatizer_;
  DepParser parser_;
};

}  // namespace

std::unique_ptr<Analyzer> Analyzer::load(const std::filesystem::path& model_dir) {
  // Also refuses a path that names a plain file.
  if (!std::filesystem::is_directory(model_dir))
    throw std::runtime_error("model folder " + model_dir.string() + " does not exist");
  return std::make_unique<ModelAnalyzer>(model_dir);
}

}  // namespace german
