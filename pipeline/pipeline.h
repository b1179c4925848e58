#pragma once

// The whole analysis behind one object: the segmenting and the analysing
// German parser over one loaded model, and the rule engine. An article (title
// and HTML content) or a plain text goes in, records come out.
//
// Thread safety: a Pipeline is read-only once constructed. Its methods may be
// called from any number of threads at once on one instance; the model is held
// once, and each thread keeps its own caches and buffers.
//
// Errors: the constructors throw std::runtime_error when the model or a word
// list the rules read cannot be loaded: every resource is read there, so a
// missing file stops a front end at start-up, not at its first article. Every method that takes
// text throws std::invalid_argument when the text is not valid UTF-8, and nothing else for any
// valid text: a sentence or an article beyond the parse budget (analysis_bounds.h) is analysed in
// part, not refused.
//
// Lifetime: a Pipeline can be neither copied nor moved (front ends hold it
// behind a pointer or for their whole run); records and documents it returns
// own their data and outlive it.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "html/article.h"
#include "parse/document.h"
#include "parse/german_parser.h"
#include "patterns/structures.h"
#include "patterns/word_lists.h"
#include "pipeline/correction_alignment.h"
#include "pipeline/parsed_sentence.h"
#include "text/analysis_bounds.h"

namespace quantivo {

// Told, step by step, what the analysis of an article does: the host writes
// its log from it. Called on the thread that analyses the article.
class ArticleObserver {
 public:
  virtual ~ArticleObserver() = default;
  // A plain text of the article (the title, a fragment or a paragraph) is
  // about to be split into `sentences`.
  virtual void text_split(std::string_view text, std::size_t sentences) = 0;
  // One sentence of that text is about to be analysed (the string corrections
  // it logs, when the Pipeline logs them, come after this call) ...
  virtual void sentence_started(std::string_view sentence) = 0;
  // ... and was analysed: it gave `records`.
  virtual void sentence_analysed(const std::vector<Expression>& records) = 0;
  // All sentences of the text are done; it gave `records` records.
  virtual void text_analysed(std::size_t records) = 0;
  // Whether sentence_parsed is to be called (making its trees costs time).
  virtual bool wants_trees() const { return false; }
  // A sentence was parsed and its tree repaired for the rules; offsets count
  // in the article text (article_text()).
  virtual void sentence_parsed(const ParsedSentence& /*tree*/) {}
};

// Where a record stands in the article text (article_fragments.h), in
// characters: its sentence (the record's "sentence"), its percent phrase and
// its change word, each from the first to the last of its words. nullopt for
// a phrase the record does not have.
struct RecordPlace {
  std::optional<TextRange> sentence;
  std::optional<TextRange> percent;
  std::optional<TextRange> change;
};

struct ArticleAnalysis {
  std::vector<Expression> records;  // in article order
  std::vector<RecordPlace> places;  // one for each record
  // Sentences that were not parsed because the article's parse budget ran
  // out (analysis_bounds.h); 0 when the whole article was analysed.
  std::size_t unparsed_sentences = 0;
};

struct AnalysedText {
  std::unique_ptr<Document> document;
  std::vector<Expression> records;
};

// The sentences of a text as parsed, and those left unparsed by its budget.
struct ParsedText {
  std::vector<ParsedSentence> sentences;
  std::size_t unparsed_sentences = 0;
};

struct PipelineOptions {
  // Whether the string corrections of each sentence go to the rule engine's
  // log (the host logs them; batch runs and the Python module do not).
  bool log_corrections = false;
  // The folder of the rules' word lists (individuals.txt). Without it: the
  // folder rsc/ beside the model's folder models/ (models/de → rsc/), as in
  // the source tree and every installation; for a model folder elsewhere, the
  // shipped lists (find_resource).
  std::optional<std::filesystem::path> word_list_dir;
};

class Pipeline {
 public:
  // Loads the model in `model_dir` once for both parsers, and the word lists.
  explicit Pipeline(const std::filesystem::path& model_dir, PipelineOptions options = {});
  // Over given parsers (tests use stand-ins); the abbreviation step is
  // inserted into the segmenting one.
  Pipeline(std::unique_ptr<GermanParser> segmenting, std::unique_ptr<GermanParser> analysing,
           PipelineOptions options = {});
  Pipeline(const Pipeline&) = delete;
  Pipeline& operator=(const Pipeline&) = delete;

  // The model folder found without arguments: beside the executable, one
  // folder up, in share/quantivo, in the source tree, or under QUANTIVO_HOME.
  static std::filesystem::path default_model_dir();

  // The one way in for an article: its title (when given) and content are
  // cut into plain texts (article_fragments.h), each text into sentences, and
  // every sentence is corrected and, when it may hold a percent word, parsed
  // and analysed, all texts within one parse budget. A blank title or text is
  // left out. The observer, when given, hears of every text and sentence.
  ArticleAnalysis analyse_article(const Article& article,
                                  ArticleObserver* observer = nullptr) const;
  // All records of a plain text, in order, within the budget given or, without
  // one, a budget of its own.
  std::vector<Expression> text_records(std::string_view text) const;
  std::vector<Expression> text_records(std::string_view text, ParseBudget& budget) const;

  // The sentences of a text, each with the white space after it; a sentence
  // longer than any real one comes in pieces (analysis_bounds.h).
  std::vector<std::string> sentences(std::string_view text) const;
  // The same, each with the character (code point) of `text` it starts at.
  struct PlacedSentence {
    std::string text;
    std::size_t start = 0;
  };
  std::vector<PlacedSentence> placed_sentences(std::string_view text) const;
  // The records of one sentence, stamped with it. The sentence is corrected
  // and, only when it may hold a percent word and the budget allows, parsed
  // and analysed.
  std::vector<Expression> sentence_records(std::string_view sentence, ParseBudget& budget) const;

  // The sentences of a text, each corrected and parsed by the analysing
  // parser (the tree as parsed, not repaired for the rules), within one parse
  // budget; offsets count in `text`.
  ParsedText parsed_sentences(std::string_view text) const;

  // One sentence corrected, parsed and analysed; its repaired tree with it.
  AnalysedText analyse_sentence(const std::string& sentence) const;
  // Pre-split words parsed as they are and analysed; the records carry the
  // words joined by blanks as their sentence text.
  AnalysedText analyse_words(const std::vector<std::string>& words) const;

 private:
  Pipeline(GermanParsers parsers, PipelineOptions options);
  std::string corrected(std::string_view sentence) const;
  // The sentence corrected, parsed and analysed when it may hold a percent
  // word and the budget allows; nullopt otherwise.
  std::optional<AnalysedText> analysed(std::string_view sentence, ParseBudget& budget) const;

  const std::unique_ptr<GermanParser> segmenting_;
  const std::unique_ptr<GermanParser> analysing_;
  const PipelineOptions options_;
  const WordLists words_;
};

}  // namespace quantivo
