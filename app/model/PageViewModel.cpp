/*
 * Holds the page view's state on top of the shared document: the zoom, the pointer in page
 * coordinates and the pixel under it, a zone overlay image with zones drawn in blue, and a clean
 * copy of that overlay used while a box is dragged. Mouse handling runs press, moves and release.
 * The press records the start and snapshots the overlay, each move redraws a border on a fresh
 * copy of that snapshot, and the release appends a zone. Cut, Copy, Paste and Crop act on the zone
 * under the pointer and set the document's undo snapshot. Page rows count from the bottom
 * throughout, and most public methods take the document's recursive mutex, so they can call one
 * another under it.
 */
#include "PageViewModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "win/codepage.h"

namespace vtlocr {
namespace {

constexpr imaging::Rgb kBlue = imaging::MakeRgb(0, 0, 255);
constexpr imaging::Rgb kWhite = imaging::MakeRgb(255, 255, 255);

// Page coordinates far past any page are kept well inside int, so the border arithmetic cannot overflow.
int ClampCoordinate(double v) {
  // Coordinates are limited to ±1e9, well inside int; a NaN fails the first test and becomes the
  // lower limit.
  constexpr double kLimit = 1e9;
  if (!(v > -kLimit)) return static_cast<int>(-kLimit);  // also NaN
  if (v > kLimit) return static_cast<int>(kLimit);
  return static_cast<int>(v);  // drops the fraction toward zero
}

// A row of pixels from column xa to xb (either order), only where it lies on the image.
void HorizontalLine(imaging::Image& image, int y, int xa, int xb, imaging::Rgb colour) {
  if (y < 0 || y >= image.Height()) return;
  // The span is clipped to the image's columns; when it lies wholly off the image, from exceeds to
  // and nothing is drawn.
  int from = std::max(std::min(xa, xb), 0), to = std::min(std::max(xa, xb), image.Width() - 1);
  for (int x = from; x <= to; ++x) image.SetPixelColor(x, y, colour);
}

void VerticalLine(imaging::Image& image, int x, int ya, int yb, imaging::Rgb colour) {
  if (x < 0 || x >= image.Width()) return;
  int from = std::max(std::min(ya, yb), 0), to = std::min(std::max(ya, yb), image.Height() - 1);
  for (int y = from; y <= to; ++y) image.SetPixelColor(x, y, colour);
}

// The 4-pixel border of a rectangle given by two corners (rows from the bottom).
void DrawBorder(imaging::Image& image, int xa, int ya, int xb, int yb, imaging::Rgb colour) {
  // Each band straddles its edge: for ya = 10 the rows drawn are 8..11, and for yb = 50 they are
  // 49..52.
  for (int d = -2; d <= 1; ++d) {
    HorizontalLine(image, ya + d, xa, xb, colour);
    HorizontalLine(image, yb - d, xa, xb, colour);
    VerticalLine(image, xa + d, ya, yb, colour);
    VerticalLine(image, xb - d, ya, yb, colour);
  }
}

void DrawZoneNumber(imaging::Image& image, const Zone& zone, size_t number, imaging::Rgb colour) {
  // The zone's 1-based number is drawn at its left, top corner.
  image.DrawText(zone.left, zone.top, std::to_string(number), 18, true, colour);
}

void RaiseTo24(imaging::Image& image) {
  // Overlays are drawn on in 24 bits, so a page of any other depth is converted first.
  if (image.IsValid() && image.BitsPerPixel() != 24) image.ConvertTo24();
}

std::u16string Ascii(const char* text) { return win::Utf8ToUtf16(text); }

}  // namespace

// The client point plus the scroll, divided by the zoom and truncated, gives the column and the
// row from the top; the row is then flipped. For example, zoom 2, scroll (0, 100), client (50, 20)
// and height 500 give column 25, row 60, and y = 500 - 60 - 1 = 439.
PagePoint ClientToPage(ClientPoint client, ClientPoint scroll, float zoom, int pageHeight) {
  const double z = zoom;
  const double column = std::trunc((static_cast<double>(scroll.x) + client.x) / z);
  const double row = std::trunc((static_cast<double>(scroll.y) + client.y) / z);
  return {ClampCoordinate(column), ClampCoordinate(static_cast<double>(pageHeight) - row - 1)};
}

// Steps by 0.25 below 1 and by 1 from 1 up (0.25, 0.5, 0.75, 1, 2, 3, 4); no step is taken from 4
// or above.
bool ZoomInStep(float& zoom) {
  if (zoom >= 4.0f) return false;
  zoom += zoom >= 1.0f ? 1.0f : 0.25f;
  return true;
}

// Steps down by 1 above 1 and by 0.25 at or below 1, so 2 goes to 1 and then 0.75; no step is
// taken from 0.25 or below.
bool ZoomOutStep(float& zoom) {
  if (zoom <= 0.25f) return false;
  zoom -= zoom > 1.0f ? 1.0f : 0.25f;
  return true;
}

int DrawZones(imaging::Image* image, const std::vector<Zone>* zones, uint8_t red, uint8_t green,
              uint8_t blue) {
  // Returns -100 for a null image or list, and 1 otherwise.
  if (image == nullptr || zones == nullptr) return -100;
  const imaging::Rgb colour = imaging::MakeRgb(red, green, blue);
  size_t number = 0;
  for (const Zone& zone : *zones) {
    // Zones keep top above bottom in bottom-up rows; they are numbered from 1 in list order.
    DrawBorder(*image, zone.left, zone.bottom, zone.right, zone.top, colour);
    DrawZoneNumber(*image, zone, ++number, colour);
  }
  return 1;
}

int CopyImageToClipboard(const imaging::Image* image, ClipboardHost& clipboard) {
  if (image == nullptr) return -100;
  std::vector<ClipboardFormat> formats;
  // The packed DIB is sized and then written; an empty size or a failed write leaves the format
  // list empty, and the clipboard still receives that empty list.
  ClipboardFormat dib{"CF_DIB", std::vector<uint8_t>(image->PackedDibSize())};
  if (!dib.bytes.empty() && image->WritePackedDib(dib.bytes)) {
    // The kit has no serialized form of its own; an image with alpha goes under the registered format as
    // its 32-bit packed DIB, which keeps the alpha bytes.
    if (image->BitsPerPixel() == 32) formats.push_back({"CF_CXIMAGE", dib.bytes});
    // CF_DIB is placed first in the list, ahead of the 32-bit copy.
    formats.insert(formats.begin(), std::move(dib));
  }
  clipboard.SetFormats(formats);
  return 1;
}

// The zone is clipped to the page; a zone wholly off the page stores no pixels but still sets
// taken_.
void CopiedPixels::Take(const imaging::Image& page, const Zone& zone) {
  Clear();
  taken_ = true;
  const int x0 = std::max(zone.left, 0), x1 = std::min(zone.right, page.Width() - 1);
  const int y0 = std::max(zone.bottom, 0), y1 = std::min(zone.top, page.Height() - 1);
  if (x0 > x1 || y0 > y1) return;
  x0_ = x0;
  y0_ = y0;
  width_ = x1 - x0 + 1;
  height_ = y1 - y0 + 1;
  pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_));
  // Stored column by column: the block's pixel at (x, y) is at index x * height_ + y.
  for (int x = 0; x < width_; ++x)
    for (int y = 0; y < height_; ++y)
      pixels_[static_cast<size_t>(x) * height_ + y] = page.GetPixelColor(x0_ + x, y0_ + y);
}

