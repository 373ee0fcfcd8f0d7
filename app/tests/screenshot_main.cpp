// vtlocr_screenshot: starts the program's windows as a user sees them, opens a page, puts text in the
// text pane and saves a picture of the whole screen, for looking at the program under Xvfb:
//   xvfb-run -s "-screen 0 1600x1000x24" vtlocr_screenshot page.png text.txt shot.png [zoom-all] [threshold]
//     [caps-lock]
// ("threshold" opens the threshold dialog over the page; "caps-lock" locks the X server's Caps Lock as a
// key press would, and the texts of the status bar's lock-key panes are printed before the picture).
#include <qguiapplication_platform.h>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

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
  vtlocr::CVTLOCRApp app(vtlocr::AppOptions{vtlocr::ProgramFolder()});
  const char* args[] = {"vtlocr", nullptr};
  if (!app.InitInstance(1, args)) return 1;
  app.commands().OpenPath(win::Utf8ToUtf16(argv[1]));
  QFile text(QString::fromLocal8Bit(argv[2]));
  if (text.open(QIODevice::ReadOnly)) app.pane()->setPlainText(QString::fromUtf8(text.readAll()));
  bool capsLock = false;
  for (int i = 4; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "zoom-all") app.RunCommand(vtlocr::kCmdZoomAll);
    if (option == "threshold") app.RunCommand(vtlocr::kCmdThreshold);
    if (option == "caps-lock") capsLock = true;
  }
  if (capsLock) {
    auto* x11 = qapp.nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->display() == nullptr) return 4;
    XkbLockModifiers(x11->display(), XkbUseCoreKbd, LockMask, LockMask);
    XFlush(x11->display());
  }
  app.UpdateCommandStates();
  int code = 0;
  QTimer::singleShot(1500, [&] {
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
