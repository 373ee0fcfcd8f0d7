// The commands that change the page image on the GUI thread: background removal and red, green or blue
// drop, threshold (through the threshold dialog or automatic), brightness and contrast from the sliders,
// and the quarter turns. Each keeps the document consistent: undo snapshot and kind, base copy,
// image-modified and unsaved flags, and the overlay flags of the page view. Undo and Redo are
// DocumentCommands'. The windows show the notices, boxes and the dialog; this class only changes the
// document and says what to show.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "DocumentHosts.h"
#include "DocumentState.h"
#include "MessageBoxHost.h"
#include "PageViewModel.h"
#include "imaging/Image.h"

namespace vtlocr {

enum class ColourOperation { kBackgroundRemove, kRedDrop, kGreenDrop, kBlueDrop };

// True for a page the colour commands act on: 24 or 32 bits per pixel.
bool IsColourPage(const imaging::Image& page);

// The plane a colour command leaves of `page`: the red, green or blue components, or for background
// removal the black (K) plane, each as an 8-bit grey image at the page's resolution. False for a page that
// is not a colour page.
bool ColourPlane(const imaging::Image& page, ColourOperation operation, imaging::Image& plane);

// The threshold the dialog and Auto Threshold use: the page's mean grey level without its fraction.
int RecommendedThreshold(const imaging::Image& page);

// `base` with brightness and contrast applied through the kit's look-up table, into `out`.
void ApplyBrightnessContrast(const imaging::Image& base, int brightness, int contrast, imaging::Image& out);

// A quarter turn (clockwise when `right`) that keeps the horizontal and vertical resolution as they were,
// not swapped with the sides. False for an empty image.
bool TurnKeepingResolution(imaging::Image& image, bool right);

// The number in the threshold edit: an optional minus sign and digits, 0 when the text holds no number
// (empty or anything else). Values beyond the 32-bit range are kept beyond 0..255.
int64_t ReadThresholdText(std::u16string_view text);

// What the threshold dialog does with its edit's text: the level it previews, and whether it writes 255
// back into the edit (a value above 255 or below 0).
struct ThresholdEditLevel {
  int level = 0;
  bool rewritten = false;
};
ThresholdEditLevel ThresholdLevelOfEdit(std::u16string_view text);

// Background removal of a colour page by an outside library: given the page, fills `result` and returns
// true, or returns false when the library is missing or fails (the kit's K plane is used instead).
using BackgroundRemover = std::function<bool(const imaging::Image& page, imaging::Image& result)>;

// The report of a colour command: the UI text key of its label and the time of the split in milliseconds.
struct ColourReport {
  std::u16string labelKey;
  uint32_t durationMs = 0;
};

class ImageCommands {
 public:
  ImageCommands(DocumentState& doc, PageViewModel& view, DocumentHosts& hosts, MessageBoxHost& boxes,
                BackgroundRemover remover = {});

  // Background removal or a colour drop. Nothing happens (std::nullopt) without a colour page.
  std::optional<ColourReport> OnColorProcess(ColourOperation operation);

  // Auto Threshold: the page thresholded at its recommended level, undoable.
  void OnAutoThreshold();

  // The brightness (or contrast) slider let go at `position`, whatever moved it: the value kept, the page
  // made again from the base copy with both values, undoable.
  void OnBrightnessReleased(int position) { ApplySliderPosition(true, position); }
  void OnContrastReleased(int position) { ApplySliderPosition(false, position); }

  // Rotate right and Rotate left: the page and its base copy turned, resolutions kept, zones dropped.
  void OnRotate(bool right);

  // ---- The threshold dialog's document side ----
  // Opens a threshold session when a page is there and no dialog is open: the zone overlay is burned into
  // the page when active, the page is backed up, and the recommended level returned. std::nullopt when the
  // dialog may not open.
  std::optional<int> BeginThreshold();
  bool thresholdOpen() const { return thresholdOpen_; }
  // The page made again from the backup and thresholded at `level`.
  void PreviewThreshold(int level);
  // The recommended level of the page as it was when the dialog opened.
  int RecommendedFromBackup() const;
  // Cancel (or the close box): the page restored from the backup, the session closed.
  void CancelThreshold();
  // OK: the page restored from the backup, then thresholded at the edit's value for good. A value outside
  // 0..255 shows "0-255" and keeps the session open (returns false); on success the session is closed and
  // the dialog must be destroyed.
  bool ApplyThreshold(std::u16string_view editText);

 private:
  void ApplySliderPosition(bool brightness, int position);
  // The common start of an undoable page change: flags, undo kind and snapshot.
  void BeginUndoable(int32_t kind);
  void ThresholdPage(int level);

  DocumentState& doc_;
  PageViewModel& view_;
  DocumentHosts& hosts_;
  MessageBoxHost& boxes_;
  BackgroundRemover remover_;
  bool thresholdOpen_ = false;
  imaging::Image thresholdBackup_;
};

}  // namespace vtlocr
