// The modeless threshold dialog (dialog 135): a level from 0 to 255 by slider or typed digits, previewed at
// once on the page; OK applies it for good, Cancel and the close box put the page back. The document side
// (backup, previews, the 0..255 check) is ImageCommands'; the dialog deletes itself when it closes.
#pragma once

#include <QDialog>

class QLineEdit;
class QSlider;
class QPushButton;
class QLabel;

namespace vtlocr {

class ImageCommands;

class CThreshold : public QDialog {
  Q_OBJECT
 public:
  // `commands` has opened its threshold session; `value` is the recommended level the dialog starts at.
  CThreshold(ImageCommands& commands, int value);

  QLineEdit* Edit() const { return edit_; }              // 1001
  QSlider* Slider() const { return slider_; }            // 1016
  QPushButton* Recommend() const { return recommend_; }  // 1
  QPushButton* Ok() const { return ok_; }                // 1020
  QPushButton* Cancel() const { return cancel_; }        // 1021

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnValueChange();
  void OnHScroll(int position);
  void OnRecommend();
  void OnOkButton();
  void OnCancel();
  void CloseDialog();

  ImageCommands& commands_;
  QLineEdit* edit_;
  QSlider* slider_;
  QPushButton* recommend_;
  QPushButton* ok_;
  QPushButton* cancel_;
  bool closing_ = false;
};

}  // namespace vtlocr
