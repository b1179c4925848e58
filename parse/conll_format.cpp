/*
 * Reads and writes analysed Documents as lines of columns. Reading collects rows by sentence until
 * a separator or the end of the text, then builds the Document in one go: first the text and token
 * ranges, then tags and heads, last the sentence starts. Writing walks the sentences and numbers
 * tokens and heads afresh within each. Both directions share the same rules for blanks between
 * tokens, so a change to those rules also changes how files without spacing notes are read.
 */
#include "parse/conll_format.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "base/unicode.h"

namespace quantivo {
namespace {

struct Row {
  std::string text, tag, lemma, label;
  int head = 0;  // 1-based within the sentence, 0 at a root
  std::optional<bool> space_after;
};

// Runs of blanks and tabs count as one separator, so an empty column cannot be expressed and needs
// a placeholder.
std::vector<std::string> split_columns(std::string_view line) {
  std::vector<std::string> columns;
  std::size_t pos = 0;
  while (pos < line.size()) {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    std::size_t end = pos;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
    if (end > pos) columns.emplace_back(line.substr(pos, end - pos));
    pos = end;
  }
  return columns;
}

// std::stoi stops at the first character it cannot use, so "12a" would pass as 12 without the
// check of `used`. Such leftovers, text without digits and numbers too large for int all end at
// the throw below.
int parse_int(const std::string& text, int line_number) {
  try {
    std::size_t used = 0;
    int value = std::stoi(text, &used);
    if (used == text.size()) return value;
  } catch (const std::exception&) {
  }
  throw std::invalid_argument("line " + std::to_string(line_number) + ": not a number: " + text);
}

// The number of columns decides the layout. The id in columns[0] is left to the caller, and the
// token text is kept even if it is "_", unlike tag, lemma and label.
Row parse_row(const std::vector<std::string>& columns, int line_number) {
  Row row;
  std::string misc;
  if (columns.size() == 10) {
    row = {columns[1], columns[4], columns[2], columns[7], parse_int(columns[6], line_number), {}};
    misc = columns[9];
  } else if (columns.size() == 6 || columns.size() == 7) {
    row = {columns[1], columns[2], columns[3], columns[5], parse_int(columns[4], line_number), {}};
    if (columns.size() == 7) misc = columns[6];
  } else {
    throw std::invalid_argument("line " + std::to_string(line_number) +
                                ": expected 6, 7 or 10 columns");
  }
  // "_" is how write_conll shows an empty field.
  for (std::string* field : {&row.tag, &row.lemma, &row.label})
    if (*field == "_") field->clear();
  // Searched for inside the column, since CoNLL-U may hold several notes there. Without a note
  // space_after stays unset and build decides by the neighbouring tokens.
  if (misc.find("SpaceAfter=No") != std::string::npos) row.space_after = false;
  if (misc.find("SpaceAfter=Yes") != std::string::npos) row.space_after = true;
  return row;
}

// Looks at single characters only: "..." is not glued, so it gets a blank before it unless a note
// says otherwise.
bool glued_to_previous(const std::string& text) {
  static const std::string closing = ",.:;!?)]}%";
  return text.size() == 1 && closing.find(text[0]) != std::string::npos;
}

bool glued_to_next(const std::string& text) { return text == "(" || text == "[" || text == "{"; }

std::unique_ptr<Document> build(const std::vector<std::vector<Row>>& sentences) {
  std::vector<const Row*> rows;
  for (const auto& sentence : sentences)
    for (const auto& row : sentence) rows.push_back(&row);
  std::string text;
  std::vector<TokenBytes> spans;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) {
      const Row& before = *rows[i - 1];
      // A note on the earlier token wins over the rule, and this holds across sentence ends too.
      // Without notes the tokens "(", "a", ")" and "," become "(a),".
      bool space = before.space_after.value_or(!glued_to_next(before.text) &&
                                               !glued_to_previous(rows[i]->text));
      if (space) text += ' ';
    }
    // The range is taken before the token is appended, so text.size() is its first byte.
    spans.push_back({text.size(), text.size() + rows[i]->text.size()});
    text += rows[i]->text;
  }
  auto document = std::make_unique<Document>(std::move(text), spans);
  std::vector<int> starts;
  int first = 0;
  for (const auto& sentence : sentences) {
    starts.push_back(first);
    for (std::size_t k = 0; k < sentence.size(); ++k) {
      MutableToken token = (*document)[static_cast<std::size_t>(first) + k];
      token.set_tag(sentence[k].tag);
      token.set_lemma(sentence[k].lemma);
      token.set_dep(sentence[k].label);
    }
    for (std::size_t k = 0; k < sentence.size(); ++k) {
      int head = sentence[k].head;
      if (head < 0 || head > static_cast<int>(sentence.size()))
        throw std::invalid_argument("head " + std::to_string(head) + " outside its sentence");
      // Every token starts as its own root, so 0 needs no write. The heads set so far are always
      // part of the final tree, so a cycle reported by set_head is really in the input.
      if (head == 0) continue;
      MutableToken token = (*document)[static_cast<std::size_t>(first) + k];
      token.set_head((*document)[static_cast<std::size_t>(first + head - 1)]);
    }
    first += static_cast<int>(sentence.size());
  }
  if (!starts.empty()) document->set_sentence_starts(starts);
  return document;
}

}  // namespace

