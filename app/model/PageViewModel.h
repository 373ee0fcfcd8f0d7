// The page view without its window: zoom, the mapping of client points to page pixels, the zone overlay,
// the drawing of zones with the mouse, and the edit operations Crop, Clear Selection, Cut, Copy and Paste
// at the pointer. The window forwards mouse events and paints what PreparePaint returns. GUI thread only;
// every change of the document or its zone list is made under the document's lock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ClipboardHost.h"
#include "DocumentState.h"
#include "Zone.h"
#include "imaging/Image.h"

namespace vtlocr {

struct ClientPoint {
  int x = 0;
  int y = 0;
};

struct PagePoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const PagePoint&, const PagePoint&) = default;
};

// Maps a client point to a page pixel: X = trunc((sx + x) / z), Y = H - trunc((sy + y) / z) - 1, with the
// scroll position (sx, sy), the zoom z and the page height H. Not clamped: points past the page give
// columns >= width or rows < 0.
PagePoint ClientToPage(ClientPoint client, ClientPoint scroll, float zoom, int pageHeight);

// The zoom steps: in adds 1 at 1 or more and 0.25 below, nothing at 4 or more; out subtracts 1 above 1
// and 0.25 otherwise, nothing at 0.25 or less. Return false at the limits (factor unchanged).
bool ZoomInStep(float& zoom);
bool ZoomOutStep(float& zoom);

// Draws each zone's 4-pixel border (rows bottom + d and top - d, columns left + d and right - d, for d
// = -2 .. 1) and its number (from 1, list order) on `image` in the colour. Returns -100 for a missing image
// or list, else 1. Pixels outside the image are skipped.
int DrawZones(imaging::Image* image, const std::vector<Zone>* zones, uint8_t red, uint8_t green,
              uint8_t blue);

// Puts `image` on the clipboard as "CF_DIB", and a 32-bit image (it has alpha) also under "CF_CXIMAGE".
// Returns -100 without an image, else 1.
int CopyImageToClipboard(const imaging::Image* image, ClipboardHost& clipboard);

// The pixels Cut and Copy take from the page for Paste: the colours over the whole zone in column order,
// kept as the part of the zone that lies on the page; outside the page every colour is 0, as the kit
// reads it there.
class CopiedPixels {
 public:
  void Take(const imaging::Image& page, const Zone& zone);
  void Clear();
  bool empty() const { return !taken_; }
  // The colour taken at page pixel (x, y) of the zone.
  imaging::Rgb At(int x, int y) const;

 private:
  bool taken_ = false;
  int x0_ = 0, y0_ = 0, width_ = 0, height_ = 0;  // the part of the zone on the page
  std::vector<imaging::Rgb> pixels_;
};

// What the window paints: the image (page or zone overlay) stretched to width x height at the origin,
// or the hint text when there is no page.
struct PaintPlan {
  const imaging::Image* image = nullptr;
  int width = 0;
  int height = 0;
  bool showHint = false;
  bool hasStatus = false;
  std::u16string status;
};

class PageViewModel {
 public:
  explicit PageViewModel(DocumentState& doc) : doc_(doc) {}

  // Where Cut writes its "paste.bmp" (the temp folder, with its trailing '/').
  void SetTempFolder(std::string folder) { tempFolder_ = std::move(folder); }

  float zoom() const { return zoom_; }
  void SetZoom(float zoom) { zoom_ = zoom; }
  // Zoom all: the smaller of client width / page width and client height / page height.
  void ZoomAll(int clientWidth, int clientHeight);

  bool addTextBox() const { return addTextBox_; }
  bool moveMode() const { return moveMode_; }
  bool overlayActive() const { return overlayActive_; }
  bool dragging() const { return dragging_; }
  void SetAddTextBox(bool on) { addTextBox_ = on; }
  void SetMoveMode(bool on) { moveMode_ = on; }
  void SetOverlayActive(bool on) { overlayActive_ = on; }
  void SetOverlayStale(bool on) { overlayStale_ = on; }
  // Turns Add Text Box mode on: Move mode off; the zone overlay made from the page when the overlay is not
  // active, raised to 24 bits, and copied into the clean overlay.
  void EnterAddTextBox();

