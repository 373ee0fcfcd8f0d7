// Feeds arbitrary segmented lines and page bits to the line geometry and the glyph preparation. Input:
// the line rectangle (four int16), then boxes of five int16 (x1, y1, x2, y2, attribute) up to a 0xFFFF
// mark; what follows is a 64 x 64 page.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

#include "GlyphPreparation.h"
#include "LineGeometry.h"

namespace {

// Reads a little-endian int16: bytes 0x34 0x12 give 0x1234, and 0xFF 0xFF give -1. With fewer than
// two bytes left it sets `size` to 0, so every later read also returns 0 and the box loop below
// ends.
int16_t Read16(const uint8_t*& data, size_t& size) {
  if (size < 2) {
    size = 0;
    return 0;
  }
  const auto value = static_cast<int16_t>(data[0] | (data[1] << 8));
  data += 2;
  size -= 2;
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace glyphjp;
  kvx::_seg_lineinfo line{};
  line.left = Read16(data, size);
  line.top = Read16(data, size);
  line.right = Read16(data, size);
  line.bottom = Read16(data, size);
  std::deque<kvx::_seg_charinfo> boxes;
  kvx::_seg_charinfo** slot = &line.boxes;
  // Each box takes ten bytes, and at most 600 boxes are read. The deque keeps each element's
  // address when `emplace_back` grows it, and the `next` chain built through `slot` depends on
  // that.
  while (size >= 10 && boxes.size() < 600) {
    // The 0xFFFF mark is consumed and ends the box list, so the bytes after it become the page.
    if (data[0] == 0xFF && data[1] == 0xFF) {
      data += 2;
      size -= 2;
      break;
    }
    kvx::_seg_charinfo& box = boxes.emplace_back();
    box.left = Read16(data, size);
    box.top = Read16(data, size);
    box.right = Read16(data, size);
    box.bottom = Read16(data, size);
    box.attributes = static_cast<uint16_t>(Read16(data, size));
    *slot = &box;
    slot = &box.next;
  }
  line.boxCount = static_cast<uint16_t>(boxes.size());

  // Static, so the same work buffers are reused across runs.
  static LineWork work;
  LineMetrics metrics;
  const int count = LoadLineBoxes(&line, metrics, work);
  if (count == 0) return 0;
  ComputeLineMetrics(metrics, work);

  // 8 bytes per row times 64 rows makes a 64 x 64 page of one bit per pixel. Short input leaves
  // the remaining rows zero.
  std::vector<uint8_t> bits(8 * 64, 0);
  std::memcpy(bits.data(), data, std::min(size, bits.size()));
  const PageView page{bits.data(), 64, 64};
  static GlyphWork glyph;
  std::vector<uint8_t> cut(kCutBufferBytes);
  const kvx::_seg_charinfo* box = line.boxes;
  // `box` walks the line's chain in step with `i`, so it is the box that `work.boxes[i]` was
  // loaded from.
  for (int i = 0; i < count; ++i, box = box->next) {
    GapKind(work, metrics, i);
    SmallPosition(work, metrics, i);
    const BoxRecord& record = work.boxes[i];
    const bool vertical = record.vertical();
    const bool cutDone = vertical ? CutBoxVertical(page, box->left, box->top, box->right, box->bottom, cut)
                                  : CutBoxHorizontal(page, box->left, box->top, box->right, box->bottom, cut);
    if (!cutDone) continue;
    // A vertical box is cut with its rows running down the page. For x 10..19 and y 0..29, a
    // vertical cut has rowLength 30 and 10 rows, while a horizontal cut has rowLength 10 and 30
    // rows.
    const int rowLength = vertical ? box->bottom - box->top + 1 : box->right - box->left + 1;
    const int rows = vertical ? box->right - box->left + 1 : box->bottom - box->top + 1;
    RemoveIsolatedPixels(cut, rowLength, rows, 3);
    if (vertical) {
      NormalizeGlyphVertical(cut, glyph, rowLength, rows);
    } else {
      NormalizeGlyphHorizontal(cut, glyph, rowLength, rows);
    }
    PrepareFeatureGrid(glyph);
  }
  return 0;
}
