#pragma once

// The tables of a Lexicon as its compiler lays them out in memory
// (german/training/lexicon_compiler.h); a loaded lexicon reads the same
// tables in place from its model file. See the members of Lexicon for what
// each holds.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "german/lemmatizer/lexicon.h"

namespace german {

// Forms per block of the front-coded form blob.
inline constexpr std::size_t kLexiconBlock = 32;
// A form's lengths in one byte: the shared prefix in the high nibble, the rest
// in the low one; this byte instead: both follow as varints.
inline constexpr unsigned char kLexiconLongLengths = 0xff;

// The fields of a line of the dictionary (or of a tag) between separators; a
// text without the separator is one field, an empty one included.
inline std::vector<std::string_view> split_fields(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// The first eight bytes of a form, big-endian and zero-padded: they sort as the forms do.
inline std::uint64_t lexicon_block_key(std::string_view form) {
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < 8; ++i)
    key = key << 8 | (i < form.size() ? static_cast<unsigned char>(form[i]) : 0u);
  return key;
}

// As they start, the tables of a dictionary without forms.
struct LexiconTables {
  std::size_t forms = 0;
  std::uint64_t fingerprint = 0;
  std::vector<char> blob;
  std::vector<std::uint32_t> block_offsets;
  std::vector<std::uint64_t> block_keys;
  std::vector<LexiconInfo> infos;
  std::vector<std::uint64_t> list_masks;
  std::vector<std::uint32_t> list_offsets = {0};
  std::vector<std::uint32_t> list_entries;
  std::vector<char> script_blob;
  std::vector<std::uint32_t> script_offsets = {0};
  std::vector<char> token_blob;
  std::vector<std::uint32_t> token_offsets = std::vector<std::uint32_t>(257, 0);
};

}  // namespace german
