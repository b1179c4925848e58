/*
 * Scans the fixture once, switching collection on at the header whose first word is the wanted
 * name and stopping at the next header.
 */
#include "support/shared_trees.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/test_paths.h"

namespace quantivo::testing {

std::string shared_tree(std::string_view name) {
  std::ifstream file(fixture_dir() / "shared_trees.conll");
  std::string tree;
  bool inside = false;
  for (std::string line; std::getline(file, line);) {
    if (line.starts_with("###")) {
      if (inside) break;
      std::istringstream header(line.substr(3));
      std::string word;
      header >> word;
      inside = word == name;
    } else if (inside) {
      tree += line + "\n";
    }
  }
  // A file that could not be opened yields no lines and ends here too.
  if (!inside) throw std::out_of_range("no shared tree " + std::string(name));
  return tree;
}

}  // namespace quantivo::testing
