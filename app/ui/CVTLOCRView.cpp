/*
 * Paints the model's page into a scroll area, converting and stretching only the visible slice at
 * the model's zoom, and keeps the scroll bars' range at the shown page size minus the viewport.
 * Mouse presses, moves and releases go to the model together with the current scroll offset, and a
 * move the model answers with true becomes a pan. OCR messages arrive through Deliver, which moves
 * to the GUI thread and dispatches through OnMessage to OnOcrProgress (which creates, updates and
 * destroys the progress window) or to OnOcrSkew. Context-menu and edit commands change the model
 * and then call Repaint.
 */
#include "CVTLOCRView.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

#include "CRecognizeProgressBar.h"
#include "CommandIds.h"
#include "GuiThread.h"
#include "ImageConversion.h"

namespace vtlocr {
namespace {

// Loads a UI string by its key and wraps it as a QString, for menu labels, the hint and the
// progress window's texts.
QString Text(const UiTexts& texts, const char16_t* key) {
  return QString::fromStdU16String(texts.LoadUiString(key));
}

}  // namespace

CVTLOCRView::CVTLOCRView(PageViewModel& model, const UiTexts& texts, ClipboardHost& clipboard,
                         QWidget* parent)
    : QAbstractScrollArea(parent), model_(model), texts_(texts), clipboard_(clipboard) {
  // Deliver is static, so the view rides along as the context pointer; the pointer is good only
  // while this view lives, since target_ is one of its members.
  target_.deliver = &CVTLOCRView::Deliver;
  target_.context = this;
  viewport()->setMouseTracking(true);
  // The area around the page is grey, so a white page shows its edges.
  QPalette palette = viewport()->palette();
  palette.setColor(QPalette::Window, QColor(0xE4, 0xE6, 0xE9));
  viewport()->setPalette(palette);
  viewport()->setBackgroundRole(QPalette::Window);
  viewport()->setAutoFillBackground(true);
  // Until the first page is painted the scroll range is 100 x 100.
  horizontalScrollBar()->setRange(0, 0);
  verticalScrollBar()->setRange(0, 0);
}

CVTLOCRView::~CVTLOCRView() = default;

// GuiThread::Call blocks a worker until the GUI thread has run the lambda, which is why capturing
// result by reference works. When Call runs nothing, 0 is returned.
intptr_t CVTLOCRView::Deliver(void* context, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  auto* self = static_cast<CVTLOCRView*>(context);
  intptr_t result = 0;
  GuiThread::Call([&] { result = self->OnMessage(message, wParam, lParam); });
  return result;
}

// Any message other than the two OCR ones is answered with 0.
int32_t CVTLOCRView::OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (message == kWmOcrProgress) return OnOcrProgress(wParam, lParam);
  if (message == kWmOcrSkew) return OnOcrSkew(static_cast<intptr_t>(wParam), lParam);
  return 0;
}

