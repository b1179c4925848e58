// One fragment's text through everything that follows the HTML parser: the
// segmenting parser's sentences, the corrections, the statistical parser,
// tree repair and the rules. Needs the shipped German model; without it every
// input is skipped (tools/fuzz.sh does not run this target then). libFuzzer's
// -timeout bounds the time per input.
//
// Properties: every record's sentence is a stretch of the text; every record
// has an answer form that is strict JSON.

#include <cstdio>
#include <exception>
#include <memory>

#include "base/unicode.h"
#include "fuzz/fuzz_support.h"
#include "json/json_writer.h"
#include "json/record_json.h"
#include "pipeline/pipeline.h"

namespace {

std::unique_ptr<quantivo::Pipeline> pipeline;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  quantivo::fuzz::silence_logs();
  try {
    pipeline =
        std::make_unique<quantivo::Pipeline>(quantivo::Pipeline::default_model_dir(),
                                             quantivo::PipelineOptions{.log_corrections = true});
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "no German model, every input is skipped: %s\n", failure.what());
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using quantivo::fuzz::check;
  if (!pipeline) return 0;
  const std::string_view text = quantivo::fuzz::as_text(data, size);
  // Fragment texts are valid UTF-8 and never blank (blank ones are skipped).
  if (!quantivo::is_valid_utf8(text) || quantivo::is_blank(text)) return 0;
  for (const auto& record : pipeline->text_records(text)) {
    check(record.sentence() && !record.sentence()->empty() &&
              text.find(*record.sentence()) != std::string_view::npos,
          "a record's sentence is not a stretch of the text");
    quantivo::fuzz::check_browser_readable(
        quantivo::write_json(quantivo::expression_to_dict(record)));
  }
  return 0;
}
