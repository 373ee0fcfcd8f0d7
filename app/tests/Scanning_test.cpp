// Scanning through the program with SANE's `test` backend: the Scan command, the manager's two dialogs
// (answered by the test as a user would), the pages collected into the scan file and opened as the
// document. Each scan is compared with what SANE's own scanimage makes of the same device settings.
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QTimer>

#include <dlfcn.h>
#include <tiffio.h>

#include <unistd.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "AppTestSupport.h"
#include "CMainFrame.h"
#include "CMainFrameScan.h"
#include "CommandIds.h"
#include "ScannerDialogs.h"
#include "win/globalmem.h"

namespace vtlocr {
namespace {

// SANE's backends keep blocks of their own that they free only at process exit, some never. They are kept
// loaded for the life of the test program, so that the leak checker can name them and the program's
// suppressions leave their blocks alone (see MainWindow_test.cpp).
const bool saneKeptLoaded = [] {
  for (const char* library : {"libsane.so.1", "/usr/lib/x86_64-linux-gnu/sane/libsane-test.so.1"})
    dlopen(library, RTLD_NOW | RTLD_NODELETE);
  return true;
}();

// The user's answers to the manager's dialogs.
struct DialogAnswers {
  bool chooseDevice = true;
  std::string source;  // empty: as the device offers
  int devicesShown = -1;
  int sourceDialogs = 0;
};

// An RGB picture: width, height and 3 bytes per pixel, top row first.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
  bool operator==(const Picture&) const = default;
};

// Reads a PNM as scanimage writes it (P4, P5 and P6; 8 or 16 bits per sample).
Picture ReadPnm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxValue = 1;
  Picture p;
  in >> magic;
  auto skip = [&] {
    while (in >> std::ws && in.peek() == '#') in.ignore(1 << 20, '\n');
  };
  skip();
  in >> p.width;
  skip();
  in >> p.height;
  if (magic != "P4") {
    skip();
    in >> maxValue;
  }
  in.get();
  const int channels = magic == "P6" ? 3 : 1;
  const int bytes = maxValue > 255 ? 2 : 1;
  const size_t rowBytes = magic == "P4" ? (p.width + 7) / 8 : static_cast<size_t>(p.width) * channels * bytes;
  std::vector<uint8_t> row(rowBytes);
  for (int y = 0; y < p.height; ++y) {
    in.read(reinterpret_cast<char*>(row.data()), static_cast<std::streamsize>(row.size()));
    for (int x = 0; x < p.width; ++x)
      for (int c = 0; c < 3; ++c) {
        uint8_t v;
        if (magic == "P4")
          v = (row[x / 8] >> (7 - x % 8)) & 1 ? 0 : 255;  // in PBM 1 is black
        else
          v = row[(static_cast<size_t>(x) * channels + (channels == 3 ? c : 0)) * bytes];  // high byte first
        p.rgb.push_back(v);
      }
  }
  return p;
}

// Reads directory `index` of a TIFF with libtiff.
Picture ReadTiffPage(const std::string& path, int index) {
  Picture p;
  TIFF* tiff = TIFFOpen(path.c_str(), "r");
  if (tiff == nullptr) return p;
  if (TIFFSetDirectory(tiff, static_cast<tdir_t>(index))) {
    uint32_t w = 0, h = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &h);
    std::vector<uint32_t> raster(static_cast<size_t>(w) * h);
    if (TIFFReadRGBAImageOriented(tiff, w, h, raster.data(), ORIENTATION_TOPLEFT, 0)) {
      p.width = static_cast<int>(w);
      p.height = static_cast<int>(h);
      for (uint32_t v : raster)
        p.rgb.insert(p.rgb.end(), {uint8_t(TIFFGetR(v)), uint8_t(TIFFGetG(v)), uint8_t(TIFFGetB(v))});
    }
  }
  TIFFClose(tiff);
  return p;
}

