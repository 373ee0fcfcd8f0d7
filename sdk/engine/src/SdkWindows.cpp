// The window layer: the class registry, message routing, the toolkit layer loaded on demand, and the
// progress window with its text pane.
#include "SdkWindows.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "WindowBackend.h"
#include "win/module.h"

namespace kvsdk {
namespace {

// Class name mapped to its atom and class. Entries are never removed, so atoms stay unique.
std::map<std::string, std::pair<uint16_t, WindowClass>>& Registry() {
  static std::map<std::string, std::pair<uint16_t, WindowClass>> classes;
  return classes;
}

uint16_t Register(const char* name, Background background, void* icon) {
  auto& registry = Registry();
  // A name already registered gets atom 0 and keeps its first class.
  if (registry.count(name) != 0) return 0;
  // Atoms of registered classes start at 0xC000.
  const auto atom = static_cast<uint16_t>(0xC000 + registry.size());
  registry.emplace(name, std::make_pair(atom, WindowClass{name, background, icon}));
  return atom;
}

// The toolkit layer: looked for once, at the first window.
struct BackendState {
  // Set once Toolkit has run, so a failed load is not retried until SetWindowLayerFolder clears
  // it.
  bool looked = false;
  bool folderSet = false;
  std::string folder;
  // Keeps the loaded library alive for as long as backend is used.
  win::Module module;
  WindowBackend* backend = nullptr;
};

BackendState& Backend() {
  static BackendState state;
  return state;
}

bool HasDisplay() {
  // Any one of these variables being non-empty counts as a display.
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

// The toolkit layer, or null: without a display it is not even loaded.
WindowBackend* Toolkit() {
  BackendState& state = Backend();
  if (state.looked) return state.backend;
  state.looked = true;
  if (!HasDisplay()) return nullptr;
  // Unless a folder was set, the library is looked for beside the code that holds this function.
  const std::string folder =
      state.folderSet ? state.folder : win::FolderOfCode(reinterpret_cast<const void*>(&Toolkit));
  if (!state.module.Load("kvsdkwin.dll", folder)) return nullptr;
  const auto entry = state.module.As<decltype(&KvsdkWindowBackend)>("KvsdkWindowBackend");
  // The layer is handed RouteWindowMessage, so every window message comes back through it.
  state.backend = entry != nullptr ? entry(&RouteWindowMessage) : nullptr;
  return state.backend;
}

// Makes a window for `spec`; null when no window can be made.
std::unique_ptr<SdkWindow> MakeWindow(WindowSpec spec) {
  WindowBackend* toolkit = Toolkit();
  if (toolkit == nullptr) return nullptr;
  // Windows of the layer's classes need their class registered; "BUTTON" is the toolkit's own.
  if (spec.className != "BUTTON") {
    const WindowClass* windowClass = FindWindowClass(spec.className);
    if (windowClass == nullptr) return nullptr;
    spec.background = windowClass->background;
  }
  auto window = std::make_unique<SdkWindow>();
  // On failure the record is dropped and the caller gets null.
  if (!toolkit->Create(window.get(), spec)) return nullptr;
  return window;
}

void DestroyRecord(std::unique_ptr<SdkWindow>& window) {
  // The layer is told only if it was loaded. The record is always released.
  if (window && Backend().backend != nullptr) Backend().backend->Destroy(window.get());
  window.reset();
}

}  // namespace

uint16_t RegisterPopupWindowClass(void* icon) { return Register("OCRPopupWindow", Background::kWhite, icon); }
uint16_t RegisterChildWindowClass(void* icon) {
  return Register("OCRChildWindow", Background::kLightGrey, icon);
}

const WindowClass* FindWindowClass(const std::string& name) {
  auto it = Registry().find(name);
  // The pointer stays valid, since map entries are never erased.
  return it == Registry().end() ? nullptr : &it->second.second;
}

void SetWindowLayerFolder(const std::string& folder) {
  BackendState& state = Backend();
  state.folder = folder;
  state.folderSet = true;
  // A layer in use stays: its windows may still be open.
  if (state.backend == nullptr) state.looked = false;
}

// Routes a window's messages: to the bound object once there is one, binding it at WM_CREATE from the
// creation record; messages before that (the non-client creation ones) get default processing.
intptr_t RouteWindowMessage(SdkWindow* record, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (record == nullptr) return 0;
  if (record->object != nullptr) return record->object->WindowProc(message, wParam, lParam);
  if (message == kWmCreate && lParam != 0) {
    const auto* create = reinterpret_cast<const SdkCreateRecord*>(lParam);
    // createParams is the CWindow that CreateBound passed as this, so from here on every message
    // goes to it.
    record->object = static_cast<CWindow*>(create->createParams);
    if (record->object != nullptr) return record->object->WindowProc(message, wParam, lParam);
  }
  return 0;
}

// ---- CWindow and the two window kinds

void CWindow::CreateBound(const char* className, const std::string& title, uint32_t style, int32_t x,
                          int32_t y, int32_t width, int32_t height, int id, SdkWindow* parent) {
  parent_ = parent;
  // window_ stays null when no window can be made, and every method below checks it before using
  // the layer.
  window_ = MakeWindow({.className = className,
                        .title = title,
                        .style = style,
                        .x = x,
                        .y = y,
                        .width = width,
                        .height = height,
                        .id = id & 0xFFFF,
                        .parent = parent,
                        .createParam = this});
}

void CWindow::DestroyWindow() { DestroyRecord(window_); }

void CWindow::Show(int command) {
  // A window_ exists only if the layer was loaded, so backend is not null here.
  if (window_) Backend().backend->Show(window_.get(), command);
}

void CWindow::Update() {
  if (window_) Backend().backend->Update(window_.get());
}

void CWindow::Move(int32_t x, int32_t y, int32_t width, int32_t height, bool repaint) {
  if (window_) Backend().backend->Move(window_.get(), x, y, width, height, repaint);
}

intptr_t CWindow::DefaultProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return window_ ? Backend().backend->DefaultProc(window_.get(), message, wParam, lParam) : 0;
}

CPopupWindow::CPopupWindow(const std::string& title, uint32_t style, int32_t x, int32_t y, int32_t width,
                           int32_t height, int /*reserved*/, SdkWindow* parent) {
  // A popup always gets kWsPopup and control id 0. The reserved argument is ignored.
  CreateBound("OCRPopupWindow", title, style | kWsPopup, x, y, width, height, 0, parent);
}

CPopupWindow::~CPopupWindow() { DestroyWindow(); }

intptr_t CPopupWindow::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return DefaultProc(message, wParam, lParam);
}