void CopiedPixels::Clear() {
  taken_ = false;
  x0_ = y0_ = width_ = height_ = 0;
  pixels_.clear();
}

imaging::Rgb CopiedPixels::At(int x, int y) const {
  // The differences are taken in 64 bits so a far-off point cannot overflow; points outside the
  // block read as a default Rgb.
  const int64_t dx = static_cast<int64_t>(x) - x0_, dy = static_cast<int64_t>(y) - y0_;
  if (dx < 0 || dy < 0 || dx >= width_ || dy >= height_) return imaging::Rgb{};
  return pixels_[static_cast<size_t>(dx) * height_ + static_cast<size_t>(dy)];
}

// The zoom is the smaller of the width and height ratios, so the whole page fits: a 2000x3000 page
// in an 800x600 client gets min(0.4, 0.2) = 0.2.
void PageViewModel::ZoomAll(int clientWidth, int clientHeight) {
  std::lock_guard<std::recursive_mutex> lock(doc_.mutex());
  if (!doc_.Lock()->page.IsValid() || clientWidth <= 0 || clientHeight <= 0) return;
  const float fit = std::min(static_cast<float>(clientWidth) / doc_.Lock()->page.Width(),
                             static_cast<float>(clientHeight) / doc_.Lock()->page.Height());
  // A zero or non-finite ratio leaves the zoom unchanged.
  if (fit > 0.0f && std::isfinite(fit)) zoom_ = fit;
}

