// vtlocr: the desktop OCR program.
#include <QApplication>

#include <clocale>
#include <string>

#include "AppPaths.h"
#include "CVTLOCRApp.h"
#include "HeadlessPlatform.h"
#include "ProgramBatch.h"
#include "RunOutcome.h"

// Sanitizer builds: Tesseract and fontconfig keep caches of their own for the life of the process.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libtesseract\nleak:libfontconfig\n";
}

int main(int argc, char** argv) {
  const std::string programFolder = vtlocr::ProgramFolder();
  vtlocr::CVTLOCRApp::InstallCrashReporter(programFolder);
  // The display is looked at before Qt starts: Qt aborts a start whose display does not open.
  if (const std::string problem = vtlocr::PrepareDisplay(argc, argv); !problem.empty()) {
    vtlocr::WriteErrorLine(problem);
    return vtlocr::kExitStartFailed;
  }
  QApplication qapp(argc, argv);
  // Qt has switched every category to the user's locale. Numbers that the libraries in this process read
  // and write (the bridge's info file, Tesseract's and Poppler's settings) must not follow a comma-decimal
  // locale; texts and character classes keep the user's choice.
  std::setlocale(LC_NUMERIC, "C");
  int code = 0;
  {
    vtlocr::CVTLOCRApp app(vtlocr::AppOptions{programFolder});
    vtlocr::ProgramBatch batch(app);
    if (app.InitInstance(argc, argv)) code = qapp.exec();
    // A batch job ends before the temp folder is emptied.
    batch.Finish();
    app.ExitInstance();
    // The exit status says whether the job's output was written (a script has no window to look at).
    if (code == 0) code = vtlocr::ReportOutcome(app.outcome());
  }
  return code;
}
