// The native-messaging host that the browser starts. Command-line arguments
// (the caller's origin, a manifest path and an extension id) are ignored.

#include <csignal>
#include <iostream>

#include "host/main_loop.h"

int main() {
  // A browser that closes the channel must make the next write fail (and end
  // the host through the main loop), not kill the process with a signal.
  std::signal(SIGPIPE, SIG_IGN);
  std::ios::sync_with_stdio(false);
  return quantivo::host::run_host(std::cin, std::cout, std::cerr);
}
