/*
 * Holds a text with its tokens, their dependency tree and their sentences. Tokens and sentences
 * are light views, a document pointer with an index, so the data they read lives in the Document
 * and must not outlive it. Writes go through MutableToken, and set_head keeps heads and child
 * lists in step. Subtree edges and parenthesis balances are computed on first read and kept; an
 * empty list means not yet computed, and a head write empties the edges.
 */
#include "parse/document.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "base/unicode.h"

namespace quantivo {

// --- Token -----------------------------------------------------------------

const std::string& Token::text() const { return document_->tokens_[index_].text; }
int Token::char_offset() const { return document_->tokens_[index_].char_offset; }
const std::string& Token::lemma() const { return document_->tokens_[index_].lemma; }
const std::string& Token::tag() const { return document_->tokens_[index_].tag; }
const std::string& Token::dep() const { return document_->tokens_[index_].dep; }
// A root is its own head, so this returns the token itself there; loops that climb the tree must
// stop at that point.
Token Token::head() const { return Token(*document_, document_->tokens_[index_].head); }
bool Token::is_root() const { return document_->tokens_[index_].head == index_; }
const std::vector<Token>& Token::children() const { return document_->tokens_[index_].children; }
Sentence Token::sentence() const {
  return Sentence(*document_, document_->tokens_[index_].sentence);
}

std::optional<bool> Token::sentence_start() const {
  return document_->tokens_[index_].sentence_start;
}

Token Token::left_edge() const { return Token(*document_, document_->edges(index_).left); }
Token Token::right_edge() const { return Token(*document_, document_->edges(index_).right); }

// Steps k tokens through the whole document, across sentence ends; nullopt before the first token
// or after the last.
std::optional<Token> Token::neighbour(int k) const {
  long target = static_cast<long>(index_) + k;
  if (target < 0 || target >= static_cast<long>(document_->tokens_.size())) return std::nullopt;
  return Token(*document_, static_cast<int>(target));
}

// --- MutableToken ----------------------------------------------------------

MutableToken::MutableToken(Document& document, int index)
    : Token(document, index), writable_(&document) {}

MutableToken MutableToken::edit(Token other) const { return writable_->edit(other); }

void MutableToken::set_tag(std::string tag) const {
  writable_->tokens_[index_].tag = std::move(tag);
}
void MutableToken::set_dep(std::string dep) const {
  writable_->tokens_[index_].dep = std::move(dep);
}
void MutableToken::set_lemma(std::string lemma) const {
  writable_->tokens_[index_].lemma = std::move(lemma);
}
void MutableToken::set_sentence_start(bool value) const {
  writable_->tokens_[index_].sentence_start = value;
}

// Moves this token, with everything below it, under a new head; passing the token itself makes it
// a root. Both checks that throw come before the first change, so a refused write leaves the tree
// as it was.
void MutableToken::set_head(Token head) const {
  if (head.document_ != document_) throw std::logic_error("head from another document");
  auto& tokens = writable_->tokens_;
  int old_head = tokens[index_].head;
  if (head.index_ == old_head) return;
  // If token 2 hangs under token 1, giving token 1 the head 2 would close a loop, and the loops
  // that climb to a root would never end.
  if (head.index_ != index_ && is_ancestor_of(head))
    throw std::logic_error("head write would create a cycle at token " + std::to_string(index_));
  const Token self = *this;
  // A root is not listed among its own children, so there is nothing to remove for it.
  if (old_head != index_) {
    auto& siblings = tokens[old_head].children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), self));
  }
  if (head.index_ != index_) {
    auto& children = tokens[head.index_].children;
    // The binary search needs a sorted list, and inserting at the place it finds keeps the list
    // sorted for the next write.
    children.insert(std::lower_bound(children.begin(), children.end(), self), self);
  }
  tokens[index_].head = head.index_;
  // Any head write can change the edges of many ancestors, so all of them are dropped and edges()
  // computes them again.
  writable_->edges_.clear();
}