ClientPoint CVTLOCRView::Scroll() const {
  return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

void CVTLOCRView::Repaint() {
  UpdateScrollRange();
  viewport()->update();
}

// The range is the shown size minus the viewport, floored at 0: a 1200 x 900 page in an 800 x 600
// viewport scrolls 0..400 and 0..300, and a page smaller than the viewport does not scroll. The
// page step equals the viewport, so a page click moves one screenful.
void CVTLOCRView::UpdateScrollRange() {
  int width = 0, height = 0;
  model_.ShownSize(width, height);
  const int cw = viewport()->width(), ch = viewport()->height();
  horizontalScrollBar()->setPageStep(cw);
  verticalScrollBar()->setPageStep(ch);
  horizontalScrollBar()->setRange(0, std::max(0, width - cw));
  verticalScrollBar()->setRange(0, std::max(0, height - ch));
}

void CVTLOCRView::paintEvent(QPaintEvent*) {
  const PaintPlan plan = model_.PreparePaint();
  QPainter painter(viewport());
  if (plan.hasStatus) emit statusText(QString::fromStdU16String(plan.status));
  if (plan.image != nullptr) {
    const int cw = viewport()->width(), ch = viewport()->height();
    UpdateScrollRange();
    const ClientPoint scroll = Scroll();
    const double z = model_.zoom();
    // A zoom of zero or less would divide by zero below, so nothing is drawn.
    if (z <= 0) return;
    // Only the part of the page inside the client area is converted and stretched.
    const int left = static_cast<int>(std::floor(scroll.x / z)),
              top = static_cast<int>(std::floor(scroll.y / z));
    // The visible area is mapped back to page pixels, with floor at the top left and ceil plus one
    // at the bottom right, so partly visible edge pixels are included. With z = 2, scroll (100,
    // 50) and a 400 x 300 viewport, the source runs from (50, 25) to (251, 176) before it is
    // clipped to the image.
    const int right = static_cast<int>(std::ceil((scroll.x + cw) / z)) + 1;
    const int bottom = static_cast<int>(std::ceil((scroll.y + ch) / z)) + 1;
    const QRect source = QRect(QPoint(left, top), QPoint(right, bottom))
                             .intersected(QRect(0, 0, plan.image->Width(), plan.image->Height()));
    const QImage part = ToQImage(*plan.image, source);
    if (!part.isNull()) {
      // The slice goes back to its page position times the zoom, minus the scroll, so a pixel cut
      // by floor at the left starts partly outside the viewport and the painter clips it.
      const QRectF target(source.left() * z - scroll.x, source.top() * z - scroll.y, source.width() * z,
                          source.height() * z);
      // A page shown smaller than its pixels is filtered, so its text stays legible.
      painter.setRenderHint(QPainter::SmoothPixmapTransform, z < 1.0);
      painter.drawImage(target, part);
    }
    return;
  }
  // Without an image the scroll range still follows the model's shown size.
  UpdateScrollRange();
  if (plan.showHint) {
    painter.fillRect(viewport()->rect(), Qt::white);
    QFont font = painter.font();
    font.setPixelSize(14);
    font.setWeight(QFont::Black);
    painter.setFont(font);
    painter.setPen(QColor(0, 0, 255));
    const QRect box(QPoint(50, 30), QPoint(viewport()->width() - 10, viewport()->height()));
    painter.drawText(box, Qt::TextWordWrap, Text(texts_, u"MSG_IN_IMAGEZONE"));
  }
}

void CVTLOCRView::mousePressEvent(QMouseEvent* event) {
  // Positions are truncated to whole viewport pixels; the model gets them with the scroll offset
  // to place them on the page.
  const ClientPoint point{static_cast<int>(event->position().x()), static_cast<int>(event->position().y())};
  if (event->button() == Qt::LeftButton) {
    model_.LButtonDown(Scroll(), point);
  } else if (event->button() == Qt::RightButton) {
    // The pointer is recorded before the menu is built, because the enabled state of its items
    // asks the model whether that pointer lies in a zone.
    model_.SetPointer(point, Scroll());
    setFocus();
    ShowContextMenu(event->globalPosition().toPoint());
  }
  QAbstractScrollArea::mousePressEvent(event);
}

void CVTLOCRView::mouseMoveEvent(QMouseEvent* event) {
  const ClientPoint point{static_cast<int>(event->position().x()), static_cast<int>(event->position().y())};
  // newScroll starts at the current offset and the model changes it when it pans. The content size
  // is rebuilt as the scroll maximum plus the viewport, the inverse of UpdateScrollRange.
  ClientPoint newScroll = Scroll();
  const int contentWidth = horizontalScrollBar()->maximum() + viewport()->width();
  const int contentHeight = verticalScrollBar()->maximum() + viewport()->height();
  if (model_.MouseMove(point, Scroll(), contentWidth, contentHeight, viewport()->width(),
                       viewport()->height(), newScroll)) {
    viewport()->setCursor(Qt::SizeAllCursor);
    horizontalScrollBar()->setValue(newScroll.x);
    verticalScrollBar()->setValue(newScroll.y);
  } else {
    viewport()->unsetCursor();
  }
  // The viewport is repainted on every move, not only while panning.
  viewport()->update();
  QAbstractScrollArea::mouseMoveEvent(event);
}

void CVTLOCRView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    model_.LButtonUp();
    viewport()->unsetCursor();
    viewport()->update();
  }
  QAbstractScrollArea::mouseReleaseEvent(event);
}

// Scrolling repaints the whole viewport instead of shifting pixels, because paintEvent reads the
// scroll bar values each time it draws.
void CVTLOCRView::scrollContentsBy(int, int) { viewport()->update(); }

void CVTLOCRView::ShowContextMenu(const QPoint& globalPosition) {
  QMenu menu(this);
  const bool inZone = model_.PointerInZone();
  struct Item {
    uint32_t id;
    const char16_t* key;
    bool enabled;
    void (CVTLOCRView::*run)();
  } items[] = {
      {kCmdViewCrop, u"IDS_RIGHT_CROP", inZone, &CVTLOCRView::OnCrop},
      {kCmdViewClearSelection, u"IDS_RIGHT_CLEARSELECTION", inZone, &CVTLOCRView::OnClearSelection},
      {0, nullptr, false, nullptr},
      {kCmdViewCut, u"IDS_RIGHT_CUT", inZone, &CVTLOCRView::OnCut},
      {kCmdViewCopy, u"IDS_RIGHT_COPY", inZone, &CVTLOCRView::OnCopy},
      {kCmdViewPaste, u"IDS_RIGHT_PASTE", model_.CanPaste(), &CVTLOCRView::OnPaste},
      {0, nullptr, false, nullptr},
  };
  // An entry with a null key becomes a separator, including the trailing one. Each action's
  // triggered signal calls the item's member function on this view, and exec blocks until the menu
  // closes.
  for (const Item& item : items) {
    if (item.key == nullptr) {
      menu.addSeparator();
      continue;
    }
    QAction* action = menu.addAction(Text(texts_, item.key));
    action->setEnabled(item.enabled);
    action->setData(item.id);
    connect(action, &QAction::triggered, this, item.run);
  }
  menu.exec(globalPosition);
}

