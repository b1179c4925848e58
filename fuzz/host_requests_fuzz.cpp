// Arbitrary bytes on the host's standard input: frames, decoding, request
// members and answers. Sentences go to the tests' stand-in parser, so this
// target exercises the channel and the rule engine over untagged trees, not
// the statistical parser.
//
// Properties: every decoded request survives a trip through the answer
// writer unchanged; the main loop writes nothing but whole frames of
// printable-ASCII JSON; it answers exactly the well-formed requests (tab id
// within its bound; requests nested too deeply do not decode) before
// the first bad one, echoes their tab ids, and ends with status 0 only when
// the input ends after a whole frame.

#include <memory>
#include <sstream>

#include "fuzz/fuzz_support.h"
#include "host/main_loop.h"
#include "host/message_channel.h"
#include "host/tab_id_check.h"
#include "json/json_writer.h"
#include "support/fake_parser.h"

namespace {

using nlohmann::ordered_json;
using quantivo::fuzz::check;

bool is_well_formed(const ordered_json& request) {
  if (!request.is_object() || !request.contains("tab_id")) return false;
  if (quantivo::write_json(request["tab_id"]).size() > quantivo::host::max_tab_id_bytes)
    return false;
  const auto content = request.find("article_content");
  if (content == request.end() || !content->is_string()) return false;
  const auto title = request.find("article_title");
  return title == request.end() || title->is_string();
}

void check_round_trip(const ordered_json& value) {
  const auto encoded = quantivo::host::encode_message(value);
  std::istringstream in(std::string(encoded.header.data(), 4) + encoded.content);
  const auto back = quantivo::host::get_message(in);
  check(back && *back == value, "a request does not read back from its written form");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  quantivo::fuzz::silence_logs();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(quantivo::fuzz::as_text(data, size));

  std::vector<ordered_json> requests;
  bool input_failed = false;
  {
    std::istringstream in(input);
    try {
      while (auto request = quantivo::host::get_message(in))
        requests.push_back(std::move(*request));
    } catch (const std::exception&) {
      input_failed = true;
    }
  }
  for (const auto& request : requests) check_round_trip(request);

  std::size_t answerable = 0;
  while (answerable < requests.size() && is_well_formed(requests[answerable])) ++answerable;
  const bool all_answerable = !input_failed && answerable == requests.size();

  // Fresh stand-ins, so that nothing piles up from one input to the next.
  const quantivo::Pipeline pipeline(std::make_unique<quantivo::testing::FakeParser>(),
                                    std::make_unique<quantivo::testing::FakeParser>());
  std::istringstream in(input);
  std::ostringstream out;
  const int status = quantivo::host::main_loop(pipeline, in, out);
  const auto answers = quantivo::fuzz::read_answer_frames(out.str());

  check(status == (all_answerable ? 0 : 1), "wrong exit status");
  check(answers.size() == answerable, "not one answer per well-formed request");
  for (std::size_t i = 0; i < answers.size(); ++i) {
    check(answers[i]["tab_id"] == requests[i]["tab_id"], "tab id not echoed unchanged");
  }
  return 0;
}