void PageViewModel::MakeOverlayFromPage() {
  // Called by EnterAddTextBox and LButtonDown with the document mutex already held.
  zoneOverlay_ = doc_.Lock()->page;
  overlayActive_ = true;
}

void PageViewModel::ShowZoneOverlay() {
  std::lock_guard<std::recursive_mutex> lock(doc_.mutex());
  zoneOverlay_ = doc_.Lock()->page;
  RaiseTo24(zoneOverlay_);
  DrawZones(&zoneOverlay_, &doc_.Lock()->zones, 0, 0, 255);
  overlayActive_ = true;
  // While boxes are being added, the clean copy is refreshed too, so later drags draw over the
  // newly shown zones.
  if (addTextBox_) cleanOverlay_ = zoneOverlay_;
}

void PageViewModel::TurnOverlays(float angle) {
  // Inactive overlays are left as they are; they are rebuilt from the page when next made.
  if (!overlayActive_) return;
  if (cleanOverlay_.IsValid()) cleanOverlay_.Rotate(angle);
  if (zoneOverlay_.IsValid()) zoneOverlay_.Rotate(angle);
}

void PageViewModel::EnterAddTextBox() {
  std::lock_guard<std::recursive_mutex> lock(doc_.mutex());
  moveMode_ = false;
  addTextBox_ = true;
  // Add-text-box mode turns panning off; the overlay is made from the page if none is active, and
  // the clean copy starts as that overlay.
  if (!overlayActive_) MakeOverlayFromPage();
  RaiseTo24(zoneOverlay_);
  cleanOverlay_ = zoneOverlay_;
}

void PageViewModel::ReadPixelAtPointer() {
  pointerIndex_ = doc_.Lock()->page.GetPixelIndex(pointer_.x, pointer_.y);
  pointerColour_ = doc_.Lock()->page.GetPixelColor(pointer_.x, pointer_.y);
}

void PageViewModel::SetPointer(ClientPoint point, ClientPoint scroll) {
  std::lock_guard<std::recursive_mutex> lock(doc_.mutex());
  pointer_ = ClientToPage(point, scroll, zoom_, doc_.Lock()->page.Height());
  ReadPixelAtPointer();
}

void PageViewModel::SetPointerPixel(PagePoint p) {
  std::lock_guard<std::recursive_mutex> lock(doc_.mutex());
  pointer_ = p;
  ReadPixelAtPointer();
}

