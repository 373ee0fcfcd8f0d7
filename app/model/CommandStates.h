// The enabling and check-mark rules of the menu and tool-bar commands, over the document state, the OCR
// engine selection, the page view's modes and lists, and the option toggles. The windows ask for them
// when a menu opens and when the tool bars idle.
#pragma once

#include <cstdint>
#include <optional>

namespace vtlocr {

class DocumentState;
class PageViewModel;

// The four option toggles of the menus (0 or 1 each, 0 at start, not stored).
struct OptionToggles {
  bool info = false;
  bool orientation = false;
  bool deskew = false;
  bool formRemove = false;
};

// The flags byte of OcrOptions in the user interface: bit 1 the Deskew toggle, bit 0 the Orientation toggle.
uint8_t GetOcrFlags(const OptionToggles& toggles);

// Everything the rules read.
struct CommandStateInputs {
  bool ready = false;
  bool hasPage = false;
  bool openPathEmpty = true;
  int32_t pageCount = 0;
  int32_t currentPage = 0;
  int32_t bitDepth = 0;
  int32_t undoKind = 0;
  bool deskewed = false;
  int32_t engine = 0;
  bool thresholdDialog = false;
  bool addTextBox = false;
  bool moveMode = false;
  bool zonesEmpty = true;
  bool copiedZonesEmpty = true;
  OptionToggles toggles;
};

// The inputs that the document and the page view give; the engine, the threshold dialog flag and the
// toggles are left for the caller.
CommandStateInputs ReadStateInputs(const DocumentState& doc, const PageViewModel& view);

struct CommandState {
  bool enabled = true;
  std::optional<bool> checked;  // no value: the command has no check mark
  bool clearsReady = false;     // the rule of Clear all images clears the ready flag while no file is open
};

// The state of command `id`. A command without a rule is enabled (the window disables a command that has
// no handler yet).
CommandState QueryCommandState(uint32_t id, const CommandStateInputs& in);

}  // namespace vtlocr
