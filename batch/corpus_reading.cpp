/*
 * Turns the inputs into jobs and pushes each one into a callback as soon as it is cut. An input
 * that cannot be opened becomes a job too, and so keeps its place among the others. Each reading
 * step returns whether the callback still wants more; a false passes up through the callers and
 * ends the loop over the inputs.
 */
#include "batch/corpus_reading.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "base/unicode.h"
#include "text/analysis_bounds.h"

namespace quantivo::batch {
namespace {

class Reader {
 public:
  explicit Reader(const std::function<bool(Job)>& sink) : sink_(sink) {}

  // False once no more input is wanted.
  bool read_input(const std::string& input, InputFormat chosen) {
    const bool standard_input = input == "-";
    InputFormat format = chosen;
    if (format == InputFormat::automatic) {
      format = standard_input ? InputFormat::json_lines : format_of(input);
    }
    if (standard_input) return read(std::cin, "<stdin>", format);
    std::error_code error;
    // Asked before opening, since some platforms open a folder as a stream and fail only on
    // reading. This overload does not throw; a missing path falls through to the open below, whose
    // errno gives the message.
    if (std::filesystem::is_directory(input, error)) {
      return problem(input, "is a folder, not a file");
    }
    std::ifstream file(input, std::ios::binary);
    if (!file) return problem(input, std::string("cannot open: ") + std::strerror(errno));
    return read(file, input, format);
  }

 private:
  bool problem(const std::string& where, const std::string& what) {
    return sink_(Job{Job::Kind::problem, where, nullptr, where + ": " + what, false, 0});
  }

  bool read(std::istream& in, const std::string& name, InputFormat format) {
    bool wanted = true;
    switch (format) {
      case InputFormat::json_lines:
        wanted = read_json_lines(in, name);
        break;
      case InputFormat::html:
        wanted = read_html(in, name);
        break;
      default:
        wanted = read_text(in, name);
        break;
    }
    // getline ends its loop alike at the end of the input and on a read error; bad() tells them
    // apart. Jobs sent before the error stand.
    if (wanted && in.bad()) return problem(name, "read error");
    return wanted;
  }

  bool read_json_lines(std::istream& in, const std::string& name) {
    std::string line;
    for (std::size_t number = 1; std::getline(in, line); ++number) {
      // Taken before the move below empties the line; the 1 is for the newline that getline
      // dropped.
      const std::size_t bytes = line.size() + 1;
      if (is_blank(line)) continue;
      if (!sink_(Job{Job::Kind::json_line, name + ":" + std::to_string(number), nullptr,
                     std::move(line), true, bytes})) {
        return false;
      }
      line = std::string();  // the job took the buffer
    }
    return true;
  }

  bool read_html(std::istream& in, const std::string& name) {
    std::ostringstream buffer;
    // An empty file sets failbit on the buffer only, and still gives one job with empty content.
    buffer << in.rdbuf();
    std::string content = std::move(buffer).str();
    const std::size_t bytes = content.size();
    return sink_(Job{Job::Kind::html, name, name, std::move(content), true, bytes});
  }

  // Paragraphs are gathered into parts; a part ends at a blank line once the
  // next paragraph would take it over text_part_tokens.
  bool read_text(std::istream& in, const std::string& name) {
    std::string part;
    std::string paragraph;  // with the blank line that ends it
    std::size_t part_tokens = 0;
    std::size_t paragraph_tokens = 0;
    std::size_t paragraph_line = 1;
    std::size_t part_line = 1;
    bool first = true;
    auto send_part = [&] {
      const std::string where = first ? name : name + ":" + std::to_string(part_line);
      const std::size_t bytes = part.size();
      Job job{Job::Kind::text, where, name, std::move(part), first, bytes};
      first = false;
      part = std::string();
      part_tokens = 0;
      return sink_(std::move(job));
    };
    // With the limit at 15000, paragraphs of 9000, 5000 and 4000 tokens give a part of 14000, and
    // the third starts a new part, since 18000 would be too many. A paragraph of 20000 that meets
    // an empty part is taken whole.
    auto close_paragraph = [&] {
      if (!part.empty() && part_tokens + paragraph_tokens > text_part_tokens) {
        if (!send_part()) return false;
      }
      if (part.empty()) part_line = paragraph_line;
      part += paragraph;
      part_tokens += paragraph_tokens;
      paragraph.clear();
      paragraph_tokens = 0;
      return true;
    };
    std::string line;
    for (std::size_t number = 1; std::getline(in, line); ++number) {
      if (paragraph.empty()) paragraph_line = number;
      const bool blank = is_blank(line);
      if (!blank) paragraph_tokens += estimated_tokens(line);
      paragraph += line;
      paragraph += '\n';
      if (blank && !close_paragraph()) return false;
    }
    // The last paragraph may have no blank line after it to close it.
    if (!close_paragraph()) return false;
    // Every file is an article, an empty one too.
    if (!part.empty() || first) return send_part();
    return true;
  }

  // Held by reference, so the callback must outlive the reader.
  const std::function<bool(Job)>& sink_;
};

}  // namespace

void read_inputs(const std::vector<std::string>& inputs, InputFormat chosen,
                 const std::function<bool(Job)>& sink) {
  Reader reader(sink);
  for (const auto& input : inputs)
    if (!reader.read_input(input, chosen)) return;
}

}  // namespace quantivo::batch
