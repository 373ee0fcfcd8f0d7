// The face every engine shows the bridge: recognise one cleaned page into its text.
#pragma once

#include <string>

#include "PageText.h"
#include "imaging/Image.h"

namespace ocrbridge {

class OcrEngine {
 public:
  virtual ~OcrEngine() = default;
  // Loads what the engine needs (its library, its language data). Returns false when it cannot run.
  virtual bool Start() = 0;
  // Recognises `page` (only read) into `text`, whose lines are replaced. Returns false when the engine
  // failed; `text` is then empty.
  virtual bool Recognise(const imaging::Image& page, PageText& text) = 0;
  // Why the last page failed when the engine can tell more than its result (the process it runs in
  // died); empty otherwise.
  virtual std::string Failure() const { return {}; }
};

}  // namespace ocrbridge
