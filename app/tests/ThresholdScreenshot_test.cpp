// The threshold dialog as a user sees it: the program started under Xvfb by vtlocr_screenshot with the
// dialog open over a page, the screen saved, and the picture judged by Tesseract's reading of the dialog
// (its label, the recommended level in its edit, its buttons) and by the page behind it, which shows the
// black-and-white preview; the status bar's lock-key panes; and the window's icon as the desktop reads it.
// Each test starts an X server of its own; skipped where Xvfb is missing.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "imaging/Image.h"
#include "testkit/TestKit.h"

namespace vtlocr {
namespace {

using testkit::Quoted;
using testkit::RunCommand;

class ThresholdScreenshotTest : public test::ScratchTest {
 protected:
  static bool HasXvfb() { return RunCommand("command -v Xvfb >/dev/null") == 0; }

  // `command` run by sh with DISPLAY on an X server of its own of `screen` ("WIDTHxHEIGHTxDEPTH"), the
  // server stopped after it; the command's status is the line's. The server picks a free display itself and
  // writes its number once it takes clients: tests started side by side that each pick a number first
  // (xvfb-run -a) can pick the same one, and one of them then runs without a display.
  std::string UnderAnXServerOfItsOwn(const std::string& screen, const std::string& command) {
    // The server is started again, up to three times, when the display it names takes no client: the
    // program was once refused by a display its server had just named.
    const std::string display = Quoted(Path("display"));
    const std::string script =
        "for attempt in 1 2 3; do : >" + display + "; Xvfb -displayfd 3 -nolisten tcp -screen 0 " + screen +
        " 3>" + display + " 2>/dev/null & server=$!; " + "for i in $(seq 600); do grep -q . " + display +
        " && break; sleep 0.1; done; " + "xdpyinfo -display :$(cat " + display +
        ") >/dev/null 2>&1 && break; kill $server; wait $server; done; " + "DISPLAY=:$(cat " + display +
        ") sh -c " + Quoted(command) + "; status=$?; " + "kill $server; wait $server; exit $status";
    return "sh -c " + Quoted(script);
  }

  // The folders the program needs: a work folder and a runtime folder of the test's own.
  std::string ProgramEnvironment() {
    std::filesystem::create_directories(Path("docs"));
    std::filesystem::create_directories(Path("run"));
    std::filesystem::permissions(Path("run"), std::filesystem::perms::owner_all);
    return "env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u XDG_SESSION_TYPE VTL_COMMON_DOCUMENTS=" +
           Quoted(Path("docs")) + " XDG_RUNTIME_DIR=" + Quoted(Path("run")) +
           " VTL_LANGID=1033 ASAN_OPTIONS=detect_leaks=0";
  }

  // The command that starts vtlocr_screenshot on its own X server on `page` with a text pane, saving the
  // screen to `shot`.
  std::string ScreenshotCommand(const imaging::Image& page, const std::string& shot,
                                const std::string& options) {
    EXPECT_TRUE(page.Save(Path("page.bmp"), imaging::ImageFormat::Bmp));
    test::WriteFile(Path("text.txt"), "text");
    return ProgramEnvironment() + " " +
           UnderAnXServerOfItsOwn("1600x1000x24", Quoted(VTLOCR_SCREENSHOT) + " " + Quoted(Path("page.bmp")) +
                                                      " " + Quoted(Path("text.txt")) + " " +
                                                      Quoted(Path(shot)) + " " + options) +
           " 2>/dev/null";
  }
};

TEST_F(ThresholdScreenshotTest, DialogOverThePreview) {
  if (!HasXvfb()) GTEST_SKIP() << "Xvfb is missing";
  // A grey page with a ramp from dark to light: thresholded at its mean it turns half black, half white.
  imaging::Image page;
  page.Create(600, 400, 24);
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 600; ++x) {
      const auto v = static_cast<uint8_t>(30 + x * 200 / 600);
      page.SetPixelColor(x, y, imaging::MakeRgb(v, v, v));
    }
  ASSERT_EQ(RunCommand(ScreenshotCommand(page, "shot.png", "threshold")), 0);
  imaging::Image shot;
  ASSERT_TRUE(shot.Load(Path("shot.png")));
  ASSERT_EQ(shot.Width(), 1600);

