// The SDK's window layer, headless: kvsdk opens no window on this platform. The two window classes are
// kept in a registry of this library (registered at every recognition run, a second registration fails
// and changes nothing), and WndProc routes a window's messages to the object bound to it, as the
// window layer does. A window here is a `SdkWindow` record standing for the window handle; the progress
// window and its text pane keep their state (cancel flag, character grid and caret) without drawing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvsdk {

// Window messages the layer answers.
inline constexpr uint32_t kWmCreate = 0x0001;
inline constexpr uint32_t kWmClose = 0x0010;
inline constexpr uint32_t kWmEraseBackground = 0x0014;
inline constexpr uint32_t kWmNcCreate = 0x0081;
inline constexpr uint32_t kWmCommand = 0x0111;

class CWindow;

// A window: the extra bytes hold the bound object (null until WM_CREATE).
struct SdkWindow {
  CWindow* object = nullptr;
};

// The creation record WM_CREATE points to; only the creation parameter is read.
struct SdkCreateRecord {
  void* createParams = nullptr;
};

// Stock brushes of the class backgrounds.
enum class Background { kWhite, kLightGrey };

struct WindowClass {
  std::string name;
  Background background;
  void* icon;  // the icon the recognition step loaded, or null
};

// Register "OCRPopupWindow" (white) and "OCRChildWindow" (light grey) for the library's window
// instance. Each returns the class atom, or 0 when the class is registered already.
uint16_t RegisterPopupWindowClass(void* icon);
uint16_t RegisterChildWindowClass(void* icon);
// The registered class of that name, or null.
const WindowClass* FindWindowClass(const std::string& name);

// WndProc's work: messages go to the bound object once there is one, which WM_CREATE binds from the
// creation record; messages before that (the non-client creation ones) get default processing (0).
intptr_t RouteWindowMessage(SdkWindow* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Objects bound to a window.
class CWindow {
 public:
  virtual intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;

 protected:
  ~CWindow() = default;
};

// The progress window's cancel logic: Close and any command set the flag, the window stays.
class CRecgoViewer : public CWindow {
 public:
  intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  int IsCancelled() const { return cancelled_; }

 private:
  int cancelled_ = 0;
};

// The progress window's text pane: a grid of `columns` x `lines` fixed-width characters with a caret.
class CTextViewer {
 public:
  CTextViewer(int columns, int lines);
  // Text starting with a line feed starts a new line (the rest is not printed); other text is printed.
  void Write(const std::string& text);
  void Print(const std::string& text);
  void NewLine();
  void Clear();

  int column() const { return column_; }
  int line() const { return line_; }
  // What the pane shows, one string per line.
  const std::vector<std::string>& screen() const { return screen_; }

 private:
  void ScrollUp();

  int columns_;
  int lines_;
  int column_ = 0;
  int line_ = 0;
  std::vector<std::string> screen_;
};

}  // namespace kvsdk
