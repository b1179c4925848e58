/*
 * Builds Spans from Document positions, compares records, and turns a record into ordered keys and
 * values and then into log text. Words read from a Document pass through join_words, both when a
 * Span is built and when nominalize rewrites it, so their spacing agrees. Positions decide what a
 * Span is: duplicates are detected by them alone, and sorting falls back on display strings only
 * for the levels. A Span keeps no link to its Document, so calls that read words again must be
 * given the one its positions came from.
 */
#include "patterns/structures.h"

#include <algorithm>

#include "base/regex.h"
#include "base/unicode.h"

namespace quantivo {
namespace {

std::vector<int> all_positions(int first, int end) {
  std::vector<int> positions;
  for (int i = first; i < end; ++i) positions.push_back(i);
  return positions;
}

std::string words_at(const Document& document, const std::vector<int>& positions) {
  std::vector<std::string> words;
  words.reserve(positions.size());
  for (int p : positions) words.push_back(document[static_cast<std::size_t>(p)].text());
  return join_words(words);
}

}  // namespace

Span::Span(std::string string, std::vector<int> indices)
    : string_(std::move(string)), indices_(std::move(indices)) {
  // operator<, the front and back of the list and the binary search in without_parenthesized rely
  // on this order.
  std::sort(indices_.begin(), indices_.end());
}

// Sorts before reading the words, so that the string follows the text: positions 7, 3 give word 3,
// then word 7.
Span Span::from_tokens(const Document& container, const std::vector<int>& positions) {
  std::vector<int> sorted = positions;
  std::sort(sorted.begin(), sorted.end());
  return Span(words_at(container, sorted), sorted);
}

Span Span::from_tokens(const Document& container) {
  return from_tokens(container, all_positions(0, static_cast<int>(container.size())));
}

Span Span::from_tokens(const Sentence& container, const std::vector<int>& positions) {
  return from_tokens(container.document(), positions);
}

Span Span::from_tokens(const Sentence& container) {
  return from_tokens(container.document(),
                     all_positions(container.first_index(), container.end_index()));
}

// Rebuilds the whole string from the Document, replacing the one given at construction; the
// positions stay. Only direct ADJA children of the node change, and only a final "er" or "en" is
// cut to "e": "hoher" becomes "hohe", "hohes" stays. Forms from earlier calls are kept and applied
// again.
void Span::nominalize(const std::optional<Token>& node) {
  if (!node) return;
  static const Regex inflected_ending("e[rn]$");
  for (Token child : node->children())
    if (child.tag() == "ADJA")
      override_form_[child.index()] = inflected_ending.replace_all(child.text(), "e");
  const Document& document = node->document();
  std::vector<std::string> words;
  for (int p : indices_) {
    auto form = override_form_.find(p);
    words.push_back(form != override_form_.end() ? form->second
                                                 : document[static_cast<std::size_t>(p)].text());
  }
  string_ = join_words(words);
}

std::vector<Token> Span::tokens(const Document& container) const {
  std::vector<Token> result;
  for (int p : indices_) result.push_back(container[static_cast<std::size_t>(p)]);
  return result;
}

std::vector<Token> Span::tokens(const Sentence& container) const {
  return tokens(container.document());
}

// Walks every Document position from the first to the last of the Span, not just its own, so
// parentheses the Span itself leaves out still count. With "(" at 5 and ")" at 7, a Span of 4, 6,
// 8 becomes 4, 8. The result is a new Span, without the forms nominalize had set.
Span Span::without_parenthesized(const Document& document) const {
  int depth = 0;
  std::vector<int> taken;
  for (int p = indices_.front(); p <= indices_.back(); ++p) {
    const std::string& text = document[static_cast<std::size_t>(p)].text();
    if (text == "(") {
      ++depth;
    } else if (text == ")") {
      --depth;
    } else if (depth == 0 && std::binary_search(indices_.begin(), indices_.end(), p)) {
      taken.push_back(p);
    }
  }
  return from_tokens(document, taken);
}

std::string Span::printed() const {
  std::string out = string_ + " [";
  for (std::size_t i = 0; i < indices_.size(); ++i)
    out += (i ? ", " : "") + std::to_string(indices_[i]);
  return out + "]";
}

void Expression::set_sentence(std::string_view text) { sentence_ = strip(text); }

// Searches lowercased text for parts of words, so "Prozentpunkte" and "Prozentpunkten" both match
// through "punkt".
bool Expression::absolute() const {
  if (level_points) return true;
  const std::string words = to_lower(percent.string());
  return words.find("punkt") != std::string::npos || words.find("zähler") != std::string::npos;
}

// Levels and values are not compared: two records with the same change and percent positions are
// duplicates even if their levels differ.
bool Expression::is_similar(const Expression& other) const {
  return change_expression.indices() == other.change_expression.indices() &&
         percent.indices() == other.percent.indices();
}

// Keys in the initial list are present in every dictionary, with an empty value where the record
// has none. Those added afterwards, except "changes_text", are left out when empty, so a reader
// must not expect them.
Dict Expression::to_dict() const {
  auto number = [](const MaybeNumber& value) -> DictValue {
    if (!value) return std::monostate{};
    // Whole numbers stay integers, so that they are not printed as reals.
    if (value->is_integer()) return value->as_integer();
    return value->as_real();
  };
  auto text = [](const std::optional<std::string>& value) -> DictValue {
    if (!value) return std::monostate{};
    return *value;
  };
  Dict dict = {
      {"sentence", text(sentence_)},
      {"case", static_cast<std::int64_t>(statement_case)},
      {"polarity", polarity ? DictValue(std::int64_t{*polarity}) : DictValue()},
      {"change_expression", change_expression},
      {"percent", percent},
      {"percent_value", number(percent_value)},
      {"start_level", start_level},
      {"start_level_value", number(start_level_value)},
      {"goal_level", goal_level},
      {"goal_level_value", number(goal_level_value)},
      {"absolute", absolute()},
      {"measure", text(measure)},
  };
  auto add_if_present = [&dict](const char* key, const std::optional<std::string>& value) {
    if (value && !value->empty()) dict.emplace_back(key, *value);
  };
  if (!rule.empty()) dict.emplace_back("rule", rule);
  add_if_present("title", title);
  if (!black_caption.empty()) dict.emplace_back("black_caption", black_caption);
  if (!grey_caption.empty()) dict.emplace_back("grey_caption", grey_caption);
  add_if_present("goal_caption", goal_caption);
  add_if_present("start_caption", start_caption);
  add_if_present("start_level_text", start_level_text);
  add_if_present("goal_level_text", goal_level_text);
  // Falls back to the sentence, and to an empty value if that was not set either, so the key is
  // always there.
  dict.emplace_back("changes_text",
                    !changes_text.empty() ? DictValue(changes_text) : text(sentence_));
  return dict;
}

// Each Span is compared in both directions, because a later criterion may decide only when the
// earlier ones tie. Records that tie on all four are equivalent here even if their values differ.
bool operator<(const Expression& a, const Expression& b) {
  if (a.percent < b.percent) return true;
  if (b.percent < a.percent) return false;
  if (a.change_expression < b.change_expression) return true;
  if (b.change_expression < a.change_expression) return false;
  if (a.start_level.string() != b.start_level.string())
    return a.start_level.string() < b.start_level.string();
  return a.goal_level.string() < b.goal_level.string();
}

// Joins with single blanks, then removes those that punctuation does not want: "(", "5", "%", ")"
// gives "( 5 % )", then "( 5%)", then "(5%)". Line breaks inside words are dropped, not turned
// into blanks.
std::string join_words(const std::vector<std::string>& words) {
  static const Regex blank_before(" ([,.:;!?)\\]}%])");
  static const Regex blank_after("([(\\[{]) ");
  std::string joined;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i) joined += ' ';
    joined += words[i];
  }
  joined.erase(std::remove(joined.begin(), joined.end(), '\n'), joined.end());
  return blank_after.replace_all(blank_before.replace_all(joined, "\\1"), "\\1");
}

std::string to_string(const Dict& dict) {
  std::string out = "{";
  for (const auto& [key, value] : dict) {
    // A length of 1 means that only the opening brace is there, so the first entry gets no comma.
    if (out.size() > 1) out += ", ";
    out += "'" + key + "': ";
    // The branches are chosen at compile time, since each must compile only for its own type; the
    // last one takes Spans, the sole type with printed(). A new alternative in DictValue needs its
    // own branch before it.
    std::visit(
        [&out](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, std::monostate>) {
            out += "None";
          } else if constexpr (std::is_same_v<T, bool>) {
            out += v ? "True" : "False";
          } else if constexpr (std::is_same_v<T, std::int64_t>) {
            out += std::to_string(v);
          } else if constexpr (std::is_same_v<T, double>) {
            out += to_string(Number::real(v));
          } else if constexpr (std::is_same_v<T, std::string>) {
            out += "'" + v + "'";
          } else {
            out += v.printed();
          }
        },
        value);
  }
  return out + "}";
}

}  // namespace quantivo
