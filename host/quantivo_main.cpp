// The native-messaging host that the browser starts. The arguments a browser
// passes (the caller's origin, a manifest path and an extension id) are
// ignored; --help and --version, given alone, are answered.

#include <unistd.h>

#include <csignal>
#include <iostream>
#include <string_view>

#include "base/version.h"
#include "host/main_loop.h"

namespace {

constexpr const char* kTryIt =
    "try it from the source tree with tools/send_request.sh HOST TITLE HTML, or analyse "
    "sentences with quantivo-analyze";

void print_help() {
  std::cout << "Usage: quantivo\n"
               "The native-messaging host of the quantivo browser extension: the browser starts\n"
               "it and exchanges length-framed JSON with it on standard input and output.\n"
               "Arguments the browser passes are ignored.\n\n"
               "  -h,--help   print this help and exit\n"
               "  --version   print the version and exit\n\n"
            << kTryIt << ".\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2) {
    const std::string_view only = argv[1];
    if (only == "--help" || only == "-h") return print_help(), 0;
    if (only == "--version") return std::cout << quantivo::version_line("quantivo") << '\n', 0;
  }
  // A person who starts the host in a terminal would otherwise wait for a
  // frame that never comes.
  if (isatty(STDIN_FILENO)) {
    std::cerr << "quantivo is a native-messaging host that a browser starts; " << kTryIt << ".\n";
    return 2;
  }
  // A browser that closes the channel must make the next write fail (and end
  // the host through the main loop), not kill the process with a signal.
  std::signal(SIGPIPE, SIG_IGN);
  std::ios::sync_with_stdio(false);
  return quantivo::host::run_host(std::cin, std::cout, std::cerr);
}
