/*
 * Holds the page-changing commands and the threshold dialog session. Each command takes the
 * recursive document mutex, calls BeginUndoable before changing the page, and refreshes the base
 * copy. Brightness and contrast are always rebuilt from that base copy, so the base copy must be
 * refreshed whenever another command changes the page. The threshold session keeps its own backup
 * of the page, so previews can be undone without touching the undo snapshot. View and host calls
 * that repaint are made after the lock is released.
 */
#include "ImageCommands.h"

#include <cmath>
#include <limits>
#include <mutex>

#include "LogSystem.h"

namespace vtlocr {

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

const char16_t* LabelKeyOf(ColourOperation operation) {
  switch (operation) {
    case ColourOperation::kBackgroundRemove:
      return u"IDS_RIGHT_K";
    case ColourOperation::kRedDrop:
      return u"IDS_LEFT_R";
    case ColourOperation::kGreenDrop:
      return u"IDS_LEFT_G";
    case ColourOperation::kBlueDrop:
      return u"IDS_LEFT_B";
  }
  // Reached only for a value outside the four enumerators.
  return u"";
}

}  // namespace

bool IsColourPage(const imaging::Image& page) {
  return page.IsValid() && (page.BitsPerPixel() == 24 || page.BitsPerPixel() == 32);
}

bool ColourPlane(const imaging::Image& page, ColourOperation operation, imaging::Image& plane) {
  if (!IsColourPage(page)) return false;
  switch (operation) {
    case ColourOperation::kBackgroundRemove:
      // For background removal only the K plane is kept, and for a drop only the one requested
      // component is filled. Null pointers skip the planes that are not wanted.
      return page.SplitK(&plane);
    case ColourOperation::kRedDrop:
      return page.SplitRgb(&plane, nullptr, nullptr);
    case ColourOperation::kGreenDrop:
      return page.SplitRgb(nullptr, &plane, nullptr);
    case ColourOperation::kBlueDrop:
      return page.SplitRgb(nullptr, nullptr, &plane);
  }
  return false;
}

// Truncation rounds toward zero, so a mean grey of 127.8 gives a threshold of 127.
int RecommendedThreshold(const imaging::Image& page) { return static_cast<int>(std::trunc(page.MeanGrey())); }

void ApplyBrightnessContrast(const imaging::Image& base, int brightness, int contrast, imaging::Image& out) {
  uint8_t lut[256];
  imaging::Image::BrightnessContrastLut(brightness, contrast, lut);
  // The look-up table is applied to a copy of `base`, never to `out` itself. Repeated slider moves
  // therefore do not compound: brightness 10 applied twice still gives brightness 10.
  out = base;
  out.ApplyLut(lut);
}

bool TurnKeepingResolution(imaging::Image& image, bool right) {
  // The resolutions are read before the turn and written back after it. The page keeps its
  // original horizontal and vertical dpi instead of having them swapped.
  const int xdpi = image.XDpi(), ydpi = image.YDpi();
  if (!(right ? image.RotateRight() : image.RotateLeft())) return false;
  image.SetXDpi(xdpi);
  image.SetYDpi(ydpi);
  return true;
}

int64_t ReadThresholdText(std::u16string_view text) {
  size_t i = 0;
  const bool negative = !text.empty() && text[0] == u'-';
  if (negative) i = 1;
  // A lone "-" or an empty text reads as 0, just like text holding any non-digit. For example,
  // "12a" gives 0 and "-7" gives -7.
  if (i == text.size()) return 0;
  // Saturates far outside 0..255 so that a long run of digits cannot overflow.
  constexpr int64_t kCap = int64_t{1} << 40;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < u'0' || text[i] > u'9') return 0;
    value = std::min(kCap, value * 10 + (text[i] - u'0'));
  }
  return negative ? -value : value;
}

ThresholdEditLevel ThresholdLevelOfEdit(std::u16string_view text) {
  const int64_t value = ReadThresholdText(text);
  // "-5" and "300" both preview at 255 and rewrite the edit, while "abc" reads as 0 and previews
  // at 0 without a rewrite.
  if (value < 0 || value > 255) return {255, true};
  return {static_cast<int>(value), false};
}

