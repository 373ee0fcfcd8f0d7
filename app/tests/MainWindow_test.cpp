// The windows of the program under the offscreen platform: the frame's bars and menus, command states
// over the document, the page view's messages and clipboard, the text pane's menu and caret
// synchronisation, the UI language, and the notice windows.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEnterEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QSplitter>
#include <QStatusBar>
#include <QTextBlock>
#include <QTimer>
#include <QToolBar>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include "AppTestSupport.h"
#include "CDlgShowInfo.h"
#include "CExportView.h"
#include "CMainFrame.h"
#include "CRecognizeProgressBar.h"
#include "CVTLOCRView.h"
#include "CommandIds.h"
#include "InstanceServer.h"
#include "OcrCommands.h"
#include "ToolbarIcons.h"
#include "win/codepage.h"

// Fontconfig, which Qt loads for the windows, keeps its configuration and font caches for the life of the
// process, as SANE's backends do theirs (Scanning_test.cpp); the leak checker is told that these blocks
// are the libraries' own.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:*libfontconfig*\nleak:libsane\n";
}

namespace vtlocr {
namespace {

using test::PatternImage;
using test::U16;

class MainWindowTest : public test::AppTest {
 protected:
  void OpenFile(const std::string& path) {
    app_->commands().OpenPath(U16(path));
    app_->UpdateCommandStates();
  }
  bool Enabled(uint32_t id) const { return app_->frame()->Action(id)->isEnabled(); }
};

std::vector<uint32_t> BarIds(QToolBar* bar) {
  std::vector<uint32_t> ids;
  for (QAction* action : bar->actions()) ids.push_back(action->isSeparator() ? 0 : action->data().toUInt());
  return ids;
}

TEST_F(MainWindowTest, FrameHasItsBarsMenusAndPanes) {
  CMainFrame* frame = app_->frame();
  const auto bars = frame->ToolBars();
  EXPECT_EQ(frame->toolBarArea(bars[0]), Qt::TopToolBarArea);
  EXPECT_EQ(frame->toolBarArea(bars[1]), Qt::TopToolBarArea);
  EXPECT_EQ(frame->toolBarArea(bars[2]), Qt::LeftToolBarArea);
  EXPECT_EQ(frame->toolBarArea(bars[3]), Qt::RightToolBarArea);
  // Bar 129 has QLabel widgets for the two value texts; only ids are compared here.
  std::vector<uint32_t> top = BarIds(bars[0]);
  top.erase(std::remove(top.begin(), top.end(), 0u), top.end());
  EXPECT_EQ(top, (std::vector<uint32_t>{32787, 57601, 32771, 32801, 32802, 32805, 32806, 32843, 32844, 32791,
                                        32792, 32794, 32795}));
  EXPECT_EQ(BarIds(bars[1]), (std::vector<uint32_t>{32780, 32799}));
  EXPECT_EQ(BarIds(bars[2]),
            (std::vector<uint32_t>{32913, 0,     32803, 32807, 32808, 32809, 0,     32830, 32831, 32832,
                                   32829, 32841, 0,     32902, 32777, 32778, 32839, 32779, 32810, 32911}));
  EXPECT_EQ(BarIds(bars[3]), (std::vector<uint32_t>{32811, 32812, 32813, 32816, 32815, 32914}));
  for (QToolBar* bar : bars) {
    for (QAction* action : bar->actions()) {
      const uint32_t id = action->data().toUInt();
      if (action->isSeparator() || id == kCmdBrightnessSlider || id == kCmdContrastSlider ||
          id == kCmdOcrLanguageCombo || action->data().isNull())
        continue;
      SCOPED_TRACE(id);
      EXPECT_FALSE(action->icon().isNull());
      EXPECT_FALSE(action->icon().pixmap(16, 16).isNull());
    }
  }
  EXPECT_EQ(frame->BrightnessSlider()->minimum(), -100);
  EXPECT_EQ(frame->BrightnessSlider()->maximum(), 100);
  EXPECT_EQ(frame->BrightnessValue()->text(), "0");

  QStringList titles;
  for (QAction* menu : frame->menuBar()->actions()) titles << menu->text();
  EXPECT_EQ(titles, (QStringList{"File", "Edit", "Image Process", "OCR", "Export", "Setting", "Help"}));
  EXPECT_EQ(frame->Action(kCmdOpenPdf)->text(), "Open Image PDF");
  EXPECT_EQ(frame->Action(kCmdUiKorean)->text(), QString::fromUtf8("Korean (한국어)"));
  EXPECT_EQ(frame->Action(kCmdZoomAll)->toolTip(), "Zoom all");
  EXPECT_EQ(frame->ToolTipFor(100), "Sorry,not find the language kit!");
  EXPECT_EQ(frame->MessagePane()->text(), "Sorry,not find the language kit!");
  EXPECT_EQ(frame->Splitter()->widget(0), app_->view());
  EXPECT_EQ(frame->Splitter()->widget(1), app_->pane());
  EXPECT_EQ(frame->windowTitle(), "Lumedoc 6");
  EXPECT_TRUE(frame->isMaximized());
}

// Every item of every menu, in each UI language, shows a tip of its own (its tool-bar tip, else its menu
// text) in the status bar: none shows the missing-kit text.
TEST_F(MainWindowTest, EveryMenuCommandShowsItsTipInEveryUiLanguage) {
  CMainFrame* frame = app_->frame();
  std::vector<QAction*> items;
  std::function<void(QMenu*)> collect = [&](QMenu* menu) {
    for (QAction* action : menu->actions()) {
      if (action->menu() != nullptr)
        collect(action->menu());
      else if (!action->isSeparator())
        items.push_back(action);
    }
  };
  for (QAction* popup : frame->menuBar()->actions()) collect(popup->menu());
  ASSERT_EQ(items.size(), 39u);
  for (uint32_t language : {kCmdUiEnglish, kCmdUiSChinese, kCmdUiTChinese, kCmdUiJapanese, kCmdUiKorean}) {
    app_->RunCommand(language);
    SCOPED_TRACE(app_->texts().CurrentFile());
    for (QAction* item : items) {
      SCOPED_TRACE(item->data().toUInt());
      emit item->hovered();
      const QString tip = frame->MessagePane()->text();
      EXPECT_FALSE(tip.trimmed().isEmpty());
      EXPECT_NE(tip, "Sorry,not find the language kit!");
      EXPECT_NE(tip, "Not found");
      EXPECT_EQ(item->toolTip(), tip);
    }
  }
  app_->RunCommand(kCmdUiEnglish);
  for (const auto& [id, tip] :
       std::vector<std::pair<uint32_t, QString>>{{kCmdSelectScanner, "Select Scanner Model..."},
                                                 {kCmdAutoThreshold, "Auto Threshold"},
                                                 {kCmdHelp, "Help"},
                                                 {kCmdOcrMenu, "OCR"},
                                                 {kCmdExit, "Exit"}}) {
    emit frame->Action(id)->hovered();
    EXPECT_EQ(frame->MessagePane()->text(), tip) << id;
  }
}

// The sliders and the OCR-language combo carry the tip of the UI language in force, from the start and
// after every switch, and pointing at one of them puts its tip into the status bar's first pane.
TEST_F(MainWindowTest, SliderAndComboTipsFollowTheUiLanguageAndReachTheStatusBar) {
  CMainFrame* frame = app_->frame();
  struct Control {
    QWidget* widget;
    const char16_t* key;
  };
  const Control controls[] = {{frame->BrightnessSlider(), u"IDS_TOP_BRIGHTNESS"},
                              {frame->ContrastSlider(), u"IDS_TOP_CONTRAST"},
                              {frame->OcrLanguageCombo(), u"IDS_TOP_LANGUAGE"}};
  auto point = [](QWidget* widget) {
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(widget, &enter);
  };
  // The start-up language first, then a switch away and back.
  for (uint32_t language : std::initializer_list<uint32_t>{0u, kCmdUiJapanese, kCmdUiKorean, kCmdUiEnglish}) {
    if (language != 0) app_->RunCommand(language);
    SCOPED_TRACE(app_->texts().CurrentFile());
    for (const Control& control : controls) {
      const QString tip = QString::fromStdU16String(app_->texts().LoadUiString(control.key));
      SCOPED_TRACE(tip.toStdString());
      ASSERT_NE(tip, "Not found");
      EXPECT_EQ(control.widget->toolTip(), tip);
      frame->MessagePane()->clear();
      point(control.widget);
      EXPECT_EQ(frame->MessagePane()->text(), tip);
      // A tip shown by hovering longer is the same text, and so is the pane.
      frame->MessagePane()->clear();
      QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), control.widget->mapToGlobal(QPoint(5, 5)));
      QApplication::sendEvent(control.widget, &help);
      EXPECT_EQ(frame->MessagePane()->text(), tip);
    }
  }
  app_->RunCommand(kCmdUiJapanese);
  EXPECT_EQ(frame->BrightnessSlider()->toolTip(), QString::fromUtf8("明るさ"));
  EXPECT_EQ(frame->ContrastSlider()->toolTip(), QString::fromUtf8("コントラスト"));
  EXPECT_EQ(frame->OcrLanguageCombo()->toolTip(), QString::fromUtf8("OCR言語"));
}

