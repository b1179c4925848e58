#pragma once

// Extraction over whole corpora: plain-text files, HTML files or JSON Lines
// (one article a line) in, the record lines of batch_extraction.h out.
// A reader reads the inputs into jobs; workers parse the JSON lines, cut the
// texts and analyse the articles in parallel, all sharing one Pipeline; the
// output keeps the input order. What is held at once is bounded by the
// number of jobs and bytes between reading and writing, whatever the input's
// length.
//
// Thread safety: run_extraction starts and ends its own threads; the Pipeline
// is shared read-only.

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "batch/batch_extraction.h"
#include "batch/line_output.h"
#include "pipeline/pipeline.h"

namespace quantivo::batch {

struct ExtractionOptions {
  InputFormat format = InputFormat::automatic;  // automatic: by extension; "-" is JSON Lines
  int jobs = 1;
  bool progress = false;          // an updating line on `err`
  std::ostream* trees = nullptr;  // CoNLL-U of the parsed sentences, in input order
};

struct ExtractionSummary {
  std::size_t articles = 0;  // analysed
  std::size_t records = 0;   // written whole
  std::size_t bad = 0;       // unreadable inputs, bad lines and articles whose analysis failed
  // Articles (or parts of a plain-text file) whose parse budget ended
  // parsing, and the sentences it left unparsed.
  std::size_t cut_articles = 0;
  std::size_t unparsed_sentences = 0;
  std::string output_error;  // why the output failed; empty when it did not

  // "N articles, N records, N bad inputs", and what the budget left out.
  std::string line() const;
};

// Reads the inputs ("-" is standard input) in order, writes the record lines
// to `out` in input order and reports each problem as one line on `err`.
// Reading stops once the output fails.
ExtractionSummary run_extraction(const Pipeline& pipeline, const std::vector<std::string>& inputs,
                                 LineOutput& out, std::ostream& err,
                                 const ExtractionOptions& options);
ExtractionSummary run_extraction(const Pipeline& pipeline, const std::vector<std::string>& inputs,
                                 std::ostream& out, std::ostream& err,
                                 const ExtractionOptions& options);

}  // namespace quantivo::batch
