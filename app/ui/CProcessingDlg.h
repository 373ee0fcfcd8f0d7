// The processing notice (dialog 168): a captionless window with one line of text (1012), shown around a
// long image operation.
#pragma once

#include <QDialog>

class QLabel;

namespace vtlocr {

class CProcessingDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CProcessingDlg(QWidget* parent = nullptr);
  void SetText(const QString& text);  // control 1012
  QString Text() const;

 private:
  QLabel* text_;
};

}  // namespace vtlocr