// The CAP, NUM and SCRL panes show the keys the platform reports locked, and stay blank where it cannot
// tell (the offscreen platform of these tests).
TEST_F(MainWindowTest, LockKeyPanesFollowTheKeyboard) {
  CMainFrame* frame = app_->frame();
  auto panes = [frame] {
    return QStringList{frame->LockKeyPane(0)->text(), frame->LockKeyPane(1)->text(),
                       frame->LockKeyPane(2)->text()};
  };
  EXPECT_EQ(panes(), (QStringList{"", "", ""}));
  std::optional<LockKeyState> keys = LockKeyState{true, false, false};
  frame->SetLockKeyReader([&] { return keys; });
  EXPECT_EQ(panes(), (QStringList{"CAP", "", ""}));
  keys = LockKeyState{false, true, true};
  frame->UpdateLockKeyPanes();
  EXPECT_EQ(panes(), (QStringList{"", "NUM", "SCRL"}));
  keys.reset();
  frame->UpdateLockKeyPanes();
  EXPECT_EQ(panes(), (QStringList{"", "", ""}));
}

// The OCR-language combo draws its names in the Song face, or a CJK serif face standing in for it, so
// that Chinese names read.
TEST_F(MainWindowTest, OcrLanguageComboHasAChineseFace) {
  const QFont font = app_->frame()->OcrLanguageCombo()->font();
  EXPECT_EQ(font.families().value(0), QString::fromUtf8("宋体"));
  EXPECT_EQ(font.pointSizeF(), QApplication::font().pointSizeF());
  EXPECT_TRUE(QFontMetrics(font).inFontUcs4(0x7B80)) << QFontInfo(font).family().toStdString();  // 简
}