int TiffPages(const std::string& path) {
  TIFF* tiff = TIFFOpen(path.c_str(), "r");
  if (tiff == nullptr) return 0;
  const int count = TIFFNumberOfDirectories(tiff);
  TIFFClose(tiff);
  return count;
}

class ScanningTest : public test::AppTest {
 protected:
  void SetUp() override {
    ScratchSetUpEnvironment({});
    AppTest::SetUp();
  }
  void TearDown() override {
    AppTest::TearDown();
    std::filesystem::remove_all(saneFolder_);
    unsetenv("SANE_CONFIG_DIR");
    unsetenv("TMPDIR");
    unsetenv("VTL_SANE_LIBRARY");
  }

  // The scanner's settings go into the test backend's configuration, which the program and scanimage
  // both read; a temp folder of the test's own takes the scan file. SANE keeps the configuration folder it
  // first saw and the test backend keeps its settings while it stays loaded, so the folder is the same for
  // the whole test program and every setting is written each time.
  void ScratchSetUpEnvironment(const std::vector<std::string>& settings, bool noBackend = false) {
    static const std::string folder =
        std::string(::testing::TempDir()) + "vtlocr_sane_" + std::to_string(::getpid()) + "/";
    std::filesystem::remove_all(folder + "tmp");
    std::filesystem::create_directories(folder + "tmp");
    std::ofstream(folder + "dll.conf", std::ios::trunc)
        << (noBackend
                ? std::string()
                : test::ReadFile(std::string(VTL_SOURCE_DIR) + "/platform/scanner/tests/sane/dll.conf"));
    std::vector<std::pair<std::string, std::string>> values = {{"number_of_devices", "2"},
                                                               {"mode", "Gray"},
                                                               {"depth", "8"},
                                                               {"hand-scanner", "false"},
                                                               {"three-pass", "false"},
                                                               {"three-pass-order", "RGB"},
                                                               {"resolution", "50"},
                                                               {"test-picture", "\"Solid black\""},
                                                               {"invert-endianess", "false"},
                                                               {"read-limit", "false"},
                                                               {"read-limit-size", "1"},
                                                               {"read-delay", "false"},
                                                               {"read-status-code", "\"Default\""},
                                                               {"fuzzy-parameters", "false"},
                                                               {"ppl-loss", "0"},
                                                               {"non-blocking", "false"},
                                                               {"select-fd", "false"},
                                                               {"enable-test-options", "false"},
                                                               {"tl_x", "0"},
                                                               {"tl_y", "0"},
                                                               {"br_x", "25"},
                                                               {"br_y", "20"}};
    for (const std::string& line : settings) {
      const std::string key = line.substr(0, line.find(' '));
      for (auto& [name, value] : values)
        if (name == key) value = line.substr(key.size() + 1);
    }
    std::ofstream conf(folder + "test.conf", std::ios::trunc);
    for (const auto& [name, value] : values) conf << name << " " << value << "\n";
    saneFolder_ = folder;
    setenv("SANE_CONFIG_DIR", folder.c_str(), 1);
    setenv("TMPDIR", (folder + "tmp").c_str(), 1);
  }

  // Restarts the program with these scanner settings.
  void Restart(const std::vector<std::string>& settings, bool noBackend = false) {
    app_->ExitInstance();
    app_.reset();
    ScratchSetUpEnvironment(settings, noBackend);
    app_ = std::make_unique<CVTLOCRApp>(AppOptions{ProgramFolder(), vtlocrwindows_NewWindows});
    const char* argv[] = {"vtlocr", nullptr};
    ASSERT_TRUE(app_->InitInstance(1, argv));
  }

