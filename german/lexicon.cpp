/*
 * Compiles a dictionary of tab-separated lines into compact tables and answers lookups of word
 * forms in them. LexiconBuilder gathers the readings and lays out the sorted, front-coded forms;
 * build_index() then decodes them once to fill a hash table of slots. A query hashes the form,
 * follows the slots in find(), confirms the candidate with form_equals() and uses the resulting
 * form number to reach its reading list and morphology. Saved files contain the slots too, so the
 * hash, the slot mapping and the block size are part of the format.
 */
#include "german/lexicon.h"

#include <lzma.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <unordered_map>

#include "german/edit_script.h"
#include "german/model_file.h"
#include "german/word_morphology.h"

namespace german {
namespace {

// build() writes blocks of this size, and build_index(), form_equals() and read() all compute
// block limits from it, so a change calls for dictionaries to be compiled anew.
constexpr std::size_t kBlock = 16;
constexpr std::string_view kComponent = "lexicon";

// Gives one field more than there are separators, with empty fields kept, so the result has at
// least one element. For the last field the length is larger than what remains, and substr() cuts
// it to the end of the text.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// Picks the coarse class from the fields of a tag. "ADJ:PRD:GRU" gives "ADJ:PRD", and any other
// second field gives "ADJ:ATT". Names put together from the tag's own fields need not be in the
// class list.
std::string class_name_of(std::string_view tag) {
  auto f = split(tag, ':');
  // Needs no test for emptiness, because split() returns one field even for an empty tag.
  std::string_view head = f[0];
  std::string_view second = f.size() > 1 ? f[1] : "";
  std::string_view last = f.back();
  auto has = [&](std::string_view field) {
    return std::find(f.begin(), f.end(), field) != f.end();
  };
  if (head == "SUB") return last == "ADJ" ? "SUB:ADJ" : last == "INF" ? "SUB:INF" : "SUB";
  if (head == "EIG" || head == "PRP" || head == "NEG" || head == "INJ" || head == "ZAL" ||
      head == "ZUS")
    return std::string(head);
  if (head == "ADJ" || head == "PA1" || head == "PA2")
    return std::string(head) + (second == "PRD" ? ":PRD" : ":ATT");
  if (head == "VER") {
    std::string name = "VER";
    std::string_view form = second;
    // Auxiliary and modal verbs carry an extra field, which moves the person or verb form one
    // place to the right.
    if (second == "AUX" || second == "MOD") {
      name.append(":").append(second);
      form = f.size() > 2 ? f[2] : "";
    }
    if (form == "1" || form == "2" || form == "3") return name + ":FIN";
    return name + ":" + std::string(form);
  }
  if (head == "ART" || head == "KON") return std::string(head) + ":" + std::string(second);
  if (head == "PRO") {
    std::string name = "PRO:" + std::string(second);
    // The BEG or STV ending is kept except for PER and REF, whose class names have no such
    // variants.
    if (second != "PER" && second != "REF" && (last == "BEG" || last == "STV"))
      name.append(":").append(last);
    return name;
  }
  if (head == "ADV") {
    for (auto field : f)
      if (field.find("PRO") != std::string_view::npos) return "ADV:PRO";
    return "ADV";
  }
  if (head == "ABK") return has("SUB") ? "ABK:SUB" : "ABK";
  return "OTHER";
}

// Writes seven bits per byte, lowest group first, with the high bit set on all bytes but the last.
// 300 becomes 0xAC 0x02, and values below 128 take one byte.
void put_varint(std::string& out, std::size_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<char>((value & 0x7f) | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<char>(value));
}

// Reverses put_varint() and leaves `pos` on the byte after the number. Data that ends before a
// closing byte throws.
std::size_t get_varint(std::string_view data, std::size_t& pos) {
  std::size_t value = 0;
  for (int shift = 0; pos < data.size(); shift += 7) {
    auto byte = static_cast<unsigned char>(data[pos++]);
    value |= static_cast<std::size_t>(byte & 0x7f) << shift;
    if (!(byte & 0x80)) return value;
  }
  throw std::runtime_error("lexicon: damaged form table");
}

// Byte length of the longest common prefix that ends on a character boundary.
// Calls `line` for every line of an xz-compressed text file.
template <typename LineFn>
void for_each_xz_line(const std::filesystem::path& path, LineFn line) {
  // Decompresses in pieces and passes on each line without its newline. The view given to `line`
  // is valid during that call alone, since `pending` changes afterwards; a callback has to copy
  // what it keeps.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("lexicon: cannot open " + path.string());
  lzma_stream stream = LZMA_STREAM_INIT;
  // UINT64_MAX turns off the decoder's memory limit.
  if (lzma_stream_decoder(&stream, UINT64_MAX, 0) != LZMA_OK)
    throw std::runtime_error("lexicon: cannot start the xz decoder");
  std::vector<char> input(1 << 16), output(1 << 18);
  std::string pending;
  lzma_action action = LZMA_RUN;
  lzma_ret status = LZMA_OK;
  while (status != LZMA_STREAM_END) {
    // Refills only once the decoder has used up its input, as next_in still points into the same
    // buffer until then.
    if (stream.avail_in == 0 && action == LZMA_RUN) {
      in.read(input.data(), static_cast<std::streamsize>(input.size()));
      stream.next_in = reinterpret_cast<const std::uint8_t*>(input.data());
      stream.avail_in = static_cast<std::size_t>(in.gcount());
      // Tells the decoder that no more input will come. A truncated file then ends in an error
      // status instead of looping here for ever.
      if (in.eof()) action = LZMA_FINISH;
    }
    stream.next_out = reinterpret_cast<std::uint8_t*>(output.data());
    stream.avail_out = output.size();
    status = lzma_code(&stream, action);
    if (status != LZMA_OK && status != LZMA_STREAM_END) {
      // The stream is a plain C struct without a destructor, so its memory has to be released
      // before the throw.
      lzma_end(&stream);
      throw std::runtime_error("lexicon: " + path.string() + " is not valid xz data");
    }
    // A line may be split across output pieces; its beginning waits in `pending` until the newline
    // arrives.
    pending.append(output.data(), output.size() - stream.avail_out);
    std::size_t start = 0;
    for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1)
      line(std::string_view(pending).substr(start, end - start));
    // Removes the finished lines in one go after the loop, which keeps the views used inside it
    // valid.
    pending.erase(0, start);
  }
  lzma_end(&stream);
  // The last line may lack a newline.
  if (!pending.empty()) line(std::string_view(pending));
}

// Collects readings per form while the dictionary is read, then lays out the
// compact tables.
class LexiconBuilder {
 public:
  // Takes form, lemma and tag from the first three fields and ignores any further ones. Empty
  // lines, lines starting with '#', lines with too few fields and lines with an empty form or
  // lemma are skipped.
  void add_line(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') return;
    auto fields = split(line, '\t');
    if (fields.size() < 3 || fields[0].empty() || fields[1].empty()) return;
    std::string_view form = fields[0], lemma = fields[1];
    auto script = edit_script(form, lemma, SharedPrefix::optional);
    // A pair of form and lemma that yields no edit script adds nothing, not even its morphology.
    if (!script) return;
    // Scripts are numbered in the order they first appear, so an id is also the index into
    // scripts_. A known script keeps its old id.
    auto [at, added] =
        script_ids_.try_emplace(*script, static_cast<std::uint32_t>(scripts_.size()));
    if (added) scripts_.push_back(*script);
    // The class id goes into the top 8 bits and the script id into the lower 24, the layout that
    // readings() takes apart.
    auto entry = static_cast<std::uint32_t>(lexicon_class_of(fields[2])) << 24 | at->second;
    auto& entries = readings_[std::string(form)];
    // Tags that differ only in details such as case fall into the same class, often with the same
    // script; they would otherwise repeat one reading.
    if (std::find(entries.begin(), entries.end(), entry) == entries.end()) entries.push_back(entry);
    // Bits of all tags of a form are merged. Tags without any leave no entry, and build() puts 0
    // for such forms.
    if (Morphology bits = morphology_of_tag(fields[2])) morphology_[std::string(form)] |= bits;
  }

