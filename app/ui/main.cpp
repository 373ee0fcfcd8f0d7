// vtlocr: the desktop OCR program.
#include <QApplication>

#include "AppPaths.h"
#include "CVTLOCRApp.h"

int main(int argc, char** argv) {
  const std::string programFolder = vtlocr::ProgramFolder();
  vtlocr::CVTLOCRApp::InstallCrashReporter(programFolder);
  QApplication qapp(argc, argv);
  int code = 0;
  {
    vtlocr::CVTLOCRApp app(vtlocr::AppOptions{programFolder});
    if (app.InitInstance(argc, argv)) code = qapp.exec();
    app.ExitInstance();
  }
  return code;
}