TEST_F(MainWindowTest, SliderReleaseShowsItsPosition) {
  QSlider* slider = app_->frame()->BrightnessSlider();
  slider->setValue(-35);
  emit slider->sliderReleased();
  EXPECT_EQ(app_->frame()->BrightnessValue()->text(), "-35");
}

TEST_F(MainWindowTest, CommandStatesFollowTheDocument) {
  app_->UpdateCommandStates();
  // Save Image and Save As have no rule: enabled, they do nothing without a page.
  for (uint32_t id : {kCmdOpen, kCmdOpenPdf, kCmdHelp, kCmdAbout, kCmdDeskewToggle, kCmdUiEnglish,
                      kCmdOcrLanguageFolder, kCmdSave, kCmdSaveAs})
    EXPECT_TRUE(Enabled(id)) << id;
  for (uint32_t id : {kCmdZoomIn, kCmdUndo, kCmdRedo, kCmdPrevPage, kCmdNextPage, kCmdFormRemove,
                      kCmdEditCrop, kCmdEditPaste, kCmdClearAllImages, kCmdAddTextBox, kCmdBrightnessSlider})
    EXPECT_FALSE(Enabled(id)) << id;

  imaging::Image pages[3] = {PatternImage(120, 90, 24, 300), PatternImage(120, 90, 8, 300),
                             PatternImage(120, 90, 1, 300)};
  const imaging::Image* frames[] = {&pages[0], &pages[1], &pages[2]};
  ASSERT_TRUE(imaging::Image::SaveTiffFrames(Path("three.tif"), frames));
  OpenFile(Path("three.tif"));
  EXPECT_TRUE(Enabled(kCmdZoomIn));
  EXPECT_TRUE(Enabled(kCmdNextPage));
  EXPECT_FALSE(Enabled(kCmdPrevPage));
  EXPECT_TRUE(Enabled(kCmdRedDrop));
  EXPECT_TRUE(Enabled(kCmdBrightnessSlider));
  app_->RunCommand(kCmdNextPage);
  app_->RunCommand(kCmdNextPage);
  EXPECT_EQ(app_->document().Lock()->currentPage, 3);
  EXPECT_FALSE(Enabled(kCmdNextPage));
  EXPECT_FALSE(Enabled(kCmdBrightnessSlider));  // a 1-bit page
  EXPECT_FALSE(Enabled(kCmdRedDrop));

  app_->RunCommand(kCmdAddTextBox);
  EXPECT_TRUE(app_->frame()->Action(kCmdAddTextBox)->isChecked());
  app_->RunCommand(kCmdMove);
  EXPECT_TRUE(app_->frame()->Action(kCmdMove)->isChecked());
  EXPECT_FALSE(app_->frame()->Action(kCmdAddTextBox)->isChecked());

  // While a worker runs (ready flag clear) the page stays but Open is disabled.
  app_->document().SetReady(false);
  app_->UpdateCommandStates();
  EXPECT_FALSE(Enabled(kCmdOpen));
  app_->RunCommand(kCmdZoomIn);  // a disabled command does not run
  EXPECT_FLOAT_EQ(app_->viewModel().zoom(), 1.0f);
  app_->document().SetReady(true);

  app_->RunCommand(kCmdClearAllImages);
  EXPECT_FALSE(app_->document().ready());  // no file: the rule clears the ready flag
  EXPECT_FALSE(Enabled(kCmdZoomIn));
}

