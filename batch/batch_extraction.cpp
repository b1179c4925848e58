#include "batch/batch_extraction.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "base/unicode.h"
#include "html/article_fragments.h"
#include "html/html_charset.h"
#include "json/json_depth.h"
#include "json/json_writer.h"
#include "json/record_json.h"
#include "pipeline/conllu.h"

namespace quantivo::batch {
namespace {

std::string describe(const nlohmann::ordered_json& id) {
  return id.is_string() ? id.get<std::string>() : id.dump();
}

// ---- progress ---------------------------------------------------------------

// One updating line on the error stream: count, rate and, when the total is
// known, time left. Anything else written to the terminal clears it first.
class ProgressLine {
 public:
  ProgressLine(std::ostream& err, bool enabled, std::size_t total)
      : err_(err), enabled_(enabled), total_(total), start_(Clock::now()), drawn_(start_) {}

  void clear() {
    if (!visible_) return;
    err_ << "\r\x1b[K" << std::flush;
    visible_ = false;
  }

  void advance() {
    ++done_;
    const auto now = Clock::now();
    if (!enabled_ || (visible_ && now - drawn_ < std::chrono::milliseconds(100))) return;
    drawn_ = now;
    visible_ = true;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const double rate = seconds > 0 ? static_cast<double>(done_) / seconds : 0.0;
    char line[160];
    if (total_ > done_ && rate > 0) {
      const auto left = static_cast<long>(static_cast<double>(total_ - done_) / rate);
      std::snprintf(line, sizeof line, "\r%zu/%zu articles  %.1f articles/s  %ld:%02ld left\x1b[K",
                    done_, total_, rate, left / 60, left % 60);
    } else {
      std::snprintf(line, sizeof line, "\r%zu articles  %.1f articles/s\x1b[K", done_, rate);
    }
    err_ << line << std::flush;
  }

 private:
  using Clock = std::chrono::steady_clock;
  std::ostream& err_;
  bool enabled_;
  std::size_t total_;
  std::size_t done_ = 0;
  bool visible_ = false;
  Clock::time_point start_;
  Clock::time_point drawn_;
};

// ---- reading ----------------------------------------------------------------

using ArticleSink = std::function<void(InputArticle)>;

struct Reader {
  std::ostream& err;
  const ArticleSink& sink;
  ProgressLine& progress;
  std::function<bool()> stopped;  // no more input is wanted
  std::size_t bad = 0;

  void report(const std::string& where, const std::string& what) {
    progress.clear();
    err << where << ": " << what << '\n';
    ++bad;
  }

  void read_json_lines(std::istream& in, const std::string& name) {
    std::string line;
    for (std::size_t number = 1; !stopped() && std::getline(in, line); ++number) {
      if (is_blank(line)) continue;
      try {
        sink(article_from_json_line(line));
      } catch (const std::exception& error) {
        report(name + ":" + std::to_string(number), error.what());
      }
    }
    if (in.bad()) report(name, "read error");
  }

  void read_document(std::istream& in, const std::string& name, InputFormat format) {
    std::ostringstream buffer;
    buffer << in.rdbuf();
    const std::string content = buffer.str();
    if (in.bad()) return report(name, "read error");
    if (format == InputFormat::text) {
      if (!is_valid_utf8(content)) return report(name, "not valid UTF-8");
      return sink(InputArticle{name, content, ContentForm::text});
    }
    std::string html;
    try {
      html = html_in_utf8(content);
    } catch (const std::runtime_error& error) {
      return report(name, error.what());
    }
    sink(InputArticle{name, std::move(html), ContentForm::html});
  }

  void read(std::istream& in, const std::string& name, InputFormat format) {
    if (format == InputFormat::json_lines) {
      read_json_lines(in, name);
    } else {
      read_document(in, name, format);
    }
  }

  void read_input(const std::string& input, InputFormat chosen) {
    const bool standard_input = input == "-";
    InputFormat format = chosen;
    if (format == InputFormat::automatic) {
      format = standard_input ? InputFormat::json_lines : format_of(input);
    }
    if (standard_input) return read(std::cin, "<stdin>", format);
    if (std::filesystem::is_directory(input)) return report(input, "is a folder, not a file");
    std::ifstream file(input, std::ios::binary);
    if (!file) return report(input, std::string("cannot open: ") + std::strerror(errno));
    read(file, input, format);
  }
};

// Articles in the inputs, for the progress line; 0 when not known beforehand.
std::size_t count_articles(const std::vector<std::string>& inputs, InputFormat chosen) {
  std::size_t total = 0;
  for (const auto& input : inputs) {
    if (input == "-") return 0;
    const InputFormat format = chosen == InputFormat::automatic ? format_of(input) : chosen;
    if (format != InputFormat::json_lines) {
      ++total;
      continue;
    }
    std::ifstream file(input, std::ios::binary);
    std::string line;
    while (std::getline(file, line)) total += is_blank(line) ? 0 : 1;
  }
  return total;
}

// ---- workers ----------------------------------------------------------------

struct Outcome {
  std::vector<std::string> lines;
  std::optional<std::string> error;
  std::string trees;  // CoNLL-U, when asked for
};

// Hands numbered articles to the workers and gives their outcomes back in
// number order. At most `window` articles are between reading and writing.
class OrderedWork {
 public:
  explicit OrderedWork(std::size_t window) : window_(window) {}

  // Blocks while the window is full; `drain` writes what is ready meanwhile.
  void submit(InputArticle article, const std::function<void(Outcome)>& drain) {
    std::unique_lock lock(mutex_);
    for (;;) {
      flush_ready(lock, drain);
      if (submitted_ - written_ < window_) break;
      ready_.wait(lock);
    }
    queue_.emplace_back(submitted_++, std::move(article));
    work_.notify_one();
  }

