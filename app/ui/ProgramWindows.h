// The program's windows as the application reaches them. They live in a library of their own
// (libvtlocrwindows.so, over Qt's widgets, fonts and display libraries), which the program loads only for a
// start that may show a window: a job that nothing could show runs on Qt's core alone and maps none of
// those libraries. The library's two functions are loaded by name; the tests link the windows in.
#pragma once

#include "DocumentHosts.h"
#include "MessageTarget.h"

class QCoreApplication;

namespace vtlocr {

class CVTLOCRApp;
class MessageBoxHost;
struct OcrLanguageCombo;

// Made for an application that may show windows, before any of them is built; it owns every window and
// command set once built, and answers what the document commands ask of the windows (DocumentHosts).
class ProgramWindows : public DocumentHosts {
 public:
  ~ProgramWindows() override = default;
  // Qt's message boxes, owned by the main window once it is built.
  virtual MessageBoxHost& boxes() = 0;
  // Builds the main window with its panes and command sets, and shows it unless `hidden`.
  virtual void Build(bool hidden, bool maximized) = 0;
  // Puts the UI language's texts and the OCR language combo on the windows, builds the notices and
  // gives the main window the focus; a start without a command line takes the combo's language.
  virtual void Start(const OcrLanguageCombo& combo, bool commandLine) = 0;
  // The page view, which takes the bridge's messages during a job.
  virtual VtlMessageTarget* PageViewTarget() = 0;
  // A start without a command line: the application's display name is the main window's caption.
  virtual void NameApplication() = 0;
  // Closes the main window as its close button does.
  virtual void CloseMainWindow() = 0;
  // Another start asked for the window: it is shown maximized and raised.
  virtual void Maximize() = 0;
  // Ends the command sets' workers (scanning, OCR, image and layout commands) before the windows go.
  virtual void EndWorkers() = 0;
};

}  // namespace vtlocr

// The window library's functions, loaded by name by the program (tests link them).
extern "C" {
// Qt's application for a start that may show windows (a QApplication); `argc` must outlive it.
__attribute__((visibility("default"))) QCoreApplication* vtlocrwindows_NewApplication(int* argc, char** argv);
// The windows of `app`, made when `app` is made; the application owns them.
__attribute__((visibility("default"))) vtlocr::ProgramWindows* vtlocrwindows_NewWindows(
    vtlocr::CVTLOCRApp* app);
}
