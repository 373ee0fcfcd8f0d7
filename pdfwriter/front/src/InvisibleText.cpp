#include "InvisibleText.h"

#include <cstring>

#include "PdfWriter.h"

void PlaceItem(const CharItem& item, int W, int H, int imageWidth, int imageHeight, int64_t& x, int64_t& y) {
  x = static_cast<int64_t>(item.x) * W / imageWidth;
  y = H - static_cast<int64_t>(item.y) * H / imageHeight;
}

void DrawInvisibleItems(PdfWriter& writer, const CharItem* items, int count, int imageWidth, int imageHeight,
                        int W, int H) {
  for (int i = 0; i < count; ++i) {
    // The text ends within its four bytes by contract; it is cut there in any case.
    char text[5] = {};
    std::memcpy(text, items[i].text, strnlen(items[i].text, sizeof items[i].text));
    int64_t x = 0, y = 0;
    PlaceItem(items[i], W, H, imageWidth, imageHeight, x, y);
    writer.BeginText();
    writer.SetTextRenderingMode(3);
    writer.MoveTextPos(static_cast<double>(x), static_cast<double>(y));
    writer.ShowText(text);
    writer.EndText();
  }
}