bool PageViewModel::LButtonDown(ClientPoint scrollAtPress, ClientPoint point) {
  std::lock_guard<std::recursive_mutex> lock(doc_.mutex());
  // A stale overlay, for example after Deskew, is prepared again before the first drag in add
  // mode, and rebuilt from the current page when no overlay is active.
  if (addTextBox_ && overlayStale_) {
    if (!overlayActive_) MakeOverlayFromPage();
    RaiseTo24(zoneOverlay_);
    overlayStale_ = false;
    cleanOverlay_ = zoneOverlay_;
  }
  // No press starts while there is no page or a drag is already running.
  if (!doc_.Lock()->page.IsValid() || dragging_) return false;
  // The press itself is the pointer position, also when no move came before it.
  pointer_ = ClientToPage(point, scrollAtPress, zoom_, doc_.Lock()->page.Height());
  ReadPixelAtPointer();
  // The overlay as it stands at the press is the base that each move redraws from.
  cleanOverlay_ = zoneOverlay_;
  dragging_ = true;
  scrollAtPress_ = scrollAtPress;
  pressPoint_ = point;
  if (addTextBox_) {
    // Both corners start at the press point.
    x0_ = x1_ = pointer_.x;
    y0_ = y1_ = pointer_.y;
  }
  return true;
}

bool PageViewModel::MouseMove(ClientPoint point, ClientPoint scroll, int contentWidth, int contentHeight,
                              int clientWidth, int clientHeight, ClientPoint& newScroll) {
  std::lock_guard<std::recursive_mutex> lock(doc_.mutex());
  bool panning = false;
  if (moveMode_ && dragging_) {
    panning = true;
    // Panning scrolls by how far the pointer has moved since the press, starting from the scroll
    // at the press; an axis whose content fits the client gets scroll 0. For example, press x 300,
    // pointer x 250 and scroll at press 40 give a new scroll x of 90.
    newScroll.x = contentWidth > clientWidth ? pressPoint_.x - point.x + scrollAtPress_.x : 0;
    newScroll.y = contentHeight > clientHeight ? pressPoint_.y - point.y + scrollAtPress_.y : 0;
  }
  pointer_ = ClientToPage(point, scroll, zoom_, doc_.Lock()->page.Height());
  ReadPixelAtPointer();
  if (addTextBox_ && dragging_) {
    x1_ = pointer_.x;
    y1_ = pointer_.y;
    // The box is drawn only once it is more than 9 pixels wide and tall; each move starts from the
    // clean copy, so only one border shows.
    if (std::abs(x1_ - x0_) > 9 && std::abs(y1_ - y0_) > 9) {
      zoneOverlay_ = cleanOverlay_;
      DrawBorder(zoneOverlay_, x0_, y0_, x1_, y1_, kBlue);
    }
  }
  return panning;
}

bool PageViewModel::LButtonUp() {
  std::lock_guard<std::recursive_mutex> lock(doc_.mutex());
  const bool wasDragging = dragging_;
  dragging_ = false;
  // Only the release of a drag adds a zone, so a stray release cannot add the last band again.
  if (wasDragging && addTextBox_ && std::abs(x1_ - x0_) > 9 && std::abs(y1_ - y0_) > 9) {
    // The corners are normalised: left and right take the smaller and larger x, and top takes the
    // larger y because rows count from the bottom.
    Zone zone{std::min(x0_, x1_), std::max(y0_, y1_), std::max(x0_, x1_), std::min(y0_, y1_)};
    doc_.Lock()->zones.push_back(zone);
    // Only the new number is drawn, because the border from the last move is already on the
    // overlay.
    DrawZoneNumber(zoneOverlay_, zone, doc_.Lock()->zones.size(), kBlue);
  }
  return wasDragging;
}

// StrictlyHolds is the test here and in the two searches below, while ClearSelection uses Holds.
bool PageViewModel::PointerInZone() const {
  std::lock_guard<std::recursive_mutex> lock(doc_.mutex());
  return std::any_of(doc_.Lock()->zones.begin(), doc_.Lock()->zones.end(),
                     [&](const Zone& z) { return z.StrictlyHolds(pointer_.x, pointer_.y); });
}

