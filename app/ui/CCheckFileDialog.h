// The save dialog of the export commands: the desktop's save dialog with an "Open after save" box and,
// for PDF export, a "Setting" button that opens the PDF security dialog. Before it accepts a name it
// checks that the file can be written, without truncating a file that exists.
#pragma once

#include <optional>
#include <string>

#include "ByteNameFileDialog.h"
#include "ExportWorkers.h"
#include "MessageBoxHost.h"
#include "UiTexts.h"

class QCheckBox;
class QPushButton;

namespace vtlocr {

class CCheckFileDialog : public ByteNameFileDialog {
  Q_OBJECT
 public:
  struct Choice {
    std::u16string path;
    bool openAfterSave = true;
  };

  // `security` is edited by the Setting button (PDF only); `texts` and `boxes` outlive the dialog.
  CCheckFileDialog(ExportKind kind, PdfSecuritySettings& security, const UiTexts& texts,
                   MessageBoxHost& boxes, QWidget* parent = nullptr);

  // Shows the dialog modally; std::nullopt on Cancel.
  static std::optional<Choice> Ask(ExportKind kind, PdfSecuritySettings& security, const UiTexts& texts,
                                   MessageBoxHost& boxes);

  QCheckBox* openAfterSaveBox() const { return openAfterSave_; }
  QPushButton* settingButton() const { return setting_; }

 protected:
  // Refuses a name that cannot be written, with MSG_ERROR_SAVEFILEDLG.
  bool MayAccept(const std::string& path) override;

 private:
  PdfSecuritySettings& security_;
  const UiTexts& texts_;
  MessageBoxHost& boxes_;
  QCheckBox* openAfterSave_ = nullptr;
  QPushButton* setting_ = nullptr;
};

}  // namespace vtlocr