  // Stops the workers once the queue is empty and writes every outcome.
  void finish(const std::function<void(Outcome)>& drain) {
    std::unique_lock lock(mutex_);
    closed_ = true;
    work_.notify_all();
    for (;;) {
      flush_ready(lock, drain);
      if (written_ == submitted_) break;
      ready_.wait(lock);
    }
  }

  void work(const Pipeline& pipeline, bool trees) {
    for (;;) {
      std::unique_lock lock(mutex_);
      work_.wait(lock, [this] { return closed_ || !queue_.empty(); });
      if (queue_.empty()) return;
      auto [number, article] = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      Outcome outcome;
      try {
        ConlluTrees parsed(describe(article.id));
        outcome.lines = record_lines(pipeline, article, trees ? &parsed : nullptr);
        outcome.trees = parsed.text();
      } catch (const std::exception& error) {
        outcome.error = "article " + describe(article.id) + ": " + error.what();
      }
      lock.lock();
      done_.emplace(number, std::move(outcome));
      ready_.notify_one();
    }
  }

 private:
  void flush_ready(std::unique_lock<std::mutex>& lock, const std::function<void(Outcome)>& drain) {
    for (auto next = done_.find(written_); next != done_.end(); next = done_.find(written_)) {
      Outcome outcome = std::move(next->second);
      done_.erase(next);
      ++written_;
      lock.unlock();
      drain(std::move(outcome));
      lock.lock();
    }
  }

  std::size_t window_;
  std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable ready_;
  std::deque<std::pair<std::size_t, InputArticle>> queue_;
  std::map<std::size_t, Outcome> done_;
  std::size_t submitted_ = 0;
  std::size_t written_ = 0;
  bool closed_ = false;
};

}  // namespace

InputFormat format_of(const std::filesystem::path& path) {
  const std::string extension = to_lower(path.extension().string());
  if (extension == ".html" || extension == ".htm") return InputFormat::html;
  if (extension == ".jsonl" || extension == ".ndjson") return InputFormat::json_lines;
  return InputFormat::text;
}

InputArticle article_from_json_line(std::string_view line) {
  check_json_depth(line);
  nlohmann::ordered_json value;
  try {
    value = nlohmann::ordered_json::parse(line);
  } catch (const nlohmann::json::parse_error& error) {
    throw std::runtime_error(std::string("not valid JSON: ") + error.what());
  }
  if (!value.is_object()) throw std::runtime_error("not a JSON object");
  const auto id = value.find("id");
  if (id == value.end()) throw std::runtime_error("no \"id\"");
  if (!id->is_string() && !id->is_number()) {
    throw std::runtime_error("\"id\" is neither a string nor a number");
  }
  for (const char* key : {"text", "html"}) {
    const auto content = value.find(key);
    if (content == value.end()) continue;
    if (!content->is_string())
      throw std::runtime_error(std::string("\"") + key + "\" is not a string");
    const auto& text = content->get_ref<const std::string&>();
    return InputArticle{*id, text,
                        key == std::string_view("text") ? ContentForm::text : ContentForm::html};
  }
  throw std::runtime_error("neither \"text\" nor \"html\"");
}

std::vector<std::string> record_lines(const Pipeline& pipeline, const InputArticle& article,
                                      ArticleObserver* observer) {
  std::vector<std::string> lines;
  for (const auto& record :
       pipeline.analyse_article({std::nullopt, article.content, article.form}, observer).records)
    lines.push_back(record_line(article.id, record));
  return lines;
}

std::string record_line(const nlohmann::ordered_json& id, const Expression& record) {
  nlohmann::ordered_json line = nlohmann::ordered_json::object();
  line["id"] = id;
  line["record"] = expression_to_dict(record);
  return write_json(line, JsonCharacters::utf8);
}

ExtractionSummary run_extraction(const Pipeline& pipeline, const std::vector<std::string>& inputs,
                                 std::ostream& out, std::ostream& err,
                                 const ExtractionOptions& options) {
  const int jobs = std::max(1, options.jobs);
  ExtractionSummary summary;
  ProgressLine progress(err, options.progress,
                        options.progress ? count_articles(inputs, options.format) : 0);
  OrderedWork work(4 * static_cast<std::size_t>(jobs));

  std::vector<std::thread> workers;
  for (int k = 0; k < jobs; ++k)
    workers.emplace_back(
        [&work, &pipeline, trees = options.trees != nullptr] { work.work(pipeline, trees); });

  const std::function<void(Outcome)> write = [&](Outcome outcome) {
    if (outcome.error) {
      progress.clear();
      err << *outcome.error << '\n';
      ++summary.bad;
    } else {
      ++summary.articles;
      summary.records += outcome.lines.size();
      if (!outcome.lines.empty()) progress.clear();
      for (const auto& line : outcome.lines) out << line << '\n';
      if (options.trees) *options.trees << outcome.trees;
      // A terminal shows the lines before the progress line comes back.
      if (options.progress) out.flush();
    }
    progress.advance();
  };
  const ArticleSink submit = [&](InputArticle article) { work.submit(std::move(article), write); };
  // Once the output cannot be written (a closed pipe), reading stops.
  Reader reader{err, submit, progress, [&out] { return !out; }};
  for (const auto& input : inputs) {
    if (!out) break;
    reader.read_input(input, options.format);
  }
  work.finish(write);
  for (auto& worker : workers) worker.join();
  progress.clear();
  out.flush();
  summary.bad += reader.bad;
  return summary;
}

}  // namespace quantivo::batch
