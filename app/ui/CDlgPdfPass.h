// The PDF security dialog: whether to encrypt, the key length (40 or 128 bits), an open password, a
// permission password and eight permission boxes. OK checks the passwords (not blank, not equal, typed a
// second time in the confirmation dialog unless they were confirmed before) and stores the settings.
#pragma once

#include <QDialog>

#include <array>
#include <string>

#include "ExportWorkers.h"
#include "MessageBoxHost.h"
#include "UiTexts.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace vtlocr {

// The passwords last typed twice, for the run of the program; a PDF export's reset leaves them.
struct ConfirmedPasswords {
  std::u16string open;
  std::u16string permission;
};
ConfirmedPasswords& ConfirmedPdfPasswords();

// The permission mask of the eight boxes: the four "Disallow" boxes set their bit when clear, the four
// enhanced ones when checked.
uint32_t PermissionMaskOf(const std::array<bool, 8>& checked);

class CDlgPdfPass : public QDialog {
  Q_OBJECT
 public:
  // `settings` is written only on an accepted OK. `confirm` asks for the passwords a second time and
  // answers whether they matched (the default shows the confirmation dialog; tests give their own).
  CDlgPdfPass(PdfSecuritySettings& settings, const UiTexts& texts, MessageBoxHost& boxes,
              QWidget* parent = nullptr);

  std::function<bool(const std::u16string& open, const std::u16string& permission)> confirm;

  // The controls, for tests.
  QCheckBox* useSecurity = nullptr;
  QRadioButton* bits40 = nullptr;
  QRadioButton* bits128 = nullptr;
  QCheckBox* openCheck = nullptr;
  QCheckBox* permissionCheck = nullptr;
  QLineEdit* openEdit = nullptr;
  QLineEdit* permissionEdit = nullptr;
  std::array<QCheckBox*, 8> permissionBoxes{};

 public slots:
  void accept() override;

 private:
  bool Validate();
  void UpdateEnabling();

  PdfSecuritySettings& settings_;
  const UiTexts& texts_;
  MessageBoxHost& boxes_;
  QGroupBox* levelGroup_ = nullptr;
  QGroupBox* passwordGroup_ = nullptr;
  QGroupBox* disallowGroup_ = nullptr;
  QGroupBox* enhancedGroup_ = nullptr;
  QLabel* openLabel_ = nullptr;
  QLabel* permissionLabel_ = nullptr;
};

// The password confirmation: asks for both passwords again (an empty one is not asked). On a mismatch
// the user may try again (Yes) or give up (No).
class CDlgPdfPassConfirm : public QDialog {
  Q_OBJECT
 public:
  CDlgPdfPassConfirm(const std::u16string& open, const std::u16string& permission, const UiTexts& texts,
                     MessageBoxHost& boxes, QWidget* parent = nullptr);

  // Shows the dialog modally; answers true when both passwords matched.
  static bool Ask(const std::u16string& open, const std::u16string& permission, const UiTexts& texts,
                  MessageBoxHost& boxes);

 public slots:
  void accept() override;

 private:
  const std::u16string* expected_[2];
  QLineEdit* edits_[2] = {};
  const UiTexts& texts_;
  MessageBoxHost& boxes_;
};

}  // namespace vtlocr
