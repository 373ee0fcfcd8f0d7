/*
 * A frameless notice window with a single text label, whose text can be set and read back.
 */
#include "CProcessingDlg.h"

#include <QLabel>

#include "DialogUnits.h"

namespace vtlocr {

CProcessingDlg::CProcessingDlg(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setFixedSize(DluX(186), DluY(35));
  text_ = new QLabel(this);
  text_->setGeometry(DluRect(38, 12, 132, 15));
}

void CProcessingDlg::SetText(const QString& text) { text_->setText(text); }
QString CProcessingDlg::Text() const { return text_->text(); }

}  // namespace vtlocr