TEST_F(MainWindowTest, ProgressMessagesDriveTheProgressWindow) {
  CVTLOCRView* view = app_->view();
  EXPECT_EQ(view->OnOcrProgress(1, 50), 1);  // before a start: nothing
  EXPECT_EQ(view->ProgressWindow(), nullptr);
  // The bridge sends from the worker's thread; the view handles it on the GUI thread.
  std::atomic<bool> done{false};
  std::atomic<int32_t> result{0};
  std::thread worker([&] {
    VtlMessageTarget* target = view->MessageTarget();
    result = static_cast<int32_t>(target->deliver(target->context, kWmOcrProgress, 0, 0));
    done = true;
  });
  while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  worker.join();
  EXPECT_EQ(result, 1);
  CRecognizeProgressBar* progress = view->ProgressWindow();
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(progress->windowTitle(), "Generating output...");
  EXPECT_EQ(progress->Info(), "page(s) Recognized");
  EXPECT_EQ(progress->Pages(), "0/1");
  EXPECT_EQ(progress->Position(), 5);
  struct Step {
    uintptr_t code;
    intptr_t value;
    const char* phase;
    const char* pages;
  } steps[] = {{1, 10, "Deskewing", "0/1"},
               {1, 30, "Rotation in progress \u2026", "0/1"},
               {1, 55, "Rotation in progress \u2026", "0/1"},
               {1, 90, "OCR in progress \u2026", "0/1"},
               {2, 4, "OCR in progress \u2026", "0/4"},
               {3, 3, "OCR in progress \u2026", "2/4"},
               {5, 0, "Exporting...", " "}};
  for (const Step& step : steps) {
    view->OnOcrProgress(step.code, step.value);
    EXPECT_EQ(progress->Phase(), QString::fromUtf8(step.phase));
    EXPECT_EQ(progress->Pages(), QString::fromUtf8(step.pages));
  }
  EXPECT_EQ(progress->Position(), 90);
  view->OnOcrProgress(4, 0);
  EXPECT_EQ(view->ProgressWindow(), nullptr);
  EXPECT_EQ(view->OnOcrProgress(4, 0), 1);  // a second end does nothing
}

TEST_F(MainWindowTest, CutPutsADibOnTheSystemClipboard) {
  ASSERT_TRUE(PatternImage(100, 80, 24, 300).Save(Path("clip.png"), imaging::ImageFormat::Png));
  OpenFile(Path("clip.png"));
  app_->RunCommand(kCmdAddTextBox);
  PageViewModel& model = app_->viewModel();
  ClientPoint scroll;
  model.LButtonDown({0, 0}, {10, 10});
  model.MouseMove({40, 30}, {0, 0}, 100, 80, 400, 300, scroll);
  model.LButtonUp();
  model.SetPointerPixel({20, 60});
  app_->UpdateCommandStates();
  ASSERT_TRUE(Enabled(kCmdEditCut));
  app_->RunCommand(kCmdEditCut);
  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  const QByteArray bmp = data->data("image/bmp");
  ASSERT_GT(bmp.size(), 54);
  imaging::Image clip;
  ASSERT_TRUE(
      clip.Decode({reinterpret_cast<const uint8_t*>(bmp.constData()), static_cast<size_t>(bmp.size())},
                  imaging::ImageFormat::Bmp));
  EXPECT_EQ(clip.Width(), 30);
  EXPECT_EQ(clip.Height(), 20);
  EXPECT_EQ(clip.GetPixelColor(0, 0), imaging::MakeRgb(10, 49, 7));
  EXPECT_TRUE(Enabled(kCmdEditPaste));
  EXPECT_TRUE(Enabled(kCmdUndo));
}

TEST_F(MainWindowTest, TextPaneMenuFollowsSelectionAndClipboard) {
  CExportView* pane = app_->pane();
  pane->setPlainText("first line\nsecond line");
  QImage picture(4, 4, QImage::Format_RGB32);
  QApplication::clipboard()->setImage(picture);
  auto states = [&] {
    std::unique_ptr<QMenu> menu(pane->BuildContextMenu());
    std::map<uint32_t, bool> enabled;
    for (QAction* action : menu->actions())
      if (!action->isSeparator()) enabled[action->data().toUInt()] = action->isEnabled();
    return enabled;
  };
  EXPECT_EQ(states(),
            (std::map<uint32_t, bool>{{401, false}, {402, false}, {403, false}, {404, false}, {405, false}}));
  pane->selectAll();
  QApplication::clipboard()->setText("pasted");
  EXPECT_EQ(states(),
            (std::map<uint32_t, bool>{{401, false}, {402, false}, {403, true}, {404, true}, {405, true}}));
}

