// Renders the character of a CodeIndex class with FreeType and prepares it as glyphjp32 prepares a box
// cut out of a page: isolated pixels removed, scaled into the 64 x 64 grid. Used by the class data
// generator, the tests and the benchmark.
#pragma once

#include <memory>
#include <string>

#include "GlyphPreparation.h"

namespace glyphjp {

class GlyphRenderer {
 public:
  // Opens face `faceIndex` of the font file; Ok() tells whether it worked.
  GlyphRenderer(const std::string& fontPath, int faceIndex);
  ~GlyphRenderer();
  GlyphRenderer(const GlyphRenderer&) = delete;
  GlyphRenderer& operator=(const GlyphRenderer&) = delete;

  bool Ok() const;

  // Renders class `code` (0 ... 6797) `pixelSize` pixels high (the em) into `work`'s grid. The vertical
  // forms are the glyph of their base character turned a quarter clockwise. False when the font lacks the
  // character or it has no ink. `bold` thickens the strokes by about a sixteenth of the em.
  bool Render(int code, int pixelSize, glyphjp::GlyphWork& work, bool bold = false);

  // The Unicode character of a class; 0 when the class has none.
  static char32_t CodePoint(int code);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace glyphjp
