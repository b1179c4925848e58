// Each stage of the pipeline over the news sample: tokeniser, tagger and
// lemmatiser, dependency parser, tree repair and rules, and the host's
// request handling per article, which parses only the sentences that pass the
// percent pre-check; one benchmark parses every sentence, to show what that
// check saves. Rates are tokens and articles per second of one thread. The
// model comes from the usual model folder.

#include <benchmark/benchmark.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/resource_location.h"
#include "german/lemmatizer/lemmatizer.h"
#include "german/lemmatizer/lexicon.h"
#include "german/parser/dep_parser.h"
#include "german/tagger/tagger.h"
#include "german/tokenizer/segmenter.h"
#include "german/tokenizer/tokenizer.h"
#include "german/training/article_texts.h"
#include "host/request_handling.h"
#include "parse/conll_format.h"
#include "parse/german_parser.h"
#include "patterns/percent_prefilter.h"
#include "patterns/sentence_analysis.h"
#include "pipeline/pipeline.h"
#include "text/corrections.h"

namespace {

struct Models {
  std::shared_ptr<const german::Lexicon> lexicon;
  german::Tagger tagger;
  german::Lemmatizer lemmatizer;
  german::DepParser parser;
};

struct SentenceInput {
  std::vector<std::string> words;
  std::vector<std::string> tags;
  std::vector<std::string> lemmas;
};

// The news articles, their sentences as the tokeniser and splitter give them,
// tagged and lemmatised once, and each sentence as the rules receive it.
struct Corpus {
  std::vector<std::string> articles;
  std::size_t tokens = 0;
  std::vector<SentenceInput> sentences;
  std::vector<std::string> parsed;   // the analysing parser's trees, before repair, per sentence
  std::vector<bool> parsed_by_host;  // per sentence: passes the percent pre-check
};

const Models& models() {
  static const Models loaded = [] {
    const auto dir = quantivo::find_model_dir();
    auto lexicon =
        std::make_shared<const german::Lexicon>(german::Lexicon::load(dir / "lexicon.bin"));
    return Models{lexicon, german::Tagger::load(dir / "tagger.bin", lexicon),
                  german::Lemmatizer::load(dir / "lemmatizer.bin", lexicon),
                  german::DepParser::load(dir / "parser.bin", lexicon)};
  }();
  return loaded;
}

const quantivo::Pipeline& pipeline() {
  static const quantivo::Pipeline loaded(quantivo::Pipeline::default_model_dir(),
                                         {.log_corrections = true});
  return loaded;
}

// The analysing parser alone, for trees as the rules receive them: tree repair
// changes a Document in place, so the pipeline's analysed trees are repaired
// already and would leave the repair nothing to do.
const quantivo::GermanParser& analysing_parser() {
  static const auto loaded = quantivo::load_german_parser();
  return *loaded;
}

const Corpus& corpus() {
  static const Corpus built = [] {
    Corpus c;
    c.articles =
        german::read_article_texts(std::string(QUANTIVO_BENCH_DATA) + "/news/articles.jsonl");
    for (const auto& text : c.articles) {
      const auto spans = german::tokenize(text);
      c.tokens += spans.size();
      auto starts = german::split_sentences(text, spans);
      starts.push_back(spans.size());
      for (std::size_t s = 0; s + 1 < starts.size(); ++s) {
        SentenceInput sentence;
        for (std::size_t t = starts[s]; t < starts[s + 1]; ++t) {
          sentence.words.emplace_back(text.substr(spans[t].begin, spans[t].end - spans[t].begin));
        }
        sentence.tags = models().tagger.tag(sentence.words);
        sentence.lemmas = models().lemmatizer.lemmatize(sentence.words, sentence.tags);
        c.sentences.push_back(std::move(sentence));
      }
      for (const auto& sentence : pipeline().sentences(text)) {
        const std::string corrected = quantivo::autocorrect_string(sentence);
        c.parsed.push_back(quantivo::write_conll(*analysing_parser().parse(corrected)));
        c.parsed_by_host.push_back(quantivo::may_hold_percent(corrected));
      }
    }
    return c;
  }();
  return built;
}

// Counters per pass over the whole sample, and the sample's size for the
// tables that tools/bench.sh prints.
void count_passes(benchmark::State& state) {
  const auto passes = static_cast<double>(state.iterations());
  state.counters["articles"] = static_cast<double>(corpus().articles.size());
  state.counters["tokens"] = static_cast<double>(corpus().tokens);
  state.counters["tokens/s"] = benchmark::Counter(passes * static_cast<double>(corpus().tokens),
                                                  benchmark::Counter::kIsRate);
  state.counters["articles/s"] = benchmark::Counter(
      passes * static_cast<double>(corpus().articles.size()), benchmark::Counter::kIsRate);
}

bool ready(benchmark::State& state) {
  try {
    corpus();
    return true;
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
    return false;
  }
}

void BM_Tokenizer(benchmark::State& state) {
  if (!ready(state)) return;
  for (auto _ : state) {
    for (const auto& text : corpus().articles) benchmark::DoNotOptimize(german::tokenize(text));
  }
  count_passes(state);
}
BENCHMARK(BM_Tokenizer)->Unit(benchmark::kMillisecond);

void BM_TaggerLemmatizer(benchmark::State& state) {
  if (!ready(state)) return;
  for (auto _ : state) {
    for (const auto& sentence : corpus().sentences) {
      const auto tags = models().tagger.tag(sentence.words);
      benchmark::DoNotOptimize(models().lemmatizer.lemmatize(sentence.words, tags));
    }
  }
  count_passes(state);
}
BENCHMARK(BM_TaggerLemmatizer)->Unit(benchmark::kMillisecond);

void BM_Parser(benchmark::State& state) {
  if (!ready(state)) return;
  for (auto _ : state) {
    for (const auto& sentence : corpus().sentences) {
      benchmark::DoNotOptimize(
          models().parser.parse(sentence.words, sentence.tags, sentence.lemmas));
    }
  }
  count_passes(state);
}
BENCHMARK(BM_Parser)->Unit(benchmark::kMillisecond);

// Tree repair and the rules on the parser's trees of the sample's sentences,
// every one or only those the host analyses; reading the trees back is left
// out of the time.
void repair_and_rules(benchmark::State& state, bool host_sentences_only) {
  if (!ready(state)) return;
  std::size_t records = 0;
  std::size_t sentences = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::unique_ptr<quantivo::Document>> documents;
    for (std::size_t k = 0; k < corpus().parsed.size(); ++k) {
      if (host_sentences_only && !corpus().parsed_by_host[k]) continue;
      documents.push_back(quantivo::read_conll(corpus().parsed[k]));
    }
    sentences = documents.size();
    state.ResumeTiming();
    for (auto& document : documents) records += quantivo::analyze_doc(*document).size();
  }
  count_passes(state);
  state.counters["records"] =
      static_cast<double>(records) / static_cast<double>(state.iterations());
  state.counters["sentences"] = static_cast<double>(sentences);
}

