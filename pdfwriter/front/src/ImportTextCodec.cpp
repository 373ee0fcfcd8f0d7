#include "ImportTextCodec.h"

#include <GfxFont.h>
#include <GfxState.h>
#include <goo/GooString.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "PdfFontCache.h"
#include "PdfWriter.h"
#include "ReplayMatrix.h"
#include "pdflib/PdfContents.h"
#include "pdflib/PdfFont.h"
#include "win/codepage.h"

namespace {

bool Has(const char* text, const char* part) { return text != nullptr && std::strstr(text, part) != nullptr; }

// One character of a string as the font reads it.
struct FontChar {
  CharCode code = 0;
  const Unicode* unicode = nullptr;
  int unicodeLength = 0;
  int bytes = 0;          // its length in the string
  bool space = false;     // a one-byte 0x20
  double dx = 0, dy = 0;  // its advance in text space
};

// Calls visit for each character of text, in order.
template <typename Visit>
void ForEachChar(const GfxFont& font, const GooString* text, Visit visit) {
  const char* p = text->c_str();
  int left = text->getLength();
  while (left > 0) {
    FontChar c;
    double ox = 0, oy = 0;
    c.bytes = font.getNextChar(p, left, &c.code, &c.unicode, &c.unicodeLength, &c.dx, &c.dy, &ox, &oy);
    if (c.bytes <= 0) break;
    c.space = c.bytes == 1 && *p == ' ';
    visit(c);
    p += c.bytes;
    left -= c.bytes;
  }
}

}  // namespace

bool EncodingKindOfCollection(const char* cmapName, const char* collection, int* kind, int* codePage) {
  int k = kEncodingLatin, cp = 1252;
  if (Has(cmapName, "GB") || Has(collection, "GB")) {
    k = kEncodingGb, cp = 936;
  } else if (Has(collection, "CNS1") || Has(cmapName, "B5") || Has(cmapName, "CNS") ||
             Has(cmapName, "ETen")) {
    k = kEncodingBig5, cp = 950;
  } else if (Has(cmapName, "JIS") || Has(collection, "Japan")) {
    k = kEncodingJapanese, cp = 932;
  } else if (Has(collection, "Korea") || Has(cmapName, "KS")) {
    k = kEncodingKorean, cp = 949;
  }
  if (kind != nullptr) *kind = k;
  if (codePage != nullptr) *codePage = cp;
  return Has(cmapName, "Uni") || Has(cmapName, "Identity");
}

std::string UnicodeToCodePage(const std::vector<uint32_t>& values, int codePage) {
  // The Latin ligatures U+FB00..U+FB06, which no code page of the facade's fonts holds, as their letters.
  static constexpr const char16_t* kLigatures[] = {u"ff", u"fi", u"fl", u"ffi", u"ffl", u"st", u"st"};
  std::u16string units;
  units.reserve(values.size());
  for (uint32_t v : values) {
    const char16_t unit = static_cast<char16_t>(v & 0xFFFF);
    if (unit >= 0xFB00 && unit <= 0xFB06) {
      units += kLigatures[unit - 0xFB00];
    } else {
      units.push_back(unit);
    }
  }
  return win::FromUtf16(units, static_cast<uint32_t>(codePage)).value_or(std::string());
}

void ImportTextCodec::UpdateFont(GfxState* state) {
  const std::shared_ptr<GfxFont>& font = state->getFont();
  if (!font) return;
  fontUsable_ = false;
  int kind = kEncodingLatin;
  throughUnicode_ = true;
  codePage_ = 1252;
  if (font->isCIDFont()) {
    const GooString* collection = static_cast<GfxCIDFont*>(font.get())->getCollection();
    throughUnicode_ = EncodingKindOfCollection(font->getEncodingName().c_str(),
                                               collection ? collection->c_str() : nullptr, &kind, &codePage_);
  }
  const double size = std::fabs(state->getFontSize());
  if (!(size > 0) || !Writable(size)) return;
  const std::string name = font->getName().value_or(std::string());
  writer_->SetFont(name.c_str(), size, kind, font->getWMode() == 1);
  fontUsable_ = true;
}