  // Runs the Scan command, answering the dialogs as `answers` says.
  void Scan(DialogAnswers& answers) {
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible()) continue;
        if (auto* list = qobject_cast<DeviceListDialog*>(w)) {
          answers.devicesShown = list->List()->count();
          if (answers.chooseDevice && list->List()->count() > 0)
            list->accept();
          else
            list->reject();
        } else if (auto* source = qobject_cast<SourceDialog*>(w)) {
          ++answers.sourceDialogs;
          if (!answers.source.empty())
            source->SourceBox()->setCurrentText(QString::fromStdString(answers.source));
          source->accept();
        }
      }
    });
    driver.start(5);
    app_->RunCommand(kCmdScan);
    driver.stop();
  }

  // What scanimage makes of the first device with the same settings.
  Picture ScanImageOracle(const std::string& extra = "") {
    const std::string out = saneFolder_ + "oracle.pnm";
    const std::string command = "SANE_CONFIG_DIR='" + saneFolder_ + "' scanimage -d test:0 --format=pnm " +
                                extra + " -o '" + out + "' 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return ReadPnm(out);
  }

  std::string ScanFile() const { return app_->scanning().ScanFilePath(); }

  std::string saneFolder_;
};

TEST_F(ScanningTest, FeederGivesTenPagesIntoOneTiffThatOpensPageByPage) {
  DialogAnswers answers;
  answers.source = "Automatic Document Feeder";
  Scan(answers);
  EXPECT_EQ(answers.devicesShown, 2);
  EXPECT_EQ(answers.sourceDialogs, 1);
  EXPECT_EQ(ScanFile(), saneFolder_ + "tmp/smpt.tif");
  EXPECT_EQ(TiffPages(ScanFile()), 10);
  DocumentState& doc = app_->document();
  EXPECT_EQ(doc.Lock()->openPath, win::Utf8ToUtf16(ScanFile()));
  EXPECT_EQ(doc.Lock()->pageCount, 10);
  EXPECT_TRUE(app_->frame()->isEnabled());
  const Picture first = ReadTiffPage(ScanFile(), 0);
  EXPECT_EQ(first, ScanImageOracle());
  for (int page = 1; page < 10; ++page) {
    app_->commands().OnNextPage();
    EXPECT_EQ(doc.Lock()->currentPage, page + 1);
    EXPECT_EQ(doc.Lock()->page.Width(), first.width);
  }
  // The next Scan asks for no source again.
  answers = {};
  answers.source = "Flatbed";
  Scan(answers);
  EXPECT_EQ(answers.devicesShown, -1);
  EXPECT_EQ(answers.sourceDialogs, 1);
  EXPECT_EQ(TiffPages(ScanFile()), 1);  // a flatbed scan gives one page
}

TEST_F(ScanningTest, ScansMatchScanimageAcrossDepthsModesAndReadSizes) {
  const std::vector<std::vector<std::string>> cases = {
      {"mode Gray", "depth 1", "test-picture Grid"},
      {"mode Gray", "depth 16", "test-picture \"Color pattern\""},
      {"mode Color", "depth 8", "test-picture \"Color pattern\""},
      {"mode Color", "depth 8", "test-picture \"Color pattern\"", "three-pass true", "three-pass-order GBR"},
      {"mode Gray", "depth 1", "test-picture Grid", "hand-scanner true"},
  };
  for (const auto& settings : cases) {
    SCOPED_TRACE(settings[1] + " " + settings.back());
    Restart(settings);
    DialogAnswers answers;
    Scan(answers);
    const Picture scanned = ReadTiffPage(ScanFile(), 0);
    const Picture oracle = ScanImageOracle();
    EXPECT_GT(scanned.height, 0);
    EXPECT_EQ(scanned.width, oracle.width);
    EXPECT_EQ(scanned.height, oracle.height);
    EXPECT_TRUE(scanned == oracle);
    if (settings[1] == "depth 1") {
      // Black stays index 0 of the page the program shows.
      const imaging::Image& page = app_->document().Lock()->page;
      EXPECT_EQ(page.BitsPerPixel(), 1);
      EXPECT_EQ(page.GetPaletteColor(0).red, 0);
    }
  }
  // Reads of 1 to 7 bytes at a time give the same image.
  Restart({"mode Color", "test-picture \"Color pattern\""});
  DialogAnswers answers;
  Scan(answers);
  const Picture whole = ReadTiffPage(ScanFile(), 0);
  ASSERT_GT(whole.width, 0);
  for (int size = 1; size <= 7; ++size) {
    SCOPED_TRACE(size);
    Restart({"mode Color", "test-picture \"Color pattern\"", "read-limit true",
             "read-limit-size " + std::to_string(size)});
    DialogAnswers limited;
    Scan(limited);
    EXPECT_TRUE(ReadTiffPage(ScanFile(), 0) == whole);
  }
}

