// Shared pieces of the window tests: one QApplication for the test program (offscreen), and a fixture
// that starts the application in a scratch work folder and runtime folder with the fake outside
// libraries as its program folder.
#pragma once

#include <QApplication>
#include <QCoreApplication>

#include <sys/stat.h>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "CVTLOCRApp.h"
#include "ModelTestSupport.h"

namespace vtlocr::test {

inline QApplication& TestApp() {
  static int argc = 1;
  static char name[] = "vtlocr_ui_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

inline void ProcessEvents() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

class AppTest : public ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    TestApp();
    std::filesystem::create_directories(Path("docs"));
    std::filesystem::create_directories(Path("run"));
    ::chmod(Path("run").c_str(), 0700);
    setenv("VTL_COMMON_DOCUMENTS", Path("docs").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", Path("run").c_str(), 1);
    setenv("VTL_LANGID", "1033", 1);
    app_ = std::make_unique<CVTLOCRApp>(AppOptions{ProgramFolder(), vtlocrwindows_NewWindows});
    const char* argv[] = {"vtlocr", nullptr};
    ASSERT_TRUE(app_->InitInstance(1, argv));
  }
  void TearDown() override {
    if (app_) app_->ExitInstance();
    app_.reset();
    ProcessEvents();
    unsetenv("VTL_COMMON_DOCUMENTS");
    unsetenv("XDG_RUNTIME_DIR");
    unsetenv("VTL_LANGID");
    ScratchTest::TearDown();
  }

  // The program folder the application starts with: the fake outside libraries unless a fixture says so.
  virtual std::string ProgramFolder() const { return FAKES_DIR; }
  std::unique_ptr<CVTLOCRApp> app_;
};

}  // namespace vtlocr::test
