// The export save dialog.
#include "CCheckFileDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QPushButton>

#include "CDlgPdfPass.h"
#include "QtFileDialogs.h"

namespace vtlocr {
namespace {

// `suffix` has no dot, as setDefaultSuffix wants; `filter` is in the Windows form
// "description|pattern|", which QtFilterFromWindows converts.
struct KindFacts {
  const char* suffix;
  const char16_t* filter;
};

// kSpreadsheet, and any value outside the four named ones, gets the xls facts.
KindFacts FactsOf(ExportKind kind) {
  switch (kind) {
    case ExportKind::kText:
      return {"txt", u"Txt Files (*.txt)|*.txt|"};
    case ExportKind::kRtf:
      return {"rtf", u"Rtf Files (*.rtf)|*.rtf|"};
    case ExportKind::kPdf:
      return {"pdf", u"Pdf Files (*.pdf)|*.pdf|"};
    case ExportKind::kSpreadsheet:
      break;
  }
  return {"xls", u"Xls Files (*.xls)|*.xls|"};
}

QString Q(const std::u16string& text) { return QString::fromStdU16String(text); }

}  // namespace

CCheckFileDialog::CCheckFileDialog(ExportKind kind, PdfSecuritySettings& security, const UiTexts& texts,
                                   MessageBoxHost& boxes, QWidget* parent)
    : ByteNameFileDialog(parent, QFileDialog::AcceptSave, QStringLiteral("OCR to ...")),
      security_(security),
      texts_(texts),
      boxes_(boxes) {
  const KindFacts facts = FactsOf(kind);
  setDefaultSuffix(QString::fromLatin1(facts.suffix));
  setNameFilter(QtFilterFromWindows(facts.filter));

  // Starts ticked; Ask reads it after exec returns.
  openAfterSave_ =
      new QCheckBox(Q(texts_.LoadUiStringDef(u"IDS_FILEDIALOG_CHECK", u"Open after save")), this);
  openAfterSave_->setChecked(true);
  setting_ =
      new QPushButton(Q(texts_.LoadUiStringDef(u"IDS_PDF_SECURITY_SECURITY_SETTING", u"nofind")), this);
  // Only a PDF export can set security; for the others the button shows but stays disabled.
  setting_->setEnabled(kind == ExportKind::kPdf);
  // The security dialog writes the caller's settings through the stored reference, so an accepted
  // change persists even if this save dialog is then cancelled.
  connect(setting_, &QPushButton::clicked, this, [this] {
    CDlgPdfPass dialog(security_, texts_, boxes_);
    dialog.exec();
  });
  // When the layout is a grid, as in Qt's own dialog that the base class forces, the two controls
  // go into new rows below the existing ones, in column 1.
  if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
    const int row = grid->rowCount();
    grid->addWidget(openAfterSave_, row, 1);
    grid->addWidget(setting_, row + 1, 1, Qt::AlignLeft);
  }
}

// Returning false makes AcceptPath return before the chosen path is set.
bool CCheckFileDialog::MayAccept(const std::string& path) {
  if (ProbeWritable(path)) return true;
  boxes_.ShowMessageBox(
      MessageBoxOwner::kMainWindow,
      texts_.LoadUiStringDef(u"MSG_ERROR_SAVEFILEDLG", u"You do not have permission to create files"), u" ",
      kMbOk);
  return false;  // the dialog stays open for another name
}

std::optional<CCheckFileDialog::Choice> CCheckFileDialog::Ask(ExportKind kind, PdfSecuritySettings& security,
                                                              const UiTexts& texts, MessageBoxHost& boxes) {
  CCheckFileDialog dialog(kind, security, texts, boxes);
  // An empty chosen path also counts as Cancel.
  if (dialog.exec() != QDialog::Accepted || dialog.chosenPath().empty()) return std::nullopt;
  // Both answers are read before the dialog is destroyed at the end of Ask.
  return Choice{dialog.chosenPath(), dialog.openAfterSave_->isChecked()};
}

}  // namespace vtlocr
