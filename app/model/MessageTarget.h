// The window handle the program hands to the OCR bridge (SetHWND) on Linux: a record of a delivery
// function and its context, laid out as the bridge's progress target. While fnImageOcr runs the bridge
// calls deliver(context, WM_OCR_PROGRESS, code, value) on the worker's thread; the page view's function runs
// the message on the GUI thread and returns once it has been handled, as SendMessage would.
#pragma once

#include <cstdint>

extern "C" {

typedef intptr_t (*VtlMessageDeliver)(void* context, uint32_t message, uintptr_t wParam, intptr_t lParam);

struct VtlMessageTarget {
  VtlMessageDeliver deliver;
  void* context;
};
}
