// The page view: the left pane of the main window. It paints the page (or the zone overlay) at the zoom
// factor, reports the page facts and the pixel under the pointer to the status bar, forwards the mouse to
// the page view model (zones, panning), offers Crop, Clear selection, Cut, Copy and Paste in its context
// menu, and receives the OCR road's progress and skew messages, driving the progress window.
#pragma once

#include <QAbstractScrollArea>

#include <cstdint>
#include <memory>

#include "ClipboardHost.h"
#include "MessageTarget.h"
#include "PageViewModel.h"
#include "ScrollSync.h"
#include "UiTexts.h"

namespace vtlocr {

class CRecognizeProgressBar;

class CVTLOCRView : public QAbstractScrollArea {
  Q_OBJECT
 public:
  CVTLOCRView(PageViewModel& model, const UiTexts& texts, ClipboardHost& clipboard,
              QWidget* parent = nullptr);
  ~CVTLOCRView() override;

  // The edit operations at the pointer (also the Edit menu's commands).
  void OnCrop();
  void OnClearSelection();
  void OnCut();
  void OnCopy();
  void OnPaste();

  // The messages of the OCR road; both return 1.
  int32_t OnOcrProgress(uintptr_t code, intptr_t value);
  int32_t OnOcrSkew(intptr_t skewMilliDegrees, intptr_t orientation);
  // Any message sent to the view's handle.
  int32_t OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);

  // The handle the bridge receives by SetHWND; it lives as long as the view.
  VtlMessageTarget* MessageTarget() { return &target_; }

  // The progress window while a bridge call runs, else nullptr.
  CRecognizeProgressBar* ProgressWindow() const { return progress_.get(); }

  // The scroll bars in the Windows sense, and a scroll request from the text pane.
  ScrollInfo VerticalScrollInfo() const;
  ScrollInfo HorizontalScrollInfo() const;
  void ScrollTo(Qt::Orientation orientation, int64_t position);

  // Repaints with the background erased (the whole view), with the scroll range set to the zoomed page.
  void Repaint();
  void UpdateScrollRange();

 signals:
  // The page facts line for the first pane of the status bar.
  void statusText(const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  static intptr_t Deliver(void* context, uint32_t message, uintptr_t wParam, intptr_t lParam);
  ClientPoint Scroll() const;
  void ShowContextMenu(const QPoint& globalPosition);
  void UpdatePageText();

  PageViewModel& model_;
  const UiTexts& texts_;
  ClipboardHost& clipboard_;
  VtlMessageTarget target_;
  std::unique_ptr<CRecognizeProgressBar> progress_;
  int progressPage_ = 0;
  int progressCount_ = 0;
};

}  // namespace vtlocr