// Each edit command changes the model, then recomputes the scroll range, since the shown size can
// change, and repaints.
void CVTLOCRView::OnCrop() {
  model_.Crop();
  Repaint();
}
void CVTLOCRView::OnClearSelection() {
  model_.ClearSelection();
  Repaint();
}
void CVTLOCRView::OnCut() {
  model_.Cut(clipboard_);
  Repaint();
}
void CVTLOCRView::OnCopy() {
  model_.Copy(clipboard_);
  Repaint();
}
void CVTLOCRView::OnPaste() {
  model_.Paste();
  Repaint();
}

void CVTLOCRView::UpdatePageText() {
  // Shows progressPage_ - 1 over the count, so right after start (page 1, count 1) it reads 0/1.
  if (progress_) progress_->SetPages(QStringLiteral("%1/%2").arg(progressPage_ - 1).arg(progressCount_));
}

// Code 0 creates the window (replacing any earlier one) at 5 percent. Code 1 sets the percent,
// clamped to 0..100, with phase names at 10, 30 and 90. Code 2 sets the page count, 3 the current
// page, 4 destroys the window and 5 switches it to exporting. Codes 1, 2, 3 and 5 do nothing
// without a window.
int32_t CVTLOCRView::OnOcrProgress(uintptr_t code, intptr_t value) {
  switch (code) {
    case 0:
      progress_ = std::make_unique<CRecognizeProgressBar>();
      progress_->SetRange(0, 100);
      progress_->SetPosition(5);
      progress_->setWindowTitle(Text(texts_, u"RECOGNIZEBAR_CAPTION"));
      progress_->SetPhase(Text(texts_, u"RECOGNIZEBAR_CAPTION"));
      progress_->SetInfo(Text(texts_, u"RECOGNIZEBAR_INFO"));
      progressPage_ = progressCount_ = 1;
      UpdatePageText();
      progress_->show();
      progress_->update();
      break;
    case 1:
      if (!progress_) break;
      progress_->SetPosition(static_cast<int>(std::clamp<intptr_t>(value, 0, 100)));
      if (value == 10)
        progress_->SetPhase(Text(texts_, u"RECOGNIZEBAR_SKEWING"));
      else if (value == 30)
        progress_->SetPhase(Text(texts_, u"RECOGNIZEBAR_ROTATING"));
      else if (value == 90)
        progress_->SetPhase(Text(texts_, u"RECOGNIZEBAR_OCRING"));
      progress_->update();
      break;
    case 2:
    case 3:
      if (!progress_) break;
      (code == 2 ? progressCount_ : progressPage_) =
          static_cast<int>(std::clamp<intptr_t>(value, INT32_MIN, INT32_MAX));
      UpdatePageText();
      progress_->update();
      break;
    case 4:
      progress_.reset();
      break;
    case 5:
      if (!progress_) break;
      progress_->SetPhase(QStringLiteral("Exporting..."));
      progress_->SetInfo(QStringLiteral(" "));
      progress_->SetPages(QStringLiteral(" "));
      break;
    default:
      break;
  }
  return 1;
}

int32_t CVTLOCRView::OnOcrSkew(intptr_t skewMilliDegrees, intptr_t orientation) {
  // Both values are narrowed to int32_t as they stand; the repaint then also refreshes the scroll
  // range.
  model_.ApplySkew(static_cast<int32_t>(skewMilliDegrees), static_cast<int32_t>(orientation));
  Repaint();
  return 1;
}

ScrollInfo CVTLOCRView::VerticalScrollInfo() const {
  const QScrollBar* bar = verticalScrollBar();
  // The total is the maximum plus the page step, i.e. the content size, widened to int64_t so the
  // sum cannot overflow int; in the 400-range example with an 800-wide viewport it is 1200.
  return {int64_t{bar->maximum()} + bar->pageStep(), bar->pageStep(), bar->value()};
}

ScrollInfo CVTLOCRView::HorizontalScrollInfo() const {
  const QScrollBar* bar = horizontalScrollBar();
  return {int64_t{bar->maximum()} + bar->pageStep(), bar->pageStep(), bar->value()};
}

void CVTLOCRView::ScrollTo(Qt::Orientation orientation, int64_t position) {
  QScrollBar* bar = orientation == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
  // The request is clamped to the bar's range before narrowing, so an out-of-range position lands
  // at an end.
  bar->setValue(static_cast<int>(std::clamp<int64_t>(position, bar->minimum(), bar->maximum())));
  Repaint();
}

}  // namespace vtlocr
