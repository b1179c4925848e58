// Article content as a web page may send it: cut into fragments at bare
// line-break, paragraph and heading tags, each fragment turned into text by
// libxml2's lenient HTML parser.
//
// Properties: the fragments are the content's pieces in order, a boundary
// tag between two of them and none inside one; content without "<" is one
// fragment; the text of a valid UTF-8 fragment is valid UTF-8 (the answer
// writer refuses anything else, which would end the host).

#include "base/unicode.h"
#include "fuzz/fuzz_support.h"
#include "html/article_fragments.h"
#include "html/html_text.h"

namespace {

using quantivo::fuzz::check;

void check_pieces(std::string_view content, const std::vector<std::string>& fragments) {
  check(!fragments.empty(), "no fragment at all");
  if (content.find('<') == std::string_view::npos) {
    check(fragments.size() == 1 && fragments[0] == content, "content without tags was cut");
    return;
  }
  const quantivo::Regex& boundary = quantivo::sentence_boundary_re();
  std::size_t at = 0;
  for (std::size_t i = 0; i < fragments.size(); ++i) {
    const std::string& fragment = fragments[i];
    check(content.substr(at, fragment.size()) == fragment, "a fragment is not the next piece");
    check(!boundary.search(fragment), "a fragment holds a boundary tag");
    at += fragment.size();
    if (i + 1 == fragments.size()) break;
    // What lies between two fragments is exactly one boundary.
    const std::string_view rest = content.substr(at);
    check(boundary.matches(rest), "no boundary between two fragments");
    at += (*boundary.find(rest))[0].size();
  }
  check(at == content.size(), "the last fragment does not reach the end of the content");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view content = quantivo::fuzz::as_text(data, size);
  // Requests are valid UTF-8 by the time they are handled.
  if (!quantivo::is_valid_utf8(content)) return 0;
  const auto fragments = quantivo::split_fragments(content);
  check_pieces(content, fragments);
  for (const auto& fragment : fragments) {
    const std::string text = quantivo::html_text_content(fragment);
    check(quantivo::is_valid_utf8(text), "fragment text is not valid UTF-8");
  }
  return 0;
}
