// The PDF security dialog and its confirmation dialog.
#include "CDlgPdfPass.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vtlocr {
namespace {

// Wraps a UTF-16 string as a QString for a Qt control.
QString Q(const std::u16string& text) { return QString::fromStdU16String(text); }

}  // namespace

// One pair per process, shared by every security dialog: the last open and permission passwords
// the user confirmed, so accepting the same pair again skips the confirmation dialog.
ConfirmedPasswords& ConfirmedPdfPasswords() {
  static ConfirmedPasswords confirmed;
  return confirmed;
}

// The first four boxes say what to disallow and the last four what to allow, so bit i is set when
// one of the first four is clear or one of the last four is ticked; for example all boxes clear
// gives 0x0F and all ticked gives 0xF0.
uint32_t PermissionMaskOf(const std::array<bool, 8>& checked) {
  uint32_t mask = 0;
  for (int i = 0; i < 8; ++i)
    if (checked[i] == (i >= 4)) mask |= 1u << i;
  return mask;
}

CDlgPdfPass::CDlgPdfPass(PdfSecuritySettings& settings, const UiTexts& texts, MessageBoxHost& boxes,
                         QWidget* parent)
    : QDialog(parent), settings_(settings), texts_(texts), boxes_(boxes) {
  // Every label comes from the UI texts, showing "nofind" when a key is missing.
  auto text = [&](std::u16string_view key) { return Q(texts_.LoadUiStringDef(key, u"nofind")); };
  setWindowTitle(text(u"IDS_PDF_SECURITY_SECURITY_SETTING"));
  auto* layout = new QVBoxLayout(this);
  useSecurity = new QCheckBox(text(u"IDS_PDF_SECURITY_USE_SECURITY"), this);
  layout->addWidget(useSecurity);

  levelGroup_ = new QGroupBox(text(u"IDS_PDF_SECURITY_ENCRYPTION_LEVEL"), this);
  auto* level = new QVBoxLayout(levelGroup_);
  // The two radio buttons share a parent, so Qt clears one when the other is checked.
  bits40 = new QRadioButton(text(u"IDS_PDF_SECURITY_LOW40BITRC4"), levelGroup_);
  bits128 = new QRadioButton(text(u"IDS_PDF_SECURITY_HIGH128BITRC4"), levelGroup_);
  level->addWidget(bits40);
  level->addWidget(bits128);
  layout->addWidget(levelGroup_);

  passwordGroup_ = new QGroupBox(text(u"IDS_PDF_SECURITY_PASSWORDS"), this);
  auto* pw = new QGridLayout(passwordGroup_);
  openCheck = new QCheckBox(text(u"IDS_PDF_SECURITY_P_R_O_D"), passwordGroup_);
  openLabel_ = new QLabel(text(u"IDS_PDF_SECURITY_PASSWORDS"), passwordGroup_);
  openEdit = new QLineEdit(passwordGroup_);
  permissionCheck = new QCheckBox(text(u"IDS_PDF_SECURITY_P_R_C_D"), passwordGroup_);
  permissionLabel_ = new QLabel(text(u"IDS_PDF_SECURITY_PASSWORDS"), passwordGroup_);
  permissionEdit = new QLineEdit(passwordGroup_);
  for (QLineEdit* edit : {openEdit, permissionEdit}) {
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(199);
  }
  pw->addWidget(openCheck, 0, 0, 1, 2);
  pw->addWidget(openLabel_, 1, 0);
  pw->addWidget(openEdit, 1, 1);
  pw->addWidget(permissionCheck, 2, 0, 1, 2);
  pw->addWidget(permissionLabel_, 3, 0);
  pw->addWidget(permissionEdit, 3, 1);
  layout->addWidget(passwordGroup_);

  // Index i is bit i of the permission mask; 0 to 3 go in the disallow group, 4 to 7 in the
  // enhanced one.
  static constexpr const char16_t* kBoxKeys[8] = {
      u"IDS_PDF_SECURITY_PRINT_DOCUMENT", u"IDS_PDF_SECURITY_COPY_T_I",      u"IDS_PDF_SECURITY_MODIFY_D",
      u"IDS_PDF_SECURITY_MODIFY_C",       u"IDS_PDF_SECURITY_ALLOW_P_L",     u"IDS_PDF_SECURITY_ALLOW_S_R",
      u"IDS_PDF_SECURITY_ALLOW_FILL",     u"IDS_PDF_SECURITY_ALLOW_ASSEMBLY"};
  disallowGroup_ = new QGroupBox(text(u"IDS_PDF_SECURITY_DISLLOW_USERTO"), this);
  enhancedGroup_ = new QGroupBox(text(u"IDS_PDF_SECURITY_ENHANCED128"), this);
  auto* disallow = new QVBoxLayout(disallowGroup_);
  auto* enhanced = new QVBoxLayout(enhancedGroup_);
  for (int i = 0; i < 8; ++i) {
    QGroupBox* group = i < 4 ? disallowGroup_ : enhancedGroup_;
    permissionBoxes[i] = new QCheckBox(text(kBoxKeys[i]), group);
    (i < 4 ? disallow : enhanced)->addWidget(permissionBoxes[i]);
  }
  layout->addWidget(disallowGroup_);
  layout->addWidget(enhancedGroup_);

  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(text(u"IDS_DIALOG_THRESHOLD_OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(text(u"IDS_DIALOG_THRESHOLD_CANCEL"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &CDlgPdfPass::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CDlgPdfPass::reject);
  layout->addWidget(buttons);

  // The settings in force.
  useSecurity->setChecked(settings_.useSecurity);
  (settings_.keyBits == 128 ? bits128 : bits40)->setChecked(true);
  // A password box starts ticked exactly when a password of that kind is stored; accept stores an
  // empty one for an unticked box.
  openCheck->setChecked(!settings_.openPassword.empty());
  permissionCheck->setChecked(!settings_.permissionPassword.empty());
  openEdit->setText(Q(settings_.openPassword));
  permissionEdit->setText(Q(settings_.permissionPassword));
  // The inverse of PermissionMaskOf: a stored mask of 0x0F leaves all eight boxes clear.
  for (int i = 0; i < 8; ++i)
    permissionBoxes[i]->setChecked(((settings_.permissions >> i) & 1u) == (i >= 4 ? 1u : 0u));
  // Only these five controls feed UpdateEnabling, so only their toggles recompute it.
  for (QAbstractButton* b :
       std::initializer_list<QAbstractButton*>{useSecurity, bits40, bits128, openCheck, permissionCheck})
    connect(b, &QAbstractButton::toggled, this, [this] { UpdateEnabling(); });
  UpdateEnabling();

  // Validate asks through this function; by default it shows the confirmation dialog over the
  // passwords just typed.
  confirm = [this](const std::u16string& open, const std::u16string& permission) {
    return CDlgPdfPassConfirm::Ask(open, permission, texts_, boxes_);
  };
}

// A disabled group box disables its children too, so a password edit is usable only when security
// and its own box are both ticked; the enhanced permissions also need 128-bit encryption.
void CDlgPdfPass::UpdateEnabling() {
  const bool e = useSecurity->isChecked();
  const bool p = openCheck->isChecked() || permissionCheck->isChecked();
  levelGroup_->setEnabled(e);
  passwordGroup_->setEnabled(e);
  openLabel_->setEnabled(openCheck->isChecked());
  openEdit->setEnabled(openCheck->isChecked());
  permissionLabel_->setEnabled(permissionCheck->isChecked());
  permissionEdit->setEnabled(permissionCheck->isChecked());
  disallowGroup_->setEnabled(e && p);
  enhancedGroup_->setEnabled(e && p && bits128->isChecked());
}

// Checks run in order: a ticked box with an empty password, then no box ticked, then equal
// passwords, then the confirmation; a failure returns false and accept leaves the dialog open.
bool CDlgPdfPass::Validate() {
  // With security off nothing typed is checked; accept still stores the boxes as they stand.
  if (!useSecurity->isChecked()) return true;
  std::u16string open, permission;
  const struct {
    QCheckBox* check;
    QLineEdit* edit;
    std::u16string* value;
  } fields[] = {{openCheck, openEdit, &open}, {permissionCheck, permissionEdit, &permission}};
  for (const auto& f : fields) {
    if (!f.check->isChecked()) continue;
    *f.value = f.edit->text().toStdU16String();
    if (f.value->empty()) {
      boxes_.ShowMessageBox(
          MessageBoxOwner::kMainWindow,
          texts_.LoadUiStringDef(u"IDS_PDF_SECURITY_MSG_EMPTY", u"Password cannot be empty."), u" ", kMbOk);
      f.edit->setFocus();
      return false;
    }
  }
  // Unticking useSecurity here also reaches accept, which then stores security as off.
  if (!openCheck->isChecked() && !permissionCheck->isChecked()) {
    useSecurity->setChecked(false);  // no encryption without a password
    return true;
  }
  // Reached only with at least one box ticked; an unticked password is empty, so this refuses only
  // two ticked boxes holding the same text.
  if (open == permission) {
    boxes_.ShowMessageBox(
        MessageBoxOwner::kMainWindow,
        texts_.LoadUiStringDef(u"IDS_PDF_SECURITY_MSG_EQUAL", u"Password can not be equal."), u" ", kMbOk);
    permissionEdit->selectAll();
    permissionEdit->setFocus();
    return false;
  }
  ConfirmedPasswords& confirmed = ConfirmedPdfPasswords();
  // A pair confirmed earlier in this process, in any security dialog, is not confirmed again.
  if (confirmed.open == open && confirmed.permission == permission) return true;
  if (!confirm(open, permission)) return false;
  // Remembered only after the confirmation dialog is accepted.
  confirmed = {open, permission};
  return true;
}

// Settings change only when Validate passes; Cancel leaves them as they were.
void CDlgPdfPass::accept() {
  if (!Validate()) return;
  settings_.useSecurity = useSecurity->isChecked();
  settings_.keyBits = bits128->isChecked() ? 128 : 40;
  // An unticked password is stored empty, whatever is left in its edit.
  settings_.openPassword = openCheck->isChecked() ? openEdit->text().toStdU16String() : std::u16string();
  settings_.permissionPassword =
      permissionCheck->isChecked() ? permissionEdit->text().toStdU16String() : std::u16string();
  std::array<bool, 8> checked{};
  for (int i = 0; i < 8; ++i) checked[i] = permissionBoxes[i]->isChecked();
  settings_.permissions = PermissionMaskOf(checked);
  QDialog::accept();
}

// `expected_` points at the caller's strings, which must outlive the dialog; Ask and Validate keep
// them alive across exec.
CDlgPdfPassConfirm::CDlgPdfPassConfirm(const std::u16string& open, const std::u16string& permission,
                                       const UiTexts& texts, MessageBoxHost& boxes, QWidget* parent)
    : QDialog(parent), expected_{&open, &permission}, texts_(texts), boxes_(boxes) {
  setWindowTitle(Q(texts.LoadUiStringDef(u"IDS_PDF_SECURITY_AFFIRM_TITLE", u"Confirm Password")));
  auto* layout = new QGridLayout(this);
  const QString affirm = Q(texts.LoadUiStringDef(u"IDS_PDF_SECURITY_AFFIRM_TEXT", u"Affirm Password:"));
  const char16_t* groupKeys[2] = {u"IDS_PDF_SECURITY_P_R_O_D", u"IDS_PDF_SECURITY_P_R_C_D"};
  const char16_t* groupDefaults[2] = {u"Passwords required to open document",
                                      u"Passwords required to change permissions and/or Passwords"};
  for (int i = 0; i < 2; ++i) {
    auto* group = new QGroupBox(Q(texts.LoadUiStringDef(groupKeys[i], groupDefaults[i])), this);
    auto* row = new QGridLayout(group);
    row->addWidget(new QLabel(affirm, group), 0, 0);
    edits_[i] = new QLineEdit(group);
    edits_[i]->setEchoMode(QLineEdit::Password);
    edits_[i]->setMaxLength(32);
    row->addWidget(edits_[i], 0, 1);
    // A group for a password that is not set stays disabled, and accept skips it.
    group->setEnabled(!expected_[i]->empty());
    layout->addWidget(group, i, 0);
  }
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(Q(texts.LoadUiStringDef(u"IDS_DIALOG_THRESHOLD_OK", u"OK")),
                     QDialogButtonBox::AcceptRole);
  buttons->addButton(Q(texts.LoadUiStringDef(u"IDS_DIALOG_THRESHOLD_CANCEL", u"Cancel")),
                     QDialogButtonBox::RejectRole);
  layout->addWidget(buttons, 2, 0);
  connect(buttons, &QDialogButtonBox::rejected, this, &CDlgPdfPassConfirm::reject);
  connect(buttons, &QDialogButtonBox::accepted, this, &CDlgPdfPassConfirm::accept);
}

// Only the first field that differs from its password is reported: Yes selects it for another try,
// No cancels this dialog so Validate fails and the security dialog stays open.
void CDlgPdfPassConfirm::accept() {
  for (int i = 0; i < 2; ++i) {
    if (expected_[i]->empty() || edits_[i]->text().toStdU16String() == *expected_[i]) continue;
    const int answer = boxes_.ShowMessageBox(
        MessageBoxOwner::kMainWindow,
        texts_.LoadUiStringDef(u"IDS_PDF_SECURITY_MSG_CONFIRM_PWD", u"Confirm password error."), u" ",
        kMbYesNo);
    if (answer == kIdYes) {
      edits_[i]->selectAll();
      edits_[i]->setFocus();
    } else {
      reject();
    }
    return;
  }
  QDialog::accept();
}

// True only when the user typed every set password again and pressed OK.
bool CDlgPdfPassConfirm::Ask(const std::u16string& open, const std::u16string& permission,
                             const UiTexts& texts, MessageBoxHost& boxes) {
  CDlgPdfPassConfirm dialog(open, permission, texts, boxes);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace vtlocr
