#pragma once

// The host process: start-up, then requests served one after the other until
// standard input ends.

#include <istream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "pipeline/pipeline.h"

namespace quantivo::host {

// Reads, handles and answers requests until the input ends before a header
// (returns 0). Any failure ends the loop: it is logged as "Unhandled
// exception: ..." at the critical level and 1 is returned, with no answer for
// the request in hand.
int main_loop(const Pipeline& pipeline, std::istream& in, std::ostream& out);

// Start-up in order (rule-engine tables and the pipeline with its model, then
// logging and its target), then the main loop; returns the exit status.
int run_host(std::istream& in, std::ostream& out, std::ostream& error_stream);

}  // namespace quantivo::host