  // Mouse. LButtonDown returns true when the window should capture the mouse.
  bool LButtonDown(ClientPoint scrollAtPress, ClientPoint point);
  // Returns true while a Move-mode drag pans; `scroll` then holds the new scroll position, computed from
  // the content size (the zoomed page) and the client size.
  bool MouseMove(ClientPoint point, ClientPoint scroll, int contentWidth, int contentHeight, int clientWidth,
                 int clientHeight, ClientPoint& newScroll);
  // Returns true when the mouse capture should be released.
  bool LButtonUp();
  // Right press: the pointer position only.
  void SetPointer(ClientPoint point, ClientPoint scroll);

  PagePoint pointer() const { return pointer_; }
  void SetPointerPixel(PagePoint p);  // the pointer in page pixels (tests and the context menu)
  // True when the pointer lies strictly inside a zone (Crop, Clear selection, Cut, Copy in the context menu).
  bool PointerInZone() const;
  bool CanPaste() const { return !copiedZones_.empty(); }

  // Edit operations at the pointer.
  void Crop();
  void ClearSelection();
  void Cut(ClipboardHost& clipboard);
  void Copy(ClipboardHost& clipboard);
  void Paste();

  // Shows the document's zone list on the zone overlay: the overlay made again from the page (24 bits),
  // the zones drawn in blue, the overlay active, and in Add Text Box mode copied into the clean overlay.
  void ShowZoneOverlay();
  // Turns a shown zone overlay and clean overlay by `angle` degrees with the page (free rotation).
  void TurnOverlays(float angle);

  // Empties the zone list and the copied-zone list (the open and clear commands).
  void ClearZoneLists();

  // Turns the page by the skew (thousandths of a degree) and orientation (90, 180, 270) of the OCR road.
  void ApplySkew(int32_t skewMilliDegrees, int32_t orientation);

  // The zoomed size of what a paint shows (the zone overlay while it is active, else the page); 0 x 0
  // without a page or an open file.
  void ShownSize(int& width, int& height) const;

  // Prepares a paint: records the bit depth, builds the status text, empties the zone list while the
  // overlay is not shown, and releases a page left after its path was emptied.
  PaintPlan PreparePaint();

  const imaging::Image& zoneOverlay() const { return zoneOverlay_; }
  const std::vector<Zone>& copiedZones() const { return copiedZones_; }
  const imaging::Image& clipImage() const { return clipImage_; }

  // Rubber-band corners in page pixels (anchor and moving corner).
  PagePoint anchor() const { return {x0_, y0_}; }
  PagePoint movingCorner() const { return {x1_, y1_}; }

 private:
  void MakeOverlayFromPage();
  int NewestZoneAtPointer() const;  // index or -1
  int OldestZoneAtPointer() const;
  void CropToZone(imaging::Image& image, const Zone& zone) const;
  void ReadPixelAtPointer();

  DocumentState& doc_;
  std::string tempFolder_;
  float zoom_ = 1.0f;
  bool addTextBox_ = false;
  bool moveMode_ = false;
  bool overlayActive_ = false;
  bool pageStatusShown_ = false;  // the status bar shows the facts of a page
  bool overlayStale_ = false;
  bool dragging_ = false;
  ClientPoint pressPoint_;
  ClientPoint scrollAtPress_;
  int x0_ = 0, y0_ = 0, x1_ = 0, y1_ = 0;
  PagePoint pointer_;
  imaging::Rgb pointerColour_;
  int pointerIndex_ = 0;
  imaging::Image zoneOverlay_;
  imaging::Image cleanOverlay_;
  imaging::Image clipImage_;
  std::vector<Zone> copiedZones_;
  CopiedPixels copiedPixels_;
};

}  // namespace vtlocr
