/*
 * Loads a file into a string in one read, taking the size from the end position.
 */
#include "german/training/text_file.h"

#include <fstream>
#include <stdexcept>

namespace german {

std::string read_text_file(const std::filesystem::path& file) {
  // Opening at the end makes tellg give the size; binary mode keeps that equal to the bytes read.
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::string content(static_cast<std::size_t>(in.tellg()), '\0');
  in.seekg(0);
  if (!in.read(content.data(), static_cast<std::streamsize>(content.size())))
    throw std::runtime_error("cannot read " + file.string());
  return content;
}

}  // namespace german
