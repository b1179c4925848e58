#include "german/lemmatizer/edit_script.h"

#include <algorithm>

namespace german {
namespace {

bool continuation_byte(std::string_view s, std::size_t i) {
  return i < s.size() && (static_cast<unsigned char>(s[i]) & 0xc0) == 0x80;
}

std::size_t common_prefix(std::string_view a, std::string_view b) {
  std::size_t n = 0;
  while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
  while (n > 0 && (continuation_byte(a, n) || continuation_byte(b, n))) --n;
  return n;
}

}  // namespace

std::optional<std::string> edit_script(std::string_view form, std::string_view lemma,
                                       SharedPrefix prefix) {
  std::size_t kept = common_prefix(form, lemma);
  std::size_t cut = form.size() - kept;
  if (cut > 255 || (kept == 0 && prefix == SharedPrefix::required)) return std::nullopt;
  std::string script(1, static_cast<char>(cut));
  script.append(lemma.substr(kept));
  return script;
}

std::optional<std::string> apply_edit_script(std::string_view form, std::string_view script,
                                             Cut cut) {
  std::size_t bytes = static_cast<unsigned char>(script[0]);
  if (bytes >= form.size() && cut == Cut::shorter_than_form) return std::nullopt;
  // A script learned on another word may cut into a character of this one
  // (three bytes off *hätt* leave half of the *ä*): no lemma then.
  if (bytes < form.size() && continuation_byte(form, form.size() - bytes)) return std::nullopt;
  std::string lemma(form.substr(0, form.size() - std::min(bytes, form.size())));
  lemma.append(script.substr(1));
  return lemma;
}

}  // namespace german