  // Fills the output tables in the sorted order of the forms. The position in that order is the
  // form number, which form_lists and morphology share as their index.
  void build(std::string& blob, std::vector<std::uint32_t>& block_offsets,
             std::vector<std::uint32_t>& form_lists, std::vector<std::uint64_t>& list_masks,
             std::vector<std::uint32_t>& list_offsets, std::vector<std::uint32_t>& list_entries,
             std::vector<std::string>& scripts, std::vector<Morphology>& morphology) {
    std::vector<const std::string*> forms;
    forms.reserve(readings_.size());
    // Pointers to the keys stay valid, because map nodes do not move and nothing is inserted from
    // here on.
    for (const auto& [form, entries] : readings_) forms.push_back(&form);
    // Sorting puts forms with long common prefixes side by side, which is what makes front coding
    // pay off.
    std::sort(forms.begin(), forms.end(), [](auto* a, auto* b) { return *a < *b; });
    std::unordered_map<std::string, std::uint32_t> list_ids;
    // The leading 0 lets list k run from offset k to offset k + 1 without a special case for the
    // first.
    list_offsets.assign(1, 0);
    std::string_view previous;
    for (std::size_t i = 0; i < forms.size(); ++i) {
      const std::string& form = *forms[i];
      // A block starts with a complete form and no prefix length, so decoding can begin at any
      // block without the ones before.
      if (i % kBlock == 0) {
        block_offsets.push_back(static_cast<std::uint32_t>(blob.size()));
        put_varint(blob, form.size());
        blob += form;
      } else {
        std::size_t shared = 0;
        // Counts bytes, so the prefix may end in the middle of a UTF-8 character; the decoder
        // joins the bytes again. After "handel", the form "handeln" is stored as 6, 1 and "n".
        while (shared < previous.size() && shared < form.size() && previous[shared] == form[shared])
          ++shared;
        put_varint(blob, shared);
        put_varint(blob, form.size() - shared);
        blob.append(form, shared);
      }
      previous = form;
      // A copy, so the sort below leaves the builder's own lists as they are.
      auto entries = readings_[form];
      // Grouped by class, dictionary order kept within a class.
      std::stable_sort(entries.begin(), entries.end(),
                       [](std::uint32_t a, std::uint32_t b) { return (a >> 24) < (b >> 24); });
      // The raw bytes of the entries serve as the key, four per entry. Forms with equal lists,
      // order included, thus share one list id.
      std::string key(reinterpret_cast<const char*>(entries.data()), entries.size() * 4);
      auto [at, added] = list_ids.try_emplace(key, static_cast<std::uint32_t>(list_masks.size()));
      if (added) {
        std::uint64_t mask = 0;
        // One bit per class present; two lemmas in the same class set the same bit.
        for (auto e : entries) mask |= std::uint64_t{1} << (e >> 24);
        list_masks.push_back(mask);
        list_entries.insert(list_entries.end(), entries.begin(), entries.end());
        list_offsets.push_back(static_cast<std::uint32_t>(list_entries.size()));
      }
      form_lists.push_back(at->second);
      auto bits = morphology_.find(form);
      morphology.push_back(bits == morphology_.end() ? 0 : bits->second);
    }
    // Moves the scripts out while script_ids_ keeps its numbers, so a builder is good for a single
    // build.
    scripts = std::move(scripts_);
  }

