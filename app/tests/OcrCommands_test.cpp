// The OCR and export commands in the program under the offscreen platform, with the real OCR bridge and
// sealfolio beside the program, and the export save dialog and the PDF security dialog.
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "AppTestSupport.h"
#include "CCheckFileDialog.h"
#include "CDlgPdfPass.h"
#include "CExportView.h"
#include "CMainFrame.h"
#include "CommandIds.h"
#include "OcrCommands.h"
#include "TestPages.h"

extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  // The OCR bridge keeps its engines for the life of the library; the program unloads it when it ends,
  // after which the leak checker no longer sees the owner of what the engines hold.
  return "leak:*libfontconfig*\nleak:*libtesseract*\nleak:*liblept*\nleak:vtlocr::CallImageOcr\n";
}

namespace vtlocr {
namespace {

using ocrbridge::testing::CharacterErrorRate;
using ocrbridge::testing::kEnglishLines;
using ocrbridge::testing::Quoted;
using ocrbridge::testing::RenderPage;
using ocrbridge::testing::RunCommand;
using test::U16;

// The application with the real outside libraries of the build as its program folder.
class OcrCommandsTest : public test::AppTest {
 protected:
  std::string ProgramFolder() const override { return VTL_BIN_DIR; }
  void SetUp() override {
    AppTest::SetUp();
    if (HasFatalFailure()) return;
    app_->ocrCommands().SetLauncher([this](const std::string& path) {
      launched_.push_back(path);
      return true;
    });
    const std::string page = Path("page.png");
    ASSERT_TRUE(RenderPage(kEnglishLines).Save(page, imaging::ImageFormat::Png));
    app_->commands().OpenPath(U16(page));
    ASSERT_TRUE(app_->document().HasPage());
  }

  std::string PaneText() { return app_->pane()->toPlainText().toStdString(); }

  std::vector<std::string> launched_;
};

std::string WithoutMarkers(const std::string& text) {
  std::string out, line;
  for (char c : text + "\n") {
    if (c != '\n') {
      line += c;
      continue;
    }
    if (!line.starts_with("*****")) out += line + "\n";
    line.clear();
  }
  return out;
}

// A fresh build offers Hebrew: textmill and the LanguageSetting.ini the build ships lie beside the program.
TEST_F(OcrCommandsTest, AFreshBuildOffersHebrew) {
  QComboBox* combo = app_->frame()->OcrLanguageCombo();
  QStringList entries;
  for (int i = 0; i < combo->count(); ++i) entries << combo->itemText(i);
  EXPECT_TRUE(entries.contains("Hebrew")) << entries.join(", ").toStdString();
}

TEST_F(OcrCommandsTest, OcrCommandPutsThePagesTextInThePane) {
  app_->RunCommand(kCmdOcr);
  app_->ocrCommands().WaitForWorkers();
  test::ProcessEvents();
  EXPECT_TRUE(app_->document().ready());
  EXPECT_LE(CharacterErrorRate(ocrbridge::testing::Joined(kEnglishLines), WithoutMarkers(PaneText())), 0.02)
      << PaneText();
}

TEST_F(OcrCommandsTest, PdfExportEncryptsOnceAndOpensTheNewFile) {
  const std::string target = Path("secret.pdf");
  app_->ocrCommands().SetSaveDialog([&](ExportKind kind, PdfSecuritySettings& security) {
    EXPECT_EQ(kind, ExportKind::kPdf);
    security = PdfSecuritySettings{true, u"open", u"owner", 128, 0xFF & ~0x02u};
    return std::optional<OcrCommands::SaveChoice>({U16(target), true});
  });
  app_->ocrCommands().OnExport(ExportKind::kPdf);  // the command itself is offered with the kvsdk engine only
  app_->ocrCommands().WaitForWorkers();
  EXPECT_EQ(launched_, std::vector<std::string>{target});
  EXPECT_EQ(app_->ocrCommands().security(), PdfSecuritySettings{});
  std::string shown;
  EXPECT_EQ(RunCommand("qpdf --show-encryption --password=open " + Quoted(target), &shown), 0);
  EXPECT_NE(shown.find("R = 3"), std::string::npos) << shown;
  EXPECT_NE(shown.find("extract for any purpose: not allowed"), std::string::npos) << shown;
  EXPECT_NE(RunCommand("qpdf --check --password=bad " + Quoted(target) + " >/dev/null 2>&1"), 0);

  // A PDF export whose recognition fails opens nothing and keeps the earlier file.
  const std::string before = test::ReadFile(target);
  app_->ocrCommands().SetSaveDialog([&](ExportKind, PdfSecuritySettings&) {
    return std::optional<OcrCommands::SaveChoice>({U16(target), true});
  });
  // The bridge reads the unmodified page's file, which is gone; the boxes that say so are answered.
  std::filesystem::remove(Path("page.png"));
  {
    std::lock_guard<std::recursive_mutex> lock(app_->document().mutex());
    app_->document().Lock()->imageModified = false;
  }
  int boxes = 0;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      ++boxes;
      modal->close();
    }
  });
  closer.start(20);
  launched_.clear();
  app_->ocrCommands().OnExport(ExportKind::kPdf);  // the command itself is offered with the kvsdk engine only
  app_->ocrCommands().WaitForWorkers();
  EXPECT_TRUE(launched_.empty());
  EXPECT_GE(boxes, 1);
  EXPECT_TRUE(test::ReadFile(target) == before) << "the earlier export was replaced";
}

