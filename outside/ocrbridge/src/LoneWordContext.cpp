// A line of one short word read again beside the line before it.
#include "LoneWordContext.h"

#include <utility>

#include "leptpix/LeptonicaPix.h"
#include "tesskit/LoneWords.h"

namespace ocrbridge {

void ReadLoneWordsInContext(tesseract::TessBaseAPI& api, const imaging::Image& page, PIX* binary,
                            std::vector<TextLine>& lines) {
  std::vector<tesskit::ReadLine> read(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    for (const Glyph& glyph : lines[i].glyphs)
      read[i].push_back({glyph.text, glyph.left, glyph.top, glyph.right, glyph.bottom, glyph.baseline,
                         glyph.startsWord, glyph.vertical, 0.0f});
  }
  leptpix::PixPtr grey;  // made for the first lone word only
  const auto image = [&]() -> PIX* {
    if (page.BitsPerPixel() == 1) return binary;
    grey = leptpix::GreyPixOf(page);
    return grey.get();
  };
  const std::vector<size_t> replaced = tesskit::ReadLoneWordsInContext(api, image, page.XDpi(), binary, read);
  for (const size_t i : replaced) {
    TextLine& line = lines[i];
    line.glyphs.clear();
    line.text.clear();
    for (tesskit::ReadGlyph& glyph : read[i]) {
      if (glyph.startsWord && !line.text.empty()) line.text += u' ';
      line.text += glyph.text;
      line.glyphs.push_back(Glyph{std::move(glyph.text), glyph.left, glyph.top, glyph.right, glyph.bottom,
                                  glyph.baseline, glyph.startsWord, glyph.vertical});
    }
  }
  // A mark read into the word under it leaves no line.
  for (auto i = replaced.rbegin(); i != replaced.rend(); ++i) {
    if (lines[*i].glyphs.empty()) lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*i));
  }
}

}  // namespace ocrbridge
