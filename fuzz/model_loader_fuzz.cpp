// The model loaders on damaged files: whatever the bytes, loading either gives
// a component that answers without fault or throws std::runtime_error.
//
// Input: one byte that picks the component (low two bits) and whether the rest
// is the whole file (bit 7) or the body under a header that this target makes
// right (component, size and checksum), so that the fuzzer gets past the
// checksum to the tables behind it.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "german/lemmatizer/lemmatizer.h"
#include "german/lemmatizer/lexicon.h"
#include "german/model/model_image.h"
#include "german/parser/dep_parser.h"
#include "german/tagger/tagger.h"
#include "german/training/lexicon_compiler.h"

namespace {

constexpr const char* kComponents[] = {"lexicon", "tagger", "lemmatizer", "parser"};

std::filesystem::path scratch_file() {
  static const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("quantivo_model_fuzz_" + std::to_string(getpid()) + ".bin");
  return path;
}

// The header of the current format version around a body, as ModelImageWriter writes it.
std::string with_header(std::string_view component, std::string_view body) {
  std::string file(64, '\0');
  std::uint32_t magic = 0x51564d31, version = german::kModelFormatVersion;
  std::uint64_t size = body.size();
  std::uint64_t checksum =
      german::model_checksum(std::as_bytes(std::span(body.data(), body.size())));
  std::memcpy(&file[0], &magic, 4);
  std::memcpy(&file[4], &version, 4);
  std::memcpy(&file[8], component.data(), component.size());
  std::memcpy(&file[32], &size, 8);
  std::memcpy(&file[40], &checksum, 8);
  return file.append(body);
}

std::shared_ptr<const german::Lexicon> small_lexicon() {
  static const auto lexicon = std::make_shared<const german::Lexicon>(
      german::compile_lexicon_text("Umsatz\tUmsatz\tSUB:NOM:SIN:MAS\n"
                                   "stieg\tsteigen\tVER:3:SIN:PRT:NON\n"
                                   "der\tder\tART:DEF:NOM:SIN:MAS\n"));
  return lexicon;
}

void use(int component, const std::filesystem::path& file) {
  const std::vector<std::string> words = {"Der", "Umsatz", "stieg", "um", "5", "%", "."};
  switch (component) {
    case 0: {
      auto lexicon = german::Lexicon::load(file);
      for (const auto& word : words) {
        lexicon.classes(word);
        lexicon.morphology(word);
        lexicon.readings(word);
      }
      break;
    }
    case 1: {
      auto tagger = german::Tagger::load(file, small_lexicon());
      quantivo::fuzz::check(tagger.tag(words).size() == words.size(), "a tag per word");
      break;
    }
    case 2: {
      auto lemmatizer = german::Lemmatizer::load(file, small_lexicon());
      for (const auto& word : words) lemmatizer.lemma(word, "NN");
      break;
    }
    default: {
      auto parser = german::DepParser::load(file, small_lexicon());
      std::vector<std::string> tags = {"ART", "NN", "VVFIN", "APPR", "CARD", "NN", "$."};
      auto parse = parser.parse(words, tags, words);
      quantivo::fuzz::check(parse.heads.size() == words.size(), "a head per word");
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  int component = data[0] & 3;
  std::string_view rest = quantivo::fuzz::as_text(data + 1, size - 1);
  std::string bytes =
      (data[0] & 0x80) ? std::string(rest) : with_header(kComponents[component], rest);
  const auto file = scratch_file();
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  try {
    use(component, file);
  } catch (const std::runtime_error&) {
    // The loader refused the file: what it must do with damage.
  }
  return 0;
}
