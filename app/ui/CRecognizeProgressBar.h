// The progress window of recognition and export (dialog 167): a bar, the phase text (1009), the info
// text (1010) and the page text "%d/%d" (1011). The page view creates it at the start of a bridge call
// and destroys it at the end; Esc or the close box only hide it while the work goes on.
#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

namespace vtlocr {

class CRecognizeProgressBar : public QDialog {
  Q_OBJECT
 public:
  explicit CRecognizeProgressBar(QWidget* parent = nullptr);

  void SetRange(int low, int high);
  void SetPosition(int position);
  int Position() const;
  void SetPhase(const QString& text);  // control 1009
  void SetInfo(const QString& text);   // control 1010
  void SetPages(const QString& text);  // control 1011
  QString Phase() const;
  QString Info() const;
  QString Pages() const;

 private:
  QProgressBar* bar_;
  QLabel* phase_;
  QLabel* info_;
  QLabel* pages_;
};

}  // namespace vtlocr