std::map<std::string, std::unique_ptr<Document>> read_conll_documents(std::string_view text) {
  std::map<std::string, std::unique_ptr<Document>> documents;
  std::vector<std::vector<Row>> sentences(1);
  std::string name;
  bool started = false;
  // Builds the rows gathered so far and resets the list to one empty sentence. An empty last
  // sentence, left by a closing blank line, is dropped because set_sentence_starts refuses two
  // equal starts. A separator without rows adds no Document.
  auto flush = [&] {
    if (!sentences.back().empty() || sentences.size() > 1) {
      if (sentences.back().empty()) sentences.pop_back();
      // Heads out of range and cycles both arrive as std::logic_error or a class derived from it;
      // the name is added here because build does not know it.
      try {
        documents[name] = build(sentences);
      } catch (const std::logic_error& error) {
        throw std::invalid_argument("document '" + name + "': " + error.what());
      }
    }
    sentences.assign(1, {});
  };
  std::istringstream in{std::string(text)};
  std::string line;
  int line_number = 0;
  while (std::getline(in, line)) {
    ++line_number;
    // With Windows line ends a blank line would otherwise hold "\r", count as a column and fail as
    // an id.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Must come before the test for comments, which would swallow separators as well.
    if (line.rfind("###", 0) == 0) {
      if (started) flush();
      started = true;
      name = line.substr(line.find_first_not_of('#') == std::string::npos
                             ? line.size()
                             : line.find_first_not_of('#'));
      name.erase(0, name.find_first_not_of(' '));
      continue;
    }
    started = true;
    if (line.rfind('#', 0) == 0) continue;
    auto columns = split_columns(line);
    if (columns.empty()) {
      if (!sentences.back().empty()) sentences.emplace_back();
      continue;
    }
    // Skipped before the id check, so a line such as 3-4 or 8.1 does not disturb the count of the
    // ordinary rows.
    if (columns[0].find_first_of("-.") != std::string::npos) continue;  // CoNLL-U ranges
    int id = parse_int(columns[0], line_number);
    // Ids must run from 1 without gaps, because build uses a head's id as its position in the
    // sentence.
    if (id != static_cast<int>(sentences.back().size()) + 1)
      throw std::invalid_argument("line " + std::to_string(line_number) + ": expected id " +
                                  std::to_string(sentences.back().size() + 1));
    sentences.back().push_back(parse_row(columns, line_number));
  }
  // The last Document has no separator after it.
  flush();
  return documents;
}

std::unique_ptr<Document> read_conll(std::string_view text) {
  auto documents = read_conll_documents(text);
  if (documents.size() != 1) throw std::invalid_argument("expected exactly one document");
  return std::move(documents.begin()->second);
}

std::unique_ptr<Document> load_conll_fixture(const std::filesystem::path& file,
                                             std::string_view name) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot open fixture file " + file.string());
  std::ostringstream buffer;
  buffer << in.rdbuf();
  auto documents = read_conll_documents(buffer.str());
  auto found = documents.find(std::string(name));
  if (found == documents.end())
    throw std::invalid_argument("no document '" + std::string(name) + "' in " + file.string());
  return std::move(found->second);
}

std::string write_conll(const Document& document) {
  std::string out;
  for (const Sentence& sentence : document.sentences()) {
    if (!out.empty()) out += '\n';
    int first = sentence.first_index();
    for (Token token : sentence) {
      auto field = [](const std::string& value) {
        return value.empty() ? std::string("_") : value;
      };
      // Turns a document-wide index into an id: in a sentence starting at token 5, a head at index
      // 7 is written as 3.
      int head = token.is_root() ? 0 : token.head().index() - first + 1;
      // Heads are numbered within the Sentence; one outside it cannot be written
      // and would come back as a root or a wrong head.
      if (!token.is_root() && (head < 1 || head > static_cast<int>(sentence.size())))
        throw std::invalid_argument("token " + std::to_string(token.index()) +
                                    " has its head outside its sentence");
      out += std::to_string(token.index() - first + 1) + '\t' + token.text() + '\t' +
             field(token.tag()) + '\t' + field(token.lemma()) + '\t' + std::to_string(head) + '\t' +
             field(token.dep());
      if (token.index() + 1 < static_cast<int>(document.size())) {
        Token next = document[static_cast<std::size_t>(token.index() + 1)];
        // Offsets count characters, not bytes, so the token's length is measured the same way. A
        // note is written only where the text differs from what build would assume; the last token
        // has no successor and gets none.
        bool space =
            next.char_offset() > token.char_offset() + static_cast<int>(utf8_length(token.text()));
        bool expected = !glued_to_next(token.text()) && !glued_to_previous(next.text());
        if (space != expected) out += space ? "\tSpaceAfter=Yes" : "\tSpaceAfter=No";
      }
      out += '\n';
    }
  }
  return out;
}

}  // namespace quantivo