// Climbs from `other` towards its root and compares only after each step, so a token is not its
// own ancestor.
bool Token::is_ancestor_of(Token other) const {
  if (other.document_ != document_) return false;
  const auto& tokens = document_->tokens_;
  int at = other.index_;
  while (tokens[at].head != at) {
    at = tokens[at].head;
    if (at == index_) return true;
  }
  return false;
}

// --- Sentence --------------------------------------------------------------

int Sentence::first_index() const { return document_->sentence_starts_[number_]; }

// One past the last token: the start of the next sentence, or the number of tokens for the last
// one.
int Sentence::end_index() const {
  const auto& starts = document_->sentence_starts_;
  return number_ + 1 < static_cast<int>(starts.size())
             ? starts[number_ + 1]
             : static_cast<int>(document_->tokens_.size());
}

Token Sentence::operator[](std::size_t k) const {
  if (k >= size())
    throw std::out_of_range("no element " + std::to_string(k) + " in a sentence of " +
                            std::to_string(size()) + " tokens");
  return Token(*document_, first_index() + static_cast<int>(k));
}

Sentence::Iterator Sentence::begin() const { return {document_, first_index()}; }
Sentence::Iterator Sentence::end() const { return {document_, end_index()}; }

// Runs up to the first byte of the next sentence and so includes the blank between them: for "Ja.
// Nein." the first sentence gives "Ja. ". The last sentence runs to the end of the text. The size
// check keeps an empty document from reading a token that is not there.
std::string Sentence::text_with_space() const {
  const auto& tokens = document_->tokens_;
  if (size() == 0) return {};
  std::size_t begin = tokens[first_index()].byte_begin;
  std::size_t end = end_index() < static_cast<int>(tokens.size()) ? tokens[end_index()].byte_begin
                                                                  : document_->text_.size();
  return document_->text_.substr(begin, end - begin);
}

// --- Document --------------------------------------------------------------

Document::Document(std::string text, const std::vector<TokenBytes>& tokens)
    : text_(std::move(text)) {
  tokens_.reserve(tokens.size());
  std::size_t counted_bytes = 0;
  std::size_t previous_end = 0;
  int counted_chars = 0;
  for (const auto& span : tokens) {
    // Tokens may touch, but not overlap or be empty. This also keeps span.begin at or after
    // counted_bytes, so the unsigned subtraction below cannot wrap.
    if (span.begin < previous_end || span.end <= span.begin || span.end > text_.size())
      throw std::invalid_argument("token byte ranges must be ascending, non-empty and in the text");
    // Counts only the stretch since the previous token's start, so the text is not counted anew
    // for each token. In "Öl ist" the second token starts at byte 4 but at character 3.
    counted_chars += static_cast<int>(
        utf8_length(std::string_view(text_).substr(counted_bytes, span.begin - counted_bytes)));
    counted_bytes = span.begin;
    previous_end = span.end;
    int index = static_cast<int>(tokens_.size());
    // The token's own index as head makes it a root, and it belongs to sentence 0 until
    // set_sentence_starts says otherwise.
    tokens_.push_back(TokenData{text_.substr(span.begin, span.end - span.begin),
                                span.begin,
                                counted_chars,
                                "",
                                "",
                                "",
                                index,
                                0,
                                std::nullopt,
                                {}});
  }
  sentence_starts_ = {0};
}

// Joins the words with single blanks. An empty word makes an empty range, which the constructor
// refuses.
std::unique_ptr<Document> Document::from_words(const std::vector<std::string>& words) {
  std::string text;
  std::vector<TokenBytes> spans;
  for (const auto& word : words) {
    if (!text.empty()) text += ' ';
    spans.push_back({text.size(), text.size() + word.size()});
    text += word;
  }
  return std::make_unique<Document>(std::move(text), spans);
}

Token Document::operator[](std::size_t i) const {
  if (i >= tokens_.size())
    throw std::out_of_range("no token " + std::to_string(i) + " in a document of " +
                            std::to_string(tokens_.size()) + " tokens");
  return Token(*this, static_cast<int>(i));
}