 private:
  std::unordered_map<std::string, std::vector<std::uint32_t>> readings_;
  std::unordered_map<std::string, std::uint32_t> script_ids_;
  std::vector<std::string> scripts_;
  std::unordered_map<std::string, Morphology> morphology_;
};

// FNV-1a over the bytes, followed by a mixing step. The same function has to serve build_index()
// and find(), also across saved files, since the slots depend on its values.
std::uint64_t form_hash(std::string_view form) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (unsigned char c : form) hash = (hash ^ c) * 0x100000001b3ULL;
  // FNV leaves the low bits poorly mixed; the slot comes from them.
  hash ^= hash >> 33;
  hash *= 0xff51afd7ed558ccdULL;
  return hash ^ (hash >> 33);
}

// Maps a hash onto [0, size) without a division.
std::size_t slot_of(std::uint64_t hash, std::size_t size) {
  // Scales the low 48 bits to the table size: with 100 slots, a value of 2^47 lands in slot 50.
  // The product needs more than 64 bits for large sizes. The top 12 bits of the hash stay out of
  // it and are used as the tag.
  return static_cast<std::size_t>((static_cast<unsigned __int128>(hash & 0xffffffffffff) * size) >>
                                  48);
}

// A slot packs 12 tag bits above 20 bits for the form number plus one.
constexpr std::uint32_t kIndexBits = 20;
constexpr std::uint32_t kIndexMask = (1u << kIndexBits) - 1;

}  // namespace