TEST_F(MainWindowTest, CaretScrollsThePageViewOnlyForOnePage) {
  ASSERT_TRUE(PatternImage(200, 2000, 24, 300).Save(Path("tall.png"), imaging::ImageFormat::Png));
  OpenFile(Path("tall.png"));
  app_->frame()->resize(800, 600);
  test::ProcessEvents();
  CVTLOCRView* view = app_->view();
  view->Repaint();
  QScrollBar* bar = view->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  CExportView* pane = app_->pane();
  QStringList lines;
  for (int i = 0; i < 11; ++i) lines << QString("line %1 of the recognised text").arg(i);
  pane->setPlainText(lines.join('\n'));
  auto caretTo = [&](int line, int column) {
    QTextCursor cursor(pane->document()->findBlockByNumber(line));
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, column);
    pane->setTextCursor(cursor);
  };
  caretTo(10, 0);
  EXPECT_EQ(bar->value(), bar->maximum());
  caretTo(0, 0);
  EXPECT_EQ(bar->value(), 0);
  caretTo(5, 0);
  EXPECT_EQ(bar->value(), bar->maximum() / 2);

  // Two pages: the caret never scrolls the page view.
  app_->document().Lock()->pageCount = 2;
  bar->setValue(0);
  caretTo(10, 3);
  EXPECT_EQ(bar->value(), 0);
}

TEST_F(MainWindowTest, PageMarkersPutTheNextPageAtTheTop) {
  imaging::Image pages[2] = {PatternImage(50, 40, 24, 300), PatternImage(50, 40, 24, 300)};
  const imaging::Image* frames[] = {&pages[0], &pages[1]};
  ASSERT_TRUE(imaging::Image::SaveTiffFrames(Path("two.tif"), frames));
  OpenFile(Path("two.tif"));
  app_->frame()->resize(800, 300);
  CExportView* pane = app_->pane();
  QStringList text;
  for (int i = 0; i < 60; ++i) text << QString("page one line %1").arg(i);
  text << QString(30, '*') + "1" + QString(30, '*');  // the marker line the bridge writes
  for (int i = 0; i < 60; ++i) text << QString("page two line %1").arg(i);
  pane->setPlainText(text.join('\n'));
  test::ProcessEvents();
  app_->RunCommand(kCmdNextPage);
  EXPECT_EQ(pane->verticalScrollBar()->value(), 61);
  app_->RunCommand(kCmdPrevPage);
  EXPECT_EQ(pane->textCursor().position(), 0);
  EXPECT_EQ(pane->verticalScrollBar()->value(), 0);
}

TEST_F(MainWindowTest, UiLanguageSwitchRenamesMenusAndEmptiesTheInfoWindow) {
  app_->FormatResultInfo(u"txt", 1);
  EXPECT_FALSE(app_->infoWindow()->isVisible());  // the info toggle is off: written but hidden
  EXPECT_TRUE(app_->infoWindow()->Text().startsWith("DeSkew :0.00"));
  app_->RunCommand(kCmdShowInfo);
  std::thread worker([&] { app_->FormatResultInfo(u"pdf", 2); });
  while (!app_->infoWindow()->isVisible()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  worker.join();
  EXPECT_TRUE(app_->infoWindow()->Text().contains("Export to PDF Time: 0ms"));

  app_->RunCommand(kCmdUiKorean);
  EXPECT_TRUE(app_->texts().CurrentFile().ends_with("Language/Korean.ini"));
  EXPECT_EQ(app_->frame()->menuBar()->actions()[0]->text(),
            QString::fromStdU16String(app_->texts().LoadUiString(u"IDS_MENU_FILE")));
  EXPECT_NE(app_->frame()->menuBar()->actions()[0]->text(), "File");
  EXPECT_TRUE(app_->infoWindow()->Text().isEmpty());
  EXPECT_EQ(app_->infoWindow()->windowTitle(),
            QString::fromStdU16String(app_->texts().LoadUiString(u"IDS_DLG_TIME")));
}

TEST_F(MainWindowTest, InstanceRequestsAreAnsweredByTheInstanceItself) {
  const std::string path = EncodeHandOverPath(u"/scans/next.png");
  EXPECT_EQ(app_->OnInstanceRequest({kRequestQueryIdle, 0, {}}), 1);
  // An idle instance runs no batch that could take the path: it refuses, and the other start runs its job.
  EXPECT_EQ(app_->OnInstanceRequest({kRequestCopyData, 0, path}), 0);

  app_->SetBusy(true);
  EXPECT_EQ(app_->OnInstanceRequest({kRequestQueryIdle, 0, {}}), 0);
  struct Case {
    const char* what;
    InstanceMessage message;
  } refused[] = {
      {"dwData not 0", {kRequestCopyData, 1, path}},
      {"no terminator", {kRequestCopyData, 0, path.substr(0, path.size() - 2)}},
      {"odd length", {kRequestCopyData, 0, path + "x"}},
      {"over 259 characters", {kRequestCopyData, 0, EncodeHandOverPath(std::u16string(260, u'a'))}},
      {"unknown request", {99, 0, {}}},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(app_->OnInstanceRequest(c.message), 0);
  }
  EXPECT_TRUE(app_->batchQueue().empty());
  EXPECT_EQ(app_->OnInstanceRequest({kRequestCopyData, 0, path}), 1);
  EXPECT_EQ(app_->batchQueue().TakeAll(), std::vector<std::u16string>{u"/scans/next.png"});
  // A batch that takes no more inputs refuses as well.
  app_->batchQueue().Close();
  EXPECT_EQ(app_->OnInstanceRequest({kRequestCopyData, 0, path}), 0);

  app_->frame()->showNormal();
  EXPECT_EQ(app_->OnInstanceRequest({kRequestMaximize, 0, {}}), 1);
  EXPECT_TRUE(app_->frame()->isMaximized());
  app_->SetBusy(false);
}

// File > Exit and the window's close button offer to save edited text, as the open commands do; text
// that was not edited, or was saved, is not asked about.
TEST_F(MainWindowTest, ClosingTheWindowOffersToSaveEditedText) {
  struct Case {
    const char* how;
    bool edited;
    std::vector<std::string> boxes;
  } cases[] = {
      {"exit", true, {"Save the text file?"}},
      {"close button", true, {"Save the text file?"}},
      {"exit", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.how) + (c.edited ? ", edited" : ""));
    app_->frame()->show();
    app_->pane()->clear();
    app_->pane()->document()->setModified(false);
    if (c.edited) {
      app_->pane()->setFocus();
      app_->pane()->insertPlainText(QStringLiteral("Text the user corrected by hand."));
      ASSERT_TRUE(app_->pane()->IsModified());
    }
    std::vector<std::string> boxes;
    QTimer hook;
    QObject::connect(&hook, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        boxes.push_back(box->text().toStdString());
        box->button(QMessageBox::No)->click();
      }
    });
    hook.start(20);
    if (std::string(c.how) == "exit")
      app_->RunCommand(kCmdExit);
    else
      app_->frame()->close();  // as the window's close button does
    hook.stop();
    EXPECT_EQ(boxes, c.boxes);
    EXPECT_FALSE(app_->pane()->IsModified());
  }
}