MutableToken Document::operator[](std::size_t i) {
  // std::as_const picks the const overload with its bounds check; without it this function would
  // call itself without end.
  return MutableToken(*this, std::as_const(*this)[i].index());
}

MutableToken Document::edit(Token token) {
  if (&token.document() != this) throw std::logic_error("token from another document");
  return MutableToken(*this, token.index());
}

std::vector<Sentence> Document::sentences() const {
  std::vector<Sentence> result;
  // The list of starts holds 0 even without tokens, so an empty document needs its own case to
  // have no sentences.
  if (tokens_.empty()) return result;
  for (std::size_t n = 0; n < sentence_starts_.size(); ++n)
    result.emplace_back(*this, static_cast<int>(n));
  return result;
}

void Document::set_sentence_starts(const std::vector<int>& starts) {
  // greater_equal also finds equal neighbours, so each start must be larger than the one before
  // and no sentence is empty. The lower limit of 1 below lets {0} pass for a document without
  // tokens.
  bool ascending =
      std::adjacent_find(starts.begin(), starts.end(), std::greater_equal<int>{}) == starts.end();
  if (starts.empty() || starts.front() != 0 || !ascending ||
      starts.back() >= static_cast<int>(std::max<std::size_t>(tokens_.size(), 1)))
    throw std::invalid_argument("sentence starts must ascend from 0 within the document");
  sentence_starts_ = starts;
  int number = 0;
  // One pass is enough because both lists ascend: with starts {0, 3}, tokens 0 to 2 get number 0
  // and the rest 1. The tokens' own sentence_start marks are left alone.
  for (int i = 0; i < static_cast<int>(tokens_.size()); ++i) {
    while (number + 1 < static_cast<int>(starts.size()) && starts[number + 1] <= i) ++number;
    tokens_[i].sentence = number;
  }
}

// Entry i is the number of "(" minus the number of ")" before token i, so "a ( b )" gives 0, 0, 1,
// 1, 0. The extra last entry covers the whole document and keeps the list non-empty even without
// tokens. The result is negative where closing ones lead; an index out of range, negative ones
// included, throws.
int Document::parenthesis_balance_before(int index) const {
  if (parenthesis_balance_.empty()) {
    parenthesis_balance_.reserve(tokens_.size() + 1);
    int balance = 0;
    parenthesis_balance_.push_back(balance);
    for (const auto& data : tokens_) {
      if (data.text == "(") ++balance;
      if (data.text == ")") --balance;
      parenthesis_balance_.push_back(balance);
    }
  }
  return parenthesis_balance_.at(static_cast<std::size_t>(index));
}

std::vector<TokenRecord> Document::token_records() const {
  std::vector<TokenRecord> records;
  records.reserve(tokens_.size());
  for (const auto& data : tokens_) {
    int index = static_cast<int>(records.size());
    records.push_back({index, data.char_offset,
                       data.char_offset + static_cast<int>(utf8_length(data.text)), data.tag,
                       data.dep, data.head});
  }
  return records;
}

// Edges are recomputed for the whole Document on the first read after a head
// write: writes come in bursts during tree repair, reads far outnumber them.
const Document::Edges& Document::edges(int index) const {
  if (edges_.empty()) {
    edges_.resize(tokens_.size());
    // Each token starts as its own subtree and then widens every ancestor up to the root. If
    // tokens 0 and 1 both hang under 2, token 2 ends with the edges 0 and 2. The climb ends
    // because set_head lets no cycle in.
    for (int i = 0; i < static_cast<int>(tokens_.size()); ++i) edges_[i] = {i, i};
    for (int i = 0; i < static_cast<int>(tokens_.size()); ++i) {
      int at = i;
      while (tokens_[at].head != at) {
        at = tokens_[at].head;
        edges_[at].left = std::min(edges_[at].left, i);
        edges_[at].right = std::max(edges_[at].right, i);
      }
    }
  }
  return edges_[static_cast<std::size_t>(index)];
}

}  // namespace quantivo
