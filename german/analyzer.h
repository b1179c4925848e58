#pragma once

// The whole German statistical parser behind one small interface: tokenise a
// text, split it into sentences, and tag, lemmatise and parse a sentence. The
// rule engine's GermanParser adapter is the only caller at run time.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace german {

// A token as a byte range [begin, end) of the analysed text.
struct TokenSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
};

struct SentenceAnalysis {
  std::vector<std::string> tags;  // STTS
  std::vector<std::string> lemmas;
  std::vector<int> heads;           // 0-based position in the sentence; the root is its own head
  std::vector<std::string> labels;  // lower-case TIGER labels, "ROOT" at the root
};

// A loaded Analyzer is read-only: any number of threads may call its methods
// at once on one instance (each thread keeps its own caches and buffers).
class Analyzer {
 public:
  // Loads every component from one model folder; throws std::runtime_error
  // naming the file when something is missing or damaged.
  static std::unique_ptr<Analyzer> load(const std::filesystem::path& model_dir);
  virtual ~Analyzer() = default;

  virtual std::vector<TokenSpan> tokenize(std::string_view text) const = 0;

  // Position of the first token of each sentence, ascending, starting with 0
  // (empty for no tokens). marks[i] == false forbids a sentence to start at
  // token i; true forces one; nullopt leaves it to the splitter.
  virtual std::vector<std::size_t> split(std::string_view text,
                                         const std::vector<TokenSpan>& tokens,
                                         const std::vector<std::optional<bool>>& marks) const = 0;

  // Tags, lemmatises and parses one sentence: one tree, root labelled "ROOT".
  virtual SentenceAnalysis analyze(const std::vector<std::string>& words) const = 0;
};

}  // namespace german
