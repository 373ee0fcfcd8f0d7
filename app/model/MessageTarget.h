// The window handle the program hands to the OCR bridge (SetHWND) on Linux: the bridge's own progress
// target, a record of a delivery function and its context. While fnImageOcr runs the bridge calls
// deliver(context, WM_OCR_PROGRESS, code, value) on the worker's thread; the page view's function runs the
// message on the GUI thread and returns once it has been handled, as SendMessage would.
#pragma once

#include "ocrbridge.h"

using VtlMessageTarget = OcrProgressTarget;
