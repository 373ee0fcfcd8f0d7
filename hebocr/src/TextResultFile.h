// The result file of the exports: FF FE, then the text as UTF-16 little-endian code units, no NUL.
#pragma once

#include <string>
#include <string_view>

namespace textmill {

// The bytes of a result file for UTF-8 text (invalid UTF-8 becomes U+FFFD).
std::string ResultFileBytes(std::string_view utf8);

// Writes `bytes` to `path`, replacing an existing file only once the whole content is written: the bytes
// go to a new file beside it that is then renamed over it. Returns false, leaving any existing file as it
// was and no new file behind, when the file cannot be created, written or renamed.
bool WriteResultFile(const std::string& path, std::string_view bytes);

}  // namespace textmill