// The order gives the class ids, and those are stored in masks and list entries. write() puts the
// names at the front of the tables so that read() can refuse tables with another order.
const std::vector<std::string>& lexicon_class_names() {
  static const std::vector<std::string> names = {
      "SUB",         "SUB:ADJ",     "SUB:INF",     "EIG",         "ADJ:ATT",     "ADJ:PRD",
      "PA1:ATT",     "PA1:PRD",     "PA2:ATT",     "PA2:PRD",     "VER:FIN",     "VER:INF",
      "VER:IMP",     "VER:PA1",     "VER:PA2",     "VER:EIZ",     "VER:AUX:FIN", "VER:AUX:INF",
      "VER:AUX:IMP", "VER:AUX:PA1", "VER:AUX:PA2", "VER:MOD:FIN", "VER:MOD:INF", "VER:MOD:IMP",
      "VER:MOD:PA1", "VER:MOD:PA2", "ART:DEF",     "ART:IND",     "PRO:DEM",     "PRO:DEM:BEG",
      "PRO:DEM:STV", "PRO:IND",     "PRO:IND:BEG", "PRO:IND:STV", "PRO:POS",     "PRO:POS:BEG",
      "PRO:POS:STV", "PRO:RIN",     "PRO:RIN:BEG", "PRO:RIN:STV", "PRO:PER",     "PRO:REF",
      "PRP",         "KON:INF",     "KON:NEB",     "KON:PRI",     "KON:UNT",     "KON:VGL",
      "ADV",         "ADV:PRO",     "NEG",         "INJ",         "ZAL",         "ZUS",
      "ABK:SUB",     "ABK",         "OTHER"};
  return names;
}

int lexicon_class_id(std::string_view name) {
  const auto& names = lexicon_class_names();
  auto at = std::find(names.begin(), names.end(), name);
  return at == names.end() ? -1 : static_cast<int>(at - names.begin());
}

// Names that class_name_of() builds but the list lacks end up as "OTHER", so the result is a valid
// bit number.
int lexicon_class_of(std::string_view tag) {
  int id = lexicon_class_id(class_name_of(tag));
  return id >= 0 ? id : lexicon_class_id("OTHER");
}

// build_index() has to come last, because it decodes the blob and sizes the slots by the forms
// that build() has laid out.
Lexicon Lexicon::compile(const std::filesystem::path& tsv_xz) {
  LexiconBuilder builder;
  for_each_xz_line(tsv_xz, [&](std::string_view line) { builder.add_line(line); });
  Lexicon lexicon;
  builder.build(lexicon.form_blob_, lexicon.block_offsets_, lexicon.form_lists_,
                lexicon.list_masks_, lexicon.list_offsets_, lexicon.list_entries_, lexicon.scripts_,
                lexicon.morphology_);
  lexicon.build_index();
  return lexicon;
}

// Does the same for text already in memory. The empty field after a final newline is dropped by
// add_line().
Lexicon Lexicon::compile_text(std::string_view text) {
  LexiconBuilder builder;
  for (auto line : split(text, '\n')) builder.add_line(line);
  Lexicon lexicon;
  builder.build(lexicon.form_blob_, lexicon.block_offsets_, lexicon.form_lists_,
                lexicon.list_masks_, lexicon.list_offsets_, lexicon.list_entries_, lexicon.scripts_,
                lexicon.morphology_);
  lexicon.build_index();
  return lexicon;
}

void Lexicon::save(const std::filesystem::path& path) const {
  ModelWriter out(path, kComponent);
  write(out);
  // Stored after the tables of write() and not by write() itself, so a lexicon restored through
  // read() alone has no morphology and morphology() returns 0.
  out.array(morphology_);
  out.finish();
}

// Reads the common tables and then the morphology, which must have one value per form and be the
// last thing in the file. Errors are thrown again with the path in front.
Lexicon Lexicon::load(const std::filesystem::path& path) {
  ModelReader in(path, kComponent);
  try {
    Lexicon lexicon = read(in);
    lexicon.morphology_ = in.array<Morphology>();
    if (lexicon.morphology_.size() != lexicon.form_lists_.size() || !in.at_end())
      throw std::runtime_error("lexicon: damaged morphology table");
    return lexicon;
  } catch (const std::runtime_error& error) {
    throw std::runtime_error(path.string() + ": " + error.what());
  }
}