TEST_F(MainWindowTest, TheInstanceSocketIsTakenOnceTheClosingInstanceHasGone) {
  // A closing instance still listens for a moment after it was asked to close.
  const std::string path = Path("run") + "/closing";
  const int closing = test::ListenOnLocalSocket(path);
  ASSERT_GE(closing, 0);
  InstanceServer server([](const InstanceMessage&) { return 7; });
  EXPECT_FALSE(server.Listen(path));
  server.ListenWhenFree(path, 60000);
  test::ProcessEvents();
  EXPECT_FALSE(server.listening());
  ::close(closing);  // it has ended; its socket file stays behind
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!server.listening() && std::chrono::steady_clock::now() < limit)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_TRUE(server.listening());
  InstanceClient client;
  ASSERT_TRUE(client.Connect(path));
  std::optional<int32_t> answer;
  std::atomic<bool> done{false};
  std::thread asker([&] {
    answer = client.Send({kRequestQueryIdle, 0, {}});
    done = true;
  });
  while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  asker.join();
  EXPECT_EQ(answer, 7);
}

TEST_F(MainWindowTest, OpenShowsThePageAndItsFacts) {
  ASSERT_TRUE(PatternImage(150, 100, 24, 72).Save(Path("shown.bmp"), imaging::ImageFormat::Bmp));
  OpenFile(Path("shown.bmp"));
  app_->frame()->resize(900, 700);
  test::ProcessEvents();
  const QImage shot = app_->view()->viewport()->grab().toImage();
  EXPECT_EQ(shot.pixelColor(77, 100 - 1 - 33).red(), 77);  // the page at zoom 1 from the view's origin
  EXPECT_TRUE(app_->frame()->MessagePane()->text().startsWith("150*100pixels/72*72dpi/52*35mm/24bits/"));
}

TEST_F(MainWindowTest, ToolbarButtonsAreDrawnAndFaintWhenDisabled) {
  // The opaque pixels of `id`'s icon at 24 pixels (48 x 24 for the OCR button) in `mode`, and their alpha.
  auto ink = [](uint32_t id, QIcon::Mode mode) {
    const QImage image = ToolbarIcon(id).pixmap(QSize(id == kCmdOcr ? 48 : 24, 24), mode).toImage();
    int pixels = 0, alpha = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const int a = qAlpha(image.pixel(x, y));
        pixels += a > 0 ? 1 : 0;
        alpha += a;
      }
    }
    return std::pair(pixels, alpha);
  };
  for (uint32_t id : {kCmdOpen, kCmdOcr}) {
    SCOPED_TRACE(id);
    const auto [pixels, alpha] = ink(id, QIcon::Normal);
    EXPECT_GT(pixels, 24);
    const auto [faintPixels, faintAlpha] = ink(id, QIcon::Disabled);
    // The same drawing: at 0.3 opacity only the faintest edge pixels may round away.
    EXPECT_GT(faintPixels, pixels * 9 / 10);
    EXPECT_LT(faintAlpha, alpha / 2);
  }
  EXPECT_TRUE(ToolbarIcon(0).isNull());
}

