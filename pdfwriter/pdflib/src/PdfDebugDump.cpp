// PdfDebugDump: the dump text and the diagnostic hook.
#include "pdflib/PdfDebugDump.h"

#include <atomic>

namespace {

// Swapped and read atomically, so one thread can set a hook while another dumps.
std::atomic<PdfDiagnosticHook> g_hook{nullptr};

}  // namespace

PdfDiagnosticHook PdfSetDiagnosticHook(PdfDiagnosticHook hook) { return g_hook.exchange(hook); }

std::string PdfDebugDumpText(const unsigned char* bytes, int count, const char* label) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string text = "DEBUG: ";
  text += label != nullptr ? label : "";
  text += ' ';
  for (int i = 0; bytes != nullptr && i < count; ++i) {
    // Each byte becomes two uppercase hex digits and a space: label "k" with bytes 0x1F 0xA0 gives
    // "DEBUG: k 1F A0 \n". Null bytes or a count of 0 or less leave only the label line.
    text += kHex[bytes[i] >> 4];
    text += kHex[bytes[i] & 0x0F];
    text += ' ';
  }
  text += '\n';
  return text;
}

void PdfDebugDump(const unsigned char* bytes, int count, const char* label) {
  PdfDiagnosticHook hook = g_hook.load();
  // With no hook set, the text is never built.
  if (hook != nullptr) hook(PdfDebugDumpText(bytes, count, label).c_str());
}
