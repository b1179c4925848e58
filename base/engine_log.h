#pragma once

// The system log, and the rule engine's own diagnostic lines, which go there
// and nowhere else (never to the error stream or a log file).

#include <functional>
#include <string_view>

namespace quantivo {

// True where the platform has a system log (syslog on Unix-like systems).
bool platform_has_system_log();

// One message to the system log under the identity "ZEV" (user facility,
// informational priority). The log is opened once, at the first message; when
// its socket is not there then, every message is dropped without a try.
// Does nothing where there is no system log.
void write_system_log(std::string_view message);

// Whether a socket is at the path (symbolic links followed).
bool has_socket_at(const char* path);

namespace engine {

// One line of the rule engine's log: to the system log only, dropped where
// there is none.
void log(std::string_view message);

// Tests catch the rule engine's lines here; returns the sink it replaces. An
// empty sink restores the system log.
using LogSink = std::function<void(std::string_view)>;
LogSink replace_log_sink(LogSink sink);

}  // namespace engine
}  // namespace quantivo
