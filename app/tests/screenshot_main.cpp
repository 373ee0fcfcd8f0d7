// vtlocr_screenshot: starts the program's windows as a user sees them, opens a page, puts text in the
// text pane and saves a picture of the whole screen, for looking at the program under Xvfb:
//   xvfb-run -s "-screen 0 1600x1000x24" vtlocr_screenshot page.png text.txt shot.png [zoom-all] [threshold]
//     [caps-lock] [ui=<UI language>] [point=brightness|contrast|combo] [open=<file>]
// ("threshold" opens the threshold dialog over the page; "caps-lock" locks the X server's Caps Lock as a
// key press would, and the texts of the status bar's lock-key panes are printed before the picture;
// "ui=Japanese" switches the UI language; "point=..." moves the pointer onto a slider or the combo and
// waits for its tip; "open=<file>" opens a second file as the end of a scan does, and the picture is
// taken while its message box is up, before the box is closed).
#include <qguiapplication_platform.h>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QSlider>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <string>

#include "AppPaths.h"
#include "CExportView.h"
#include "CMainFrame.h"
#include "CVTLOCRApp.h"
#include "CommandIds.h"
#include "win/codepage.h"

// After Qt: X11's headers define names (None, Bool, Status) that Qt's headers use.
#include <X11/XKBlib.h>

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  QApplication qapp(argc, argv);
  vtlocr::CVTLOCRApp app(vtlocr::AppOptions{vtlocr::ProgramFolder(), vtlocrwindows_NewWindows});
  const char* args[] = {"vtlocr", nullptr};
  if (!app.InitInstance(1, args)) return 1;
  app.commands().OpenPath(win::Utf8ToUtf16(argv[1]));
  QFile text(QString::fromLocal8Bit(argv[2]));
  if (text.open(QIODevice::ReadOnly)) app.pane()->setPlainText(QString::fromUtf8(text.readAll()));
  bool capsLock = false;
  QWidget* pointAt = nullptr;
  std::string secondFile;
  for (int i = 4; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "zoom-all") app.RunCommand(vtlocr::kCmdZoomAll);
    if (option == "threshold") app.RunCommand(vtlocr::kCmdThreshold);
    if (option == "caps-lock") capsLock = true;
    if (option == "ui=English") app.RunCommand(vtlocr::kCmdUiEnglish);
    if (option == "ui=Japanese") app.RunCommand(vtlocr::kCmdUiJapanese);
    if (option == "ui=Korean") app.RunCommand(vtlocr::kCmdUiKorean);
    if (option == "ui=S-Chinese") app.RunCommand(vtlocr::kCmdUiSChinese);
    if (option == "ui=T-Chinese") app.RunCommand(vtlocr::kCmdUiTChinese);
    if (option == "point=brightness") pointAt = app.frame()->BrightnessSlider();
    if (option == "point=contrast") pointAt = app.frame()->ContrastSlider();
    if (option == "point=combo") pointAt = app.frame()->OcrLanguageCombo();
    if (option.rfind("open=", 0) == 0) secondFile = option.substr(5);
  }
  if (pointAt != nullptr) {
    // The pointer first rests elsewhere, then enters the control, as a user's would.
    // Xvfb runs no window manager, which would make the window active; a tip shows in the active window.
    app.frame()->activateWindow();
    QTimer::singleShot(300, [] { QCursor::setPos(800, 600); });
    QTimer::singleShot(600, [pointAt] { QCursor::setPos(pointAt->mapToGlobal(pointAt->rect().center())); });
  }
  if (capsLock) {
    auto* x11 = qapp.nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->display() == nullptr) return 4;
    XkbLockModifiers(x11->display(), XkbUseCoreKbd, LockMask, LockMask);
    XFlush(x11->display());
  }
  app.UpdateCommandStates();
  int code = 0;
  if (!secondFile.empty()) {
    // The box of a failed open waits for its answer: the picture is taken while it shows.
    QTimer::singleShot(500, [&] {
      QTimer::singleShot(1500, [&] {
        code = QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(argv[3])) ? 0 : 3;
        if (QWidget* box = QApplication::activeModalWidget()) box->close();
        QTimer::singleShot(0, [&] { qapp.quit(); });
      });
      app.commands().OpenPath(win::Utf8ToUtf16(secondFile));
      app.UpdateCommandStates();
    });
    qapp.exec();
    app.ExitInstance();
    return code;
  }
  QTimer::singleShot(pointAt != nullptr ? 2500 : 1500, [&] {
    if (capsLock) {
      app.frame()->UpdateLockKeyPanes();
      std::printf("lock panes: %s|%s|%s\n", qPrintable(app.frame()->LockKeyPane(0)->text()),
                  qPrintable(app.frame()->LockKeyPane(1)->text()),
                  qPrintable(app.frame()->LockKeyPane(2)->text()));
      std::fflush(stdout);
    }
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    code = shot.save(QString::fromLocal8Bit(argv[3])) ? 0 : 3;
    qapp.quit();
  });
  qapp.exec();
  app.ExitInstance();
  return code;
}
