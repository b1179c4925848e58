#pragma once

#include <string>
#include <string_view>

namespace quantivo::testing {

// The CoNLL text of a tree that several test files read, from
// tests/fixtures/shared_trees.conll: the lines after "### name" up to the next
// tree, its comments included, ending in a line feed. Throws
// std::out_of_range for a name the file does not hold.
std::string shared_tree(std::string_view name);

}  // namespace quantivo::testing
