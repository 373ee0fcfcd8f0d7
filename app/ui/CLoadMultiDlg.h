// The loading notice (dialog 165): a read-only multi-line text (1006) filling a small captioned window,
// shown while a file is read. Made hidden at start-up and kept to the end.
#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace vtlocr {

class CLoadMultiDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CLoadMultiDlg(QWidget* parent = nullptr);
  void SetText(const QString& text);  // control 1006
  QString Text() const;

 private:
  QPlainTextEdit* text_;
};

}  // namespace vtlocr
