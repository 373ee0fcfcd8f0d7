// The Image menu's page commands in the program under the offscreen platform: their enabling, their effect
// on the page, the time report, the sliders, and the threshold dialog.
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

#include "AppTestSupport.h"
#include "CDlgShowInfo.h"
#include "CMainFrame.h"
#include "CThreshold.h"
#include "CommandIds.h"
#include "ImageProcessingCommands.h"

namespace vtlocr {
namespace {

using imaging::Image;
using test::SameImage;

class ImageMenuTest : public test::AppTest {
 protected:
  Image OpenPage(int bpp) {
    Image page = test::PatternImage(120, 90, bpp, 300);
    page.SetYDpi(150);
    EXPECT_TRUE(page.Save(Path("page.png"), imaging::ImageFormat::Png));
    app_->commands().OpenPath(test::U16(Path("page.png")));
    app_->UpdateCommandStates();
    return app_->document().Lock()->page;
  }
  bool Enabled(uint32_t id) const { return app_->frame()->Action(id)->isEnabled(); }
  const Image& Page() const { return app_->document().Lock()->page; }
};

TEST_F(ImageMenuTest, ColourCommandsRotationAndAutoThreshold) {
  app_->UpdateCommandStates();
  for (uint32_t id : {kCmdRedDrop, kCmdBackgroundRemove, kCmdRotateRight, kCmdAutoThreshold, kCmdThreshold})
    EXPECT_FALSE(Enabled(id)) << id;

  const Image page = OpenPage(24);
  for (uint32_t id : {kCmdRedDrop, kCmdGreenDrop, kCmdBlueDrop, kCmdBackgroundRemove, kCmdRotateRight,
                      kCmdRotateLeft, kCmdAutoThreshold, kCmdThreshold})
    EXPECT_TRUE(Enabled(id)) << id;
  app_->toggles().info = true;
  app_->RunCommand(kCmdRedDrop);
  EXPECT_EQ(Page().BitsPerPixel(), 8);
  EXPECT_EQ(Page().GetPixelColor(100, 3).red, page.GetPixelColor(100, 3).red);
  // The box shows "Red drop \r\nTime:<n>ms" on two lines.
  const QString info = app_->infoWindow()->Text();
  EXPECT_TRUE(info.startsWith("Red drop ") && info.contains("Time:")) << info.toStdString();
  EXPECT_TRUE(app_->infoWindow()->Text().endsWith("ms"));
  app_->UpdateCommandStates();
  EXPECT_TRUE(Enabled(kCmdUndo));
  app_->RunCommand(kCmdUndo);
  EXPECT_TRUE(SameImage(Page(), page));

  app_->RunCommand(kCmdRotateRight);
  EXPECT_EQ(Page().Width(), 90);
  EXPECT_EQ(Page().XDpi(), 300);
  EXPECT_EQ(Page().YDpi(), 150);
  app_->UpdateCommandStates();
  EXPECT_FALSE(Enabled(kCmdUndo));
  app_->RunCommand(kCmdRotateLeft);
  EXPECT_TRUE(SameImage(Page(), page));

  app_->RunCommand(kCmdAutoThreshold);
  EXPECT_EQ(Page().BitsPerPixel(), 1);
}

TEST_F(ImageMenuTest, EachColourCommandLeavesItsPlaneOfColourPagesOnly) {
  struct Case {
    uint32_t id;
    int (*level)(imaging::Rgb);  // the level the command leaves of a pixel
  };
  const Case cases[] = {
      {kCmdGreenDrop, [](imaging::Rgb c) { return int{c.green}; }},
      {kCmdBlueDrop, [](imaging::Rgb c) { return int{c.blue}; }},
      {kCmdBackgroundRemove, [](imaging::Rgb) { return 77; }},  // the fake tintpeel's page
  };
  for (int bpp : {24, 32}) {
    const Image page = OpenPage(bpp);
    ASSERT_EQ(page.BitsPerPixel(), bpp);
    for (const Case& c : cases) {
      app_->UpdateCommandStates();
      ASSERT_TRUE(Enabled(c.id)) << bpp << " " << c.id;
      app_->RunCommand(c.id);
      EXPECT_EQ(Page().BitsPerPixel(), 8) << bpp << " " << c.id;
      EXPECT_EQ(Page().GetPixelColor(70, 40).red, c.level(page.GetPixelColor(70, 40))) << bpp << " " << c.id;
      app_->RunCommand(kCmdUndo);
      EXPECT_TRUE(SameImage(Page(), page));
    }
  }
  // A grey page: the colour commands are disabled and do nothing.
  const Image grey = OpenPage(8);
  for (const Case& c : cases) {
    EXPECT_FALSE(Enabled(c.id)) << c.id;
    app_->RunCommand(c.id);
    EXPECT_TRUE(SameImage(Page(), grey)) << c.id;
  }
}

TEST_F(ImageMenuTest, SliderReleaseChangesThePageFromItsBase) {
  const Image page = OpenPage(24);
  QSlider* slider = app_->frame()->BrightnessSlider();
  slider->setValue(20);
  emit slider->sliderReleased();
  uint8_t lut[256];
  Image::BrightnessContrastLut(20, 0, lut);
  EXPECT_EQ(Page().GetPixelColor(100, 3).red, lut[page.GetPixelColor(100, 3).red]);
  app_->RunCommand(kCmdUndo);
  EXPECT_TRUE(SameImage(Page(), page));
}

// A click in the groove (a page step) and a key press move the slider in one step: each is applied as a
// release is, the value label shows it and Undo brings the page before it back.
TEST_F(ImageMenuTest, GrooveClickAndKeyPressApplyTheSlider) {
  const Image page = OpenPage(24);
  QSlider* slider = app_->frame()->BrightnessSlider();
  ASSERT_TRUE(slider->isEnabled());
  auto expectPage = [&](int value) {
    // The contrast value applies too; it is -1 until a contrast slider or Clear all images sets it.
    uint8_t lut[256];
    Image::BrightnessContrastLut(value, app_->document().Lock()->contrast, lut);
    for (int x : {3, 50, 100})
      EXPECT_EQ(Page().GetPixelColor(x, 3).red, lut[page.GetPixelColor(x, 3).red]) << x;
  };
  auto expectBrightness = [&](int value) {
    EXPECT_EQ(app_->frame()->BrightnessValue()->text(), QString::number(value));
    expectPage(value);
    EXPECT_EQ(app_->document().Lock()->brightness, value);
  };
  // A point of the groove right of the thumb (at 0), as the slider's style lays the groove out.
  QStyleOptionSlider option;
  option.initFrom(slider);
  option.orientation = slider->orientation();
  option.minimum = slider->minimum();
  option.maximum = slider->maximum();
  option.sliderPosition = option.sliderValue = slider->value();
  option.tickPosition = slider->tickPosition();
  option.tickInterval = slider->tickInterval();
  const QRect grooveRect =
      slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, slider);
  const QPoint groove(grooveRect.right() - 2, grooveRect.center().y());
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent click(type, groove, slider->mapToGlobal(groove), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(slider, &click);
  }
  const int clicked = slider->value();
  ASSERT_GT(clicked, 0);
  expectBrightness(clicked);

  QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
  QCoreApplication::sendEvent(slider, &right);
  ASSERT_EQ(slider->value(), clicked + 1);
  expectBrightness(clicked + 1);
  app_->RunCommand(kCmdUndo);
  EXPECT_EQ(slider->value(), clicked);
  expectPage(clicked);
}

TEST_F(ImageMenuTest, ThresholdDialogPreviewsAndCancelRestoresThePage) {
  const Image page = OpenPage(24);
  app_->RunCommand(kCmdThreshold);
  CThreshold* dialog = app_->imageCommands().thresholdDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  // Every button shows its whole text inside the dialog, with a margin at the right.
  for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
    SCOPED_TRACE(button->text().toStdString());
    EXPECT_GE(button->width(), button->sizeHint().width());
    EXPECT_LT(button->geometry().right(), dialog->width() - 8);
  }
  app_->UpdateCommandStates();
  EXPECT_TRUE(app_->frame()->Action(kCmdThreshold)->isChecked());
  const QString recommended = QString::number(static_cast<int>(page.MeanGrey()));
  EXPECT_EQ(dialog->Edit()->text(), recommended);
  EXPECT_EQ(dialog->Slider()->value(), recommended.toInt());
  EXPECT_EQ(Page().BitsPerPixel(), 1);  // the preview

  dialog->Edit()->setText("300");
  EXPECT_EQ(dialog->Edit()->text(), "255");
  EXPECT_EQ(dialog->Slider()->value(), 255);
  dialog->Edit()->setText("-5");  // pasted
  EXPECT_EQ(dialog->Edit()->text(), "255");
  dialog->Edit()->setText("");
  EXPECT_EQ(dialog->Slider()->value(), 0);
  Image atZero = page;
  atZero.Threshold(0);
  EXPECT_TRUE(SameImage(Page(), atZero));
  dialog->Slider()->setValue(40);
  EXPECT_EQ(dialog->Edit()->text(), "40");
  dialog->Recommend()->click();
  EXPECT_EQ(dialog->Edit()->text(), recommended);

  // A second Threshold command while it is open does nothing.
  app_->RunCommand(kCmdThreshold);
  EXPECT_EQ(app_->imageCommands().thresholdDialog(), dialog);

  dialog->Cancel()->click();
  test::ProcessEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(app_->imageCommands().thresholdDialog(), nullptr);  // deleted on close
  EXPECT_TRUE(SameImage(Page(), page));
  EXPECT_FALSE(app_->imageCommands().commands().thresholdOpen());

  // OK applies the level for good, undoably.
  app_->RunCommand(kCmdThreshold);
  dialog = app_->imageCommands().thresholdDialog();
  ASSERT_NE(dialog, nullptr);
  dialog->Edit()->setText("128");
  dialog->Ok()->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(app_->imageCommands().thresholdDialog(), nullptr);
  Image at128 = page;
  at128.Threshold(128);
  EXPECT_TRUE(SameImage(Page(), at128));
  app_->RunCommand(kCmdUndo);
  EXPECT_TRUE(SameImage(Page(), page));
}

}  // namespace
}  // namespace vtlocr