void BM_RepairAndRules(benchmark::State& state) { repair_and_rules(state, false); }
BENCHMARK(BM_RepairAndRules)->Unit(benchmark::kMillisecond);

// The rules' part of the host's work: the sentences that pass the pre-check.
void BM_RepairAndRulesHostSentences(benchmark::State& state) { repair_and_rules(state, true); }
BENCHMARK(BM_RepairAndRulesHostSentences)->Unit(benchmark::kMillisecond);

// The host's sentence splitting: the segmenting parser runs the whole
// pipeline over each article to find the sentence boundaries.
void BM_HostSentenceSplitting(benchmark::State& state) {
  if (!ready(state)) return;
  for (auto _ : state) {
    for (const auto& text : corpus().articles) {
      benchmark::DoNotOptimize(pipeline().sentences(text));
    }
  }
  count_passes(state);
}
BENCHMARK(BM_HostSentenceSplitting)->Unit(benchmark::kMillisecond);

// The host's whole work for each article sent as a request: fragments,
// sentence splitting, corrections, and the analysing parse and the rules for
// the sentences that may hold a percent word. Answers are built but not sent.
void BM_HostPerArticle(benchmark::State& state) {
  if (!ready(state)) return;
  std::vector<nlohmann::ordered_json> requests;
  for (const auto& text : corpus().articles) {
    requests.push_back({{"tab_id", 1}, {"article_content", text}});
  }
  for (auto _ : state) {
    for (const auto& request : requests) {
      benchmark::DoNotOptimize(
          quantivo::host::build_answer(quantivo::host::handle_message(pipeline(), request), 1));
    }
  }
  count_passes(state);
}
BENCHMARK(BM_HostPerArticle)->Unit(benchmark::kMillisecond);

// What the host's work per article costs when every sentence is parsed, as it
// was before the percent pre-check: sentence splitting, corrections, the
// analysing parse and the rules for each sentence (no fragments, no logging).
void BM_EverySentenceParsed(benchmark::State& state) {
  if (!ready(state)) return;
  std::size_t records = 0;
  for (auto _ : state) {
    for (const auto& text : corpus().articles) {
      for (const auto& sentence : pipeline().sentences(text)) {
        records += pipeline().analyse_sentence(sentence).records.size();
      }
    }
  }
  count_passes(state);
  state.counters["records"] =
      static_cast<double>(records) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EverySentenceParsed)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
