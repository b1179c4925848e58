/*
 * Turns the lines of a full-form dictionary into the packed tables behind a Lexicon. Lines come
 * from an xz stream or from text in memory; the builder gathers readings and morphology bits per
 * form and lays out the tables once all lines are added. Forms with equal reading lists share one
 * list, and forms with the same list and morphology share one info. The spellings are stored as
 * what differs from the form before, shrunk by byte-pair tokens, each followed by its info number.
 */
#include "german/training/lexicon_compiler.h"

#include <lzma.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "german/lemmatizer/edit_script.h"
#include "german/lemmatizer/lexicon_tables.h"
#include "german/lemmatizer/word_morphology.h"
#include "german/model/model_image.h"

namespace german {
namespace {

// Seven bits a byte, lowest first, with the high bit set while more follow: 300 becomes 0xAC 0x02,
// and a value below 128 takes a single byte.
void put_varint(std::vector<char>& out, std::size_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<char>((value & 0x7f) | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<char>(value));
}

// Two lengths below 16 share a byte, the shared prefix in its high half: 5 and 3 give 0x53. The
// one pair whose byte would equal the marker takes the long form too, so the marker stays
// unambiguous.
void put_lengths(std::vector<char>& out, std::size_t shared, std::size_t rest) {
  if (shared < 16 && rest < 16 && (shared << 4 | rest) != kLexiconLongLengths) {
    out.push_back(static_cast<char>(shared << 4 | rest));
    return;
  }
  out.push_back(static_cast<char>(kLexiconLongLengths));
  put_varint(out, shared);
  put_varint(out, rest);
}

constexpr std::size_t kLongestToken = 32;  // bytes a byte-pair token stands for

// Byte pairs: bytes that no form uses stand for the pairs of bytes (or of
// such tokens) most frequent in the rests, chosen one after the other as in
// byte-pair encoding. Rewrites `rests` and fills the tokens' expansions
// (token b: blob[offsets[b], offsets[b + 1]); empty for a plain byte).
void learn_byte_pairs(std::vector<std::string>& rests, std::vector<char>& blob,
                      std::vector<std::uint32_t>& offsets) {
  std::array<bool, 256> used{};
  for (const auto& rest : rests)
    for (char c : rest) used[static_cast<unsigned char>(c)] = true;
  std::array<std::string, 256> expansion;
  std::vector<std::uint32_t> counts(1 << 16);
  for (int token = 0; token < 256; ++token) {
    if (used[token]) continue;
    // Counted afresh for each token, since the last replacement changed the pairs. Tokens already
    // given out count like other bytes, so a later token can contain an earlier one.
    std::fill(counts.begin(), counts.end(), 0);
    for (const auto& rest : rests)
      for (std::size_t i = 1; i < rest.size(); ++i)
        ++counts[static_cast<unsigned char>(rest[i - 1]) << 8 |
                 static_cast<unsigned char>(rest[i])];
    auto best = std::max_element(counts.begin(), counts.end()) - counts.begin();
    if (counts[best] < 3) break;  // a token saves less than its expansion costs
    const char first = static_cast<char>(best >> 8), second = static_cast<char>(best & 0xff);
    auto expand = [&](char c) {
      const auto& e = expansion[static_cast<unsigned char>(c)];
      return e.empty() ? std::string(1, c) : e;
    };
    // Expansions are held in plain bytes, so a token made of tokens needs no recursion to expand.
    // The first pair beyond the length limit ends the learning, even if bytes are still free.
    std::string joined = expand(first) + expand(second);
    if (joined.size() > kLongestToken) break;
    expansion[token] = joined;
    // Rewritten in place, as out never overtakes i. Pairs are taken from the left without overlap:
    // with token T for "aa", "aaa" becomes "Ta".
    for (auto& rest : rests) {
      std::size_t out = 0;
      for (std::size_t i = 0; i < rest.size(); ++i) {
        if (i + 1 < rest.size() && rest[i] == first && rest[i + 1] == second) {
          rest[out++] = static_cast<char>(token);
          ++i;
        } else {
          rest[out++] = rest[i];
        }
      }
      rest.resize(out);
    }
  }
  offsets.assign(1, 0);
  for (const auto& e : expansion) {
    blob.insert(blob.end(), e.begin(), e.end());
    offsets.push_back(static_cast<std::uint32_t>(blob.size()));
  }
}

// Calls `line` for every line of an xz-compressed text file.
template <typename LineFn>
void for_each_xz_line(const std::filesystem::path& path, LineFn line) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("lexicon: cannot open " + path.string());
  lzma_stream stream = LZMA_STREAM_INIT;
  if (lzma_stream_decoder(&stream, UINT64_MAX, 0) != LZMA_OK)
    throw std::runtime_error("lexicon: cannot start the xz decoder");
  std::vector<char> input(1 << 16), output(1 << 18);
  std::string pending;
  lzma_action action = LZMA_RUN;
  lzma_ret status = LZMA_OK;
  while (status != LZMA_STREAM_END) {
    // Input is refilled only once the decoder has used it all. LZMA_FINISH at the end of the file
    // makes liblzma report a cut-off file as an error instead of waiting for more.
    if (stream.avail_in == 0 && action == LZMA_RUN) {
      in.read(input.data(), static_cast<std::streamsize>(input.size()));
      stream.next_in = reinterpret_cast<const std::uint8_t*>(input.data());
      stream.avail_in = static_cast<std::size_t>(in.gcount());
      if (in.eof()) action = LZMA_FINISH;
    }
    stream.next_out = reinterpret_cast<std::uint8_t*>(output.data());
    stream.avail_out = output.size();
    status = lzma_code(&stream, action);
    if (status != LZMA_OK && status != LZMA_STREAM_END) {
      lzma_end(&stream);
      throw std::runtime_error("lexicon: " + path.string() + " is not valid xz data");
    }
    // A line may span two output buffers, so the part after the last newline stays in pending for
    // the next round. The views handed to `line` point into pending and hold only during the call.
    pending.append(output.data(), output.size() - stream.avail_out);
    std::size_t start = 0;
    for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1)
      line(std::string_view(pending).substr(start, end - start));
    pending.erase(0, start);
  }
  lzma_end(&stream);
  if (!pending.empty()) line(std::string_view(pending));
}

