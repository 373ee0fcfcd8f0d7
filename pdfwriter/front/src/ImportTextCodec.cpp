#include "ImportTextCodec.h"

#include <GfxFont.h>
#include <GfxState.h>
#include <goo/GooString.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "PdfFontCache.h"
#include "PdfWriter.h"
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
  std::u16string units;
  units.reserve(values.size());
  for (uint32_t v : values) units.push_back(static_cast<char16_t>(v & 0xFFFF));
  return win::FromUtf16(units, static_cast<uint32_t>(codePage)).value_or(std::string());
}

void ImportTextCodec::UpdateFont(GfxState* state) {
  const std::shared_ptr<GfxFont>& font = state->getFont();
  if (!font) return;
  int kind = kEncodingLatin;
  throughUnicode_ = true;
  codePage_ = 1252;
  if (font->isCIDFont()) {
    const GooString* collection = static_cast<GfxCIDFont*>(font.get())->getCollection();
    throughUnicode_ = EncodingKindOfCollection(font->getEncodingName().c_str(),
                                               collection ? collection->c_str() : nullptr, &kind, &codePage_);
  }
  const std::string name = font->getName().value_or(std::string());
  writer_->SetFont(name.c_str(), state->getFontSize(), kind, font->getWMode() == 1);
}

void ImportTextCodec::DrawString(GfxState* state, const GooString* text) {
  const double x = state->getCurX(), y = state->getCurY();
  if (writer_->HasExclusionRects() && IsExcluded(state, text)) return;
  std::string bytes(text->c_str(), static_cast<size_t>(text->getLength()));
  const std::shared_ptr<GfxFont>& font = state->getFont();
  if (throughUnicode_ && font) {
    std::vector<uint32_t> values;  // grows: one code can stand for several values (a ligature)
    ForEachChar(*font, text, [&](const FontChar& c) {
      for (int i = 0; c.unicode != nullptr && i < c.unicodeLength; ++i) values.push_back(c.unicode[i]);
    });
    bytes = UnicodeToCodePage(values, codePage_);
  }
  writer_->BeginText();
  if (state->getRender() > 0) writer_->SetTextRenderingMode(state->getRender());
  writer_->MoveTextPos(x, y);
  const double* m = state->getTextMat();
  if (std::fabs(m[0] + m[3]) > 2.01) writer_->SetTextMatrix(m[0], m[1], m[2], m[3], m[4], m[5]);
  writer_->ShowText(bytes.c_str());
  writer_->EndText();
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
