// The Image menu's page commands in the program: background removal and the colour drops (with the
// processing notice and the time report), Form Remove, Threshold (the modeless CThreshold) and Auto
// Threshold, the brightness and contrast sliders, and the quarter turns. The document work is
// ImageCommands' and RemoveFormOfPage's.
#pragma once

#include <QPointer>
#include <memory>

#include "CThreshold.h"
#include "ImageCommands.h"

namespace vtlocr {

class CVTLOCRApp;

class ImageProcessingCommands {
 public:
  explicit ImageProcessingCommands(CVTLOCRApp& app);
  ~ImageProcessingCommands();

  // Registers the handlers with the application and connects the sliders of the main frame.
  void Register();

  ImageCommands& commands() { return *commands_; }
  // The open threshold dialog, or nullptr.
  CThreshold* thresholdDialog() const { return threshold_.data(); }

  void OnColorProcess(ColourOperation operation);
  void OnFormRemove();
  void OnThreshold();

 private:
  CVTLOCRApp& app_;
  std::unique_ptr<ImageCommands> commands_;
  QPointer<CThreshold> threshold_;
};

}  // namespace vtlocr
