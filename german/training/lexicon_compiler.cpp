#include "german/training/lexicon_compiler.h"

#include <lzma.h>

#include <algorithm>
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

namespace german {
namespace {

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

void put_varint(std::vector<char>& out, std::size_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<char>((value & 0x7f) | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<char>(value));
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
    auto fields = split(line, '\t');
    if (fields.size() < 3 || fields[0].empty() || fields[1].empty()) return;
    std::string_view form = fields[0], lemma = fields[1];
    auto script = edit_script(form, lemma, SharedPrefix::optional);
    if (!script) return;
    auto [at, added] =
        script_ids_.try_emplace(*script, static_cast<std::uint32_t>(scripts_.size()));
    if (added) scripts_.push_back(*script);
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
    std::sort(forms.begin(), forms.end(), [](auto* a, auto* b) { return *a < *b; });
    std::unordered_map<std::string, std::uint32_t> list_ids;
    std::map<std::pair<std::uint32_t, Morphology>, std::uint32_t> info_ids;
    t->list_offsets.assign(1, 0);
    std::string_view previous;
    for (std::size_t i = 0; i < forms.size(); ++i) {
      const std::string& form = *forms[i];
      auto entries = readings_[form];
      // Grouped by class, dictionary order kept within a class.
      std::stable_sort(entries.begin(), entries.end(),
                       [](std::uint32_t a, std::uint32_t b) { return (a >> 24) < (b >> 24); });
      std::string key(reinterpret_cast<const char*>(entries.data()), entries.size() * 4);
      auto [at, added] =
          list_ids.try_emplace(key, static_cast<std::uint32_t>(t->list_masks.size()));
      if (added) {
        std::uint64_t mask = 0;
        for (auto e : entries) mask |= std::uint64_t{1} << (e >> 24);
        t->list_masks.push_back(mask);
        t->list_entries.insert(t->list_entries.end(), entries.begin(), entries.end());
        t->list_offsets.push_back(static_cast<std::uint32_t>(t->list_entries.size()));
      }
      auto bits = morphology_.find(form);
      Morphology morphology = bits == morphology_.end() ? 0 : bits->second;
      auto [info, new_info] = info_ids.try_emplace({at->second, morphology},
                                                   static_cast<std::uint32_t>(t->infos.size()));
      if (new_info) t->infos.push_back({at->second, morphology});

      if (i % kLexiconBlock == 0) {
        t->block_offsets.push_back(static_cast<std::uint32_t>(t->blob.size()));
        t->block_keys.push_back(lexicon_block_key(form));
        put_varint(t->blob, form.size());
        t->blob.insert(t->blob.end(), form.begin(), form.end());
      } else {
        std::size_t shared = 0;
        while (shared < previous.size() && shared < form.size() && previous[shared] == form[shared])
          ++shared;
        put_varint(t->blob, shared);
        put_varint(t->blob, form.size() - shared);
        t->blob.insert(t->blob.end(), form.begin() + static_cast<std::ptrdiff_t>(shared),
                       form.end());
      }
      put_varint(t->blob, info->second);
      previous = form;
    }
    t->forms = forms.size();
    t->script_offsets.assign(1, 0);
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
  for (auto line : split(text, '\n')) builder.add_line(line);
  return Lexicon(builder.build());
}

}  // namespace german
