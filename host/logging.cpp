/*
 * Keeps one process-wide log state and sends records to the error stream, a log file or the system
 * log. configure_logging() fills that state, emit() and log() read it on each call, and
 * stop_logging() resets it. Before configuration and after the reset, both calls write nothing.
 */
#include "host/logging.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>

#include "base/engine_log.h"

namespace quantivo::host {
namespace {

struct LogState {
  // Not owned: the stream has to outlive logging, or stop_logging() must come first.
  std::ostream* error_stream = nullptr;
  std::unique_ptr<std::ofstream> file;
  bool system_log = false;
  SystemLogWriter system_log_writer;
};

LogState& state() {
  // Built on first use, so logging does not depend on the order in which other static objects are
  // initialised.
  static LogState current;
  return current;
}

const char* level_name(Level level) { return level == Level::debug ? "DEBUG" : "CRITICAL"; }

}  // namespace

std::string format_log_line(std::chrono::system_clock::time_point when, Level level,
                            std::string_view message) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  // What is left after taking off the whole seconds: 9.042 s past the minute leaves 42, printed as
  // 042.
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(
                          when - std::chrono::system_clock::from_time_t(seconds))
                          .count();
  std::tm local{};
  localtime_r(&seconds, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  char line_start[64];
  std::snprintf(line_start, sizeof line_start, "%s,%03d %s ", stamp, static_cast<int>(millis),
                level_name(level));
  return line_start + std::string(message);
}

LogTarget choose_log_target(bool has_system_log, const char* localappdata) {
  LogTarget target;
  if (has_system_log) {
    target.system_log = true;
  } else if (localappdata && *localappdata) {
    target.file = std::filesystem::path(localappdata) / "quantivo.log";
  }
  return target;
}

void configure_logging(std::ostream& error_stream, const LogTarget& target,
                       SystemLogWriter system_log) {
  LogState& s = state();
  s.error_stream = &error_stream;
  s.system_log = target.system_log;
  s.system_log_writer = system_log ? std::move(system_log) : SystemLogWriter(write_system_log);
  // Closes the file of an earlier configuration before the new one is opened, which may be the
  // same path.
  s.file.reset();
  if (target.file) {
    auto file = std::make_unique<std::ofstream>(*target.file, std::ios::app | std::ios::binary);
    if (*file) {
      s.file = std::move(file);
    } else {
      // s.file is still empty here, so this record reaches the error stream alone.
      emit(Level::debug, "cannot open log file " + target.file->string() + ", logging without it");
    }
  }
}

void stop_logging() { state() = LogState{}; }

void emit(Level level, std::string_view message) {
  LogState& s = state();
  if (s.error_stream) {
    *s.error_stream << format_log_line(std::chrono::system_clock::now(), level, message) << '\n';
    // Flushed after each record so that the lines already written survive a crash.
    s.error_stream->flush();
  }
  if (s.file) {
    *s.file << message << '\n';
    s.file->flush();
  }
}

void log(std::string_view message) {
  LogState& s = state();
  if (s.system_log) {
    // Returns without touching the error stream or the file; emit() is the way to reach those.
    s.system_log_writer(message);
  } else {
    emit(Level::debug, message);
  }
}

std::string abbrev(std::string_view text) {
  // Whole articles pass through here: copy the runs between line feeds.
  std::string out;
  out.reserve(text.size());
  std::size_t start = 0;
  for (std::size_t at = text.find('\n'); at != std::string_view::npos;
       start = at + 1, at = text.find('\n', start)) {
    out.append(text.substr(start, at - start));
    out += "\\n";
  }
  // Adds the text after the final line feed. When the text ends in one, start equals its size and
  // substr() gives an empty piece.
  out.append(text.substr(start));
  return out;
}

}  // namespace quantivo::host
