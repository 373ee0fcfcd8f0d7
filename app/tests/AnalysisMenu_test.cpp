// The Layout menu's page analysis commands in the program under the offscreen platform, over the scripted
// pageprobe and kvocr: their enabling, Form Remove waiting for Deskew, their effect on the page and the
// zones, the report, the "no pages" box and the Orientation worker.
#include <QMessageBox>
#include <QTimer>

#include "AppTestSupport.h"
#include "CDlgShowInfo.h"
#include "CMainFrame.h"
#include "CommandIds.h"
#include "OcrCommands.h"
#include "PageAnalysisCommands.h"

namespace vtlocr {
namespace {

using imaging::Image;
using test::SameImage;

// TearDown unsets every scripted FAKE_ variable these tests set, so one test's answers cannot leak
// into the next.
class AnalysisMenuTest : public test::AppTest {
 protected:
  void TearDown() override {
    for (const char* name : {"FAKE_PAGEPROBE_SKEW", "FAKE_PAGEPROBE_ORIENTATION", "FAKE_PAGEPROBE_TEXT",
                             "FAKE_KVOCR_BLOCKS", "FAKE_KVOCR_RESULT"})
      unsetenv(name);
    AppTest::TearDown();
  }
  // Saves a 300 x 200 24-bit pattern as PNG in the scratch folder and opens it through the
  // commands. It refreshes the command states so Enabled reflects an open page, and returns the
  // page as the document holds it, the baseline for later comparisons.
  Image OpenPage() {
    Image page = test::PatternImage(300, 200, 24, 300);
    EXPECT_TRUE(page.Save(Path("page.png"), imaging::ImageFormat::Png));
    app_->commands().OpenPath(test::U16(Path("page.png")));
    app_->UpdateCommandStates();
    return app_->document().Lock()->page;
  }
  bool Enabled(uint32_t id) const { return app_->frame()->Action(id)->isEnabled(); }
  Image Page() const { return app_->document().Lock()->page; }
  std::vector<Zone> Zones() const { return app_->document().Lock()->zones; }
  // The information window's text (its edit shows "\r\n" as one line break).
  std::string Info() const { return app_->infoWindow()->Text().toStdString(); }
};

TEST_F(AnalysisMenuTest, EveryPageCommandHasItsHandler) {
  // The Image menu and the page tool bar; only 32911 has no handler.
  for (uint32_t id :
       {kCmdBackgroundRemove, kCmdRedDrop, kCmdGreenDrop, kCmdBlueDrop, kCmdThreshold, kCmdAutoThreshold,
        kCmdRotateRight, kCmdRotateLeft, kCmdFormRemove, kCmdDeskew, kCmdOrientation, kCmdNeAsiaTextBox,
        kCmdLatinTextBox, kCmdAddTextBox, kCmdUndo, kCmdRedo})
    EXPECT_TRUE(app_->HasHandler(id)) << id;
  EXPECT_FALSE(app_->HasHandler(kCmdNoHandler32911));
}

TEST_F(AnalysisMenuTest, DeskewTurnsThePageAndEnablesFormRemove) {
  const uint32_t commands[] = {kCmdDeskew, kCmdOrientation, kCmdNeAsiaTextBox, kCmdLatinTextBox};
  app_->UpdateCommandStates();
  for (uint32_t id : commands) EXPECT_FALSE(Enabled(id)) << id;
  EXPECT_FALSE(Enabled(kCmdFormRemove));
  const Image page = OpenPage();
  for (uint32_t id : commands) EXPECT_TRUE(Enabled(id)) << id;
  EXPECT_FALSE(Enabled(kCmdFormRemove));  // only after Deskew

  setenv("FAKE_PAGEPROBE_SKEW", "2.5", 1);
  // With the info toggle on, Deskew writes its angle and time to the information window and shows
  // it.
  app_->toggles().info = true;
  app_->RunCommand(kCmdDeskew);
  Image turned = page;
  turned.Rotate(2.5f);
  EXPECT_TRUE(SameImage(Page(), turned));
  // The expected text takes lastDuration from the document after the command, so it matches
  // whatever time the command recorded.
  EXPECT_EQ(Info(),
            "DeSkew: 2.500000 \nTime:" + std::to_string(app_->document().Lock()->lastDuration) + "ms ");
  EXPECT_TRUE(app_->infoWindow()->isVisible());
  EXPECT_TRUE(Enabled(kCmdFormRemove));
  EXPECT_TRUE(Enabled(kCmdUndo));
  app_->RunCommand(kCmdUndo);
  EXPECT_TRUE(SameImage(Page(), page));

  // Form Remove: the fake imgframe's grey page replaces it.
  app_->RunCommand(kCmdFormRemove);
  EXPECT_EQ(Page().BitsPerPixel(), 8);
  EXPECT_EQ(Page().GetPixelColor(10, 10).red, 200);
}

TEST_F(AnalysisMenuTest, OrientationRunsOnAWorkerAndTurnsThePage) {
  const Image page = OpenPage();
  app_->document().Lock()->zones = {Zone{1, 50, 20, 10}};
  setenv("FAKE_PAGEPROBE_ORIENTATION", "90", 1);
  setenv("FAKE_PAGEPROBE_SKEW", "-0.5", 1);
  // The fake answers orientation 90 and skew -0.5, so the expected page is the original turned by
  // 90 + (-0.5) = 89.5 degrees, and the zone set beforehand is dropped.
  app_->RunCommand(kCmdOrientation);
  // Orientation runs on a worker, so checking before the workers finish would see the old page.
  app_->ocrCommands().WaitForWorkers();
  Image turned = page;
  turned.Rotate(89.5f);
  EXPECT_TRUE(SameImage(Page(), turned));
  EXPECT_TRUE(Zones().empty());
  EXPECT_NE(Info().find("Orientation: 90 \n"), std::string::npos) << Info();
  app_->UpdateCommandStates();
  EXPECT_TRUE(Enabled(kCmdUndo));
}

TEST_F(AnalysisMenuTest, TextBoxesShowTheirZones) {
  OpenPage();
  // Of the two scripted blocks, only the one ending in 0 becomes a zone: 10,100,150,120 gives left
  // 10, right 100, top 150, bottom 120.
  setenv("FAKE_KVOCR_BLOCKS", "10,100,150,120,0;5,50,60,40,4", 1);
  app_->RunCommand(kCmdNeAsiaTextBox);
  EXPECT_EQ(Zones(), (std::vector<Zone>{{10, 150, 100, 120}}));
  EXPECT_TRUE(app_->viewModel().overlayActive());
  EXPECT_EQ(Info().rfind("Northeast Asia Text Box  \nTime:", 0), 0u) << Info();
  app_->UpdateCommandStates();
  EXPECT_FALSE(Enabled(kCmdUndo));
  EXPECT_TRUE(Enabled(kCmdEditCrop));  // zones to act on

  // The probe's rectangle counts rows from the top. On this 200-row page, rows 20 and 60 become
  // top 200 - 20 = 180 and bottom 200 - 60 = 140 in zone coordinates.
  setenv("FAKE_PAGEPROBE_TEXT", "10,20,110,60", 1);
  app_->RunCommand(kCmdLatinTextBox);
  EXPECT_EQ(Zones(), (std::vector<Zone>{{10, 180, 110, 140}}));
  EXPECT_EQ(Info().rfind("Latin Text Box  \nTime:", 0), 0u) << Info();
  app_->UpdateCommandStates();
  EXPECT_FALSE(Enabled(kCmdUndo));  // although the undo snapshot was replaced
}

TEST_F(AnalysisMenuTest, NothingFoundSaysSoAndShowsTheBarePage) {
  OpenPage();
  setenv("FAKE_KVOCR_RESULT", "0", 1);
  std::vector<std::string> shown;
  QTimer closer;
  // RunCommand blocks inside the message box's own event loop, so this timer, firing every 20 ms,
  // records the text of the modal box and closes it.
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown.push_back(box->text().toStdString());
      EXPECT_EQ(box->windowTitle(), " ");
      EXPECT_EQ(box->parentWidget(), app_->frame());
      box->close();
    }
  });
  closer.start(20);
  app_->RunCommand(kCmdNeAsiaTextBox);
  EXPECT_EQ(shown, std::vector<std::string>{"There are no pages to recognize"});
  EXPECT_TRUE(Zones().empty());
  // The overlay stays active with an empty zone list, so the paint shows the page without zones.
  EXPECT_TRUE(app_->viewModel().overlayActive());
}

}  // namespace
}  // namespace vtlocr
