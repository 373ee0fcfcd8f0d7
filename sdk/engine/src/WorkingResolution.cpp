// The page at the SDK's working resolution: the scale, the resampled copy and the places mapped back.
#include "WorkingResolution.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "CImageBound.h"
#include "CTable.h"
#include "CharRecord.h"
#include "images/DibConvert.h"
#include "images/DibStore.h"
#include "kvexchange.h"
#include "win/globalmem.h"

namespace kvsdk {
namespace {

// Pixels [first, last] of an axis of `from` pixels, as the pixels of an axis of `to` pixels they cover,
// kept on that axis.
std::pair<int32_t, int32_t> CoveredSpan(int32_t first, int32_t last, int from, int to) {
  const int64_t begin = static_cast<int64_t>(first) * to / from;
  const int64_t end = (static_cast<int64_t>(last + 1) * to + from - 1) / from - 1;
  const int64_t low = std::clamp<int64_t>(begin, 0, to - 1);
  const int64_t high = std::clamp<int64_t>(end, low, to - 1);
  return {static_cast<int32_t>(low), static_cast<int32_t>(high)};
}

CRect Covered(const CRect& rect, int fromWidth, int fromHeight, int toWidth, int toHeight) {
  const auto [left, right] = CoveredSpan(rect.left, rect.right, fromWidth, toWidth);
  const auto [top, bottom] = CoveredSpan(rect.top, rect.bottom, fromHeight, toHeight);
  return {left, top, right, bottom};
}

// Resampling with a triangle (linear) filter that spans one source pixel each way when enlarging and one
// target pixel when reducing, so that an enlarged page has soft edges and a reduced one keeps thin strokes.
// Weights are fixed point with kWeightBits bits, per target pixel of one axis.
constexpr int kWeightBits = 14;

struct AxisFilter {
  std::vector<int32_t> first;  // first source pixel of each target pixel
  std::vector<int32_t> count;  // its number of taps
  std::vector<size_t> offset;  // where its weights begin
  std::vector<int32_t> weights;
};

AxisFilter FilterOf(int source, int target) {
  AxisFilter filter;
  const double ratio = static_cast<double>(source) / target;
  const double radius = std::max(1.0, ratio);
  std::vector<double> taps;
  for (int i = 0; i < target; ++i) {
    const double centre = (i + 0.5) * ratio - 0.5;
    const auto low = static_cast<int32_t>(std::floor(centre - radius)) + 1;
    const auto high = static_cast<int32_t>(std::ceil(centre + radius)) - 1;
    // Taps beyond the edges fall on the edge pixels.
    const int32_t first = std::clamp(low, 0, source - 1);
    const int32_t last = std::clamp(high, first, source - 1);
    taps.assign(static_cast<size_t>(last - first + 1), 0.0);
    double total = 0;
    for (int32_t j = low; j <= high; ++j) {
      const double weight = std::max(0.0, 1.0 - std::abs(j - centre) / radius);
      taps[static_cast<size_t>(std::clamp(j, first, last) - first)] += weight;
      total += weight;
    }
    filter.first.push_back(first);
    filter.count.push_back(static_cast<int32_t>(taps.size()));
    filter.offset.push_back(filter.weights.size());
    int32_t given = 0;
    for (size_t t = 0; t < taps.size(); ++t) {
      const auto weight = static_cast<int32_t>(std::lround(taps[t] / total * (1 << kWeightBits)));
      filter.weights.push_back(t + 1 < taps.size() ? weight : (1 << kWeightBits) - given);
      given += weight;
    }
  }
  return filter;
}

// Resamples `height` rows of `width` pixels of `channels` bytes (sourceRow(y, out) fills row y, top row
// first) into the rows of `out` (a DIB of the target size and the same channels).
template <typename SourceRow>
void Resample(int width, int height, int channels, SourceRow sourceRow, DibImage* out) {
  const int targetWidth = static_cast<int>(DibWidth(out)), targetHeight = static_cast<int>(DibHeight(out));
  const AxisFilter across = FilterOf(width, targetWidth);
  const AxisFilter down = FilterOf(height, targetHeight);
  // Rows resampled across first, as values times 256.
  const size_t stride = static_cast<size_t>(targetWidth) * static_cast<size_t>(channels);
  std::vector<uint16_t> rows(stride * static_cast<size_t>(height));
  std::vector<uint8_t> row(static_cast<size_t>(width) * static_cast<size_t>(channels));
  for (int y = 0; y < height; ++y) {
    sourceRow(y, row.data());
    uint16_t* target = rows.data() + stride * static_cast<size_t>(y);
    for (int x = 0; x < targetWidth; ++x) {
      const int32_t* weights = across.weights.data() + across.offset[static_cast<size_t>(x)];
      const int32_t first = across.first[static_cast<size_t>(x)];
      for (int c = 0; c < channels; ++c) {
        int64_t sum = 0;
        for (int32_t t = 0; t < across.count[static_cast<size_t>(x)]; ++t)
          sum += static_cast<int64_t>(weights[t]) * row[static_cast<size_t>((first + t) * channels + c)];
        target[static_cast<size_t>(x * channels + c)] =
            static_cast<uint16_t>((sum + (1 << (kWeightBits - 9))) >> (kWeightBits - 8));
      }
    }
  }
  for (int y = 0; y < targetHeight; ++y) {
    const int32_t* weights = down.weights.data() + down.offset[static_cast<size_t>(y)];
    const int32_t first = down.first[static_cast<size_t>(y)];
    uint8_t* target = DibRowTop(out, static_cast<uint32_t>(y));
    for (size_t i = 0; i < stride; ++i) {
      int64_t sum = 0;
      for (int32_t t = 0; t < down.count[static_cast<size_t>(y)]; ++t)
        sum += static_cast<int64_t>(weights[t]) * rows[stride * static_cast<size_t>(first + t) + i];
      const int64_t value = (sum + (int64_t{1} << (kWeightBits + 7))) >> (kWeightBits + 8);
      target[i] = static_cast<uint8_t>(std::clamp<int64_t>(value, 0, 255));
    }
  }
}

// The working resolution in pixels per metre, as DIB headers state it.
int32_t WorkingPelsPerMetre() { return static_cast<int32_t>(std::lround(kvx::kWorkingResolution / 0.0254)); }

// A new DIB of the copy's size, grey or 24-bit; null when memory runs out.
DibPtr NewCopyDib(const PageScale& scale, bool colour) {
  const int32_t pels = WorkingPelsPerMetre();
  return DibPtr(DibCreate(colour ? kDibTypeRgb24 : kDibTypeGray8, static_cast<uint32_t>(scale.workWidth()),
                          static_cast<uint32_t>(scale.workHeight()), nullptr, 0, pels, pels,
                          kDibMemMoveable));
}

// A global block locked for the time of a read.
class LockedBlock {
 public:
  explicit LockedBlock(win::HGLOBAL block)
      : block_(block), bytes_(static_cast<const uint8_t*>(win::GlobalLock(block))) {}
  ~LockedBlock() {
    if (bytes_ != nullptr) win::GlobalUnlock(block_);
  }
  LockedBlock(const LockedBlock&) = delete;
  LockedBlock& operator=(const LockedBlock&) = delete;
  const uint8_t* bytes() const { return bytes_; }

