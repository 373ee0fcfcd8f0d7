// The SDK's windows as Qt windows (Qt's offscreen platform): the progress window's title, pane and Cancel
// button at their places, the pane's wrapping and scrolling as drawn, and Close and Cancel setting only
// the flag.
#include <gtest/gtest.h>

#include <thread>

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QWidget>

#include "SdkWindows.h"

// Fontconfig, which Qt loads for the windows, keeps its configuration and font caches for the life of the
// process; the leak checker is told that these blocks are the library's own.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:*libfontconfig*\n";
}

namespace kvsdk {
namespace {

class SdkQtWindows : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    SetWindowLayerFolder(KVSDK_WINDOW_LAYER_DIR);
    RegisterPopupWindowClass(nullptr);
    RegisterChildWindowClass(nullptr);
  }
};

QWidget* TopLevelTitled(const QString& title) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->windowTitle() == title) return widget;
  }
  return nullptr;
}

// Whether any pixel of `rect` in `image` is dark.
bool HasInk(const QImage& image, const QRect& rect) {
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    for (int x = rect.left(); x <= rect.right(); ++x) {
      if (qGray(image.pixel(x, y)) < 128) return true;
    }
  }
  return false;
}

TEST_F(SdkQtWindows, ProgressWindowHasItsTitlePaneAndCancelButtonInPlace) {
  CRecgoViewer viewer(nullptr);
  ASSERT_NE(viewer.window(), nullptr);
  QWidget* popup = TopLevelTitled(QString::fromUtf8("KorvaneOCR--正在识别..."));
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->isVisible());
  EXPECT_EQ(popup->geometry(), QRect(80, 50, 500, 350));

  const QList<QPushButton*> buttons = popup->findChildren<QPushButton*>();
  ASSERT_EQ(buttons.size(), 1);
  EXPECT_EQ(buttons[0]->text(), "Cancel");
  EXPECT_EQ(buttons[0]->geometry(), QRect((500 - 80) / 2, 350 - 48, 80, 24));
  EXPECT_TRUE(buttons[0]->isVisible());

  QWidget* pane = nullptr;
  for (QWidget* child : popup->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (qobject_cast<QPushButton*>(child) == nullptr) pane = child;
  }
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->geometry(), QRect(8, 8, 500 - 16, 350 - 70));
  EXPECT_TRUE(pane->isVisible());
  // The pane's grid: its client area (inside a one-pixel frame) in characters of the fixed font.
  const CTextViewer& text = *viewer.textPane();
  EXPECT_EQ(text.grid().columns(), (500 - 16 - 2) / text.charWidth());
  EXPECT_EQ(text.grid().lines(), (350 - 70 - 2) / text.charHeight());
  // The popup is erased light grey, the pane cleared white.
  const QImage picture = popup->grab().toImage();
  EXPECT_EQ(QColor(picture.pixel(4, 4)), QColor(192, 192, 192));
  EXPECT_EQ(QColor(picture.pixel(20, 20)), QColor(Qt::white));
}