// Collects readings per form while the dictionary is read, then lays out the
// compact tables.
class LexiconBuilder {
 public:
  void add_line(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') return;
    auto fields = split_fields(line, '\t');
    if (fields.size() < 3 || fields[0].empty() || fields[1].empty()) return;
    std::string_view form = fields[0], lemma = fields[1];
    if (form.size() > Lexicon::kLongestForm) return;
    // A line whose lemma no script reaches is dropped before its morphology is noted, so
    // morphology_ has no form that readings_ lacks.
    auto script = edit_script(form, lemma, SharedPrefix::optional);
    if (!script) return;
    auto [at, added] =
        script_ids_.try_emplace(*script, static_cast<std::uint32_t>(scripts_.size()));
    if (added) scripts_.push_back(*script);
    // Packed with the class in the top byte and the script number in the lower 24 bits: class 3
    // with script 5 is 0x03000005. build() sorts and masks by that top byte.
    auto entry = static_cast<std::uint32_t>(lexicon_class_of(fields[2])) << 24 | at->second;
    auto& entries = readings_[std::string(form)];
    if (std::find(entries.begin(), entries.end(), entry) == entries.end()) entries.push_back(entry);
    if (Morphology bits = morphology_of_tag(fields[2])) morphology_[std::string(form)] |= bits;
  }

