#pragma once

// The host's diagnostic log. Records of the root log go to the error stream as
// "2019-03-01 14:05:09,042 DEBUG message" and, where there is one, bare to the
// log file. The host's `log` goes to the system log where the platform has one,
// otherwise it is a debug record of the root log.

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace quantivo::host {

enum class Level { debug, critical };

// One error-stream line, in local time, without the line end.
std::string format_log_line(std::chrono::system_clock::time_point when, Level level,
                            std::string_view message);

struct LogTarget {
  // Each `log` call goes to the system log (and only there).
  bool system_log = false;
  // Where there is no system log: the file that receives every record bare.
  std::optional<std::filesystem::path> file;
};

// The system log where there is one; otherwise "quantivo.log" in the folder
// named by "localappdata" when that is set and not empty.
LogTarget choose_log_target(bool has_system_log, const char* localappdata);

using SystemLogWriter = std::function<void(std::string_view)>;

// Sets up the root log over the given error stream and the target of `log`.
// A log file that cannot be opened is reported on the error stream and left
// out. Tests pass their own system-log writer.
void configure_logging(std::ostream& error_stream, const LogTarget& target,
                       SystemLogWriter system_log = {});

// Ends logging: nothing is written any more, the log file is closed.
void stop_logging();

// One record of the root log: error stream and log file.
void emit(Level level, std::string_view message);

// The host's own diagnostic line.
void log(std::string_view message);

// The text with every line feed shown as a backslash and "n"; never shortened.
std::string abbrev(std::string_view text);

}  // namespace quantivo::host
