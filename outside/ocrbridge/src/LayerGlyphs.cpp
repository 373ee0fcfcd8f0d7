// The characters a text layer shows.
#include "LayerGlyphs.h"

#include <algorithm>

#include "win/codepage.h"

namespace ocrbridge {
namespace {

// C0 controls, DEL and the C1 range 0x80 to 0x9F.
bool IsControl(char16_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// The SDK's rules: the Box Drawing block.
bool IsBoxDrawing(char16_t c) { return c >= 0x2500 && c <= 0x257F; }

// Spaces, tabs, no-break spaces and ideographic spaces; an empty string also counts as blank.
bool IsBlank(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\u00A0' || c == u'\u3000'; });
}

}  // namespace

std::optional<std::string> LayerBytes(std::u16string_view character, uint32_t codePage) {
  if (character.empty()) return std::nullopt;
  if (std::any_of(character.begin(), character.end(),
                  [](char16_t c) { return IsControl(c) || IsBoxDrawing(c); }))
    return std::nullopt;
  std::optional<std::string> bytes = win::FromUtf16(character, codePage, win::OnInvalid::kFail);
  // Conversion fails for a character the code page lacks. An empty result, or one longer than 3
  // bytes, is also refused.
  if (!bytes || bytes->empty() || bytes->size() > 3) return std::nullopt;
  return bytes;
}

std::vector<Glyph> LayerGlyphs(const TextLine& line, uint32_t codePage) {
  std::vector<Glyph> shown;
  bool wordStarted = false;
  for (const Glyph& glyph : line.glyphs) {
    // wordStarted marks that a glyph of the current word was kept. For a word "?ab" whose '?' is
    // dropped, 'a' gets startsWord and 'b' does not.
    if (glyph.startsWord) wordStarted = false;
    if (IsBlank(glyph.text) || !LayerBytes(glyph.text, codePage)) continue;
    Glyph& kept = shown.emplace_back(glyph);
    kept.startsWord = !wordStarted;
    wordStarted = true;
  }
  return shown;
}

}  // namespace ocrbridge
