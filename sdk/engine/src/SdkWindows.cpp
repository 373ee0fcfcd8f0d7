// The headless window layer: the class registry, message routing and the progress window's state.
#include "SdkWindows.h"

#include <map>

namespace kvsdk {
namespace {

std::map<std::string, std::pair<uint16_t, WindowClass>>& Registry() {
  static std::map<std::string, std::pair<uint16_t, WindowClass>> classes;
  return classes;
}

uint16_t Register(const char* name, Background background, void* icon) {
  auto& registry = Registry();
  if (registry.count(name) != 0) return 0;
  // Atoms of registered classes start at 0xC000.
  const auto atom = static_cast<uint16_t>(0xC000 + registry.size());
  registry.emplace(name, std::make_pair(atom, WindowClass{name, background, icon}));
  return atom;
}

}  // namespace

uint16_t RegisterPopupWindowClass(void* icon) { return Register("OCRPopupWindow", Background::kWhite, icon); }
uint16_t RegisterChildWindowClass(void* icon) {
  return Register("OCRChildWindow", Background::kLightGrey, icon);
}

const WindowClass* FindWindowClass(const std::string& name) {
  auto it = Registry().find(name);
  return it == Registry().end() ? nullptr : &it->second.second;
}

intptr_t CRecgoViewer::WindowProc(uint32_t message, uintptr_t, intptr_t) {
  switch (message) {
    case kWmClose:
    case kWmCommand:
      cancelled_ = 1;
      return 0;
    case kWmEraseBackground:
      return 1;
    default:
      return 0;
  }
}

CTextViewer::CTextViewer(int columns, int lines)
    : columns_(columns > 0 ? columns : 1), lines_(lines > 0 ? lines : 1), screen_(lines_) {}

void CTextViewer::Write(const std::string& text) {
  if (!text.empty() && text[0] == '\n') {
    NewLine();
  } else {
    Print(text);
  }
}

void CTextViewer::Print(const std::string& text) {
  // Text that would reach the last column starts on a new line.
  if (column_ + static_cast<int>(text.size()) >= columns_) NewLine();
  std::string& row = screen_[line_];
  row.resize(static_cast<size_t>(column_), ' ');
  row += text;
  column_ += static_cast<int>(text.size());
}

void CTextViewer::NewLine() {
  column_ = 0;
  if (++line_ >= lines_) {
    ScrollUp();
    line_ = lines_ - 1;
  }
}

void CTextViewer::ScrollUp() {
  screen_.erase(screen_.begin());
  screen_.emplace_back();
}

void CTextViewer::Clear() {
  for (std::string& row : screen_) row.clear();
}

// Routes a window's messages: to the bound object once there is one, binding it at WM_CREATE from the
// creation record; messages before that (the non-client creation ones) get default processing.
intptr_t RouteWindowMessage(SdkWindow* record, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (record == nullptr) return 0;
  if (record->object != nullptr) return record->object->WindowProc(message, wParam, lParam);
  if (message == kWmCreate && lParam != 0) {
    const auto* create = reinterpret_cast<const SdkCreateRecord*>(lParam);
    record->object = static_cast<CWindow*>(create->createParams);
    if (record->object != nullptr) return record->object->WindowProc(message, wParam, lParam);
  }
  return 0;
}

}  // namespace kvsdk
