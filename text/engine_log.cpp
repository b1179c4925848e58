/*
 * Hands each engine message to the installed sink, or to the system log while the sink is empty.
 * Where the platform has no syslog, such a message is dropped.
 */
#include "text/engine_log.h"

#include <string>
#include <utility>

#if __has_include(<syslog.h>)
#include <syslog.h>
#define QUANTIVO_HAS_SYSLOG 1
#else
#define QUANTIVO_HAS_SYSLOG 0
#endif

namespace quantivo {

bool platform_has_system_log() { return QUANTIVO_HAS_SYSLOG; }

void write_system_log(std::string_view message) {
#if QUANTIVO_HAS_SYSLOG
  const std::string text(message);
  openlog("ZEV", 0, LOG_USER);
  // The message goes in as an argument, so a percent sign in it is not read as a format.
  syslog(LOG_INFO, "%s", text.c_str());
  closelog();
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
