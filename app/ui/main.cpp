// vtlocr: the desktop OCR program.
#include <malloc.h>

#include <QCoreApplication>

#include <clocale>
#include <memory>
#include <string>

#include "AppPaths.h"
#include "CVTLOCRApp.h"
#include "HeadlessPlatform.h"
#include "ProgramBatch.h"
#include "ProgramWindows.h"
#include "RunOutcome.h"
#include "win/module.h"

// Sanitizer builds: Tesseract and fontconfig keep caches of their own for the life of the process.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libtesseract\nleak:libfontconfig\n";
}

// Blocks of this size and more (a page and its copies: a grey A4 page at 300 dpi is 8.7 MB) are mapped each
// on its own and go back to the system when freed. glibc's default raises this bar past the largest such
// block freed so far, and then keeps every page-sized block freed in the arena of the thread that used it:
// with a page worker per core, a 12-page job held some 200 MB of freed page copies that way. Smaller blocks,
// such as Tesseract's, are left to the arenas, where they are reused without a system call.
constexpr int kOwnMappingBytes = 4 << 20;

namespace {

// The window library's functions, loaded from the program's folder; null when it cannot be loaded (the
// reason is written on standard error). The library stays loaded until the process ends: Qt's widgets and
// their libraries hold state to the last.
struct WindowLibrary {
  decltype(&vtlocrwindows_NewApplication) newApplication = nullptr;
  decltype(&vtlocrwindows_NewWindows) newWindows = nullptr;
};

WindowLibrary LoadWindowLibrary(const std::string& programFolder) {
  static auto* library = new win::Module();
  WindowLibrary functions;
  if (!library->Load("vtlocrwindows.dll", programFolder)) {
    vtlocr::WriteErrorLine("the window library cannot be loaded: " + library->error());
    return functions;
  }
  functions.newApplication =
      library->As<decltype(&vtlocrwindows_NewApplication)>("vtlocrwindows_NewApplication");
  functions.newWindows = library->As<decltype(&vtlocrwindows_NewWindows)>("vtlocrwindows_NewWindows");
  if (functions.newApplication == nullptr || functions.newWindows == nullptr) {
    vtlocr::WriteErrorLine(
        "the window library lacks vtlocrwindows_NewApplication or vtlocrwindows_NewWindows");
    return {};
  }
  return functions;
}

}  // namespace

int main(int argc, char** argv) {
  mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
  const std::string programFolder = vtlocr::ProgramFolder();
  vtlocr::CVTLOCRApp::InstallCrashReporter(programFolder);
  // The display is looked at before Qt starts: Qt aborts a start whose display does not open.
  const vtlocr::PlatformChoice display = vtlocr::PrepareDisplay(argc, argv);
  if (!display.problem.empty()) {
    vtlocr::WriteErrorLine(display.problem);
    return vtlocr::kExitStartFailed;
  }
  // A job that nobody could see runs on Qt's core alone: no platform plugin, style, fonts or widgets, nor
  // the window library that would load them.
  WindowLibrary windows;
  if (!display.windowless) {
    windows = LoadWindowLibrary(programFolder);
    if (windows.newApplication == nullptr) return vtlocr::kExitStartFailed;
  }
  const std::unique_ptr<QCoreApplication> qapp(display.windowless ? new QCoreApplication(argc, argv)
                                                                  : windows.newApplication(&argc, argv));
  // Qt has switched every category to the user's locale. Numbers that the libraries in this process read
  // and write (the bridge's info file, Tesseract's and Poppler's settings) must not follow a comma-decimal
  // locale; texts and character classes keep the user's choice.
  std::setlocale(LC_NUMERIC, "C");
  int code = 0;
  {
    vtlocr::CVTLOCRApp app(vtlocr::AppOptions{programFolder, windows.newWindows});
    vtlocr::ProgramBatch batch(app);
    if (app.InitInstance(argc, argv)) code = qapp->exec();
    // A batch job ends before the temp folder is emptied.
    batch.Finish();
    app.ExitInstance();
    // The exit status says whether the job's output was written (a script has no window to look at).
    if (code == 0) code = vtlocr::ReportOutcome(app.outcome());
  }
  return code;
}
