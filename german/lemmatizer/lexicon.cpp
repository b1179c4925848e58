/*
 * Looks up word forms in a read-only table and returns their position, class mask, morphology bits
 * and lemmas. The public queries go through find(), which picks a block by its eight-byte key,
 * scans that block and yields an Info; its list number then leads to a mask and to entries that
 * pair a class with an edit script. The tables are spans into memory kept alive by owner_, either
 * a compiler's LexiconTables or a model image. load() and read() run check_consistent() before
 * handing out a lexicon, because the lookups index the smaller tables without bounds checks.
 */
#include "german/lemmatizer/lexicon.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "german/lemmatizer/edit_script.h"
#include "german/lemmatizer/lexicon_tables.h"
#include "german/lemmatizer/word_morphology.h"
#include "german/model/model_image.h"

namespace german {
namespace {

constexpr std::size_t kBlock = kLexiconBlock;
constexpr std::string_view kComponent = "lexicon";

// Reduces a tag to its coarse class by its first field, then by the second or last where the class
// needs it. "VER:3:SIN:PRT:NON" has "3" in second place and gives "VER:FIN"; with AUX or MOD in
// second place the form moves to the third field, so "VER:AUX:INF" stays as it is. The result may
// be a name outside the class list, which lexicon_class_of() catches.
std::string class_name_of(std::string_view tag) {
  auto f = split_fields(tag, ':');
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

// Reads seven bits per byte, lowest group first, until a byte without the high bit. The bytes 0xAC
// 0x02 give 44 + (2 << 7) = 300. `pos` ends up after the number. Data that runs out, or a number
// that goes on past 64 bits of shift, throws.
std::size_t get_varint(std::string_view data, std::size_t& pos) {
  std::size_t value = 0;
  for (int shift = 0; pos < data.size() && shift < 64; shift += 7) {
    auto byte = static_cast<unsigned char>(data[pos++]);
    value |= static_cast<std::size_t>(byte & 0x7f) << shift;
    if (!(byte & 0x80)) return value;
  }
  throw std::runtime_error("lexicon: damaged form table");
}

// Returns the shared prefix length and the length of the rest in token bytes, not in expanded form
// bytes. The byte 0x53 means 5 shared and 3 more.
std::pair<std::size_t, std::size_t> get_lengths(std::string_view data, std::size_t& pos) {
  if (pos >= data.size()) throw std::runtime_error("lexicon: damaged form table");
  auto byte = static_cast<unsigned char>(data[pos++]);
  // The marker is also what 15 and 15 would pack to, so that one pair has to be stored in the long
  // way although both numbers fit a nibble.
  if (byte != kLexiconLongLengths) return {byte >> 4, byte & 15u};
  std::size_t shared = get_varint(data, pos);
  return {shared, get_varint(data, pos)};
}

}  // namespace

// The position of a name is its class id, used as a bit number in list_masks_ and as the high byte
// of a list entry. The 57 names fit a 64-bit mask. Adding or reordering names makes read() reject
// files saved before.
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

// Falls back to "OTHER" for names that are not in the list: the bare tag "VER" becomes "VER:",
// which has no id of its own.
int lexicon_class_of(std::string_view tag) {
  int id = lexicon_class_id(class_name_of(tag));
  return id >= 0 ? id : lexicon_class_id("OTHER");
}

// Copies no table: the spans view the vectors inside `tables`. Members are initialised in the
// order of their declaration, and owner_ is declared last, so `tables` is moved from only after
// the spans have been taken. Moving the pointer leaves the vectors where they are.
Lexicon::Lexicon(std::shared_ptr<const LexiconTables> tables)
    : forms_(tables->forms),
      fingerprint_(tables->fingerprint),
      blob_(tables->blob),
      block_offsets_(tables->block_offsets),
      block_keys_(tables->block_keys),
      infos_(tables->infos),
      list_masks_(tables->list_masks),
      list_offsets_(tables->list_offsets),
      list_entries_(tables->list_entries),
      script_blob_(tables->script_blob),
      script_offsets_(tables->script_offsets),
      token_blob_(tables->token_blob),
      token_offsets_(tables->token_offsets),
      owner_(std::move(tables)) {}

void Lexicon::save(const std::filesystem::path& path) const {
  ModelImageWriter out(path, kComponent);
  write(out);
  out.finish();
}

// Opens the image and reads it as a stream, while the same image, passed as a shared pointer,
// becomes the owner of the memory.
Lexicon Lexicon::load(const std::filesystem::path& path) {
  auto image = ModelImage::open(path, kComponent);
  try {
    Lexicon lexicon = read(*image, image);
    // Checked here and not in read(), because a lexicon embedded in another component's file may
    // be followed by more data.
    if (!image->at_end()) image->fail("trailing data");
    return lexicon;
  } catch (const std::runtime_error& error) {
    // Messages that already start with "model file" go on unchanged; the others are handed to the
    // image, which reports them for this file.
    if (std::string_view(error.what()).starts_with("model file")) throw;
    image->fail(error.what());
  }
}

// The order of these calls is the file layout. read() must take the same arrays in the same order
// with the same element types.
void Lexicon::write(ModelImageWriter& out) const {
  out.strings(lexicon_class_names());
  out.u64(forms_);
  out.u64(fingerprint_);
  out.array(blob_);
  out.array(block_offsets_);
  out.array(block_keys_);
  out.array(infos_);
  out.array(list_masks_);
  out.array(list_offsets_);
  out.array(list_entries_);
  out.array(script_blob_);
  out.array(script_offsets_);
  out.array(token_blob_);
  out.array(token_offsets_);
}

Lexicon Lexicon::read(ModelImage& in, std::shared_ptr<const ModelImage> image) {
  // Class ids are stored as plain numbers, so a file made with another list would silently give
  // wrong classes; this has to be settled before the tables are used.
  if (in.strings() != lexicon_class_names())
    throw std::runtime_error("lexicon built with other classes");
  Lexicon lexicon;
  lexicon.forms_ = in.u64();
  lexicon.fingerprint_ = in.u64();
  lexicon.blob_ = in.array<char>();
  lexicon.block_offsets_ = in.array<std::uint32_t>();
  lexicon.block_keys_ = in.array<std::uint64_t>();
  lexicon.infos_ = in.array<Info>();
  lexicon.list_masks_ = in.array<std::uint64_t>();
  lexicon.list_offsets_ = in.array<std::uint32_t>();
  lexicon.list_entries_ = in.array<std::uint32_t>();
  lexicon.script_blob_ = in.array<char>();
  lexicon.script_offsets_ = in.array<std::uint32_t>();
  lexicon.token_blob_ = in.array<char>();
  lexicon.token_offsets_ = in.array<std::uint32_t>();
  // The spans point into the image, so the lexicon must hold it for as long as it or a copy of it
  // is in use.
  lexicon.owner_ = std::move(image);
  lexicon.check_consistent();
  return lexicon;
}

// Counts the array contents alone; the class names, the form count and the fingerprint are left
// out.
std::size_t Lexicon::bytes() const {
  return blob_.size_bytes() + block_offsets_.size_bytes() + block_keys_.size_bytes() +
         infos_.size_bytes() + list_masks_.size_bytes() + list_offsets_.size_bytes() +
         list_entries_.size_bytes() + script_blob_.size_bytes() + script_offsets_.size_bytes() +
         token_blob_.size_bytes() + token_offsets_.size_bytes();
}

// Lookups trust the small tables; the form blob is checked as it is decoded.
void Lexicon::check_consistent() const {
  // Offsets that start at 0, do not fall and end at the size of their data make every neighbouring
  // pair a valid range, which may be empty.
  auto ascending = [](auto offsets, std::size_t limit) {
    return !offsets.empty() && offsets.front() == 0 && offsets.back() == limit &&
           std::is_sorted(offsets.begin(), offsets.end());
  };
  // The block count is rounded up: 33 forms need (33 + 31) / 32 = 2 blocks. The && chain matters,
  // since the entry checks at the end index script_offsets_ and rely on the sizes tested before
  // them. The 257 token offsets are one start for each byte value plus the final end.
  bool sound = block_offsets_.size() == (forms_ + kBlock - 1) / kBlock &&
               block_keys_.size() == block_offsets_.size() &&
               std::is_sorted(block_keys_.begin(), block_keys_.end()) &&
               std::all_of(block_offsets_.begin(), block_offsets_.end(),
                           [&](std::uint32_t o) { return o < blob_.size(); }) &&
               list_offsets_.size() == list_masks_.size() + 1 &&
               ascending(list_offsets_, list_entries_.size()) && script_offsets_.size() >= 1 &&
               ascending(script_offsets_, script_blob_.size()) && token_offsets_.size() == 257 &&
               ascending(token_offsets_, token_blob_.size()) &&
               std::all_of(infos_.begin(), infos_.end(),
                           [&](const Info& info) { return info.list < list_masks_.size(); }) &&
               std::all_of(list_entries_.begin(), list_entries_.end(), [&](std::uint32_t e) {
                 // An entry needs a known class and a script id with a following offset. The
                 // strict comparison also demands at least one byte in the script, because byte 0
                 // holds the number of bytes to cut.
                 return (e >> 24) < lexicon_class_names().size() &&
                        (e & 0xffffff) + 1 < script_offsets_.size() &&
                        script_offsets_[(e & 0xffffff) + 1] > script_offsets_[e & 0xffffff];
               });
  if (!sound) throw std::runtime_error("lexicon: damaged tables");
}

// Does no range check of its own; the ids come from list_entries_, which check_consistent() has
// tested against script_offsets_.
std::string_view Lexicon::script(std::uint32_t id) const {
  return {script_blob_.data() + script_offsets_[id], script_offsets_[id + 1] - script_offsets_[id]};
}

// Appends the form bytes of an encoded rest to `out` (holding `length` bytes);
// false when the form would grow beyond the longest one.
bool Lexicon::expand(std::string_view rest, char* out, std::size_t& length) const {
  // Expansion is one level deep: the bytes a token stands for are copied as they are and not
  // looked up again.
  for (char c : rest) {
    auto byte = static_cast<unsigned char>(c);
    std::uint32_t from = token_offsets_[byte], to = token_offsets_[byte + 1];
    if (from == to) {
      if (length == kLongestForm) return false;
      out[length++] = c;
      continue;
    }
    // Compares with the room left, which cannot wrap around because `length` stays at or below
    // kLongestForm.
    if (to - from > kLongestForm - length) return false;
    std::memcpy(out + length, token_blob_.data() + from, to - from);
    length += to - from;
  }
  return true;
}

// A block's first form.
std::string Lexicon::block_head(std::size_t block) const {
  std::string_view blob(blob_.data(), blob_.size());
  std::size_t pos = block_offsets_[block];
  auto [shared, size] = get_lengths(blob, pos);
  char form[kLongestForm];
  std::size_t length = 0;
  // The first form of a block has no predecessor to share a prefix with, so a nonzero `shared`
  // means damage. The size is tested before substr() and expand() run on the bytes.
  if (shared != 0 || size > blob.size() - pos || !expand(blob.substr(pos, size), form, length))
    throw std::runtime_error("lexicon: damaged form table");
  return std::string(form, length);
}

std::optional<Lexicon::Found> Lexicon::find(std::string_view form) const {
  // A default-constructed lexicon has empty spans and ends here.
  if (forms_ == 0) return std::nullopt;
  std::uint64_t key = lexicon_block_key(form);
  // Finds the first block with a greater key; the block before it is the last one whose first form
  // can still sort at or before `form`. If there is none, `form` sorts before the whole
  // dictionary.
  auto after = std::upper_bound(block_keys_.begin(), block_keys_.end(), key);
  if (after == block_keys_.begin()) return std::nullopt;
  std::size_t block = static_cast<std::size_t>(after - block_keys_.begin()) - 1;
  // Blocks whose first forms share their first eight bytes: the whole form decides.
  while (block_keys_[block] == key && block_head(block) > form) {
    // Even the very first form sorts after `form`, so it cannot be in the table.
    if (block == 0) return std::nullopt;
    --block;
  }
  // Each form is compared with `form` only as far as it must: `matched` bytes
  // of the form before equal those of `form`, and that form sorts before it.
  // A form sharing more than `matched` bytes with the one before sorts before
  // `form` too; one sharing fewer sorts after it, and so do all the rest.
  std::string_view blob(blob_.data(), blob_.size());
  std::size_t pos = block_offsets_[block];
  std::size_t matched = 0;
  // The last block may hold fewer than 32 forms. Looking for "haus" among "hand", "handel",
  // "haupt", "haus": "hand" leaves matched at 2, "handel" shares 4 and is skipped, "haupt" shares
  // 2 and raises matched to 3, and "haus" shares 3 and completes the match.
  for (std::size_t i = block * kBlock; i < std::min(forms_, (block + 1) * kBlock); ++i) {
    auto [shared, rest] = get_lengths(blob, pos);
    if (rest > blob.size() - pos) throw std::runtime_error("lexicon: damaged form table");
    if (shared < matched) return std::nullopt;
    std::string_view tokens = blob.substr(pos, rest);
    pos += rest;
    // Read even for forms that are then skipped, since it moves `pos` to the next record.
    std::size_t info = get_varint(blob, pos);
    if (shared > matched) continue;
    int order = compare_rest(tokens, form, matched);
    if (order > 0) return std::nullopt;  // sorted: it would have come
    if (order == 0) {
      // Info numbers sit inside the form blob, which check_consistent() does not decode, so they
      // are tested at the point of use.
      if (info >= infos_.size()) throw std::runtime_error("lexicon: damaged form table");
      return Found{i, infos_[info]};
    }
  }
  return std::nullopt;
}

// The order of a form whose first `matched` bytes equal those of `form` and
// whose other bytes are `rest` (tokens) against `form`; `matched` becomes the
// length of their common prefix.
int Lexicon::compare_rest(std::string_view rest, std::string_view form,
                          std::size_t& matched) const {
  for (const char& c : rest) {
    auto byte = static_cast<unsigned char>(c);
    std::uint32_t from = token_offsets_[byte], to = token_offsets_[byte + 1];
    std::string_view bytes = from == to ? std::string_view(&c, 1)
                                        : std::string_view(token_blob_.data() + from, to - from);
    for (char b : bytes) {
      if (matched == form.size()) return 1;  // `form` is a prefix of it
      // Compared as unsigned bytes, the order lexicon_block_key() also uses. With signed char, the
      // bytes of "ä" would sort before "a" and the early exits in find() would be wrong.
      if (b != form[matched])
        return static_cast<unsigned char>(b) < static_cast<unsigned char>(form[matched]) ? -1 : 1;
      ++matched;
    }
  }
  // All bytes agreed. If `form` has more to come, the stored form is a proper prefix of it and
  // sorts before it.
  return matched == form.size() ? 0 : -1;
}

std::optional<std::size_t> Lexicon::index(std::string_view form) const {
  auto found = find(form);
  return found ? std::optional<std::size_t>(found->index) : std::nullopt;
}

// Bit k stands for class id k, so a form that can be "VER:FIN" has bit 10 set.
std::uint64_t Lexicon::classes(std::string_view form) const {
  auto found = find(form);
  return found ? list_masks_[found->info.list] : 0;
}

Morphology Lexicon::morphology(std::string_view form) const {
  auto found = find(form);
  return found ? found->info.morphology : 0;
}

// An entry carries the class in its top 8 bits and the script id in the lower 24: 0x0A000005 is
// class 10 with script 5. A reading whose script does not apply to the form is dropped.
std::vector<LexiconReading> Lexicon::readings(std::string_view form) const {
  std::vector<LexiconReading> result;
  auto found = find(form);
  if (!found) return result;
  std::uint32_t list = found->info.list;
  for (std::uint32_t i = list_offsets_[list]; i < list_offsets_[list + 1]; ++i) {
    std::uint32_t entry = list_entries_[i];
    auto lemma = apply_edit_script(form, script(entry & 0xffffff), Cut::at_most_whole_form);
    if (lemma) result.push_back({static_cast<int>(entry >> 24), std::move(*lemma)});
  }
  return result;
}

// The order of `class_ids` decides, not the order of the readings, which is why the ids form the
// outer loop. Within one class the first reading wins.
std::optional<std::string> Lexicon::lemma(std::string_view form,
                                          std::span<const int> class_ids) const {
  auto all = readings(form);
  for (int id : class_ids)
    for (const auto& reading : all)
      if (reading.class_id == id) return reading.lemma;
  return std::nullopt;
}

}  // namespace german
