// The window layer without a display: class registration, message routing, the cancel flag, the text
// pane's character grid, and that no window (and no toolkit) is made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "SdkWindows.h"
#include "kvsdk.h"

namespace kvsdk {
namespace {

// Removes the display variables for the life of the object.
class NoDisplay {
 public:
  NoDisplay() {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name);
    }
  }
  ~NoDisplay() {
    for (const auto& [name, value] : saved_) {
      if (value) setenv(name, value->c_str(), 1);
    }
  }

 private:
  static constexpr const char* kNames[] = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"};
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

bool QtIsMapped() {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    if (line.find("libQt6") != std::string::npos || line.find("libkvsdkwin") != std::string::npos)
      return true;
  }
  return false;
}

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

TEST(SdkWindows, WithoutADisplayNoWindowIsMadeAndMessagesStillReachTheObject) {
  RegisterPopupWindowClass(nullptr);
  RegisterChildWindowClass(nullptr);
  NoDisplay noDisplay;
  CRecgoViewer viewer(nullptr);
  EXPECT_EQ(viewer.window(), nullptr);
  EXPECT_EQ(viewer.cancelButton(), nullptr);
  EXPECT_FALSE(QtIsMapped());
  viewer.AddText("still counted");
  EXPECT_EQ(viewer.textPane()->grid().column(), 13);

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
  EXPECT_EQ(WndProc(&window, kWmCommand, CRecgoViewer::kCancelId, 0), 0);
  EXPECT_EQ(viewer.IsCancelled(), 1);
  EXPECT_EQ(WndProc(&window, kWmClose, 0, 0), 0);
  EXPECT_EQ(viewer.IsCancelled(), 1);
  EXPECT_EQ(WndProc(nullptr, kWmClose, 0, 0), 0);
}

TEST(SdkWindows, TextGridWrapsBeforeTheLastColumnAndScrollsOnTheLastLine) {
  TextGrid grid(10, 3);
  grid.Print("abcd");
  EXPECT_EQ(grid.column(), 4);
  const TextGrid::Placed wrapped = grid.Print("efghij");  // would end exactly at the last column
  EXPECT_TRUE(wrapped.newLine);
  EXPECT_EQ(wrapped.line, 1);
  EXPECT_EQ(wrapped.column, 0);
  EXPECT_EQ(grid.column(), 6);
  EXPECT_FALSE(grid.Print("xyz").newLine);  // ends one before the last column
  EXPECT_FALSE(grid.NewLine());
  grid.Print("last");
  EXPECT_EQ(grid.screen(), (std::vector<std::string>{"abcd", "efghijxyz", "last"}));
  EXPECT_TRUE(grid.NewLine());  // on the last line: scrolls up, the caret stays there
  EXPECT_EQ(grid.line(), 2);
  EXPECT_EQ(grid.column(), 0);
  EXPECT_EQ(grid.screen(), (std::vector<std::string>{"efghijxyz", "last", ""}));
  const TextGrid::Placed scrolled = grid.Print("a text longer than the grid is wide");
  EXPECT_TRUE(scrolled.scrolled);
  EXPECT_EQ(grid.column(), 10);
  grid.Clear();
  EXPECT_EQ(grid.screen(), (std::vector<std::string>(3)));
}

}  // namespace
}  // namespace kvsdk