// Fixes the order that read() follows. Storing the slots spares a reader the work of
// build_index().
void Lexicon::write(ModelWriter& out) const {
  out.strings(lexicon_class_names());
  out.str(form_blob_);
  out.array(block_offsets_);
  out.array(form_lists_);
  out.array(list_masks_);
  out.array(list_offsets_);
  out.array(list_entries_);
  out.strings(scripts_);
  out.array(slots_);
}

Lexicon Lexicon::read(ModelReader& in) {
  // Must match exactly, as the masks and entries hold bare class numbers.
  if (in.strings() != lexicon_class_names())
    throw std::runtime_error("lexicon built with other classes");
  Lexicon lexicon;
  lexicon.form_blob_ = in.str();
  lexicon.block_offsets_ = in.array<std::uint32_t>();
  lexicon.form_lists_ = in.array<std::uint32_t>();
  lexicon.list_masks_ = in.array<std::uint64_t>();
  lexicon.list_offsets_ = in.array<std::uint32_t>();
  lexicon.list_entries_ = in.array<std::uint32_t>();
  lexicon.scripts_ = in.strings();
  lexicon.slots_ = in.array<std::uint32_t>();
  const auto& l = lexicon;
  // Tests what the lookups later take for granted. The size test on list_offsets_ comes first
  // because it proves the array is not empty before front() and back() are used. The contents of
  // the form blob are not decoded here; form_equals() checks lengths as it goes.
  bool sound =
      l.block_offsets_.size() == (l.form_lists_.size() + kBlock - 1) / kBlock &&
      l.list_offsets_.size() == l.list_masks_.size() + 1 && l.list_offsets_.front() == 0 &&
      l.list_offsets_.back() == l.list_entries_.size() &&
      std::is_sorted(l.list_offsets_.begin(), l.list_offsets_.end()) &&
      std::all_of(l.block_offsets_.begin(), l.block_offsets_.end(),
                  [&](std::uint32_t o) { return o < l.form_blob_.size(); }) &&
      std::all_of(l.form_lists_.begin(), l.form_lists_.end(),
                  [&](std::uint32_t id) { return id < l.list_masks_.size(); }) &&
      std::all_of(l.list_entries_.begin(), l.list_entries_.end(),
                  [&](std::uint32_t e) {
                    // Splits an entry as readings() does, so both halves can be used as indexes
                    // without another test.
                    return (e >> 24) < lexicon_class_names().size() &&
                           (e & 0xffffff) < l.scripts_.size();
                  }) &&
      std::all_of(l.scripts_.begin(), l.scripts_.end(), [](const auto& s) { return !s.empty(); }) &&
      l.slots_.size() > l.form_lists_.size() &&
      std::all_of(l.slots_.begin(), l.slots_.end(), [&](std::uint32_t v) {
        // A slot is either 0 for empty or has a form number from 1 to the form count in its low 20
        // bits, so taking 1 off in find() gives a valid index.
        return v == 0 || ((v & kIndexMask) != 0 && (v & kIndexMask) <= l.form_lists_.size());
      });
  if (!sound) throw std::runtime_error("lexicon: damaged tables");
  return lexicon;
}

// Walks every block once, so the whole table is decoded here and nowhere else.
void Lexicon::build_index() {
  // Form numbers are stored plus one in 20 bits, so the count must stay below 1048575.
  if (form_lists_.size() >= kIndexMask) throw std::runtime_error("lexicon: too many forms");
  // 1000 forms get 1416 slots, about 71 percent full. The spare slots keep probe runs short and
  // guarantee the empty slot that ends the search for a free place.
  slots_.assign(form_lists_.size() * 7 / 5 + 16, 0);
  std::string current;
  for (std::size_t block = 0; block < block_offsets_.size(); ++block) {
    // Offsets of neighbouring blocks bound the data, so a wrong length cannot run into the next
    // block.
    std::size_t pos = block_offsets_[block];
    std::size_t end =
        block + 1 < block_offsets_.size() ? block_offsets_[block + 1] : form_blob_.size();
    for (std::size_t i = block * kBlock; i < std::min(form_lists_.size(), (block + 1) * kBlock);
         ++i) {
      // Mirrors build(): the first form of a block has no prefix length in front of it.
      std::size_t shared = i % kBlock == 0 ? 0 : get_varint(form_blob_, pos);
      std::size_t rest = get_varint(form_blob_, pos);
      // Both lengths are tested before they are used to cut `current` and to copy from the blob.
      if (shared > current.size() || rest > end - pos)
        throw std::runtime_error("lexicon: damaged form table");
      // `current` still holds the form before; cutting it to the shared prefix and adding the rest
      // gives the next one.
      current.resize(shared);
      current.append(form_blob_, pos, rest);
      pos += rest;
      std::uint64_t hash = form_hash(current);
      // The top 12 bits of the hash, moved above the form number, let find() pass over most other
      // forms without decoding them.
      auto tag = static_cast<std::uint32_t>(hash >> 52) << kIndexBits;
      std::size_t slot = slot_of(hash, slots_.size());
      while (slots_[slot] != 0) slot = slot + 1 == slots_.size() ? 0 : slot + 1;
      // Adding one keeps form 0 apart from an empty slot, even when its tag is 0.
      slots_[slot] = tag | static_cast<std::uint32_t>(i + 1);
    }
  }
}

