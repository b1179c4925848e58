#include "base/engine_log.h"

#include <sys/stat.h>

#include <string>
#include <utility>

#if __has_include(<syslog.h>)
#include <syslog.h>
#define QUANTIVO_HAS_SYSLOG 1
#else
#define QUANTIVO_HAS_SYSLOG 0
#endif

namespace quantivo {
namespace {

#if QUANTIVO_HAS_SYSLOG
#ifdef _PATH_LOG
constexpr const char* system_log_socket = _PATH_LOG;
#else
constexpr const char* system_log_socket = "/dev/log";
#endif

// Opened once for the whole process: syslog keeps its connection and
// reconnects by itself when the daemon restarts. Without the socket (no log
// daemon, as in containers) syslog would try socket, connect and close for
// every line and then drop it; so that is decided once, at the first line.
bool open_system_log() {
  if (!has_socket_at(system_log_socket)) return false;
  openlog("ZEV", 0, LOG_USER);
  return true;
}
#endif

}  // namespace

bool platform_has_system_log() { return QUANTIVO_HAS_SYSLOG; }

bool has_socket_at(const char* path) {
  struct stat status {};
  return ::stat(path, &status) == 0 && S_ISSOCK(status.st_mode);
}

void write_system_log(std::string_view message) {
#if QUANTIVO_HAS_SYSLOG
  static const bool open = open_system_log();
  if (!open) return;
  const std::string text(message);
  syslog(LOG_INFO, "%s", text.c_str());
#else
  (void)message;
#endif
}

namespace engine {
namespace {

LogSink& sink() {
  static LogSink current;
  return current;
}

}  // namespace

void log(std::string_view message) {
  if (sink()) {
    sink()(message);
  } else {
    write_system_log(message);
  }
}

LogSink replace_log_sink(LogSink replacement) {
  return std::exchange(sink(), std::move(replacement));
}

}  // namespace engine
}  // namespace quantivo
