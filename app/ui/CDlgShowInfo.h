// The Opens-information window (dialog 136): a read-only multi-line text (1002) with the result text of
// the last recognition, export or image command. Shown by the info toggle when written.
#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace vtlocr {

class CDlgShowInfo : public QDialog {
  Q_OBJECT
 public:
  explicit CDlgShowInfo(QWidget* parent = nullptr);
  void SetText(const QString& text);  // control 1002
  QString Text() const;

 private:
  QPlainTextEdit* text_;
};

}  // namespace vtlocr
