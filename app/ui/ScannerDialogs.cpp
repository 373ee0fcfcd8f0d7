/*
 * Builds the two scanner dialogs: a device list to pick one source from, and a form for one
 * device's mode, resolution and paper source. The caller runs a dialog and then reads its result.
 * For the list that is the current row after accept; for the form it is a copy of the given
 * settings with the form's choices written over them. Each control is built only when the settings
 * offer it, and a control that stays null keeps the original value.
 */
#include "ScannerDialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vtlocr {
namespace {

// Reads the text as UTF-8, as QString::fromStdString does.
QString Q(const std::string& text) { return QString::fromStdString(text); }

QComboBox* ChoiceBox(const std::vector<std::string>& choices, const std::string& current, QWidget* parent) {
  auto* box = new QComboBox(parent);
  for (const std::string& choice : choices) box->addItem(Q(choice));
  // When `current` is not among the choices, the first item added stays selected.
  box->setCurrentText(Q(current));
  return box;
}

}  // namespace

DeviceListDialog::DeviceListDialog(const std::vector<scanner::DeviceEntry>& devices, size_t current,
                                   QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("DeviceListDialog"));
  setWindowTitle(QStringLiteral("Select Source"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(
      devices.empty() ? QStringLiteral("No scanner was found.") : QStringLiteral("Sources:"), this));
  list_ = new QListWidget(this);
  for (const scanner::DeviceEntry& d : devices)
    list_->addItem(QStringLiteral("%1 %2 (%3)").arg(Q(d.vendor), Q(d.model), Q(d.name)));
  // An out-of-range `current`, such as devices.size(), leaves the current row unset.
  if (current < devices.size()) list_->setCurrentRow(static_cast<int>(current));
  layout->addWidget(list_);
  auto* buttons = new QDialogButtonBox(this);
  select_ = buttons->addButton(QStringLiteral("Select"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QDialogButtonBox::Cancel);
  // With no device, Select stays disabled and only Cancel can close the dialog.
  select_->setEnabled(!devices.empty());
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Double-clicking a row accepts the dialog just as Select does.
  connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  layout->addWidget(buttons);
  resize(420, 260);
}

// Returns -1 when no row is current, so the caller checks it before indexing the device list.
int DeviceListDialog::Chosen() const { return list_->currentRow(); }

SourceDialog::SourceDialog(const scanner::DeviceEntry& device, const scanner::ScanSettings& settings,
                           QWidget* parent)
    : QDialog(parent), settings_(settings) {
  setObjectName(QStringLiteral("SourceDialog"));
  setWindowTitle(QStringLiteral("%1 %2").arg(Q(device.vendor), Q(device.model)));
  auto* form = new QFormLayout;
  if (!settings.modes.empty()) {
    mode_ = ChoiceBox(settings.modes, settings.mode, this);
    form->addRow(QStringLiteral("Mode:"), mode_);
  }
  // Resolution appears only when the current value is positive. A list of allowed values takes
  // precedence over a min/max/step range.
  if (settings.resolution > 0) {
    if (!settings.resolutionList.empty()) {
      std::vector<std::string> values;
      for (int dpi : settings.resolutionList) values.push_back(std::to_string(dpi));
      // The values are offered as decimal strings so the current one matches by text: 300 becomes
      // "300".
      resolutionList_ = ChoiceBox(values, std::to_string(settings.resolution), this);
      form->addRow(QStringLiteral("Resolution (dpi):"), resolutionList_);
    } else {
      resolutionRange_ = new QSpinBox(this);
      resolutionRange_->setRange(settings.resolutionMin, settings.resolutionMax);
      resolutionRange_->setSingleStep(settings.resolutionStep);
      // Set after the range, so a current value outside it is clamped into the range.
      resolutionRange_->setValue(settings.resolution);
      form->addRow(QStringLiteral("Resolution (dpi):"), resolutionRange_);
    }
  }
  if (!settings.sources.empty()) {
    source_ = ChoiceBox(settings.sources, settings.source, this);
    form->addRow(QStringLiteral("Source:"), source_);
  }
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("Scan"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

scanner::ScanSettings SourceDialog::Settings() const {
  // Starts from the settings given to the constructor, so fields without a control pass through
  // unchanged.
  scanner::ScanSettings s = settings_;
  if (mode_ != nullptr) s.mode = mode_->currentText().toStdString();
  if (source_ != nullptr) s.source = source_->currentText().toStdString();
  // At most one of the two resolution controls exists; toInt reads the decimal text back, turning
  // "600" into 600.
  if (resolutionList_ != nullptr) s.resolution = resolutionList_->currentText().toInt();
  if (resolutionRange_ != nullptr) s.resolution = resolutionRange_->value();
  return s;
}

}  // namespace vtlocr
