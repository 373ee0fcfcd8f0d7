// vtlocr_scanner_screenshot: starts the program, runs Scan and saves a picture of the screen while the
// device list and then the source dialog are up, for looking at both under Xvfb:
//   SANE_CONFIG_DIR=platform/scanner/tests/sane xvfb-run -a -s "-screen 0 1600x1000x24"
//     vtlocr_scanner_screenshot devices.png source.png   (one command line)
#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include "AppPaths.h"
#include "CVTLOCRApp.h"
#include "CommandIds.h"
#include "ScannerDialogs.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  QApplication qapp(argc, argv);
  vtlocr::CVTLOCRApp app(vtlocr::AppOptions{vtlocr::ProgramFolder(), vtlocrwindows_NewWindows});
  const char* args[] = {"vtlocr", nullptr};
  if (!app.InitInstance(1, args)) return 1;
  int saved = 0;
  int failed = 0;
  // Each dialog is photographed once it has been up for a moment, then answered: the device list with
  // Select, the source dialog with Cancel (nothing is scanned).
  QTimer driver;
  int ticks = 0;
  QObject::connect(&driver, &QTimer::timeout, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog == nullptr || ++ticks < 10) return;
    ticks = 0;
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    const bool devices = qobject_cast<vtlocr::DeviceListDialog*>(dialog) != nullptr;
    if (!shot.save(QString::fromLocal8Bit(argv[devices ? 1 : 2]))) ++failed;
    ++saved;
    if (devices)
      static_cast<QDialog*>(dialog)->accept();
    else
      static_cast<QDialog*>(dialog)->reject();
  });
  driver.start(50);
  app.RunCommand(vtlocr::kCmdScan);
  driver.stop();
  app.ExitInstance();
  return saved == 2 && failed == 0 ? 0 : 3;
}
