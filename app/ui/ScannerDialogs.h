// The data source manager's two dialogs: the device list of MSG_USERSELECT ("Select Source") and the
// source dialog of MSG_ENABLEDS (mode, resolution and paper source of one scanner).
#pragma once

#include <QDialog>

#include <vector>

#include "scanner/ScannerWindow.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace vtlocr {

class DeviceListDialog : public QDialog {
  Q_OBJECT
 public:
  DeviceListDialog(const std::vector<scanner::DeviceEntry>& devices, size_t current, QWidget* parent);
  // The chosen row (valid after accept()).
  int Chosen() const;
  QListWidget* List() const { return list_; }

 private:
  QListWidget* list_ = nullptr;
  QPushButton* select_ = nullptr;
};

class SourceDialog : public QDialog {
  Q_OBJECT
 public:
  SourceDialog(const scanner::DeviceEntry& device, const scanner::ScanSettings& settings, QWidget* parent);
  // The settings as the user left them.
  scanner::ScanSettings Settings() const;
  QComboBox* ModeBox() const { return mode_; }
  QComboBox* SourceBox() const { return source_; }

 private:
  scanner::ScanSettings settings_;
  QComboBox* mode_ = nullptr;
  QComboBox* resolutionList_ = nullptr;
  QSpinBox* resolutionRange_ = nullptr;
  QComboBox* source_ = nullptr;
};

}  // namespace vtlocr
