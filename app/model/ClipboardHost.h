// The system clipboard as the page view's Cut and Copy use it; the program implements it with Qt, tests
// with a recording fake.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vtlocr {

// One format put on the clipboard: "CF_DIB" (a packed DIB: info header, palette, bottom-up rows) or the
// registered "CF_CXIMAGE".
struct ClipboardFormat {
  std::string name;
  std::vector<uint8_t> bytes;
};

class ClipboardHost {
 public:
  virtual ~ClipboardHost() = default;
  // Empties the clipboard and puts `formats` on it. Returns false when the clipboard cannot be opened.
  virtual bool SetFormats(const std::vector<ClipboardFormat>& formats) = 0;
};

}  // namespace vtlocr
