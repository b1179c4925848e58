/*
 * Parses CoNLL-U text in one pass over its lines, filling a current sentence that a blank line or
 * the end of the input closes. Comment lines set its id and text, range lines add multi-word
 * tokens, and plain lines add words. The file's 1-based numbers become 0-based positions on the
 * way. Heads are checked against the sentence length only after the pass, since a head may come
 * later than its word. The first error throws, so callers get all sentences or none.
 */
#include "german/training/conllu_reader.h"

#include <charconv>
#include <stdexcept>

#include "german/training/text_file.h"

namespace german {
namespace {

std::vector<std::string_view> split_tabs(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    std::size_t tab = line.find('\t', start);
    // With no further tab the count is npos, which takes the rest of the line. Empty fields are
    // kept: "a", tab, tab gives three.
    fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

bool parse_int(std::string_view text, int& value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end must be reached too, or "3a" would pass as 3.
  return error == std::errc() && end == text.data() + text.size();
}

bool has_no_space_after(std::string_view misc) {
  std::size_t pos = 0;
  while (pos <= misc.size()) {
    std::size_t bar = misc.find('|', pos);
    std::string_view item = misc.substr(pos, bar == std::string_view::npos ? bar : bar - pos);
    if (item == "SpaceAfter=No") return true;
    if (bar == std::string_view::npos) break;
    pos = bar + 1;
  }
  return false;
}

[[noreturn]] void fail(std::string_view source, int line, std::string_view why) {
  throw std::runtime_error(std::string(source) + ":" + std::to_string(line) + ": " +
                           std::string(why));
}

}  // namespace

std::vector<UdSentence> parse_conllu(std::string_view content, std::string_view source_name) {
  std::vector<UdSentence> sentences;
  UdSentence current;
  bool open = false;
  int line_number = 0;
  auto close = [&] {
    // A block with comments but no words is dropped. The reset below also makes a moved-from
    // sentence usable again.
    if (open && !current.words.empty()) sentences.push_back(std::move(current));
    current = UdSentence();
    open = false;
  };
  std::size_t pos = 0;
  while (pos < content.size()) {
    std::size_t end = content.find('\n', pos);
    if (end == std::string_view::npos) end = content.size();
    std::string_view line = content.substr(pos, end - pos);
    pos = end + 1;
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) {
      close();
      continue;
    }
    open = true;
    if (line.front() == '#') {
      if (line.starts_with("# sent_id = ")) current.id = line.substr(12);
      if (line.starts_with("# text = ")) current.text = line.substr(9);
      continue;
    }
    std::vector<std::string_view> f = split_tabs(line);
    if (f.size() != 10) fail(source_name, line_number, "expected 10 fields");
    // Must precede the id check, which would reject an id such as "8.1".
    if (f[0].find('.') != std::string_view::npos) continue;  // empty nodes carry no token
    std::size_t dash = f[0].find('-');
    if (dash != std::string_view::npos) {
      UdMultiwordToken token;
      if (!parse_int(f[0].substr(0, dash), token.first) ||
          !parse_int(f[0].substr(dash + 1), token.last) || token.first > token.last)
        fail(source_name, line_number, "bad token range");
      // A range "3-4" becomes first 2, last 3.
      --token.first;
      --token.last;
      token.form = f[1];
      token.space_after = !has_no_space_after(f[9]);
      current.multiword_tokens.push_back(std::move(token));
      continue;
    }
    UdWord word;
    int id = 0;
    // Ids must run 1, 2, 3 without gaps, so that an id minus one is the word's index, which heads
    // rely on.
    if (!parse_int(f[0], id) || id != static_cast<int>(current.words.size()) + 1)
      fail(source_name, line_number, "word ids out of order");
    if (!parse_int(f[6], word.head) || word.head < 0) fail(source_name, line_number, "bad head");
    // Head 0, the root, becomes -1; head 3 becomes 2.
    --word.head;
    word.form = f[1];
    // "_" means no lemma, unless the word itself is an underscore.
    word.lemma = f[2] == "_" && f[1] != "_" ? std::string() : std::string(f[2]);
    word.upos = f[3];
    word.xpos = f[4];
    word.feats = f[5];
    word.deprel = f[7];
    word.space_after = !has_no_space_after(f[9]);
    current.words.push_back(std::move(word));
  }
  // The last sentence may lack a blank line after it.
  close();
  for (const UdSentence& s : sentences) {
    for (const UdWord& w : s.words)
      if (w.head >= static_cast<int>(s.words.size()))
        throw std::runtime_error(std::string(source_name) + ": head outside sentence " + s.id);
  }
  return sentences;
}

std::vector<UdSentence> read_conllu(const std::filesystem::path& file) {
  // The temporaries live until the parse returns, and the sentences hold copies in their own
  // strings.
  return parse_conllu(read_text_file(file), file.string());
}

}  // namespace german
