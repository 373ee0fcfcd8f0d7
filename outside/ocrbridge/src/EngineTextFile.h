// Reading the result text file that an engine library writes (kvsdk, textmill) into the bridge's lines.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "PageText.h"

namespace ocrbridge {

// Reads `path` as UTF-16LE (with or without its byte-order mark) or, when it starts with the UTF-8 mark,
// as UTF-8, and splits it into lines at CR, LF or CR LF; a trailing line break adds no empty line. Empty
// lines end the paragraph before them and are not kept. Returns std::nullopt when the file cannot be read.
std::optional<std::vector<TextLine>> ReadEngineText(const std::string& path);

// The decoded text of such a file, before it is split into lines.
std::optional<std::u16string> ReadEngineTextFile(const std::string& path);

// The same over text already decoded.
std::vector<TextLine> LinesOf(std::u16string_view text);

}  // namespace ocrbridge
