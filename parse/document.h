#pragma once

// The analysis of one text: Tokens in text order, cut into Sentences, each
// Sentence carrying a dependency tree. A Token is a small read-only handle
// (document, position) that compares, orders and hashes by position; it stays
// valid as long as its Document lives, so a Document never moves and is handed
// around by reference or unique_ptr. Tags, labels and heads are written (by the
// parser, the treebank reader and tree repair) through a MutableToken, which
// only a non-const Document hands out; children and subtree edges always
// describe the current heads.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quantivo {

class Document;
class MutableToken;
class Sentence;

class Token {
 public:
  Token(const Document& document, int index) : document_(&document), index_(index) {}

  const std::string& text() const;
  int index() const { return index_; }
  int char_offset() const;
  const std::string& lemma() const;
  const std::string& tag() const;
  const std::string& dep() const;
  Token head() const;
  bool is_root() const;
  // Tokens whose head is this Token, itself excluded, in text order.
  const std::vector<Token>& children() const;
  // Leftmost and rightmost Token of the subtree, the Token itself included.
  Token left_edge() const;
  Token right_edge() const;
  Sentence sentence() const;
  const Document& document() const { return *document_; }
  std::optional<bool> sentence_start() const;

  // The Token `k` positions away in the whole Document, across Sentences;
  // none beyond either end, which rules near a text's edges meet as a matter
  // of course.
  std::optional<Token> neighbour(int k = 1) const;
  // True when this Token is met walking up from `other`; never for itself.
  bool is_ancestor_of(Token other) const;

  friend bool operator==(const Token& a, const Token& b) {
    return a.document_ == b.document_ && a.index_ == b.index_;
  }
  // Tokens of one Document order by position.
  friend bool operator<(const Token& a, const Token& b) { return a.index_ < b.index_; }
  friend bool operator>(const Token& a, const Token& b) { return b < a; }
  friend bool operator<=(const Token& a, const Token& b) { return !(b < a); }
  friend bool operator>=(const Token& a, const Token& b) { return !(a < b); }

 private:
  friend class MutableToken;
  const Document* document_;
  int index_;
};

using MaybeToken = std::optional<Token>;

// A Token of a Document its holder may change. Head, neighbour and edges stay
// writable, and `edit` makes any Token of the same Document writable, so a
// writer can change what a read-only query found.
class MutableToken : public Token {
 public:
  MutableToken(Document& document, int index);

  Document& document() const { return *writable_; }
  MutableToken head() const { return edit(Token::head()); }
  MutableToken left_edge() const { return edit(Token::left_edge()); }
  MutableToken right_edge() const { return edit(Token::right_edge()); }
  std::optional<MutableToken> neighbour(int k = 1) const {
    if (std::optional<Token> found = Token::neighbour(k)) return edit(*found);
    return std::nullopt;
  }
  // `other` made writable; throws std::logic_error for a Token of another
  // Document. children() stays the stored list of read-only Tokens (a copied
  // list of writable ones would break children().begin() ... children().end()
  // pairs), so a writer edits the child it changes.
  MutableToken edit(Token other) const;

  void set_tag(std::string tag) const;
  void set_dep(std::string dep) const;
  void set_lemma(std::string lemma) const;  // for the parser that fills the Document
  // Makes `head` this Token's head (a Token of the same Document; the Token
  // itself makes it a root). Throws std::logic_error, changing nothing, when the
  // write would close a cycle; writers test `is_ancestor_of` first.
  void set_head(Token head) const;
  void set_sentence_start(bool value) const;

 private:
  Document* writable_;
};

using MaybeMutableToken = std::optional<MutableToken>;

// A contiguous run of Tokens; element k is the k-th Token from its first.
class Sentence {
 public:
  class Iterator;
  Sentence(const Document& document, int number) : document_(&document), number_(number) {}