// The capability operations against the test backend, with the source chosen as a user does and opened for
// negotiation: resolution and pixel type read and set, a feeder scan limited by the image count, and a page
// by native transfer that equals the memory transfer's page and scanimage's.
TEST_F(ScanningTest, CapabilitiesImageCountAndNativeTransfer) {
  Restart({"test-picture \"Color pattern\""});
  CMainFrameScan& twain = app_->scanning();
  QTimer chooser;
  QObject::connect(&chooser, &QTimer::timeout, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* list = qobject_cast<DeviceListDialog*>(w); list != nullptr && list->isVisible())
        list->accept();
  });
  chooser.start(5);
  ASSERT_TRUE(twain.SelectSource());
  chooser.stop();
  auto current = [&](TW_UINT16 cap) {
    TW_UINT32 value = 0;
    EXPECT_TRUE(twain.GetCapability(cap, value)) << cap;
    return static_cast<int>(static_cast<TW_INT16>(value & 0xFFFF));
  };
  // Negotiates on a freshly opened source and scans without the source dialog.
  auto scan = [&](const std::vector<std::pair<TW_UINT16, int>>& settings, int count) {
    SCOPED_TRACE(count);
    EXPECT_TRUE(twain.OpenSource());
    for (const auto& [cap, value] : settings) {
      EXPECT_TRUE(twain.SetCapability(cap, static_cast<TW_UINT16>(value))) << cap;
      EXPECT_EQ(current(cap), value) << cap;
    }
    EXPECT_TRUE(twain.SetImageCount(count));
    EXPECT_EQ(current(CAP_XFERCOUNT), count);
    // In callback mode enabling runs the scan to its end: the source asks to close once its pages were
    // taken, and the scan file is opened.
    twain.EnableSource(false);
    EXPECT_FALSE(twain.IsSourceOpen());
    EXPECT_TRUE(app_->frame()->isEnabled());
  };

  ASSERT_TRUE(twain.OpenSource());
  EXPECT_EQ(current(ICAP_XRESOLUTION), 50);
  EXPECT_EQ(current(ICAP_YRESOLUTION), 50);
  EXPECT_EQ(current(ICAP_PIXELTYPE), TWPT_GRAY);
  EXPECT_EQ(current(CAP_XFERCOUNT), -1);
  EXPECT_FALSE(twain.SetCapability(ICAP_PIXELTYPE, TWPT_PALETTE));  // no such mode
  EXPECT_FALSE(twain.SetCapability(0x8123, 1));                     // no such capability
  TW_CAPABILITY whole{ICAP_PIXELTYPE, TWON_DONTCARE16, nullptr};
  ASSERT_TRUE(twain.GetCapability(whole));
  EXPECT_EQ(whole.ConType, TWON_ONEVALUE);
  EXPECT_EQ(win::GlobalFree(whole.hContainer), nullptr);
  twain.CloseDS();

  // Three of the feeder's ten pages, in colour at 75 dpi.
  scan({{ICAP_PIXELTYPE, TWPT_RGB}, {ICAP_XRESOLUTION, 75}, {CAP_FEEDERENABLED, 1}}, 3);
  EXPECT_EQ(TiffPages(ScanFile()), 3);
  EXPECT_EQ(app_->document().Lock()->pageCount, 3);
  EXPECT_EQ(app_->document().Lock()->page.XDpi(), 75);
  const Picture oracle = ScanImageOracle("--mode Color --resolution 75");
  EXPECT_TRUE(ReadTiffPage(ScanFile(), 0) == oracle);

  // One flatbed page by memory transfer, then the same by native transfer.
  scan({{ICAP_PIXELTYPE, TWPT_RGB}, {ICAP_XRESOLUTION, 75}, {CAP_FEEDERENABLED, 0}}, 1);
  const Picture memory = ReadTiffPage(ScanFile(), 0);
  const size_t blocks = win::GlobalLiveBlocks();
  scan({{ICAP_PIXELTYPE, TWPT_RGB},
        {ICAP_XRESOLUTION, 75},
        {CAP_FEEDERENABLED, 0},
        {ICAP_XFERMECH, TWSX_NATIVE}},
       1);
  EXPECT_EQ(TiffPages(ScanFile()), 1);
  EXPECT_GT(memory.width, 0);
  EXPECT_TRUE(ReadTiffPage(ScanFile(), 0) == memory);
  EXPECT_TRUE(memory == oracle);
  EXPECT_EQ(win::GlobalLiveBlocks(), blocks);  // the DIB handle was freed
}

