/*
 * Builds a resizable window whose read-only text box fills it through a margin-free vertical
 * layout; SetText replaces the whole text and Text reads it back.
 */
#include "CLoadMultiDlg.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "DialogUnits.h"

namespace vtlocr {

CLoadMultiDlg::CLoadMultiDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Loading"));
  resize(DluX(277), DluY(36));
  text_ = new QPlainTextEdit(this);
  text_->setReadOnly(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(text_);
}

void CLoadMultiDlg::SetText(const QString& text) { text_->setPlainText(text); }
QString CLoadMultiDlg::Text() const { return text_->toPlainText(); }

}  // namespace vtlocr