// Rebuilds the form from the start of its block, since each form depends on the one before. Index
// 37 lies in block 2, so forms 32 to 37 are decoded; 16 is the most it takes.
bool Lexicon::form_equals(std::uint32_t index, std::string_view form) const {
  std::size_t block = index / kBlock;
  std::size_t pos = block_offsets_[block];
  std::string current;
  for (std::size_t i = block * kBlock; i <= index; ++i) {
    std::size_t shared = i % kBlock == 0 ? 0 : get_varint(form_blob_, pos);
    std::size_t rest = get_varint(form_blob_, pos);
    if (shared > current.size() || rest > form_blob_.size() - pos)
      throw std::runtime_error("lexicon: damaged form table");
    current.resize(shared);
    current.append(form_blob_, pos, rest);
    pos += rest;
  }
  return current == form;
}

// Probes from the hashed slot onwards with the same wrap-around as build_index(); an empty slot
// proves that the form is absent.
std::optional<std::uint32_t> Lexicon::find(std::string_view form) const {
  // A default-constructed lexicon has no slots, and slot 0 must not be read then.
  if (slots_.empty()) return std::nullopt;
  std::uint64_t hash = form_hash(form);
  auto tag = static_cast<std::uint32_t>(hash >> 52);
  for (std::size_t slot = slot_of(hash, slots_.size()); slots_[slot] != 0;
       slot = slot + 1 == slots_.size() ? 0 : slot + 1) {
    std::uint32_t value = slots_[slot];
    if ((value >> kIndexBits) != tag) continue;
    std::uint32_t index = (value & kIndexMask) - 1;
    // Equal tags do not prove equal forms, so the text decides, and a mismatch lets the probing go
    // on.
    if (form_equals(index, form)) return index;
  }
  return std::nullopt;
}

std::uint64_t Lexicon::classes(std::string_view form) const {
  auto index = find(form);
  return index ? list_masks_[form_lists_[*index]] : 0;
}

Morphology Lexicon::morphology(std::string_view form) const {
  // Without the morphology table an index into it would be out of range, so the answer is 0 before
  // any search.
  if (morphology_.empty()) return 0;
  auto index = find(form);
  return index ? morphology_[*index] : 0;
}

// Rebuilds each lemma by applying the entry's script to the form; a reading whose script does not
// fit is left out. Entries come grouped by class, as build() sorted them.
std::vector<LexiconReading> Lexicon::readings(std::string_view form) const {
  std::vector<LexiconReading> result;
  auto index = find(form);
  if (!index) return result;
  std::uint32_t list = form_lists_[*index];
  for (std::uint32_t i = list_offsets_[list]; i < list_offsets_[list + 1]; ++i) {
    std::uint32_t entry = list_entries_[i];
    auto lemma = apply_edit_script(form, scripts_[entry & 0xffffff], Cut::at_most_whole_form);
    if (lemma) result.push_back({static_cast<int>(entry >> 24), std::move(*lemma)});
  }
  return result;
}

// Tries the classes in the caller's order, so an earlier id wins over a later one even if its
// reading comes later in the list.
std::optional<std::string> Lexicon::lemma(std::string_view form,
                                          std::span<const int> class_ids) const {
  auto all = readings(form);
  for (int id : class_ids)
    for (const auto& reading : all)
      if (reading.class_id == id) return reading.lemma;
  return std::nullopt;
}

}  // namespace german