// A tool-bar button under the pointer shows its hot picture: its dark strokes turn blue (the OCR button
// turns lighter). The button is painted as the style paints it with the pointer on it, and the hot picture's
// colour is looked for in the result.
TEST_F(MainWindowTest, ToolbarButtonsShowTheirHotPictureUnderThePointer) {
  app_->frame()->show();
  // The slate strokes of a picture drawn in blue: far more blue than red or green, even where a stroke
  // covers a pixel only in part.
  const auto blueStroke = [](QRgb p) { return qBlue(p) - qRed(p) > 100 && qBlue(p) - qGreen(p) > 40; };
  // The OCR button's lighter blue, which the edges of its usual blue never reach.
  const auto lightBlue = [](QRgb p) {
    return std::abs(qRed(p) - 0x5a) < 6 && std::abs(qGreen(p) - 0x9b) < 6 && std::abs(qBlue(p) - 0xf0) < 6;
  };
  const struct {
    uint32_t id;
    std::function<bool(QRgb)> hot;
  } cases[] = {{kCmdOpen, blueStroke}, {kCmdMove, blueStroke}, {kCmdOcr, lightBlue}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    QAction* action = app_->frame()->Action(c.id);
    ASSERT_NE(action, nullptr);
    QWidget* button = nullptr;
    for (QToolBar* bar : app_->frame()->ToolBars())
      if (QWidget* widget = bar->widgetForAction(action)) button = widget;
    ASSERT_NE(button, nullptr);
    action->setEnabled(true);  // a disabled button shows its faint picture, whatever the pointer does
    const auto count = [&c](const QImage& image) {
      int n = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += c.hot(image.pixel(x, y)) ? 1 : 0;
      return n;
    };
    const QImage normal = button->grab().toImage();
    button->setAttribute(Qt::WA_UnderMouse, true);
    const QImage hot = button->grab().toImage();
    button->setAttribute(Qt::WA_UnderMouse, false);
    EXPECT_EQ(count(normal), 0);
    EXPECT_GT(count(hot), 20);
  }
}

// The window has the program's icon, at the sizes the desktop asks for; windows without an owner have it
// too.
TEST_F(MainWindowTest, TheWindowHasTheProgramIcon) {
  const QIcon icon = app_->frame()->windowIcon();
  ASSERT_FALSE(icon.isNull());
  const QList<QSize> sizes = icon.availableSizes();
  for (int side : {16, 24, 32, 48, 64, 128}) EXPECT_TRUE(sizes.contains(QSize(side, side))) << side;
  EXPECT_FALSE(QGuiApplication::windowIcon().isNull());
  // The drawing: a white page and the blue band of light across it.
  const QImage image = icon.pixmap(64, 64).toImage();
  EXPECT_EQ(image.pixel(32, 20), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(24, 38), qRgb(0x2f, 0x7d, 0xe1));
}

}  // namespace
}  // namespace vtlocr

namespace vtlocr {
namespace {

// The application with the help documents the build made, in a program folder of its own, and a URL
// opener that records what it is given.
class HelpTest : public test::AppTest {
 protected:
  std::string ProgramFolder() const override {
    const std::string folder = Path("program/");
    std::filesystem::create_directories(folder);
    std::error_code ec;
    std::filesystem::copy(std::string(VTL_BIN_DIR) + "/Help", folder + "Help", ec);
    EXPECT_FALSE(ec) << ec.message();
    return folder;
  }
  void SetUp() override {
    AppTest::SetUp();
    if (HasFatalFailure()) return;
    app_->SetUrlOpener([this](const std::string& path) {
      opened_.push_back(path);
      return true;
    });
    // A message box is read and closed as it shows.
    QObject::connect(&boxCloser_, &QTimer::timeout, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        boxes_.push_back(box->text().toStdString());
        box->close();
      }
    });
    boxCloser_.start(20);
  }
  void PressF1(QWidget* target) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
  }
  std::vector<std::string> opened_;
  std::vector<std::string> boxes_;
  QTimer boxCloser_;
};

