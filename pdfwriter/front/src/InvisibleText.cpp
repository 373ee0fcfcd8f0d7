#include "InvisibleText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "PdfWriter.h"
#include "pdflib/PdfContents.h"
#include "pdflib/PdfFont.h"

int WriteSearchablePage(const char* imagePath, int imageWidth, int imageHeight, const CharItem* items,
                        int count, const char* outputPath, const char* fontName, int encodingKind) {
  if (imagePath == nullptr || outputPath == nullptr || imageWidth < 1 || imageHeight < 1 ||
      (count > 0 && items == nullptr)) {
    return 0;
  }
  try {
    PdfWriter writer;
    writer.Init();
    writer.LoadReaderSettings(kReaderSettingsFile);
    if (!writer.ImagePageFromFile(imagePath)) return 0;
    writer.SetFont(fontName, 8.0, encodingKind, false);
    DrawInvisibleItems(writer, items, count, imageWidth, imageHeight, writer.GetPageWidth(),
                       writer.GetPageHeight());
    return writer.Save(outputPath) ? 1 : 0;
  } catch (...) {
    // A position beyond what a PDF number holds, a font that cannot be made, memory running out: no file.
    return 0;
  }
}

void PlaceItem(const CharItem& item, int W, int H, int imageWidth, int imageHeight, int64_t& x, int64_t& y) {
  x = static_cast<int64_t>(item.x) * W / imageWidth;
  y = H - static_cast<int64_t>(item.y) * H / imageHeight;
}

namespace {

// Items whose places differ by at most this many points in y stand on one baseline.
constexpr int64_t kBaselineTolerance = 2;

// The longest move written: the largest number the content writer writes.
constexpr int64_t kLargestMove = 32767;

// The horizontal scaling, in percent, that stretches or squeezes a glyph of `natural` points to end at
// `distance` points from its start, where the next item stands on the same baseline. The next item is
// reached when it follows within the glyph's own width and two ems (`em` points each): a character of the
// same word or the space after it, even where an engine's character boxes inside a word are off by most of
// a character. A farther item (the next cell of a table row) or one at or before this one leaves the glyph
// its own width, 100. The value is cut down to a tenth and a little below, so that the glyph ends just
// before the next one begins: a text extractor reads a glyph that overlaps the next as a word break, and
// one that falls short by more than a tenth of the font size as a space.
double ScalingToReach(double natural, int64_t distance, double em) {
  if (natural <= 0 || distance <= 0 || static_cast<double>(distance) > natural + 2 * em) return 100;
  const double scaling = std::floor(1000.0 * static_cast<double>(distance) / natural - 1) / 10;
  return std::clamp(scaling, kMinHorizontalScaling, kMaxHorizontalScaling);
}

}  // namespace

void DrawInvisibleItems(PdfWriter& writer, const CharItem* items, int count, int imageWidth, int imageHeight,
                        int W, int H) {
  struct Place {
    int64_t x = 0, y = 0;
  };
  if (count <= 0) return;
  std::vector<Place> places(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
    PlaceItem(items[i], W, H, imageWidth, imageHeight, places[i].x, places[i].y);
  const PdfContents* contents = writer.GetContents();
  PdfFont* font = contents != nullptr ? contents->GetFont() : nullptr;
  const double size = contents != nullptr ? contents->GetFontSize() : 0;
  double scaling = 100;  // the text state's, kept from one item to the next
  // All items in one text object, each moved to from the one before: a page holds thousands of items, and
  // small moves that repeat (the advance of a letter, the step to the next line) compress to a fraction of
  // what each item's place written out in full takes. A move too long for a PDF number starts a new text
  // object at the item's own place.
  Place origin;  // the place the next move starts from: the origin in a new text object
  bool open = false;
  for (int i = 0; i < count; ++i) {
    // The text ends within its four bytes by contract; it is cut there in any case.
    char text[5] = {};
    std::memcpy(text, items[i].text, strnlen(items[i].text, sizeof items[i].text));
    // The glyph of the layer's font is narrower or wider than the printed one: it is scaled to reach the
    // next item when that follows closely on the same baseline, so that text extraction reads the
    // characters of a word as one word and highlights them where they are printed.
    double wanted = 100;
    if (font != nullptr && i + 1 < count && std::llabs(places[i + 1].y - places[i].y) <= kBaselineTolerance) {
      const double natural = font->TextWidth(text).widthSum * size / 1000;
      wanted = ScalingToReach(natural, places[i + 1].x - places[i].x, size);
    }
    if (open && (std::llabs(places[i].x - origin.x) > kLargestMove ||
                 std::llabs(places[i].y - origin.y) > kLargestMove)) {
      writer.EndText();
      open = false;
    }
    if (!open) {
      writer.BeginText();
      writer.SetTextRenderingMode(3);
      origin = Place{};
      open = true;
    }
    writer.MoveTextPos(static_cast<double>(places[i].x - origin.x),
                       static_cast<double>(places[i].y - origin.y));
    origin = places[i];
    if (text[0] != '\0' && wanted != scaling) {
      writer.SetHorizontalScalling(wanted);
      scaling = wanted;
    }
    writer.ShowText(text);
  }
  writer.EndText();
}
