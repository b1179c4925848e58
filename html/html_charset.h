#pragma once

// HTML files as they come from disk: in the charset they declare
// (<meta charset="iso-8859-1"> or the http-equiv form), which libxml2 finds,
// turned into the UTF-8 the rest of the analysis reads.

#include <optional>
#include <string>
#include <string_view>

namespace quantivo {

// The charset the document declares, as written there; nullopt when none.
std::optional<std::string> declared_charset(std::string_view html);

// The document in UTF-8: converted from UTF-16 when it starts with a byte
// order mark or, without one, has a NUL in every other byte of its start (the
// ASCII of its markup in UTF-16LE or UTF-16BE); else as it is when it declares
// UTF-8 or nothing, or converted from its declared charset. Throws
// std::runtime_error when the result would not be valid UTF-8, the declared
// charset is unknown, or UTF-16 is cut or broken.
std::string html_in_utf8(std::string_view html);

}  // namespace quantivo
