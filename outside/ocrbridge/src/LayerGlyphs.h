// Which recognised characters a searchable PDF's text layer shows. The layer's font encodes the characters
// of one code page only (Helvetica with Windows-1252 for Tesseract, English(KV) and textmill; the script's
// composite font for the SDK's CJK scripts): a character it cannot encode would read back as a stand-in
// ("?"), so it is left out of the layer, while the text outputs keep it. The box-drawing characters the SDK
// draws a table's rules with are not text either, and stay out of every layer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "PageText.h"

namespace ocrbridge {

// The bytes of one character (a code point) in `codePage`, as the layer's font reads them; nothing for a
// character the layer does not show: one the code page lacks or that takes more than 3 bytes, a control
// character, or a box-drawing character.
std::optional<std::string> LayerBytes(std::u16string_view character, uint32_t codePage);

// The glyphs of `line` that its layer shows, in order: those whose character the layer carries
// (LayerBytes), blanks left out. A word that loses its first glyph starts at its next one.
std::vector<Glyph> LayerGlyphs(const TextLine& line, uint32_t codePage);

}  // namespace ocrbridge
