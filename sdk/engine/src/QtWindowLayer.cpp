// libkvsdkwin.so: the SDK's windows as Qt Widgets windows. Each window keeps its picture on a surface of
// its own (what the pane draws stays until it is drawn over, also when the window is covered and shown
// again); painting shows the surface, a one-pixel frame for bordered windows and the caret.
//
// Messages reach the windows' objects through libkvsdk's router: WM_NCCREATE and WM_CREATE when a window
// is made, WM_ERASEBKGND when its size changes (unanswered, the class brush fills it), WM_CLOSE when the
// user closes it (the window stays unless the object's default processing hides it), WM_COMMAND to the
// parent when a button is pressed. Sizes given for a top-level window are those of its client area.
// Windows are made on the QApplication's thread only.
#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QWidget>
#include <memory>

#include "WindowBackend.h"

namespace kvsdk {
namespace {

RouteFunction g_route = nullptr;

QColor ColourOf(Background brush) {
  return brush == Background::kWhite ? QColor(Qt::white) : QColor(192, 192, 192);
}

QFont FixedFont() { return QFontDatabase::systemFont(QFontDatabase::FixedFont); }

// What the layer keeps for one window; SdkWindow::native points to it.
struct QtWindow {
  SdkWindow* record = nullptr;
  QPointer<QWidget> widget;
  QImage surface;  // the client area
  Background background = Background::kWhite;
  int border = 0;  // pixels of frame around the client area
  QRect caret;
  bool caretVisible = false;
};

QtWindow* Of(SdkWindow* window) {
  return window != nullptr ? static_cast<QtWindow*>(window->native) : nullptr;
}

// Gives the surface the size of the window's client area. A new size starts from the old picture, and the
// window is then erased as its object says (unanswered, with the class brush).
void SyncSurface(QtWindow& w) {
  const int b = w.border;
  const QSize client(std::max(0, w.widget->width() - 2 * b), std::max(0, w.widget->height() - 2 * b));
  if (client == w.surface.size()) return;
  QImage surface(client, QImage::Format_RGB32);
  surface.fill(ColourOf(w.background));
  QPainter(&surface).drawImage(0, 0, w.surface);
  w.surface = surface;
  if (g_route(w.record, kWmEraseBackground, 0, 0) == 0) w.surface.fill(ColourOf(w.background));
}

// A window whose client area shows its surface.
class SurfaceWidget : public QWidget {
 public:
  SurfaceWidget(QtWindow* owner, QWidget* parent, Qt::WindowFlags flags)
      : QWidget(parent, flags), owner_(owner) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const int b = owner_->border;
    painter.drawImage(b, b, owner_->surface);
    if (b > 0) {
      painter.setPen(Qt::black);
      painter.drawRect(0, 0, width() - 1, height() - 1);
    }
    if (owner_->caretVisible) painter.fillRect(owner_->caret.translated(b, b), Qt::black);
  }

  void resizeEvent(QResizeEvent*) override { SyncSurface(*owner_); }

  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    g_route(owner_->record, kWmClose, 0, 0);
  }

 private:
  QtWindow* owner_;
};

QWidget* WidgetOf(SdkWindow* window) {
  QtWindow* w = Of(window);
  return w != nullptr ? w->widget.data() : nullptr;
}

class QtWindowBackend : public WindowBackend {
 public:
  bool Create(SdkWindow* window, const WindowSpec& spec) override {
    // Widgets live on the thread of the QApplication only: other threads get no window.
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) return false;
    auto made = std::make_unique<QtWindow>();
    made->record = window;
    made->background = spec.background;
    QWidget* parent = WidgetOf(spec.parent);
    if (spec.className == "BUTTON") {
      if (parent == nullptr) return false;
      auto* button = new QPushButton(QString::fromUtf8(spec.title), parent);
      SdkWindow* owner = spec.parent;
      const uintptr_t id = static_cast<uintptr_t>(spec.id & 0xFFFF);
      QObject::connect(button, &QPushButton::clicked, [owner, id, window] {
        g_route(owner, kWmCommand, id, reinterpret_cast<intptr_t>(window));
      });
      made->widget = button;
    } else {
      const bool child = (spec.style & kWsChild) != 0;
      if (child && parent == nullptr) return false;
      // A bordered child draws its frame; a top-level window's frame is the window manager's.
      made->border = child && (spec.style & kWsBorder) != 0 ? 1 : 0;
      auto* widget = new SurfaceWidget(made.get(), parent, child ? Qt::Widget : Qt::Window);
      widget->setWindowTitle(QString::fromUtf8(spec.title));
      widget->setAttribute(Qt::WA_OpaquePaintEvent);
      made->widget = widget;
    }
    made->widget->setVisible(false);  // until shown
    made->widget->setGeometry(spec.x, spec.y, std::max(0, spec.width), std::max(0, spec.height));
    const QSize client(std::max(0, made->widget->width() - 2 * made->border),
                       std::max(0, made->widget->height() - 2 * made->border));
    made->surface = QImage(client, QImage::Format_RGB32);
    made->surface.fill(ColourOf(made->background));
    window->native = made.release();