  // The dialog stands at screen position (200, 300); its texts read three times enlarged.
  imaging::Image dialog = shot;
  ASSERT_TRUE(dialog.Crop(200, 300, 500, 500));
  ASSERT_TRUE(dialog.Resample(900, 600));
  ASSERT_TRUE(dialog.Save(Path("dialog.png"), imaging::ImageFormat::Png));
  std::string text;
  ASSERT_EQ(
      RunCommand("OMP_THREAD_LIMIT=1 tesseract " + Quoted(Path("dialog.png")) + " stdout 2>/dev/null", &text),
      0);
  // The edit holds the recommended level, the page's mean grey level cut to an integer.
  const std::string edit = "Threshold " + std::to_string(static_cast<int>(page.MeanGrey()));
  for (const std::string& word :
       {edit, std::string("Recommend value"), std::string("Cancel"), std::string("OK")})
    EXPECT_NE(text.find(word), std::string::npos) << word << " not read in:\n" << text;

  // Beside the dialog the page shows the preview: black and white only, both present.
  int black = 0, white = 0, other = 0;
  for (int y = 90; y < 290; ++y)  // screen rows from the top: the page above the dialog
    for (int x = 50; x < 630; ++x) {
      const imaging::Rgb c = shot.GetPixelColor(x, 1000 - 1 - y);
      (c.red == 0 && c.green == 0 && c.blue == 0 ? black : c.red == 255 && c.green == 255 ? white : other)++;
    }
  EXPECT_GT(black, 0);
  EXPECT_GT(white, 0);
  EXPECT_EQ(other, 0);
}

// The status bar under a real X server with Caps Lock locked: the CAP pane shows it, NUM and SCRL stay
// blank. The picture is kept beside the test's files for a look.
TEST_F(ThresholdScreenshotTest, StatusBarShowsCapsLock) {
  if (!HasXvfb()) GTEST_SKIP() << "Xvfb is missing";
  imaging::Image page;
  page.Create(200, 100, 24);
  std::string output;
  ASSERT_EQ(RunCommand(ScreenshotCommand(page, "caps.png", "caps-lock"), &output), 0);
  EXPECT_NE(output.find("lock panes: CAP||"), std::string::npos) << output;
}

// The program's window under a real X server gives the desktop its icon (_NET_WM_ICON, as xprop reads
// it) at every size the program ships.
TEST_F(ThresholdScreenshotTest, TheWindowGivesTheDesktopItsIcon) {
  if (!HasXvfb() || RunCommand("command -v xprop >/dev/null") != 0)
    GTEST_SKIP() << "Xvfb or xprop is missing";
  // The program starts with its window; once the window carries an icon, its sizes are read and the
  // program is stopped (up to two minutes for a slow start). A program that ends first says why on its
  // standard error, which the output then holds.
  const std::string script =
      "\"$1\" 2>" + Quoted(Path("program.err")) +
      " & program=$!; sizes=; for i in $(seq 1200); do "
      "sizes=$(xprop -name 'Lumedoc 6' _NET_WM_ICON 2>/dev/null | grep -o 'Icon ([0-9]* x [0-9]*)'); "
      "[ -n \"$sizes\" ] && break; kill -0 $program 2>/dev/null || break; sleep 0.1; done; "
      "kill $program 2>/dev/null; wait $program; echo \"$sizes\"; cat " +
      Quoted(Path("program.err"));
  std::string output;
  RunCommand(ProgramEnvironment() + " " +
                 UnderAnXServerOfItsOwn("1024x768x24", "sh -c " + Quoted(script) + " sh " +
                                                           Quoted(std::string(VTL_BIN_DIR) + "/vtlocr")) +
                 " 2>/dev/null",
             &output);
  for (int side : {16, 24, 32, 48, 64, 128}) {
    const std::string size = std::to_string(side);
    EXPECT_NE(output.find("Icon (" + size + " x " + size + ")"), std::string::npos) << output;
  }
}

}  // namespace
}  // namespace vtlocr
