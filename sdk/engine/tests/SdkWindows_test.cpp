// The headless window layer: class registration, message routing, the cancel flag and the text pane.
#include <gtest/gtest.h>

#include "SdkWindows.h"
#include "kvsdk.h"

namespace kvsdk {
namespace {

TEST(SdkWindows, EachClassRegistersOnce) {
  // The registry is the process's: a recognition run earlier in the same process has registered both.
  if (FindWindowClass("OCRPopupWindow") == nullptr) {
    const uint16_t popup = RegisterPopupWindowClass(nullptr);
    const uint16_t child = RegisterChildWindowClass(nullptr);
    ASSERT_NE(popup, 0);
    ASSERT_NE(child, 0);
    EXPECT_NE(popup, child);
  }
  int icon = 0;
  EXPECT_EQ(RegisterPopupWindowClass(&icon), 0);
  EXPECT_EQ(RegisterChildWindowClass(&icon), 0);
  ASSERT_NE(FindWindowClass("OCRPopupWindow"), nullptr);
  EXPECT_EQ(FindWindowClass("OCRPopupWindow")->background, Background::kWhite);
  EXPECT_EQ(FindWindowClass("OCRPopupWindow")->icon, nullptr);  // unchanged by the second registration
  EXPECT_EQ(FindWindowClass("OCRChildWindow")->background, Background::kLightGrey);
  EXPECT_EQ(FindWindowClass("OCRNoWindow"), nullptr);
}

TEST(SdkWindows, MessagesReachTheObjectFromCreationOn) {
  CRecgoViewer viewer;
  SdkWindow window;
  SdkCreateRecord create{&viewer};
  // Before WM_CREATE: default processing, nothing bound.
  EXPECT_EQ(WndProc(&window, kWmNcCreate, 0, reinterpret_cast<intptr_t>(&create)), 0);
  EXPECT_EQ(WndProc(&window, kWmClose, 0, 0), 0);
  EXPECT_EQ(viewer.IsCancelled(), 0);
  EXPECT_EQ(WndProc(&window, kWmCreate, 0, reinterpret_cast<intptr_t>(&create)), 0);
  EXPECT_EQ(window.object, &viewer);
  EXPECT_EQ(WndProc(&window, kWmEraseBackground, 0, 0), 1);
  EXPECT_EQ(viewer.IsCancelled(), 0);
  EXPECT_EQ(WndProc(&window, kWmCommand, 3082, 0), 0);
  EXPECT_EQ(viewer.IsCancelled(), 1);
  EXPECT_EQ(WndProc(&window, kWmClose, 0, 0), 0);
  EXPECT_EQ(viewer.IsCancelled(), 1);
  EXPECT_EQ(WndProc(nullptr, kWmClose, 0, 0), 0);
}

TEST(SdkWindows, TextPaneWrapsBeforeTheLastColumnAndScrollsOnTheLastLine) {
  CTextViewer pane(10, 3);
  pane.Write("abcd");
  EXPECT_EQ(pane.column(), 4);
  pane.Write("efghij");  // would end exactly at the last column: a new line first
  EXPECT_EQ(pane.line(), 1);
  EXPECT_EQ(pane.column(), 6);
  pane.Write("\nignored");
  EXPECT_EQ(pane.line(), 2);
  EXPECT_EQ(pane.column(), 0);
  pane.Print("last");
  EXPECT_EQ(pane.screen(), (std::vector<std::string>{"abcd", "efghij", "last"}));
  pane.NewLine();  // on the last line: scrolls up, the caret stays there
  EXPECT_EQ(pane.line(), 2);
  EXPECT_EQ(pane.screen(), (std::vector<std::string>{"efghij", "last", ""}));
  pane.Clear();
  EXPECT_EQ(pane.screen(), (std::vector<std::string>(3)));
}

}  // namespace
}  // namespace kvsdk
