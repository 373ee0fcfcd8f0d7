// Qt's own file dialog, reaching names that are not UTF-8 as well: Qt leaves them out of its listings, so
// such a file or folder is typed, with '?' for each byte that is not UTF-8 ("a?.tif", "d?/page.png"), and
// the typed path is matched against its folders read as bytes (PathFromDialog).
#pragma once

#include <QFileDialog>

#include <string>

namespace vtlocr {

class ByteNameFileDialog : public QFileDialog {
  Q_OBJECT
 public:
  // An Open dialog (AcceptOpen) takes a file that exists; a save dialog (AcceptSave) may name a new one and
  // asks before one is replaced.
  ByteNameFileDialog(QWidget* parent, AcceptMode mode, const QString& caption = QString());

  // The accepted file in the suite's wide form (bytes that are not UTF-8 kept); empty before.
  const std::u16string& chosenPath() const { return chosen_; }

 public slots:
  void accept() override;

 protected:
  // Whether the dialog may close on `path` (the bytes of the name accepted); a dialog that refuses says why
  // and stays open for another name.
  virtual bool MayAccept(const std::string& path);

 private:
  void AcceptPath(const std::u16string& path, bool qtChecks);

  std::u16string chosen_;
};

}  // namespace vtlocr