// Help and F1 open the help document of the UI language in force; each document names the commands as
// that language's menus do.
TEST_F(HelpTest, HelpAndF1OpenTheDocumentOfTheUiLanguage) {
  const struct {
    uint32_t command;
    const char* file;
  } cases[] = {{kCmdUiEnglish, "OCR_GB.html"},
               {kCmdUiSChinese, "OCR_SC.html"},
               {kCmdUiTChinese, "OCR_TC.html"},
               {kCmdUiJapanese, "OCR_JP.html"},
               {kCmdUiKorean, "OCR_KR.html"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    app_->RunCommand(c.command);
    opened_.clear();
    app_->RunCommand(kCmdHelp);
    PressF1(app_->view());  // F1 on a control of the window
    PressF1(app_->pane());
    const std::string expected = Path("program/Help/") + c.file;
    EXPECT_EQ(opened_, (std::vector<std::string>{expected, expected, expected}));
    const std::string page = test::ReadFile(expected);
    EXPECT_NE(page.find("<title>OCR Help</title>"), std::string::npos);
    EXPECT_EQ(page.find('@'), std::string::npos);  // every placeholder filled
    for (const char16_t* key : {u"IDS_MENU_FILE", u"IDS_MENU_FILE_SELECTSCANNERMODEL", u"IDS_MENU_EDIT_COPY",
                                u"IDS_MENU_EXPORT_XSL", u"IDS_TOP_BRIGHTNESS", u"IDS_MENU_HELP_ABOUT"}) {
      const std::string text = win::Utf16ToUtf8(app_->texts().LoadUiString(key));
      EXPECT_NE(page.find(text), std::string::npos) << text;
    }
  }
  EXPECT_TRUE(boxes_.empty());
}

// Without its document Help says so; a modifier with F1 is not help.
TEST_F(HelpTest, AMissingDocumentIsReported) {
  std::filesystem::remove(Path("program/Help/OCR_GB.html"));
  QKeyEvent shifted(QEvent::KeyPress, Qt::Key_F1, Qt::ShiftModifier);
  QCoreApplication::sendEvent(app_->view(), &shifted);
  EXPECT_TRUE(opened_.empty());
  app_->RunCommand(kCmdHelp);
  EXPECT_TRUE(opened_.empty());
  EXPECT_EQ(boxes_, std::vector<std::string>{"help file is not find!"});
}

// A document that is there but cannot be shown (no xdg-open) is not reported missing: the box says that
// no viewer was found and where the document lies.
TEST_F(HelpTest, WithoutAViewerHelpSaysSoAndWhereTheDocumentIs) {
  const std::string document = Path("program/Help/OCR_GB.html");
  {
    // The program's own opener finds no xdg-open on a path without it.
    const std::string path = getenv("PATH");
    setenv("PATH", Path("program").c_str(), 1);
    EXPECT_FALSE(OcrCommands::XdgOpen(document));
    setenv("PATH", path.c_str(), 1);
  }
  app_->SetUrlOpener([](const std::string&) { return false; });
  app_->RunCommand(kCmdHelp);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find(document), std::string::npos) << boxes_[0];
  EXPECT_NE(boxes_[0].find("xdg-open"), std::string::npos) << boxes_[0];
  EXPECT_EQ(boxes_[0].find("not find"), std::string::npos) << boxes_[0];
}

// Under another UI language that box speaks it, naming the document all the same.
TEST_F(HelpTest, WithoutAViewerTheBoxSpeaksTheUiLanguage) {
  app_->RunCommand(kCmdUiKorean);
  app_->SetUrlOpener([](const std::string&) { return false; });
  app_->RunCommand(kCmdHelp);
  ASSERT_EQ(boxes_.size(), 1u);
  const std::u16string text = QString::fromStdString(boxes_[0]).toStdU16String();
  EXPECT_TRUE(std::any_of(text.begin(), text.end(), [](char16_t c) { return c >= 0xAC00 && c <= 0xD7A3; }))
      << boxes_[0];
  EXPECT_EQ(boxes_[0].find("No program"), std::string::npos) << boxes_[0];
  EXPECT_NE(boxes_[0].find(Path("program/Help/OCR_KR.html")), std::string::npos) << boxes_[0];
}

// The program's opener hands xdg-open the path's bytes as they are, also where they are not UTF-8.
TEST_F(HelpTest, TheOpenerGivesXdgOpenThePathByteForByte) {
  std::filesystem::create_directories(Path("bin"));
  const std::string record = Path("opened");
  {
    std::ofstream script(Path("bin/xdg-open"));
    script << "#!/bin/sh\nprintf '%s' \"$1\" > '" << record << ".part' && mv '" << record << ".part' '"
           << record << "'\n";
  }
  std::filesystem::permissions(Path("bin/xdg-open"), std::filesystem::perms::owner_all);
  const std::string document = Path("program/Help/name\xff\xfe.html");
  const std::string path = getenv("PATH");
  setenv("PATH", (Path("bin") + ":" + path).c_str(), 1);
  const bool started = OcrCommands::XdgOpen(document);
  setenv("PATH", path.c_str(), 1);
  ASSERT_TRUE(started);
  for (int tries = 0; tries < 300 && !std::filesystem::exists(record); ++tries)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::ifstream in(record, std::ios::binary);
  const std::string opened((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(opened, document);
}

}  // namespace
}  // namespace vtlocr
