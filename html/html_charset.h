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

// The document in UTF-8: as it is when it declares UTF-8 or nothing, else
// converted from its declared charset. Throws std::runtime_error when the
// result would not be valid UTF-8 or the declared charset is unknown.
std::string html_in_utf8(std::string_view html);

}  // namespace quantivo
