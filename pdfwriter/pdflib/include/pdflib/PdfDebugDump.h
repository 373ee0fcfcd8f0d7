// PdfDebugDump: a hexadecimal dump of bytes for diagnostics. The library never prints: the dump goes to
// the diagnostic hook that the calling program (or a test) installs, and nowhere without one.
#pragma once

#include <string>

// Receives one diagnostic text; it must not keep the pointer.
using PdfDiagnosticHook = void (*)(const char* text);

// Installs the hook (null removes it) and returns the previous one. Not thread-safe: set it at start-up.
PdfDiagnosticHook PdfSetDiagnosticHook(PdfDiagnosticHook hook);

// Forms "DEBUG: <label> ", then "%02X " for each of the count bytes, then a line feed, and hands the text to
// the diagnostic hook. A null label counts as empty; null bytes or a count below 1 give no bytes.
void PdfDebugDump(const unsigned char* bytes, int count, const char* label);

// The text PdfDebugDump hands to the hook.
std::string PdfDebugDumpText(const unsigned char* bytes, int count, const char* label);
