/*
 * Writes one parsed sentence as two comment lines, a row per token and a closing blank line. Text
 * is made to fit its place first: comments and plain columns trade line breaks for spaces, which
 * loses them, while the original form in MISC is escaped and can be recovered.
 */
#include "pipeline/conllu.h"

namespace quantivo {
namespace {

// A column value: no tab or line end may stand in it; "_" when empty.
std::string column(std::string_view value) {
  if (value.empty()) return "_";
  std::string out(value);
  for (char& c : out)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return out;
}

// The backslash is escaped as well, so a written "\s" stays distinct from a space: "a|b c" gives
// "a\pb\sc".
std::string misc_value(std::string_view value) {
  std::string out;
  for (const char c : value) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '|':
        out += "\\p";
        break;
      case ' ':
        out += "\\s";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Tabs may stay, as a comment line has no columns.
std::string comment(std::string_view value) {
  std::string out(value);
  for (char& c : out)
    if (c == '\n' || c == '\r') c = ' ';
  return out;
}

}  // namespace

std::string to_conllu(const ParsedSentence& sentence, std::string_view sent_id) {
  std::string out =
      "# sent_id = " + comment(sent_id) + "\n# text = " + comment(sentence.text) + '\n';
  for (const ParsedToken& token : sentence.tokens) {
    std::string misc;
    // The bar can come last here because TokenRange always follows.
    if (!token.space_after) misc += "SpaceAfter=No|";
    misc +=
        "TokenRange=" + std::to_string(token.range.start) + ':' + std::to_string(token.range.end);
    if (token.original_form) misc += "|OrigForm=" + misc_value(*token.original_form);
    out += std::to_string(token.id) + '\t' + column(token.form) + '\t' + column(token.lemma) +
           "\t_\t" + column(token.xpos) + "\t_\t" + std::to_string(token.head) + '\t' +
           column(token.deprel) + "\t_\t" + misc + '\n';
  }
  out += '\n';
  return out;
}

}  // namespace quantivo