CChildWindow::CChildWindow(const std::string& title, uint32_t style, int32_t x, int32_t y, int32_t width,
                           int32_t height, int id, SdkWindow* parent) {
  // A child always gets kWsChild and keeps the caller's id.
  CreateBound("OCRChildWindow", title, style | kWsChild, x, y, width, height, id, parent);
}

CChildWindow::~CChildWindow() { DestroyWindow(); }

intptr_t CChildWindow::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return DefaultProc(message, wParam, lParam);
}

// ---- The character grid

TextGrid::TextGrid(int columns, int lines)
    : columns_(columns > 0 ? columns : 1),
      lines_(lines > 0 ? lines : 1),
      screen_(static_cast<size_t>(lines_)) {}

TextGrid::Placed TextGrid::Print(const std::string& text) {
  Placed placed;
  // Text that would reach the last column starts on a new line.
  if (column_ + static_cast<int64_t>(text.size()) >= columns_) {
    placed.newLine = true;
    placed.scrolled = NewLine();
  }
  placed.column = column_;
  placed.line = line_;
  std::string& row = screen_[static_cast<size_t>(line_)];
  // Pads with spaces up to the column, dropping anything stored past it.
  row.resize(static_cast<size_t>(column_), ' ');
  row += text;
  // The column advances by at most a line's width.
  column_ += static_cast<int>(std::min<size_t>(text.size(), static_cast<size_t>(columns_)));
  return placed;
}

bool TextGrid::NewLine() {
  column_ = 0;
  // Past the last line, the top row is dropped and writing stays on the last line. true tells the
  // caller to scroll what it drew.
  if (++line_ < lines_) return false;
  screen_.erase(screen_.begin());
  screen_.emplace_back();
  line_ = lines_ - 1;
  return true;
}

void TextGrid::Clear() {
  // Only the stored rows are emptied.
  for (std::string& row : screen_) row.clear();
}

// ---- The text pane

namespace {

// The character size of the fixed system font in `window`, or a stand-in without a window.
PixelSize CharSizeIn(SdkWindow* window) {
  if (window != nullptr && Backend().backend != nullptr) {
    // A zero or negative size from the layer falls back to the default below.
    const PixelSize size = Backend().backend->FixedCharSize(window);
    if (size.width > 0 && size.height > 0) return size;
  }
  return PixelSize{8, 16};
}

TextGrid GridFor(SdkWindow* window, int32_t width, int32_t height) {
  const PixelSize cell = CharSizeIn(window);
  // A non-null window implies the layer is loaded, so the client size comes from it. Otherwise the
  // requested size is used.
  const PixelSize client =
      window != nullptr ? Backend().backend->ClientSize(window) : PixelSize{width, height};
  // For example, a 484 × 280 pane with 8 × 16 characters gives 60 columns by 17 lines.
  return TextGrid(client.width / cell.width, client.height / cell.height);
}

}  // namespace