// SANE looks for devices off the GUI thread: the probe below finishes only once the window's event loop has
// handled a timer, which it does only when it goes on running during the probe.
TEST_F(ScanningTest, TheWindowGoesOnWhileDevicesAreProbed) {
  std::atomic<bool> handled{false};
  QTimer::singleShot(0, [&] { handled = true; });
  bool seenByProbe = false;
  app_->scanning().RunWhileDrawn([&] {
    for (int i = 0; i < 20000 && !handled; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    seenByProbe = handled;
  });
  EXPECT_TRUE(seenByProbe);
}

TEST_F(ScanningTest, NoScannerAtAllEndsTheScanWithoutAHang) {
  // SANE without a backend: the device list says so, and nothing is scanned.
  Restart({}, true);
  DialogAnswers answers;
  Scan(answers);
  EXPECT_EQ(answers.devicesShown, 0);
  EXPECT_EQ(answers.sourceDialogs, 0);
  EXPECT_TRUE(app_->scanning().FirstScan());
  EXPECT_FALSE(app_->document().HasPage());
  EXPECT_TRUE(app_->frame()->isEnabled());

  // No SANE at all: the program starts without scanning, and Scan does nothing.
  setenv("VTL_SANE_LIBRARY", "/nonexistent/libsane.so.1", 1);
  Restart({});
  EXPECT_FALSE(app_->scanning().IsDriverLoaded());
  Scan(answers);
  EXPECT_FALSE(app_->document().HasPage());
  EXPECT_TRUE(app_->frame()->isEnabled());
  // The log says why (the log is this test's own when the test runs in a process of its own).
  const std::string log = app_->paths().logPath;
  if (std::filesystem::exists(log)) {
    const std::string text = test::ReadFile(log);
    EXPECT_NE(text.find("load TWAIN_32.dll error:"), std::string::npos);
    EXPECT_NE(text.find("init TWAIN error."), std::string::npos);
  }
}

TEST_F(ScanningTest, CancelledSourceDialogScansNothingAndFreesTheWindow) {
  QTimer driver;
  int sourceDialogs = 0;
  QObject::connect(&driver, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible()) continue;
      if (auto* list = qobject_cast<DeviceListDialog*>(w)) list->accept();
      if (auto* source = qobject_cast<SourceDialog*>(w)) {
        ++sourceDialogs;
        source->reject();
      }
    }
  });
  driver.start(5);
  app_->RunCommand(kCmdScan);
  driver.stop();
  EXPECT_EQ(sourceDialogs, 1);
  EXPECT_FALSE(app_->document().HasPage());
  EXPECT_TRUE(app_->frame()->isEnabled());
  EXPECT_FALSE(app_->scanning().IsSourceOpen());
}

}  // namespace
}  // namespace vtlocr
