#pragma once

// Pseudo-projective parsing: crossing arcs are lifted to the head's head until
// the tree is projective, and a lifted word's label records the label of its
// real head ("oa|sb": an object whose head is the subject's head word below
// the attachment point). After parsing, such a word moves back down to the
// first word with that label under its attachment point.

#include <string>
#include <string_view>
#include <vector>

namespace german {

inline constexpr char kLiftMark = '|';

// Heads: 0-based, -1 at the root; labels are changed in place for lifted words.
void projectivize(std::vector<int>& heads, std::vector<std::string>& labels);

// Undoes the lifts marked in the labels and strips the marks.
void deprojectivize(std::vector<int>& heads, std::vector<std::string>& labels);

// The label without its lift mark.
std::string_view base_label(std::string_view label);

}  // namespace german
