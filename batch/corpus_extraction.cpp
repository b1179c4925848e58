/*
 * Runs whole corpora through the pipeline. read_inputs() produces jobs, OrderedWork passes them to
 * run_job(), which turns each into an Outcome, and deliver() writes that outcome's messages, lines
 * and trees and adds it to the summary. A bad input or failed analysis travels as a problem text
 * in its Outcome instead of ending the run; on an output error deliver() returns false.
 */
#include "batch/corpus_extraction.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

#include "base/unicode.h"
#include "batch/corpus_reading.h"
#include "batch/ordered_work.h"
#include "batch/progress_line.h"
#include "html/html_charset.h"
#include "pipeline/conllu.h"

namespace quantivo::batch {
namespace {

// Jobs between reading and writing, per worker; and their bytes in all.
constexpr std::size_t kJobsPerWorker = 16;
constexpr std::size_t kBytesInFlight = 32 * 1024 * 1024;

// A string id appears without JSON quotes, a number as its JSON text.
std::string describe(const nlohmann::ordered_json& id) {
  return id.is_string() ? id.get<std::string>() : id.dump();
}

// The job's article, or why there is none. Takes the job's content.
InputArticle article_of(Job& job) {
  switch (job.kind) {
    case Job::Kind::json_line:
      return article_from_json_line(job.content);
    case Job::Kind::text:
      if (!is_valid_utf8(job.content)) throw std::runtime_error("not valid UTF-8");
      return InputArticle{job.id, std::move(job.content), ContentForm::text, nullptr};
    case Job::Kind::html:
      return InputArticle{job.id, html_in_utf8(job.content), ContentForm::html, nullptr};
    case Job::Kind::problem:
      break;
  }
  // run_job() returns for a problem before it calls article_of(), so this is reached only if that
  // order changes.
  throw std::logic_error("no article in a problem");
}

Outcome run_job(const Pipeline& pipeline, Job& job, bool trees) {
  Outcome outcome;
  // Set before any return, so that failed inputs move the progress line on too.
  outcome.bytes = job.bytes;
  if (job.kind == Job::Kind::problem) {
    outcome.problem = job.content;
    outcome.failed = true;
    return outcome;
  }
  InputArticle article;
  try {
    article = article_of(job);
  } catch (const std::exception& error) {
    outcome.problem = job.where + ": " + error.what();
    outcome.failed = true;
    return outcome;
  }
  // The article holds the text from here on; of the job, only where, kind and new_article are
  // still read.
  job.content = std::string();
  try {
    ConlluTrees parsed(describe(article.id));
    ArticleLines found = article_lines(pipeline, article, trees ? &parsed : nullptr);
    outcome.trees = parsed.text();
    for (const auto& line : found.lines) {
      outcome.lines += line;
      outcome.lines += '\n';
    }
    outcome.unparsed_sentences = found.unparsed_sentences;
    // Reached only after the analysis succeeded, so a failed article is not counted as one.
    outcome.article = job.new_article;
    // Running out of budget is a notice, not a failure: the records found are still delivered and
    // the input is not counted as bad.
    if (found.unparsed_sentences > 0) {
      outcome.notice =
          job.where +
          (job.kind == Job::Kind::json_line ? ": article " + describe(article.id) : "") +
          ": parse budget used up, " + std::to_string(found.unparsed_sentences) +
          " sentences left unparsed";
    }
  } catch (const std::exception& error) {
    outcome.problem = "article " + describe(article.id) + ": " + error.what();
    outcome.failed = true;
  }
  return outcome;
}

}  // namespace

std::string ExtractionSummary::line() const {
  std::string text = std::to_string(articles) + " articles, " + std::to_string(records) +
                     " records, " + std::to_string(bad) + " bad inputs";
  if (cut_articles > 0) {
    text += ", " + std::to_string(unparsed_sentences) + " sentences of " +
            std::to_string(cut_articles) + " articles left unparsed by the parse budget";
  }
  return text;
}

ExtractionSummary run_extraction(const Pipeline& pipeline, const std::vector<std::string>& inputs,
                                 LineOutput& out, std::ostream& err,
                                 const ExtractionOptions& options) {
  // Zero or a negative number gives one worker, and the cast to size_t below stays in range.
  const int jobs = std::max(1, options.jobs);
  ExtractionSummary summary;
  ProgressLine progress(err, options.progress,
                        options.progress ? known_input_bytes(inputs) : std::nullopt);
  // Changes the summary and the streams without a lock, so calls must not overlap. False means the
  // output failed.
  auto deliver = [&](Outcome& outcome) {
    if (!out.error().empty()) return false;  // a closed pipe: nothing more is wanted
    for (const std::string* message : {&outcome.problem, &outcome.notice}) {
      if (message->empty()) continue;
      progress.clear();
      err << *message << '\n';
    }
    summary.bad += outcome.failed ? 1 : 0;
    summary.articles += outcome.article ? 1 : 0;
    summary.cut_articles += outcome.unparsed_sentences > 0 ? 1 : 0;
    summary.unparsed_sentences += outcome.unparsed_sentences;
    if (!outcome.lines.empty()) {
      progress.clear();
      // A terminal shows the lines before the progress line comes back.
      if (!out.write(outcome.lines) || (options.progress && !out.flush())) return false;
    }
    if (options.trees) *options.trees << outcome.trees;
    progress.advance(outcome.article ? 1 : 0, outcome.bytes);
    return true;
  };
  {
    // With 4 jobs the limit is 16 * 4 = 64 jobs in flight, while the byte limit stays at 32 MiB.
    // The block ends this object's life before the totals are read below.
    OrderedWork work(
        jobs, kJobsPerWorker * static_cast<std::size_t>(jobs), kBytesInFlight,
        [&pipeline, trees = options.trees != nullptr](Job& job) {
          return run_job(pipeline, job, trees);
        },
        deliver);
    if (out.error().empty()) {
      read_inputs(inputs, options.format, [&work](Job job) { return work.submit(std::move(job)); });
    }
    work.finish();
  }
  progress.clear();
  // Flushed before error() is read, so that a failure showing only here can still reach the
  // summary.
  out.flush();
  summary.records = out.lines_written();
  summary.output_error = out.error();
  return summary;
}

ExtractionSummary run_extraction(const Pipeline& pipeline, const std::vector<std::string>& inputs,
                                 std::ostream& out, std::ostream& err,
                                 const ExtractionOptions& options) {
  StreamLineOutput lines(out);
  return run_extraction(pipeline, inputs, lines, err, options);
}

}  // namespace quantivo::batch