TEST_F(OcrCommandsTest, OpenAfterSaveRefusesEmptyFilesAndSaysWhenNothingStarts) {
  std::vector<std::string> shown;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown.push_back(box->text().toStdString());
      box->close();
    }
  });
  closer.start(20);
  auto message = [&](std::u16string_view key) { return win::Utf16ToUtf8(app_->texts().LoadUiString(key)); };

  test::WriteFile(Path("empty.txt"), "");
  EXPECT_EQ(app_->ocrCommands().OpenAfterSave(U16(Path("empty.txt"))), -3);
  EXPECT_EQ(app_->ocrCommands().OpenAfterSave(U16(Path("missing.txt"))), -3);
  EXPECT_TRUE(launched_.empty());
  EXPECT_EQ(shown, std::vector<std::string>(2, message(u"MSG_ERROR_OCRNORESULT")));

  shown.clear();
  test::WriteFile(Path("full.txt"), "text");
  EXPECT_EQ(app_->ocrCommands().OpenAfterSave(U16(Path("full.txt"))), 0);
  EXPECT_EQ(launched_, std::vector<std::string>{Path("full.txt")});
  app_->ocrCommands().SetLauncher([](const std::string&) { return false; });
  EXPECT_EQ(app_->ocrCommands().OpenAfterSave(U16(Path("full.txt"))), -4);
  EXPECT_EQ(shown, std::vector<std::string>{message(u"MSG_ERROR_OPENAFTERSAVE")});
}

TEST_F(OcrCommandsTest, CopyAllTextsPutsThePaneOnTheClipboard) {
  for (const QString& text : {QStringLiteral("first line\nsecond \u00e9"), QString()}) {
    app_->pane()->SetWholeText(text.toStdU16String());
    QApplication::clipboard()->setText(QStringLiteral("old"));
    app_->ocrCommands().OnCopyAllText();
    EXPECT_EQ(QApplication::clipboard()->text(), text);
  }
}

TEST(SecurityMask, BoxesMapToTheMaskBits) {
  const struct {
    std::array<bool, 8> checked;
    uint32_t mask;
  } cases[] = {
      {{false, false, false, false, true, true, true, true}, 0xFF},
      {{true, true, true, true, false, false, false, false}, 0x00},
      {{true, false, false, false, false, true, false, false}, 0x2E},
      {{false, true, false, true, true, false, false, true}, 0x95},
  };
  for (const auto& c : cases) EXPECT_EQ(PermissionMaskOf(c.checked), c.mask);
}

TEST_F(OcrCommandsTest, SecurityDialogChecksPasswordsAndStoresTheSettings) {
  PdfSecuritySettings settings;
  test::RecordingMessageBox boxes;
  int confirmations = 0;
  auto make = [&] {
    auto dialog = std::make_unique<CDlgPdfPass>(settings, app_->texts(), boxes);
    dialog->confirm = [&](const std::u16string&, const std::u16string&) { return ++confirmations, true; };
    return dialog;
  };
  auto dialog = make();
  // The defaults show security off, 40 bits, every permission allowed.
  EXPECT_FALSE(dialog->useSecurity->isChecked());
  EXPECT_TRUE(dialog->bits40->isChecked());
  for (int i = 0; i < 8; ++i) EXPECT_EQ(dialog->permissionBoxes[i]->isChecked(), i >= 4) << i;

  dialog->useSecurity->setChecked(true);
  dialog->bits128->setChecked(true);
  dialog->openCheck->setChecked(true);
  dialog->accept();  // a blank password
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, app_->texts().LoadUiString(u"IDS_PDF_SECURITY_MSG_EMPTY"));
  dialog->openEdit->setText("same");
  dialog->permissionCheck->setChecked(true);
  dialog->permissionEdit->setText("same");
  dialog->accept();
  ASSERT_EQ(boxes.boxes.size(), 2u);
  EXPECT_EQ(boxes.boxes[1].text, app_->texts().LoadUiString(u"IDS_PDF_SECURITY_MSG_EQUAL"));
  EXPECT_EQ(settings, PdfSecuritySettings{});  // nothing stored yet
  dialog->permissionEdit->setText("other");
  dialog->permissionBoxes[1]->setChecked(true);   // disallow copying
  dialog->permissionBoxes[7]->setChecked(false);  // no assembly
  dialog->accept();
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(settings, (PdfSecuritySettings{true, u"same", u"other", 128, 0x7D}));
  EXPECT_EQ(confirmations, 1);

  // The same passwords again are not confirmed a second time; Cancel stores nothing.
  settings = PdfSecuritySettings{true, u"same", u"other", 40, 255};
  dialog = make();
  EXPECT_TRUE(dialog->openCheck->isChecked());
  dialog->accept();
  EXPECT_EQ(confirmations, 1);
  dialog = make();
  dialog->bits128->setChecked(true);
  dialog->reject();
  EXPECT_EQ(settings.keyBits, 40);
}

TEST_F(OcrCommandsTest, SaveDialogProbesWithoutTruncating) {
  PdfSecuritySettings security;
  test::RecordingMessageBox boxes;
  const std::string existing = Path("kept.txt");
  test::WriteFile(existing, "user data");
  CCheckFileDialog dialog(ExportKind::kText, security, app_->texts(), boxes);
  EXPECT_TRUE(dialog.openAfterSaveBox()->isChecked());
  EXPECT_FALSE(dialog.settingButton()->isEnabled());
  dialog.selectFile(QString::fromStdString(Path("kept.txt/inside.txt")));  // a file cannot hold a file
  dialog.accept();
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, app_->texts().LoadUiString(u"MSG_ERROR_SAVEFILEDLG"));
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(test::ReadFile(existing), "user data");

  CCheckFileDialog pdf(ExportKind::kPdf, security, app_->texts(), boxes);
  EXPECT_TRUE(pdf.settingButton()->isEnabled());
}

}  // namespace
}  // namespace vtlocr