    SdkCreateRecord create{spec.createParam};
    g_route(window, kWmNcCreate, 0, reinterpret_cast<intptr_t>(&create));
    if (g_route(window, kWmCreate, 0, reinterpret_cast<intptr_t>(&create)) == -1) {
      Destroy(window);
      return false;
    }
    return true;
  }

  void Destroy(SdkWindow* window) override {
    QtWindow* w = Of(window);
    if (w == nullptr) return;
    delete w->widget.data();
    delete w;
    window->native = nullptr;
  }

  void Show(SdkWindow* window, int command) override {
    if (QWidget* widget = WidgetOf(window)) widget->setVisible(command != kSwHide);
  }

  void Update(SdkWindow* window) override {
    if (QWidget* widget = WidgetOf(window)) widget->repaint();
  }

  void Move(SdkWindow* window, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint) override {
    QWidget* widget = WidgetOf(window);
    if (widget == nullptr) return;
    widget->setGeometry(x, y, std::max(0, width), std::max(0, height));
    // A hidden window gets its resize event only when shown: the surface follows now.
    if (!qobject_cast<QPushButton*>(widget)) SyncSurface(*Of(window));
    if (repaint) widget->update();
  }

  PixelSize ClientSize(SdkWindow* window) override {
    QtWindow* w = Of(window);
    return w != nullptr ? PixelSize{w->surface.width(), w->surface.height()} : PixelSize{};
  }

  intptr_t DefaultProc(SdkWindow* window, uint32_t message, uintptr_t, intptr_t) override {
    if (message == kWmClose) Show(window, kSwHide);
    return 0;
  }

  void Fill(SdkWindow* window, Background brush) override {
    QtWindow* w = Of(window);
    if (w == nullptr) return;
    w->surface.fill(ColourOf(brush));
    if (w->widget) w->widget->update();
  }

  void ScrollUp(SdkWindow* window, int32_t pixels) override {
    QtWindow* w = Of(window);
    if (w == nullptr || pixels <= 0) return;
    const QImage below =
        w->surface.copy(0, pixels, w->surface.width(), std::max(0, w->surface.height() - pixels));
    QPainter painter(&w->surface);
    painter.drawImage(0, 0, below);
    painter.fillRect(0, std::max(0, w->surface.height() - pixels), w->surface.width(), pixels, Qt::white);
    painter.end();
    if (w->widget) w->widget->update();
  }

  void DrawText(SdkWindow* window, int32_t x, int32_t y, const std::string& text) override {
    QtWindow* w = Of(window);
    if (w == nullptr) return;
    // Each character goes to its own cell, a cell per byte, as the pane counts columns: the font's own
    // advances may be fractional and would drift off the grid.
    const PixelSize cell = FixedCharSize(window);
    const int ascent = QFontMetrics(FixedFont()).ascent();
    QPainter painter(&w->surface);
    painter.setFont(FixedFont());
    painter.setPen(Qt::black);
    for (size_t at = 0; at < text.size();) {
      const auto lead = static_cast<unsigned char>(text[at]);
      const size_t length = std::min(text.size() - at, size_t{lead < 0xC0   ? 1u
                                                              : lead < 0xE0 ? 2u
                                                              : lead < 0xF0 ? 3u
                                                                            : 4u});
      const QRect box(x + static_cast<int>(at) * cell.width, y, static_cast<int>(length) * cell.width,
                      cell.height);
      painter.fillRect(box, Qt::white);
      painter.drawText(QPoint(box.left(), y + ascent),
                       QString::fromUtf8(text.data() + at, static_cast<qsizetype>(length)));
      at += length;
    }
    painter.end();
    if (w->widget) w->widget->update();
  }

  PixelSize FixedCharSize(SdkWindow*) override {
    const QFontMetrics metrics(FixedFont());
    return PixelSize{metrics.horizontalAdvance(QLatin1Char('A')), metrics.height()};
  }

  void SetCaret(SdkWindow* window, int32_t x, int32_t y, int32_t width, int32_t height,
                bool visible) override {
    QtWindow* w = Of(window);
    if (w == nullptr) return;
    w->caret = QRect(x, y, width, height);
    w->caretVisible = visible;
    if (w->widget) w->widget->update();
  }

  void CaptureMouse(SdkWindow* window) override {
    QWidget* widget = WidgetOf(window);
    if (widget != nullptr && widget->isVisible()) widget->grabMouse();
  }
};

}  // namespace
}  // namespace kvsdk

extern "C" __attribute__((visibility("default"))) kvsdk::WindowBackend* KvsdkWindowBackend(
    kvsdk::RouteFunction route) {
  // Widgets need a QApplication: the caller's, or one made here on the caller's thread.
  if (QCoreApplication::instance() == nullptr) {
    static int argc = 1;
    static char name[] = "kvsdk";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
  }
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return nullptr;
  kvsdk::g_route = route;
  static kvsdk::QtWindowBackend backend;
  return &backend;
}
