/*
 * A fixed-size progress dialog: a bar without percentage text and three labels (phase, info,
 * pages), each exposed through a setter and a getter that pass straight to the widget.
 */
#include "CRecognizeProgressBar.h"

#include <QLabel>
#include <QProgressBar>

#include "DialogUnits.h"

namespace vtlocr {

CRecognizeProgressBar::CRecognizeProgressBar(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Dialog"));
  setFixedSize(DluX(296), DluY(90));
  bar_ = new QProgressBar(this);
  bar_->setGeometry(DluRect(15, 36, 266, 17));
  // The bar's own text is hidden; the labels carry the progress wording.
  bar_->setTextVisible(false);
  phase_ = new QLabel(this);
  phase_->setGeometry(DluRect(18, 15, 267, 13));
  info_ = new QLabel(this);
  info_->setGeometry(DluRect(82, 62, 203, 13));
  pages_ = new QLabel(this);
  // The pages label sits left of the info label on the same row.
  pages_->setGeometry(DluRect(47, 62, 31, 13));
}

void CRecognizeProgressBar::SetRange(int low, int high) { bar_->setRange(low, high); }
void CRecognizeProgressBar::SetPosition(int position) { bar_->setValue(position); }
int CRecognizeProgressBar::Position() const { return bar_->value(); }
void CRecognizeProgressBar::SetPhase(const QString& text) { phase_->setText(text); }
void CRecognizeProgressBar::SetInfo(const QString& text) { info_->setText(text); }
void CRecognizeProgressBar::SetPages(const QString& text) { pages_->setText(text); }
QString CRecognizeProgressBar::Phase() const { return phase_->text(); }
QString CRecognizeProgressBar::Info() const { return info_->text(); }
QString CRecognizeProgressBar::Pages() const { return pages_->text(); }

}  // namespace vtlocr