// Searches from the end of the list, so the most recently added zone wins where zones overlap;
// Crop and Cut call it with the mutex already held.
int PageViewModel::NewestZoneAtPointer() const {
  for (size_t i = doc_.Lock()->zones.size(); i-- > 0;)
    if (doc_.Lock()->zones[i].StrictlyHolds(pointer_.x, pointer_.y)) return static_cast<int>(i);
  return -1;
}

// Searches from the start, so the earliest zone in the list wins; Copy uses it.
int PageViewModel::OldestZoneAtPointer() const {
  for (size_t i = 0; i < doc_.Lock()->zones.size(); ++i)
    if (doc_.Lock()->zones[i].StrictlyHolds(pointer_.x, pointer_.y)) return static_cast<int>(i);
  return -1;
}

void PageViewModel::CropToZone(imaging::Image& image, const Zone& zone) const {
  // Columns left .. right - 1 and rows bottom .. top - 1 counted from the bottom; the kit counts from the
  // top and clips the rectangle to the image.
  const int64_t h = image.Height();
  auto clampInt = [](int64_t v) {
    return static_cast<int>(
        std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  };
  // The kit's top is h - zone.top and its bottom is h - zone.bottom, clamped to int: on a 1000-row
  // page, a zone with top 900 and bottom 700 crops kit rows 100 to 300.
  image.Crop(zone.left, clampInt(h - zone.top), zone.right, clampInt(h - zone.bottom));
}

void PageViewModel::Crop() {
  std::lock_guard<std::recursive_mutex> lock(doc_.mutex());
  // With no zones nothing happens, not even the base copy refresh below.
  if (doc_.Lock()->zones.empty()) return;
  const int found = NewestZoneAtPointer();
  if (found >= 0) {
    const Zone zone = doc_.Lock()->zones[found];
    // The page is snapshotted for Undo before it is cropped, and the zones are then cleared.
    doc_.Lock()->undoKind = kUndoViewEdit;
    doc_.Lock()->undoSnapshot = doc_.Lock()->page;
    CropToZone(doc_.Lock()->page, zone);
    doc_.Lock()->zones.clear();
    doc_.Lock()->imageModified = true;
  }
  // The base copy follows the page even when no zone was under the pointer, and the overlay is
  // switched off.
  doc_.Lock()->baseCopy = doc_.Lock()->page;
  overlayActive_ = false;
}

void PageViewModel::ClearSelection() {
  std::lock_guard<std::recursive_mutex> lock(doc_.mutex());
  for (size_t i = 0; i < doc_.Lock()->zones.size(); ++i) {
    // Only the first zone holding the pointer is removed, and the overlay is redrawn with the
    // remaining zones renumbered.
    if (!doc_.Lock()->zones[i].Holds(pointer_.x, pointer_.y)) continue;
    doc_.Lock()->zones.erase(doc_.Lock()->zones.begin() + static_cast<std::ptrdiff_t>(i));
    zoneOverlay_ = doc_.Lock()->page;
    RaiseTo24(zoneOverlay_);
    DrawZones(&zoneOverlay_, &doc_.Lock()->zones, 0, 0, 255);
    break;
  }
}

void PageViewModel::Cut(ClipboardHost& clipboard) {
  std::lock_guard<std::recursive_mutex> lock(doc_.mutex());
  if (doc_.Lock()->zones.empty()) return;
  const int found = NewestZoneAtPointer();
  if (found >= 0) {
    const Zone zone = doc_.Lock()->zones[found];
    clipImage_ = doc_.Lock()->page;
    CropToZone(clipImage_, zone);
    // The cut image is also saved as paste.bmp when a temp folder is set.
    if (!tempFolder_.empty()) clipImage_.Save(tempFolder_ + "paste.bmp", imaging::ImageFormat::Bmp);
    CopyImageToClipboard(&clipImage_, clipboard);
    doc_.Lock()->undoKind = kUndoViewEdit;
    doc_.Lock()->undoSnapshot = doc_.Lock()->page;
    // The pixels are taken before the page is whitened, so a later Paste brings back the cut
    // content.
    copiedPixels_.Take(doc_.Lock()->page, zone);
    copiedZones_.assign(1, zone);
    doc_.Lock()->zones.clear();
    // Whiten the zone where it lies on the page.
    const int x0 = std::max(zone.left, 0), x1 = std::min(zone.right, doc_.Lock()->page.Width() - 1);
    const int y0 = std::max(zone.bottom, 0), y1 = std::min(zone.top, doc_.Lock()->page.Height() - 1);
    // Both edges are included, clipped to the page.
    for (int x = x0; x <= x1; ++x)
      for (int y = y0; y <= y1; ++y) doc_.Lock()->page.SetPixelColor(x, y, kWhite);
  }
  doc_.Lock()->baseCopy = doc_.Lock()->page;
  overlayActive_ = false;
  doc_.Lock()->imageModified = true;
}

void PageViewModel::Copy(ClipboardHost& clipboard) {
  std::lock_guard<std::recursive_mutex> lock(doc_.mutex());
  if (doc_.Lock()->zones.empty()) return;
  const int found = OldestZoneAtPointer();
  if (found < 0) return;
  const Zone zone = doc_.Lock()->zones[found];
  clipImage_ = doc_.Lock()->page;
  CropToZone(clipImage_, zone);
  CopyImageToClipboard(&clipImage_, clipboard);
  // Copy leaves the page, the zones and the undo state unchanged.
  copiedZones_.assign(1, zone);
  copiedPixels_.Take(doc_.Lock()->page, zone);
}

void PageViewModel::Paste() {
  std::lock_guard<std::recursive_mutex> lock(doc_.mutex());
  // Nothing is pasted until Cut or Copy has stored a zone and its pixels.
  if (copiedPixels_.empty() || copiedZones_.empty()) return;
  doc_.Lock()->undoKind = kUndoViewEdit;
  doc_.Lock()->zones.clear();
  doc_.Lock()->undoSnapshot = doc_.Lock()->page;
  const Zone& zone = copiedZones_.front();
  const int64_t w = static_cast<int64_t>(zone.right) - zone.left,
                h = static_cast<int64_t>(zone.top) - zone.bottom;
  // Column i of the block lands on X + i and row j on Y - h + j; only the part on the page is visited.
  const int64_t X = pointer_.x, Y = pointer_.y;
  // The block's top row lands on the pointer row and its left column on the pointer column. For
  // example, pointer (10, 200), zone width 50 and height 30 give columns 10..60 and rows 170..200,
  // less whatever falls off the page.
  const int64_t iFrom = std::max<int64_t>(0, -X),
                iTo = std::min<int64_t>(w, doc_.Lock()->page.Width() - 1 - X);
  const int64_t jFrom = std::max<int64_t>(0, -(Y - h)),
                jTo = std::min<int64_t>(h, doc_.Lock()->page.Height() - 1 - (Y - h));
  for (int64_t i = iFrom; i <= iTo; ++i) {
    for (int64_t j = jFrom; j <= jTo; ++j) {
      const int px = static_cast<int>(X + i), py = static_cast<int>(Y - h + j);
      imaging::Rgb c = copiedPixels_.At(static_cast<int>(zone.left + i), static_cast<int>(zone.bottom + j));
      c.alpha = doc_.Lock()->page.GetPixelColor(px, py).alpha;  // the pixel's own alpha stays
      doc_.Lock()->page.SetPixelColor(px, py, c);
    }
  }
  // The base copy follows the pasted page, and add-text-box mode ends.
  doc_.Lock()->baseCopy = doc_.Lock()->page;
  overlayActive_ = false;
  doc_.Lock()->imageModified = true;
  addTextBox_ = false;
}

// Empties both the document's zones and the stored cut and copy data, so Paste does nothing
// afterwards.
void PageViewModel::ClearZoneLists() {
  std::lock_guard<std::recursive_mutex> lock(doc_.mutex());
  doc_.Lock()->zones.clear();
  copiedZones_.clear();
  copiedPixels_.Clear();
}

void PageViewModel::ApplySkew(int32_t skewMilliDegrees, int32_t orientation) {
  std::lock_guard<std::recursive_mutex> lock(doc_.mutex());
  // The skew arrives in thousandths of a degree, so 1500 turns the page by 1.5 degrees; turns of
  // 0.01 degrees or less are skipped.
  const float angle = static_cast<float>(skewMilliDegrees) / 1000.0f;
  if (std::fabs(angle) > 0.01f) doc_.Lock()->page.Rotate(angle);
  // Orientation values other than 90, 180 and 270 add no quarter turn.
  if (orientation == 90)
    doc_.Lock()->page.RotateRight();
  else if (orientation == 180)
    doc_.Lock()->page.Rotate180();
  else if (orientation == 270)
    doc_.Lock()->page.RotateLeft();
}

void PageViewModel::ShownSize(int& width, int& height) const {
  std::lock_guard<std::recursive_mutex> lock(doc_.mutex());
  width = height = 0;
  // Reports 0 x 0 when no page is loaded or its path is empty.
  if (!doc_.Lock()->page.IsValid() || doc_.Lock()->openPath.empty()) return;
  // Gives the scaled size of the image that would be painted: the overlay when it is active and
  // valid, otherwise the page.
  const imaging::Image& shown = overlayActive_ && zoneOverlay_.IsValid() ? zoneOverlay_ : doc_.Lock()->page;
  width = static_cast<int>(shown.Width() * zoom_);
  height = static_cast<int>(shown.Height() * zoom_);
}

PaintPlan PageViewModel::PreparePaint() {
  std::lock_guard<std::recursive_mutex> lock(doc_.mutex());
  PaintPlan plan;
  if (doc_.Lock()->page.IsValid() && !doc_.Lock()->openPath.empty()) {
    // The bit depth fact is refreshed from the page on each paint.
    doc_.Lock()->facts.bpp = doc_.Lock()->page.BitsPerPixel();
    const PageFacts& f = doc_.Lock()->facts;
    char head[200];
    std::snprintf(head, sizeof head, "%d*%dpixels/%d*%ddpi/%d*%dmm/%dbits/", f.width, f.height, f.xdpi,
                  f.ydpi, f.widthMm, f.heightMm, f.bpp);
    char tail[200];
    // The tail shows the page number and count, the pointer position, its colour and index, and
    // the last library duration.
    std::snprintf(tail, sizeof tail, " : %d/%d  X%4d Y%4d RGBI%3d,%3d,%3d,%d t%u", doc_.Lock()->currentPage,
                  doc_.Lock()->pageCount, pointer_.x, pointer_.y, pointerColour_.red, pointerColour_.green,
                  pointerColour_.blue, pointerIndex_, doc_.Lock()->lastDuration);
    plan.hasStatus = true;
    plan.status = Ascii(head) + doc_.Lock()->openPath + Ascii(tail);
    pageStatusShown_ = true;
    const imaging::Image* shown = &doc_.Lock()->page;
    if (!overlayActive_) {
      // While the overlay is inactive, each paint also drops the document's zones.
      doc_.Lock()->zones.clear();
    } else if (zoneOverlay_.IsValid()) {
      shown = &zoneOverlay_;
    }
    plan.image = shown;
    plan.width = static_cast<int>(shown->Width() * zoom_);
    plan.height = static_cast<int>(shown->Height() * zoom_);
    return plan;
  }
  // A page whose path was emptied (Clear all images) is released here.
  if (doc_.Lock()->page.IsValid()) doc_.Lock()->page.Destroy();
  // The facts of a page no longer shown are taken out of the status bar, once, so that a tip shown there
  // later stays.
  if (pageStatusShown_) {
    plan.hasStatus = true;
    pageStatusShown_ = false;
  }
  // With no page shown, the plan carries the hint flag and, at most once, the status clear.
  plan.showHint = true;
  return plan;
}

}  // namespace vtlocr