  int first_index() const;
  int end_index() const;  // one past the last Token's index
  std::size_t size() const { return static_cast<std::size_t>(end_index() - first_index()); }
  Token operator[](std::size_t k) const;  // throws std::out_of_range past the end
  Token front() const { return (*this)[0]; }
  Token back() const { return (*this)[size() - 1]; }
  Iterator begin() const;
  Iterator end() const;
  // The Sentence's stretch of the text up to the next Sentence's first Token,
  // so it carries the white space that follows it.
  std::string text_with_space() const;
  const Document& document() const { return *document_; }
  int number() const { return number_; }

  friend bool operator==(const Sentence& a, const Sentence& b) {
    return a.document_ == b.document_ && a.number_ == b.number_;
  }

 private:
  const Document* document_;
  int number_;
};

class Sentence::Iterator {
 public:
  using value_type = Token;
  using difference_type = std::ptrdiff_t;
  Iterator() = default;
  Iterator(const Document* document, int index) : document_(document), index_(index) {}
  Token operator*() const { return Token(*document_, index_); }
  Iterator& operator++() {
    ++index_;
    return *this;
  }
  Iterator operator++(int) {
    Iterator old = *this;
    ++index_;
    return old;
  }
  friend bool operator==(const Iterator& a, const Iterator& b) { return a.index_ == b.index_; }

 private:
  const Document* document_ = nullptr;
  int index_ = 0;
};

// Per-token export for the tree printer.
struct TokenRecord {
  int index;
  int start;  // char_offset
  int end;    // char_offset plus the number of characters of the text
  std::string tag;
  std::string dep;
  int head_index;
};

// A token as the parser found it: byte range [begin, end) of the text.
struct TokenBytes {
  std::size_t begin;
  std::size_t end;
};

class Document {
 public:
  // Tokens are given as byte ranges of `text`, ascending and non-overlapping,
  // none empty. Until the parser fills them, every Token is a root with empty
  // tag, label and lemma, and the whole Document is one Sentence.
  Document(std::string text, const std::vector<TokenBytes>& tokens);
  // A Document whose Tokens are exactly the words, joined by single blanks.
  static std::unique_ptr<Document> from_words(const std::vector<std::string>& words);
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  const std::string& text() const { return text_; }
  std::size_t size() const { return tokens_.size(); }
  // Both throw std::out_of_range past the end: a position is checked before
  // it is asked for, and neighbour() serves a search that may leave the text.
  Token operator[](std::size_t i) const;
  MutableToken operator[](std::size_t i);
  // A Token found by a read-only query, made writable; throws std::logic_error
  // for a Token of another Document.
  MutableToken edit(Token token);
  Sentence::Iterator begin() const { return {this, 0}; }
  Sentence::Iterator end() const { return {this, static_cast<int>(tokens_.size())}; }
  std::vector<Sentence> sentences() const;
  std::vector<TokenRecord> token_records() const;

  // "(" minus ")" among the Tokens before position `index` (0 <= index <=
  // size): differences of two values give the parenthesis depth between any
  // two Tokens at constant cost.
  int parenthesis_balance_before(int index) const;

  // Sets the Sentence segmentation: the index of each Sentence's first Token,
  // ascending, starting at 0.
  void set_sentence_starts(const std::vector<int>& starts);

 private:
  friend class Token;
  friend class MutableToken;
  friend class Sentence;
  struct TokenData {
    std::string text;
    std::size_t byte_begin;
    int char_offset;
    std::string tag, dep, lemma;
    int head;
    int sentence;
    std::optional<bool> sentence_start;
    std::vector<Token> children;
  };
  struct Edges {
    int left, right;
  };
  // Subtree edges, recomputed lazily after head writes: a cache, not content.
  const Edges& edges(int index) const;

  std::string text_;
  std::vector<TokenData> tokens_;
  std::vector<int> sentence_starts_;
  mutable std::vector<Edges> edges_;              // empty when stale
  mutable std::vector<int> parenthesis_balance_;  // built on first use; texts never change
};

}  // namespace quantivo

template <>
struct std::hash<quantivo::Token> {
  std::size_t operator()(const quantivo::Token& token) const noexcept {
    return std::hash<const void*>()(&token.document()) ^
           (static_cast<std::size_t>(token.index()) * 0x9E3779B97F4A7C15ULL);
  }
};