bool ImportTextCodec::DrawString(GfxState* state, const GooString* text) {
  const std::shared_ptr<GfxFont>& font = state->getFont();
  if (!font || !fontUsable_) return false;
  if (writer_->HasExclusionRects() && IsExcluded(state, text)) return true;
  // Glyph space at the new size |size| to the new page: the sign of the size, the horizontal scaling and
  // the rise, the text matrix at the current point, the transformation, the flip to the new page.
  const double size = state->getFontSize(), scaling = state->getHorizScaling();
  const double sign = size < 0 ? -1 : 1;
  if (size == 0 || !std::isfinite(size) || !std::isfinite(scaling)) return false;
  const double* tm = state->getTextMat();
  const ReplayMatrix textToUser = {tm[0], tm[1], tm[2], tm[3], state->getCurX(), state->getCurY()};
  ReplayMatrix placement =
      Multiply(Multiply(Multiply({sign * scaling, 0, 0, sign, 0, state->getRise()}, textToUser),
                        MatrixOf(state->getCTM())),
               DeviceToPage(writer_->GetPageHeight()));
  PdfContents* contents = writer_->GetContents();
  PdfFont* target = contents != nullptr ? contents->GetFont() : nullptr;
  if (target == nullptr) return false;
  const bool vertical = font->getWMode() == 1;
  const double charSpace = state->getCharSpace(), wordSpace = state->getWordSpace();
  // Each glyph of the source as the facade's bytes, with the facade's width and the source's advance (in
  // thousandths of the size); a glyph the facade cannot show adds its advance to the one before it.
  // Vertical text keeps the facade's own advances.
  std::vector<ReplayGlyph> glyphs;
  double leading = 0;  // the advance of glyphs before the first one shown
  const char* raw = text->c_str();
  ForEachChar(*font, text, [&](const FontChar& c) {
    std::string bytes(raw, static_cast<size_t>(c.bytes));
    raw += c.bytes;
    if (throughUnicode_) {
      std::vector<uint32_t> values(c.unicode, c.unicode + (c.unicode != nullptr ? c.unicodeLength : 0));
      bytes = UnicodeToCodePage(values, codePage_);
    }
    if (bytes.find('\0') != std::string::npos) bytes.clear();  // a string cannot carry NUL bytes
    const double spacing = charSpace + (c.space ? wordSpace : 0);
    const double width = bytes.empty() ? 0 : target->TextWidth(bytes.c_str()).widthSum;
    const double advance = vertical ? width : 1000 * (c.dx + spacing / size);
    if (!bytes.empty()) {
      glyphs.push_back({bytes, width, advance});
    } else if (!glyphs.empty()) {
      glyphs.back().advance += advance;
    } else {
      leading += advance;
    }
  });
  if (glyphs.empty()) return false;
  for (const ReplayGlyph& glyph : glyphs) {
    // Moves of more than a thousand ems stand for nothing a page can show.
    if (!(std::fabs(glyph.advance - glyph.width) <= 1e6)) return false;
  }
  // The glyphs the facade cannot show before the first one move the start.
  const double start = leading / 1000 * std::fabs(size);
  placement[4] += start * placement[0];
  placement[5] += start * placement[1];
  if (!Placeable(placement)) return false;

  // Clipping modes would clip everything drawn after the text object on the new page, where the source
  // restored its clip: they are written as the same modes without clipping. A mode PDF does not know is
  // written as plain filled text.
  int render = state->getRender();
  if (render < 0 || render > 7) render = 0;
  if (render >= 4) render -= 4;
  writer_->BeginText();
  if (render != renderWritten_) {
    writer_->SetTextRenderingMode(render);
    renderWritten_ = render;
  }
  writer_->SetTextMatrix(placement[0], placement[1], placement[2], placement[3], placement[4], placement[5]);
  ShowGlyphs(glyphs);
  writer_->EndText();
  return true;
}