  // Lays out the tables of a Lexicon.
  std::shared_ptr<LexiconTables> build() {
    auto t = std::make_shared<LexiconTables>();
    std::vector<const std::string*> forms;
    forms.reserve(readings_.size());
    for (const auto& [form, entries] : readings_) forms.push_back(&form);
    // Byte order puts forms with a common beginning side by side and makes the layout independent
    // of the hash map's order. The pointers stay good because the map's keys do not move.
    std::sort(forms.begin(), forms.end(), [](auto* a, auto* b) { return *a < *b; });
    std::unordered_map<std::string, std::uint32_t> list_ids;
    std::map<std::pair<std::uint32_t, Morphology>, std::uint32_t> info_ids;
    std::vector<std::uint32_t> info_of_form(forms.size());
    std::vector<std::size_t> info_uses;
    t->list_offsets.assign(1, 0);
    for (std::size_t i = 0; i < forms.size(); ++i) {
      const std::string& form = *forms[i];
      auto entries = readings_[form];
      // Grouped by class, dictionary order kept within a class.
      std::stable_sort(entries.begin(), entries.end(),
                       [](std::uint32_t a, std::uint32_t b) { return (a >> 24) < (b >> 24); });
      // The raw bytes of the sorted list serve as its key, so equal lists are stored once. List n
      // has its entries from list_offsets[n] up to list_offsets[n + 1].
      std::string key(reinterpret_cast<const char*>(entries.data()), entries.size() * 4);
      auto [at, added] =
          list_ids.try_emplace(key, static_cast<std::uint32_t>(t->list_masks.size()));
      if (added) {
        std::uint64_t mask = 0;
        // One bit per class, so a class number must stay below 64.
        for (auto e : entries) mask |= std::uint64_t{1} << (e >> 24);
        t->list_masks.push_back(mask);
        t->list_entries.insert(t->list_entries.end(), entries.begin(), entries.end());
        t->list_offsets.push_back(static_cast<std::uint32_t>(t->list_entries.size()));
      }
      auto bits = morphology_.find(form);
      Morphology morphology = bits == morphology_.end() ? 0 : bits->second;
      auto [info, new_info] = info_ids.try_emplace({at->second, morphology},
                                                   static_cast<std::uint32_t>(t->infos.size()));
      if (new_info) {
        t->infos.push_back({at->second, morphology});
        info_uses.push_back(0);
      }
      info_of_form[i] = info->second;
      ++info_uses[info->second];
    }
    // The infos most forms share first, so that their numbers take one byte.
    std::vector<std::uint32_t> order(t->infos.size()), rank(t->infos.size());
    for (std::uint32_t k = 0; k < order.size(); ++k) order[k] = k;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return info_uses[a] > info_uses[b]; });
    std::vector<LexiconInfo> ranked;
    for (std::uint32_t k = 0; k < order.size(); ++k) {
      // order maps new numbers to old, rank old to new: uses of 5, 9 and 7 give order 1, 2, 0 and
      // rank 2, 0, 1.
      rank[order[k]] = k;
      ranked.push_back(t->infos[order[k]]);
    }
    t->infos = std::move(ranked);

    // Each form after the prefix it shares with the one before (none at a block's start).
    std::vector<std::size_t> shared(forms.size(), 0);
    std::vector<std::string> rests(forms.size());
    for (std::size_t i = 0; i < forms.size(); ++i) {
      const std::string& form = *forms[i];
      // A whole form at each block's start lets reading begin there without the forms before.
      // Within a block, "Hause" after "Haus" has shared 4 and rest "e".
      if (i % kLexiconBlock != 0) {
        const std::string& previous = *forms[i - 1];
        while (shared[i] < previous.size() && shared[i] < form.size() &&
               previous[shared[i]] == form[shared[i]])
          ++shared[i];
      }
      rests[i] = form.substr(shared[i]);
    }
    // Must come after the prefixes are cut and before the lengths are written: from here on a
    // rest's size counts stored bytes, tokens included, while shared still counts bytes of the
    // spelled-out form.
    learn_byte_pairs(rests, t->token_blob, t->token_offsets);
    for (std::size_t i = 0; i < forms.size(); ++i) {
      if (i % kLexiconBlock == 0) {
        t->block_offsets.push_back(static_cast<std::uint32_t>(t->blob.size()));
        t->block_keys.push_back(lexicon_block_key(*forms[i]));
      }
      put_lengths(t->blob, shared[i], rests[i].size());
      t->blob.insert(t->blob.end(), rests[i].begin(), rests[i].end());
      put_varint(t->blob, rank[info_of_form[i]]);
    }
    t->forms = forms.size();
    t->fingerprint = model_checksum(std::as_bytes(std::span(t->blob.data(), t->blob.size())));
    t->script_offsets.assign(1, 0);
    // Written in the order of their numbers, so the low 24 bits of an entry index script_offsets.
    for (const auto& script : scripts_) {
      t->script_blob.insert(t->script_blob.end(), script.begin(), script.end());
      t->script_offsets.push_back(static_cast<std::uint32_t>(t->script_blob.size()));
    }
    return t;
  }

 private:
  std::unordered_map<std::string, std::vector<std::uint32_t>> readings_;
  std::unordered_map<std::string, std::uint32_t> script_ids_;
  std::vector<std::string> scripts_;
  // The bits of all lines of a form joined; a form without any is missing here and counts as 0.
  std::unordered_map<std::string, Morphology> morphology_;
};

}  // namespace

Lexicon compile_lexicon(const std::filesystem::path& tsv_xz) {
  LexiconBuilder builder;
  for_each_xz_line(tsv_xz, [&](std::string_view line) { builder.add_line(line); });
  return Lexicon(builder.build());
}

Lexicon compile_lexicon_text(std::string_view text) {
  LexiconBuilder builder;
  // Empty pieces, such as one after a final newline, are ignored by add_line().
  for (auto line : split_fields(text, '\n')) builder.add_line(line);
  return Lexicon(builder.build());
}

}  // namespace german
