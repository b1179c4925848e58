#pragma once

// Edit scripts that turn a word form into its lemma: byte 0 is the number of
// bytes cut from the end of the form, the rest is the text appended. The form
// and lemma keep their longest common prefix that ends on a UTF-8 character
// boundary, so a script never splits a character.

#include <optional>
#include <string>
#include <string_view>

namespace german {

enum class SharedPrefix {
  optional,  // a lemma sharing nothing with its form is encoded all the same
  required,  // no script when form and lemma differ from the first character
};

// The script from `form` to `lemma`; none when it would cut more than 255
// bytes or when a required shared prefix is missing.
std::optional<std::string> edit_script(std::string_view form, std::string_view lemma,
                                       SharedPrefix prefix);

enum class Cut {
  at_most_whole_form,  // a cut longer than the form takes all of it
  shorter_than_form,   // a cut that leaves nothing of the form fails
};

// `script` (not empty) applied to `form`; none when the cut would split a
// character of the form.
std::optional<std::string> apply_edit_script(std::string_view form, std::string_view script,
                                             Cut cut);

}  // namespace german