CTextViewer::CTextViewer(int32_t x, int32_t y, int32_t width, int32_t height, int id, SdkWindow* parent)
    : CChildWindow("", kWsBorder, x, y, width, height, id, parent),
      charWidth_(CharSizeIn(window()).width),
      charHeight_(CharSizeIn(window()).height),
      grid_(GridFor(window(), width, height)) {
  // Shows the caret at the grid's starting position.
  UpdateCaret();
}

CTextViewer::~CTextViewer() { HideCaret(); }

void CTextViewer::Write(const std::string& text) {
  // Text that starts with a newline only moves to the next line; the rest of it is not printed.
  if (!text.empty() && text[0] == '\n') {
    NewLine();
  } else {
    Print(text);
  }
}

void CTextViewer::Print(const std::string& text) {
  // The caret is hidden around drawing and shown again at the new grid position.
  HideCaret();
  const TextGrid::Placed placed = grid_.Print(text);
  // The pane scrolls before the text is drawn, so the text lands on the freshly cleared last line.
  if (placed.scrolled) ScrollUp();
  if (window_)
    Backend().backend->DrawText(window_.get(), placed.column * charWidth_, placed.line * charHeight_, text);
  UpdateCaret();
}

void CTextViewer::NewLine() {
  HideCaret();
  if (grid_.NewLine()) ScrollUp();
  UpdateCaret();
}

void CTextViewer::ScrollUp() {
  // Scrolls by exactly one line of characters, matching TextGrid::NewLine's dropped row.
  if (window_) Backend().backend->ScrollUp(window_.get(), charHeight_);
}

void CTextViewer::UpdateCaret() { PlaceCaret(true); }

void CTextViewer::HideCaret() { PlaceCaret(false); }

void CTextViewer::PlaceCaret(bool visible) {
  if (window_) {
    // The caret is 2 pixels wide and one character line tall.
    Backend().backend->SetCaret(window_.get(), grid_.column() * charWidth_, grid_.line() * charHeight_, 2,
                                charHeight_, visible);
  }
}

void CTextViewer::Clear() {
  grid_.Clear();
  if (window_) Backend().backend->Fill(window_.get(), Background::kWhite);
}

// ---- The progress window

CRecgoViewer::CRecgoViewer(SdkWindow* parent)
    : CPopupWindow("KorvaneOCR--正在识别...", kWsPopup | kWsCaption | kWsSysMenu, 0, 0, 0, 0, 0, parent) {
  // Without a window, 500 × 350 stands in for the client size below.
  Move(80, 50, 500, 350, false);
  const PixelSize client = window() ? Backend().backend->ClientSize(window()) : PixelSize{500, 350};
  // The pane is inset 8 pixels and leaves 70 pixels at the bottom for the button.
  textPane_ = std::make_unique<CTextViewer>(8, 8, client.width - 16, client.height - 70, kPaneId, window());
  if (window()) {
    // The button is centred: a 484-wide client gives x = (484 - 80) / 2 = 202.
    cancelButton_ = MakeWindow({.className = "BUTTON",
                                .title = "Cancel",
                                .style = kWsChild,
                                .x = (client.width - 80) / 2,
                                .y = client.height - 48,
                                .width = 80,
                                .height = 24,
                                .id = kCancelId,
                                .parent = window()});
  }
  Show(kSwShow);
  if (cancelButton_) {
    Backend().backend->Show(cancelButton_.get(), kSwShow);
    Backend().backend->Update(cancelButton_.get());
  }
  textPane_->Show(kSwShow);
  textPane_->Update();
  textPane_->Clear();
  // The button captures the mouse, so clicks reach it while recognition runs.
  if (cancelButton_) Backend().backend->CaptureMouse(cancelButton_.get());
}

CRecgoViewer::~CRecgoViewer() {
  // The pane and the button go before the base destructor destroys the popup that holds them.
  textPane_.reset();
  DestroyRecord(cancelButton_);
}

intptr_t CRecgoViewer::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case kWmClose:
    case kWmCommand:
      // Closing or any command only sets the flag, and returns 0 without passing the message to
      // DefaultProc.
      cancelled_ = 1;
      return 0;
    case kWmEraseBackground:
      if (window_) Backend().backend->Fill(window_.get(), Background::kLightGrey);
      // 1 reports the background as erased with light grey.
      return 1;
    default:
      return DefaultProc(message, wParam, lParam);
  }
}

// Progress text goes to the pane's Write, so text starting with a newline only starts a new line.
void CRecgoViewer::AddText(const std::string& text) { textPane_->Write(text); }

}  // namespace kvsdk
