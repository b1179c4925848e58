#pragma once

// Reading the inputs of a corpus run into units of work, without analysing
// them: a JSON line as it is (the workers parse it), a plain-text file in
// parts of whole paragraphs, an HTML file whole. Reading thus costs little
// more than the bytes, and input of any length passes through bounded memory
// (one line, one part or one HTML file at a time).
//
// Thread safety: a reader runs on one thread; the sink it is given is called
// on that thread.

#include <cstddef>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "batch/batch_extraction.h"

namespace quantivo::batch {

struct Job {
  enum class Kind {
    json_line,  // content: the line
    text,       // content: whole paragraphs of a plain-text file, blank lines kept
    html,       // content: the file as it was read
    problem,    // content: the message (an input that could not be read)
  };
  Kind kind = Kind::problem;
  std::string where;          // "file:line" of a JSON line or a text part, "file" otherwise
  nlohmann::ordered_json id;  // text and HTML: the file name
  std::string content;
  bool new_article = true;  // false for the second and later parts of a text file
  std::size_t bytes = 0;    // of the input this job covers
};

// A plain-text file is cut before a paragraph that would take its part over
// this many (estimated) tokens: half an article's parse budget, so that every
// part of ordinary text is parsed whole, while each part costs the workers no
// more than an article does. One paragraph is never cut.
constexpr std::size_t text_part_tokens = 15000;

// Reads the inputs in order ("-" is standard input; the format by the file's
// extension unless one is chosen, JSON Lines for standard input) and hands
// each job to `sink`. Stops early once `sink` returns false.
void read_inputs(const std::vector<std::string>& inputs, InputFormat chosen,
                 const std::function<bool(Job)>& sink);

}  // namespace quantivo::batch