void ImportTextCodec::ShowGlyphs(const std::vector<ReplayGlyph>& glyphs) {
  // Each glyph is stretched or squeezed by a horizontal scaling to the source's advance, so that it covers
  // the source glyph's place and text extraction sees the same gaps (a reader leaves character spacing
  // out of a glyph's box, so spacing alone would open gaps inside words where the facade's glyph is
  // narrower). Glyphs of one scaling share a "Tj"; one that no scaling "Tz" takes fits (no width, a
  // backward advance, beyond 10..1000 %) keeps its width and is followed by a "TJ" move. The scaling is
  // back at 100 % when the string ends.
  PdfContents* contents = writer_->GetContents();
  double current = 100;
  auto setScaling = [&](double scaling) {
    if (scaling == current) return;
    writer_->SetHorizontalScalling(scaling);
    current = scaling;
  };
  auto scalingOf = [](const ReplayGlyph& g) {
    const double scaling = g.width > 0 ? 100 * g.advance / g.width : 0;
    return std::fabs(scaling - 100) < 0.001 ? 100 : scaling;
  };
  for (size_t first = 0; first < glyphs.size();) {
    const double scaling = scalingOf(glyphs[first]);
    if (!(scaling >= kMinHorizontalScaling && scaling <= kMaxHorizontalScaling)) {
      setScaling(100);
      contents->ShowTextArray({{glyphs[first].text, glyphs[first].width - glyphs[first].advance}});
      ++first;
      continue;
    }
    std::string text = glyphs[first].text;
    size_t end = first + 1;
    while (end < glyphs.size() && std::fabs(scalingOf(glyphs[end]) - scaling) < 0.001)
      text += glyphs[end++].text;
    setScaling(scaling);
    writer_->ShowText(text.c_str());
    first = end;
  }
  setScaling(100);
}

bool ImportTextCodec::IsExcluded(GfxState* state, const GooString* text) const {
  const std::shared_ptr<GfxFont>& font = state->getFont();
  if (!font) return false;
  const bool vertical = font->getWMode() == 1;
  const double fontSize = state->getFontSize(), charSpace = state->getCharSpace();
  const double wordSpace = state->getWordSpace(), scaling = state->getHorizScaling();
  double riseX = 0, riseY = 0;
  state->textTransformDelta(0, state->getRise(), &riseX, &riseY);
  const double asc = font->getAscent() * state->getTransformedFontSize();
  const double desc = font->getDescent() * state->getTransformedFontSize();
  const double pageW = state->getPageWidth(), pageH = state->getPageHeight();
  double xMin = pageW, xMax = 0, yMin = pageH, yMax = 0;
  double px = state->getCurX(), py = state->getCurY();
  ForEachChar(*font, text, [&](const FontChar& c) {
    double dx = c.dx, dy = c.dy;
    if (!vertical) {
      dx = dx * fontSize + charSpace + (c.space ? wordSpace : 0);
      dx *= scaling;
      dy *= fontSize;
    } else {
      dx *= fontSize;
      dy = dy * fontSize + charSpace + (c.space ? wordSpace : 0);
    }
    double tdx = 0, tdy = 0, xx = 0, yy = 0, sx = 0, sy = 0, w = 0, h = 0;
    state->textTransformDelta(dx, dy, &tdx, &tdy);
    state->transform(px + riseX, py + riseY, &xx, &yy);
    const double sp = charSpace + (c.code == 0x20 ? wordSpace : 0);
    state->textTransformDelta(sp * scaling, 0, &sx, &sy);
    state->transformDelta(tdx - sx, tdy - sy, &w, &h);
    if (!vertical) {
      xMin = std::min(xMin, xx);
      xMax = std::max(xMax, xx + w);
      yMin = std::min(yMin, yy - asc);
      yMax = std::max(yMax, yy - desc);
    } else {
      xMin = std::min(xMin, xx - asc);
      xMax = std::max(xMax, xx - desc);
      yMin = std::min(yMin, yy);
      yMax = std::max(yMax, yy + h);
    }
    px += tdx;
    py += tdy;
  });
  const double top = pageH - yMin, bottom = pageH - yMax;
  return writer_->IntersectsExclusionRect(xMin, top, xMax, bottom);
}
