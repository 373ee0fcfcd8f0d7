// The toolkit layer behind the SDK's windows. libkvsdk.so loads it from libkvsdkwin.so (a Qt Widgets
// library) when a caller first creates a window, and finds it through KvsdkWindowBackend, whose type
// both sides take from this header. The layer keeps each window's picture on a surface of its own, as a
// device context held for the window's life: what is drawn stays until it is drawn over.
#pragma once

#include <cstdint>
#include <string>

#include "SdkWindows.h"

namespace kvsdk {

// Routes a message to a window's object (RouteWindowMessage of libkvsdk).
using RouteFunction = intptr_t (*)(SdkWindow* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

struct WindowSpec {
  std::string className;  // "OCRPopupWindow", "OCRChildWindow" or "BUTTON"
  std::string title;      // UTF-8
  uint32_t style = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  int id = 0;                   // child identifier (low 16 bits)
  SdkWindow* parent = nullptr;  // owner of a popup, parent of a child
  void* createParam = nullptr;  // handed over in WM_CREATE's creation record
  Background background = Background::kWhite;
};

struct PixelSize {
  int32_t width = 0;
  int32_t height = 0;
};

class WindowBackend {
 public:
  virtual ~WindowBackend() = default;
  // Makes the toolkit's window for `window` and sends it WM_NCCREATE and WM_CREATE. False when the
  // window cannot be made.
  virtual bool Create(SdkWindow* window, const WindowSpec& spec) = 0;
  virtual void Destroy(SdkWindow* window) = 0;
  virtual void Show(SdkWindow* window, int command) = 0;
  virtual void Update(SdkWindow* window) = 0;
  virtual void Move(SdkWindow* window, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint) = 0;
  virtual PixelSize ClientSize(SdkWindow* window) = 0;
  // Default processing: WM_CLOSE hides the window, everything else answers 0.
  virtual intptr_t DefaultProc(SdkWindow* window, uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
  // Drawing on the window's surface: fill the client area, scroll it up (the strip uncovered is white),
  // draw text at a pixel position in the fixed system font, whose "A" FixedCharSize measures.
  virtual void Fill(SdkWindow* window, Background brush) = 0;
  virtual void ScrollUp(SdkWindow* window, int32_t pixels) = 0;
  virtual void DrawText(SdkWindow* window, int32_t x, int32_t y, const std::string& text) = 0;
  virtual PixelSize FixedCharSize(SdkWindow* window) = 0;
  // The caret: its place and size, and whether it shows.
  virtual void SetCaret(SdkWindow* window, int32_t x, int32_t y, int32_t width, int32_t height,
                        bool visible) = 0;
  virtual void CaptureMouse(SdkWindow* window) = 0;
};

}  // namespace kvsdk

// The toolkit layer's entry: the layer, or null when it cannot make windows (no display). `route` is how
// its windows' messages reach their objects.
extern "C" kvsdk::WindowBackend* KvsdkWindowBackend(kvsdk::RouteFunction route);