ImageCommands::ImageCommands(DocumentState& doc, PageViewModel& view, DocumentHosts& hosts,
                             MessageBoxHost& boxes, BackgroundRemover remover)
    : doc_(doc), view_(view), hosts_(hosts), boxes_(boxes), remover_(std::move(remover)) {}

// Callers hold the document mutex and call this before the page changes, so the snapshot is the
// page as it was before the command.
void ImageCommands::BeginUndoable(int32_t kind) {
  doc_.Lock()->imageModified = true;
  view_.SetOverlayStale(true);
  doc_.Lock()->undoKind = kind;
  doc_.Lock()->undoSnapshot = doc_.Lock()->page;
}

std::optional<ColourReport> ImageCommands::OnColorProcess(ColourOperation operation) {
  imaging::Image result;
  ColourReport report{LabelKeyOf(operation), 0};
  {
    Lock lock(doc_.mutex());
    if (!IsColourPage(doc_.Lock()->page)) return std::nullopt;
    BeginUndoable(kUndoImage);
    bool made = false;
    // The outside remover is tried only for background removal. When it is absent or returns
    // false, the kit's K plane from ColourPlane is used instead.
    if (operation == ColourOperation::kBackgroundRemove && remover_)
      made = remover_(doc_.Lock()->page, result);
    // The duration covers the split only, as the report has always said.
    const uint32_t start = LogCurrentTicks();
    if (!made) made = ColourPlane(doc_.Lock()->page, operation, result);
    report.durationMs = LogCurrentTicks() - start;
    doc_.Lock()->lastDuration = report.durationMs;
    if (made) {
      doc_.Lock()->page = std::move(result);
      // The new plane becomes the base copy, so later brightness and contrast moves start from it
      // rather than from the colour page.
      doc_.Lock()->baseCopy = doc_.Lock()->page;
    }
    doc_.Lock()->unsavedImage = true;
  }
  view_.SetOverlayActive(false);
  hosts_.RepaintView();
  return report;
}

void ImageCommands::ThresholdPage(int level) { doc_.Lock()->page.Threshold(static_cast<uint8_t>(level)); }

void ImageCommands::OnAutoThreshold() {
  {
    Lock lock(doc_.mutex());
    if (!doc_.HasPage()) return;
    BeginUndoable(kUndoImage);
    ThresholdPage(RecommendedThreshold(doc_.Lock()->page));
    // The thresholded page becomes the new base for brightness and contrast.
    doc_.Lock()->baseCopy = doc_.Lock()->page;
  }
  view_.SetOverlayActive(false);
  hosts_.RepaintView();
}

void ImageCommands::ApplySliderPosition(bool brightness, int position) {
  view_.SetOverlayActive(false);
  {
    Lock lock(doc_.mutex());
    // The previous value is kept before the new one is stored. Both values are stored even when
    // there is no page, so the slider position survives until one is loaded.
    if (brightness) {
      doc_.Lock()->previousBrightness = doc_.Lock()->brightness;
      doc_.Lock()->brightness = position;
    } else {
      doc_.Lock()->previousContrast = doc_.Lock()->contrast;
      doc_.Lock()->contrast = position;
    }
  }
  hosts_.SetSlider(brightness, position);
  {
    Lock lock(doc_.mutex());
    if (!doc_.HasPage()) return;
    BeginUndoable(brightness ? kUndoBrightness : kUndoContrast);
    // Both the current brightness and the current contrast are applied to the base copy. Moving
    // one slider therefore never discards the other's effect.
    ApplyBrightnessContrast(doc_.Lock()->baseCopy, doc_.Lock()->brightness, doc_.Lock()->contrast,
                            doc_.Lock()->page);
    doc_.Lock()->unsavedImage = true;
  }
  hosts_.RepaintView();
}

