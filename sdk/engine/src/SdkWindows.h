// The SDK's window layer: the two window classes (registered at every recognition run, a second
// registration fails and changes nothing), WndProc's routing of a window's messages to the object bound
// to it, and the recognition progress window (CRecgoViewer) with its text pane (CTextViewer) and Cancel
// button.
//
// The windows themselves are Qt Widgets windows made by a toolkit layer in a library of its own,
// libkvsdkwin.so (WindowBackend.h), which is loaded only when a caller creates a window and a display is
// there (QT_QPA_PLATFORM, DISPLAY or WAYLAND_DISPLAY set). libkvsdk.so never links Qt: without a display,
// or without the toolkit layer, windows are not made (their handles stay null) and WndProc answers as
// always.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kvsdk {

// Window messages the layer answers.
inline constexpr uint32_t kWmCreate = 0x0001;
inline constexpr uint32_t kWmClose = 0x0010;
inline constexpr uint32_t kWmEraseBackground = 0x0014;
inline constexpr uint32_t kWmNcCreate = 0x0081;
inline constexpr uint32_t kWmCommand = 0x0111;

// Window styles (the Windows bits).
inline constexpr uint32_t kWsPopup = 0x80000000;
inline constexpr uint32_t kWsChild = 0x40000000;
inline constexpr uint32_t kWsCaption = 0x00C00000;
inline constexpr uint32_t kWsBorder = 0x00800000;
inline constexpr uint32_t kWsSysMenu = 0x00080000;

// Show commands.
inline constexpr int kSwHide = 0;
inline constexpr int kSwShow = 5;

class CWindow;

// A window handle: the extra bytes hold the bound object (null until WM_CREATE); `native` is the
// toolkit's window (null for a window that exists only as this record).
struct SdkWindow {
  CWindow* object = nullptr;
  void* native = nullptr;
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

// Where the toolkit layer is looked for: beside libkvsdk.so unless a folder is set here (tests). Unless a
// layer is in use already, the next window looks for it again.
void SetWindowLayerFolder(const std::string& folder);

// An object bound to a window.
class CWindow {
 public:
  virtual intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;

  // Shows or hides the window, repaints it now, moves and sizes it.
  void Show(int command);
  void Update();
  void Move(int32_t x, int32_t y, int32_t width, int32_t height, bool repaint);

  // The window, or null when it could not be made.
  SdkWindow* window() const { return window_.get(); }
  SdkWindow* parent() const { return parent_; }

 protected:
  CWindow() = default;
  ~CWindow() = default;
  CWindow(const CWindow&) = delete;
  CWindow& operator=(const CWindow&) = delete;

  // Makes a window of `className` bound to this object (WM_CREATE binds it); the handle stays null when
  // no window can be made.
  void CreateBound(const char* className, const std::string& title, uint32_t style, int32_t x, int32_t y,
                   int32_t width, int32_t height, int id, SdkWindow* parent);
  void DestroyWindow();
  // Default processing of a message.
  intptr_t DefaultProc(uint32_t message, uintptr_t wParam, intptr_t lParam);

  std::unique_ptr<SdkWindow> window_;
  SdkWindow* parent_ = nullptr;
};

// A top-level window of class "OCRPopupWindow", owned by `parent`.
class CPopupWindow : public CWindow {
 public:
  CPopupWindow(const std::string& title, uint32_t style, int32_t x, int32_t y, int32_t width, int32_t height,
               int reserved, SdkWindow* parent);
  virtual ~CPopupWindow();
  intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
};

// A child window of class "OCRChildWindow" with identifier `id`.
class CChildWindow : public CWindow {
 public:
  CChildWindow(const std::string& title, uint32_t style, int32_t x, int32_t y, int32_t width, int32_t height,
               int id, SdkWindow* parent);
  virtual ~CChildWindow();
  intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
};

// The character grid of the text pane: `columns` x `lines` fixed-width cells with a caret at (column,
// line). Text that would reach the last column starts a new line first; a new line on the last line
// scrolls the grid up one line and keeps the caret there.
class TextGrid {
 public:
  TextGrid(int columns, int lines);
  // Where a text was printed, and whether a new line (and a scroll) came first.
  struct Placed {
    bool newLine = false;
    bool scrolled = false;
    int column = 0;
    int line = 0;
  };
  // Prints text at the caret, starting a new line first when it would reach the last column.
  Placed Print(const std::string& text);
  // Starts a new line. Returns true when the grid scrolled.
  bool NewLine();
  void Clear();

  int columns() const { return columns_; }
  int lines() const { return lines_; }
  int column() const { return column_; }
  int line() const { return line_; }
  // What the grid shows, one string per line.
  const std::vector<std::string>& screen() const { return screen_; }

 private:
  int columns_;
  int lines_;
  int column_ = 0;
  int line_ = 0;
  std::vector<std::string> screen_;
};

// The progress window's text pane: a bordered child window showing a TextGrid in the fixed system font,
// with a caret 2 pixels wide and one character high.
class CTextViewer : public CChildWindow {
 public:
  CTextViewer(int32_t x, int32_t y, int32_t width, int32_t height, int id, SdkWindow* parent);
  ~CTextViewer() override;

  // Text starting with a line feed starts a new line (the rest is not printed); other text is printed.
  void Write(const std::string& text);
  void Print(const std::string& text);
  void NewLine();
  void Clear();

  const TextGrid& grid() const { return grid_; }
  int32_t charWidth() const { return charWidth_; }
  int32_t charHeight() const { return charHeight_; }

 private:
  void ScrollUp();
  // The caret at the grid's column and line, shown or hidden.
  void UpdateCaret();
  void HideCaret();
  void PlaceCaret(bool visible);

  int32_t charWidth_ = 8;
  int32_t charHeight_ = 16;
  TextGrid grid_;
};

// The recognition progress window: "KorvaneOCR--正在识别..." with a text pane and a Cancel button.
// Close and any command only set the cancel flag; the window stays until the object is deleted.
class CRecgoViewer : public CPopupWindow {
 public:
  static constexpr int kPaneId = 3081;
  static constexpr int kCancelId = 3082;

  explicit CRecgoViewer(SdkWindow* parent);
  ~CRecgoViewer() override;

  intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  int IsCancelled() const { return cancelled_; }
  // Writes text to the pane (see CTextViewer::Write).
  void AddText(const std::string& text);

  CTextViewer* textPane() const { return textPane_.get(); }
  SdkWindow* cancelButton() const { return cancelButton_.get(); }

 private:
  std::unique_ptr<CTextViewer> textPane_;
  std::unique_ptr<SdkWindow> cancelButton_;
  int cancelled_ = 0;
};

}  // namespace kvsdk
