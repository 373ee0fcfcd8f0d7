// The window handle the program hands to the OCR bridge (SetHWND) on Linux: a small C record whose send
// function delivers a message synchronously, as SendMessage does, to the window that made it. The page view
// makes one; the bridge calls send(target, WM_OCR_PROGRESS, code, value) from the worker's thread while
// fnImageOcr runs, and the call returns the window's result once the GUI thread has handled it.
#pragma once

#include <cstdint>

extern "C" {

struct VtlMessageTarget {
  int32_t (*send)(struct VtlMessageTarget* target, uint32_t message, uintptr_t wParam, intptr_t lParam);
};

}