void ImageCommands::OnRotate(bool right) {
  view_.SetAddTextBox(false);
  {
    Lock lock(doc_.mutex());
    if (!doc_.HasPage()) return;
    doc_.Lock()->imageModified = true;
    // The zones and the undo kind both refer to the unturned page, so they are cleared before the
    // turn.
    doc_.Lock()->zones.clear();
    doc_.Lock()->undoKind = kUndoNone;
    const int xdpi = doc_.Lock()->page.XDpi(), ydpi = doc_.Lock()->page.YDpi();
    TurnKeepingResolution(doc_.Lock()->page, right);
    // The base copy is turned too, so brightness and contrast keep working on a page of the same
    // orientation. It is given the page's pre-turn resolution.
    if (doc_.Lock()->baseCopy.IsValid()) {
      TurnKeepingResolution(doc_.Lock()->baseCopy, right);
      doc_.Lock()->baseCopy.SetXDpi(xdpi);
      doc_.Lock()->baseCopy.SetYDpi(ydpi);
    }
    doc_.Lock()->unsavedImage = true;
  }
  view_.SetOverlayActive(false);
  hosts_.RepaintView();
}

std::optional<int> ImageCommands::BeginThreshold() {
  // Only one session can be open at a time, so a second open while a dialog exists is refused.
  if (thresholdOpen_) return std::nullopt;
  Lock lock(doc_.mutex());
  if (!doc_.HasPage()) return std::nullopt;
  if (view_.overlayActive()) {
    // The drawn zone borders and numbers become part of the page.
    view_.SetAddTextBox(false);
    view_.SetOverlayActive(false);
    doc_.Lock()->page = view_.zoneOverlay();
  }
  thresholdOpen_ = true;
  // The backup is taken after any overlay has been burned in. Previews, Cancel and OK therefore
  // all restore the page with its zone borders included.
  thresholdBackup_ = doc_.Lock()->page;
  return RecommendedThreshold(doc_.Lock()->page);
}

void ImageCommands::PreviewThreshold(int level) {
  if (!thresholdOpen_) return;
  {
    Lock lock(doc_.mutex());
    // Each preview starts from the backup, so successive levels do not stack. The level is masked,
    // so 300 previews as 44.
    doc_.Lock()->page = thresholdBackup_;
    ThresholdPage(level & 0xff);
  }
  hosts_.RepaintView();
}

int ImageCommands::RecommendedFromBackup() const { return RecommendedThreshold(thresholdBackup_); }

void ImageCommands::CancelThreshold() {
  if (!thresholdOpen_) return;
  {
    Lock lock(doc_.mutex());
    doc_.Lock()->page = thresholdBackup_;
  }
  thresholdOpen_ = false;
  thresholdBackup_.Destroy();
  hosts_.RepaintView();
}

bool ImageCommands::ApplyThreshold(std::u16string_view editText) {
  if (!thresholdOpen_) return false;
  {
    Lock lock(doc_.mutex());
    // The page is restored before validation. Even a rejected value leaves the page as it was when
    // the dialog opened, not as the last preview showed it.
    doc_.Lock()->page = thresholdBackup_;
  }
  const int64_t value = ReadThresholdText(editText);
  if (value < 0 || value > 255) {
    // The session stays open: the dialog keeps its one backup and no second dialog can open.
    boxes_.ShowMessageBox(MessageBoxOwner::kNone, u"0-255", u"", kMbOk);
    hosts_.RepaintView();
    return false;
  }
  {
    Lock lock(doc_.mutex());
    doc_.Lock()->undoKind = kUndoImage;
    // The snapshot is taken from the restored page, so Undo returns to the page as it was before
    // the dialog and never to a preview.
    doc_.Lock()->undoSnapshot = doc_.Lock()->page;
    ThresholdPage(static_cast<int>(value));
    doc_.Lock()->imageModified = true;
    view_.SetOverlayStale(true);
    doc_.Lock()->baseCopy = doc_.Lock()->page;
    doc_.Lock()->unsavedImage = true;
  }
  thresholdOpen_ = false;
  thresholdBackup_.Destroy();
  view_.SetOverlayActive(false);
  hosts_.RepaintView();
  return true;
}

}  // namespace vtlocr