 private:
  win::HGLOBAL block_;
  const uint8_t* bytes_;
};

// Calls read(dib) with an 8- or 24-bit page's source DIB, the colour of a 24-bit one kept unless `asGrey`,
// any other as 8-bit grey; null (read not called) when the source cannot be read.
template <typename Read>
auto WithSource(const CPageImage& page, bool asGrey, Read read) -> decltype(read(nullptr)) {
  const LockedBlock source(page.GetSourceDib());
  if (source.bytes() == nullptr) return {};
  const std::unique_ptr<DibImage, decltype(&DibFreeWrapped)> wrapped(
      DibWrapPacked(source.bytes(), win::GlobalSize(page.GetSourceDib())), &DibFreeWrapped);
  if (!wrapped) return {};
  const bool colour = !asGrey && DibBitCount(wrapped.get()) == 24;
  const DibPtr grey(colour ? nullptr : DibToGray8(wrapped.get()));
  const DibImage* from = colour ? wrapped.get() : grey.get();
  if (from == nullptr) return {};
  return read(from);
}

// `from` (8-bit grey or 24-bit colour, the page's size) resampled to the copy's size.
DibPtr ResampledCopyOf(const DibImage* from, const PageScale& scale) {
  const bool colour = DibBitCount(from) == 24;
  DibPtr copy = NewCopyDib(scale, colour);
  if (!copy) return nullptr;
  const int channels = colour ? 3 : 1;
  const size_t bytes = static_cast<size_t>(scale.pageWidth()) * static_cast<size_t>(channels);
  Resample(
      scale.pageWidth(), scale.pageHeight(), channels,
      [&](int y, uint8_t* row) { std::memcpy(row, DibRowTop(from, static_cast<uint32_t>(y)), bytes); },
      copy.get());
  return copy;
}

// The copy of an 8- or 24-bit page's source DIB.
DibPtr CopyOfSource(const CPageImage& page, const PageScale& scale) {
  return WithSource(page, false, [&](const DibImage* from) { return ResampledCopyOf(from, scale); });
}

// The copy of a 1-bit page's working image, as grey.
DibPtr CopyOfBits(const CPageImage& page, const PageScale& scale) {
  const size_t rowBytes = static_cast<size_t>(page.RowBytes());
  if (win::GlobalSize(page.GetBitsHandle()) < rowBytes * static_cast<size_t>(scale.pageHeight()))
    return nullptr;
  const LockedBlock bits(page.GetBitsHandle());
  if (bits.bytes() == nullptr) return nullptr;
  DibPtr copy = NewCopyDib(scale, false);
  if (!copy) return nullptr;
  Resample(
      scale.pageWidth(), scale.pageHeight(), 1,
      [&](int y, uint8_t* row) {
        const uint8_t* bitsRow = bits.bytes() + rowBytes * static_cast<size_t>(y);
        for (int x = 0; x < scale.pageWidth(); ++x)
          row[x] = (bitsRow[x >> 3] >> (7 - (x & 7)) & 1) != 0 ? 0 : 255;
      },
      copy.get());
  return copy;
}

void MapRecord(CharRecord& record, const PageScale& scale) {
  const CharBox box = BoxOf(record);
  if (box.right < box.left || box.bottom < box.top) return;
  const CRect mapped = scale.ToPage({box.left, box.top, box.right, box.bottom});
  const auto width = static_cast<int16_t>(mapped.right - mapped.left + 1);
  const auto height = static_cast<int16_t>(mapped.bottom - mapped.top + 1);
  if (IsVertical(record)) {
    const CRect line = scale.ToPage({record.linePosition - std::max<int32_t>(record.lineExtent, 1) + 1,
                                     record.lineTop, record.linePosition, record.lineTop});
    record.linePosition = static_cast<int16_t>(line.right);
    record.lineTop = static_cast<int16_t>(line.top);
    if (record.lineExtent > 0) record.lineExtent = static_cast<int16_t>(line.right - line.left + 1);
    record.box14 = static_cast<uint16_t>(mapped.right);
    record.box16 = static_cast<uint16_t>(mapped.top);
    record.box18 = width;
    record.box20 = height;
  } else {
    const CRect line = scale.ToPage({record.linePosition, record.lineTop,
                                     record.linePosition + std::max<int32_t>(record.lineWidth, 1) - 1,
                                     record.lineTop + std::max<int32_t>(record.lineExtent, 1) - 1});
    record.linePosition = static_cast<int16_t>(line.left);
    record.lineTop = static_cast<int16_t>(line.top);
    if (record.lineExtent > 0) record.lineExtent = static_cast<int16_t>(line.bottom - line.top + 1);
    if (record.lineWidth > 0) record.lineWidth = static_cast<int16_t>(line.right - line.left + 1);
    record.box14 = static_cast<uint16_t>(mapped.top);
    record.box16 = static_cast<uint16_t>(mapped.left);
    record.box18 = height;
    record.box20 = width;
  }
}

// The regions under `node` moved with `map`; a table's grid cells, which are kept from the table's corner,
// move with it.
template <typename Map>
void MoveChildren(CRectRoot& node, const Map& map) {
  for (int i = 0; i < node.Count(); ++i) {
    CRectRoot* child = node.GetAt(i);
    const CRect before = child->rect();
    const CRect after = map(before);
    if (auto* table = dynamic_cast<CTable*>(child); table != nullptr && table->grid() != nullptr) {
      kvx::TableGrid& grid = *table->grid();
      for (int32_t r = 0; r < grid.rows; ++r) {
        for (int32_t c = 0; c < grid.cellsPerRow[r]; ++c) {
          kvx::TableCell& cell = grid.rowCells[r][c];
          const CRect moved = map(CRect{before.left + cell.left, before.top + cell.top,
                                        before.left + cell.right, before.top + cell.bottom});
          cell.left = moved.left - after.left;
          cell.top = moved.top - after.top;
          cell.right = moved.right - after.left;
          cell.bottom = moved.bottom - after.top;
        }
      }
    }
    child->AssignRect(after);
    MoveChildren(*child, map);
  }
}

template <typename Map>
void MoveLayout(CRectRoot& root, const Map& map, int width, int height) {
  MoveChildren(root, map);
  root.AssignRect({0, 0, width, height});
  if (auto* page = dynamic_cast<CImageBound*>(&root); page != nullptr && page->redInk())
    page->setRedInk(map(*page->redInk()));
}

}  // namespace

PageScale PageScale::For(int width, int height, int xDpi, int yDpi, int maxSide) {
  const PageScale same = Same(width, height);
  if (width <= 0 || height <= 0 || xDpi <= 0 || yDpi <= 0) return same;
  if (std::max(xDpi, yDpi) <= kUnknownResolution) return same;
  const int64_t workWidth =
      std::max<int64_t>(1, (static_cast<int64_t>(width) * kvx::kWorkingResolution + xDpi / 2) / xDpi);
  const int64_t workHeight =
      std::max<int64_t>(1, (static_cast<int64_t>(height) * kvx::kWorkingResolution + yDpi / 2) / yDpi);
  if (workWidth >= maxSide || workHeight >= maxSide) return same;
  return {width, height, static_cast<int>(workWidth), static_cast<int>(workHeight)};
}

PageScale PageScale::Of(const CPageImage& page, int maxSide) {
  const auto [width, height] = page.GetSize();
  return For(width, height, page.GetXDpi(), page.GetYDpi(), maxSide);
}

CRect PageScale::ToWork(const CRect& rect) const {
  return Covered(rect, pageWidth_, pageHeight_, workWidth_, workHeight_);
}

CRect PageScale::ToPage(const CRect& rect) const {
  return Covered(rect, workWidth_, workHeight_, pageWidth_, pageHeight_);
}

int PageScale::RiseOnPage(int rise) const {
  // Rows of the page per row of the copy over columns of the page per column of the copy.
  const double factor =
      (static_cast<double>(pageHeight_) / workHeight_) / (static_cast<double>(pageWidth_) / workWidth_);
  return static_cast<int>(std::lround(rise * factor));
}

bool ReadsThinLinesInGrey(const CPageImage& page, const PageScale& scale) {
  if (page.GetDepth() == 1 ||
      (scale.workWidth() <= scale.pageWidth() && scale.workHeight() <= scale.pageHeight()))
    return false;
  // A page of black and white alone is 1-bit print kept in grey: the enlargement's grey holds nothing its
  // bits do not, and the line models read its steps worse than the bits.
  return WithSource(page, true, [](const DibImage* grey) {
    std::array<bool, 256> seen{};
    int levels = 0;
    for (uint32_t y = 0; y < DibHeight(grey) && levels <= 2; ++y) {
      const uint8_t* row = DibRowTop(grey, y);
      for (uint32_t x = 0; x < DibWidth(grey); ++x) {
        if (!seen[row[x]]) levels += 1;
        seen[row[x]] = true;
      }
    }
    return levels > 2;
  });
}

win::HGLOBAL GreyRowsOf(const CPageImage& page) {
  if (page.GetDepth() == 1) return nullptr;
  return WithSource(page, true, [](const DibImage* grey) -> win::HGLOBAL {
    const size_t width = DibWidth(grey), height = DibHeight(grey);
    win::HGLOBAL block = win::GlobalAlloc(win::GHND, std::max<size_t>(width * height, 1));
    if (block == nullptr) return nullptr;
    auto* rows = static_cast<uint8_t*>(win::GlobalLock(block));
    if (rows == nullptr) {
      win::GlobalFree(block);
      return nullptr;
    }
    for (size_t y = 0; y < height; ++y)
      std::memcpy(rows + width * y, DibRowTop(grey, static_cast<uint32_t>(y)), width);
    win::GlobalUnlock(block);
    return block;
  });
}

std::unique_ptr<CPageImage> WorkingCopy(const CPageImage& page, const PageScale& scale) {
  DibPtr copy = page.GetDepth() == 1 ? CopyOfBits(page, scale) : CopyOfSource(page, scale);
  if (!copy) return nullptr;
  // Detaching consumes the image; it stays ours when no block can be had.
  win::HGLOBAL block = DibDetachHandle(copy.get());
  if (block == nullptr) return nullptr;
  copy.release();
  auto working = std::make_unique<CPageImage>();
  if (working->LoadDIB(block) != 0) return nullptr;
  return working;
}

WorkingPage WorkingPageOf(const CPageImage& page, int maxSide) {
  const auto [width, height] = page.GetSize();
  const PageScale scale = PageScale::Of(page, maxSide);
  if (scale.IsIdentity()) return {nullptr, scale};
  std::unique_ptr<CPageImage> copy = WorkingCopy(page, scale);
  if (!copy) return {nullptr, PageScale::Same(width, height)};
  return {std::move(copy), scale};
}

void LayoutToWork(CRectRoot& root, const PageScale& scale) {
  MoveLayout(
      root, [&](const CRect& rect) { return scale.ToWork(rect); }, scale.workWidth(), scale.workHeight());
}

void LayoutToPage(CRectRoot& root, const PageScale& scale) {
  MoveLayout(
      root, [&](const CRect& rect) { return scale.ToPage(rect); }, scale.pageWidth(), scale.pageHeight());
}

void RecordsToPage(std::span<uint8_t> records, const PageScale& scale) {
  for (size_t at = 0; at + kCharRecordSize <= records.size(); at += kCharRecordSize) {
    CharRecord record;
    std::memcpy(&record, records.data() + at, kCharRecordSize);
    MapRecord(record, scale);
    std::memcpy(records.data() + at, &record, kCharRecordSize);
  }
}

}  // namespace kvsdk