TEST_F(SdkQtWindows, CancelAndCloseOnlySetTheFlag) {
  const struct {
    const char* what;
    bool press;  // press Cancel, else close the window
  } cases[] = {{"Cancel", true}, {"Close", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CRecgoViewer viewer(nullptr);
    QWidget* popup = TopLevelTitled(QString::fromUtf8("KorvaneOCR--正在识别..."));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(viewer.IsCancelled(), 0);
    if (c.press) {
      popup->findChild<QPushButton*>()->click();
    } else {
      EXPECT_FALSE(popup->close());  // refused: the window stays
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(viewer.IsCancelled(), 1);
    EXPECT_TRUE(popup->isVisible());
  }
  // Deleting the viewer closes its window.
  EXPECT_EQ(TopLevelTitled(QString::fromUtf8("KorvaneOCR--正在识别...")), nullptr);
}

TEST_F(SdkQtWindows, PaneWrapsBeforeTheLastColumnAndScrollsOnTheLastLine) {
  CRecgoViewer viewer(nullptr);
  CTextViewer& pane = *viewer.textPane();
  QWidget* popup = TopLevelTitled(QString::fromUtf8("KorvaneOCR--正在识别..."));
  ASSERT_NE(popup, nullptr);
  QWidget* paneWidget = popup->childAt(20, 20);
  ASSERT_NE(paneWidget, nullptr);
  const int cw = pane.charWidth(), ch = pane.charHeight();
  const int columns = pane.grid().columns(), lines = pane.grid().lines();
  ASSERT_GT(columns, 4);
  ASSERT_GT(lines, 4);
  // The band of grid line `line`, columns [from, to), in the pane widget (inside its frame).
  auto band = [&](int line, int from, int to) {
    return QRect(1 + from * cw, 1 + line * ch, (to - from) * cw, ch);
  };

  viewer.AddText("abc");
  // A text ending exactly at the last column starts a new line first.
  viewer.AddText(std::string(static_cast<size_t>(columns - 3), 'W'));
  EXPECT_EQ(pane.grid().line(), 1);
  EXPECT_EQ(pane.grid().column(), columns - 3);
  QImage drawn = paneWidget->grab().toImage();
  EXPECT_TRUE(HasInk(drawn, band(0, 0, 3)));
  EXPECT_FALSE(HasInk(drawn, band(0, 3, columns)));
  EXPECT_TRUE(HasInk(drawn, band(1, 0, columns - 3)));
  // One character less fits on the line.
  viewer.AddText("\n");
  viewer.AddText(std::string(static_cast<size_t>(columns - 1), 'W'));
  EXPECT_EQ(pane.grid().line(), 2);
  EXPECT_EQ(pane.grid().column(), columns - 1);

  // Down to the last line, then one more: the pane scrolls up one line and the caret stays on the last.
  while (pane.grid().line() < lines - 1) viewer.AddText("\n");
  viewer.AddText("last");
  viewer.AddText("\n");
  EXPECT_EQ(pane.grid().line(), lines - 1);
  EXPECT_EQ(pane.grid().column(), 0);
  drawn = paneWidget->grab().toImage();
  EXPECT_TRUE(HasInk(drawn, band(lines - 2, 0, 4)));         // "last", one line up
  EXPECT_FALSE(HasInk(drawn, band(lines - 1, 1, columns)));  // the new line is blank but for the caret
  EXPECT_TRUE(HasInk(drawn, band(0, 0, columns - 3)));       // the first W line moved up from line 1
  EXPECT_FALSE(HasInk(drawn, band(0, columns - 3, columns)));
  EXPECT_TRUE(HasInk(drawn, QRect(1, 1 + (lines - 1) * ch, 2, ch)));  // the caret
}

TEST_F(SdkQtWindows, AThreadOtherThanTheApplicationsGetsNoWindow) {
  CRecgoViewer here(nullptr);  // the application is there, on this thread
  ASSERT_NE(here.window(), nullptr);
  std::thread([] {
    CRecgoViewer viewer(nullptr);
    EXPECT_EQ(viewer.window(), nullptr);
    viewer.AddText("counted, not drawn");
    EXPECT_EQ(viewer.textPane()->grid().column(), 18);
  }).join();
}

TEST_F(SdkQtWindows, APlainPopupHidesOnCloseAndMoves) {
  CPopupWindow popup("plain", 0, 10, 10, 100, 50, 0, nullptr);
  ASSERT_NE(popup.window(), nullptr);
  popup.Show(kSwShow);
  QWidget* widget = TopLevelTitled("plain");
  ASSERT_NE(widget, nullptr);
  // Default processing of Close hides a plain popup.
  EXPECT_FALSE(widget->close());
  EXPECT_FALSE(widget->isVisible());
  popup.Move(20, 30, 120, 60, true);
  EXPECT_EQ(widget->geometry(), QRect(20, 30, 120, 60));
}

}  // namespace
}  // namespace kvsdk
