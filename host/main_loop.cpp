/*
 * Starts the host and serves requests one at a time, each read, handled and answered before the
 * next is read. run_host() builds the pipeline, sets up logging and enters main_loop(), whose
 * result becomes the exit status.
 */
#include "host/main_loop.h"

#include <cstdlib>
#include <exception>
#include <memory>

#include "base/engine_log.h"
#include "host/logging.h"
#include "host/message_channel.h"
#include "host/request_handling.h"
#include "host/tab_id_check.h"
#include "json/json_writer.h"

namespace quantivo::host {

int main_loop(const Pipeline& pipeline, std::istream& in, std::ostream& out) {
  emit(Level::debug, "entering main loop");
  try {
    while (true) {
      const auto request = get_message(in);
      // Input that ends between two frames is the normal end; a frame cut short throws instead and
      // ends in the handlers below.
      if (!request) return 0;
      // Taken before the analysis because the answer and the log lines both need it.
      const nlohmann::ordered_json tab_id = request_member(*request, "tab_id");
      check_tab_id(tab_id);
      log("received message from tab " + tab_text(tab_id));
      emit(Level::debug, "received message from tab " + tab_repr(tab_id));
      const auto records = handle_message(pipeline, *request);
      send_result(out, records, tab_id);
      log("send_result() finished");
      emit(Level::debug, "send result to tab " + tab_repr(tab_id));
    }
  } catch (const std::exception& failure) {
    // Goes through emit() and not log(), so it shows on the error stream even where a system log
    // is in use.
    emit(Level::critical, std::string("Unhandled exception: ") + failure.what());
  } catch (...) {
    emit(Level::critical, "Unhandled exception: unknown failure");
  }
  return 1;
}

int run_host(std::istream& in, std::ostream& out, std::ostream& error_stream) {
  std::unique_ptr<Pipeline> pipeline;
  try {
    // The model and the word lists are read before logging starts, so that a
    // missing file stops the host at once.
    pipeline = std::make_unique<Pipeline>(Pipeline::default_model_dir(),
                                          PipelineOptions{.log_corrections = true});
  } catch (const std::exception& failure) {
    // Logging is not configured yet and emit() would drop the message, so it is written to the
    // stream directly.
    error_stream << "quantivo: cannot start: " << failure.what() << '\n';
    return 1;
  }
  configure_logging(error_stream,
                    choose_log_target(platform_has_system_log(), std::getenv("localappdata")));
  return main_loop(*pipeline, in, out);
}

}  // namespace quantivo::host
