/*
 * Builds a fixed-size window, measured in dialog units, holding a read-only text box at a set
 * rectangle; SetText replaces its whole text and Text reads it back.
 */
#include "CDlgShowInfo.h"

#include <QPlainTextEdit>

#include "DialogUnits.h"

namespace vtlocr {

CDlgShowInfo::CDlgShowInfo(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("VtlOcr Info"));
  setFixedSize(DluX(186), DluY(95));
  text_ = new QPlainTextEdit(this);
  text_->setReadOnly(true);
  text_->setGeometry(DluRect(7, 7, 172, 81));
}

void CDlgShowInfo::SetText(const QString& text) { text_->setPlainText(text); }
QString CDlgShowInfo::Text() const { return text_->toPlainText(); }

}  // namespace vtlocr
