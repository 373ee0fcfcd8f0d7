#include "CommandStates.h"

#include "CommandIds.h"
#include "DocumentState.h"
#include "PageViewModel.h"

namespace vtlocr {

uint8_t GetOcrFlags(const OptionToggles& toggles) {
  return static_cast<uint8_t>((toggles.deskew ? 2 : 0) | (toggles.orientation ? 1 : 0));
}

CommandStateInputs ReadStateInputs(const DocumentState& doc, const PageViewModel& view) {
  CommandStateInputs in;
  in.ready = doc.ready();
  in.hasPage = doc.HasPage();
  in.openPathEmpty = doc.Lock()->openPath.empty();
  in.pageCount = doc.Lock()->pageCount;
  in.currentPage = doc.Lock()->currentPage;
  in.bitDepth = doc.Lock()->facts.bpp;
  in.undoKind = doc.Lock()->undoKind;
  in.deskewed = doc.Lock()->deskewed;
  in.addTextBox = view.addTextBox();
  in.moveMode = view.moveMode();
  in.zonesEmpty = doc.Lock()->zones.empty();
  in.copiedZonesEmpty = view.copiedZones().empty();
  return in;
}

namespace {

CommandState Enabled(bool enabled) {
  CommandState s;
  s.enabled = enabled;
  return s;
}

CommandState EnabledAndChecked(bool enabled, bool checked) {
  CommandState s = Enabled(enabled);
  s.checked = checked;
  return s;
}

// Open, Open PDF and Scan: always without a page, with a page only when the document is ready.
std::optional<CommandState> OpenRule(uint32_t id, const CommandStateInputs& in) {
  switch (id) {
    case kCmdOpen:
    case kCmdOpenPdf:
    case kCmdScan:
      return Enabled(!in.hasPage || in.ready);
    default:
      return std::nullopt;
  }
}

// Commands that need the ready flag and nothing else.
std::optional<CommandState> ReadyRule(uint32_t id, const CommandStateInputs& in) {
  switch (id) {
    case kCmdOcrLanguageCombo:
    case kCmdOcrLanguage:
    case kCmdOcr:
    case kCmdOcrMenu:
    case kCmdAutoOcr:
    case kCmdDeskew:
    case kCmdOrientation:
    case kCmdNeAsiaTextBox:
    case kCmdLatinTextBox:
    case kCmdZoomIn:
    case kCmdZoomOut:
    case kCmdZoomAll:
    case kCmdRotateRight:
    case kCmdRotateLeft:
    case kCmdClearAllText:
    case kCmdCopyAllText:
    case kCmdExportText:
    case kCmdAutoThreshold:
      return Enabled(in.ready);
    default:
      return std::nullopt;
  }
}

// Commands that need the ready flag and something of the page, the engine or a mode.
std::optional<CommandState> ReadyAndMoreRule(uint32_t id, const CommandStateInputs& in) {
  switch (id) {
    case kCmdAddTextBox:
      return EnabledAndChecked(in.ready, in.addTextBox);
    case kCmdMove:
      return EnabledAndChecked(in.ready, in.moveMode);
    case kCmdThreshold:
      return EnabledAndChecked(in.ready, in.thresholdDialog);
    case kCmdClearAllImages: {
      CommandState s = Enabled(in.ready && !in.openPathEmpty);
      s.clearsReady = in.openPathEmpty;
      return s;
    }
    case kCmdExportRtf:
    case kCmdExportPdf:
    case kCmdExportXls:
      return Enabled(in.ready && in.engine == 11);
    case kCmdBackgroundRemove:
    case kCmdRedDrop:
    case kCmdGreenDrop:
    case kCmdBlueDrop:
      return Enabled(in.ready && in.bitDepth > 23);
    case kCmdBrightnessSlider:
    case kCmdContrastSlider:
      return Enabled(in.ready && in.bitDepth != 1);
    default:
      return std::nullopt;
  }
}

// Undo and Redo by the undo kind, the page buttons by the page count, Form Remove after Deskew.
std::optional<CommandState> HistoryAndPageRule(uint32_t id, const CommandStateInputs& in) {
  switch (id) {
    case kCmdUndo:
      return Enabled(in.undoKind >= 1);
    case kCmdRedo:
      return Enabled(in.undoKind < 0);
    case kCmdPrevPage:
      return Enabled(!(in.pageCount < 2 || in.currentPage <= 1));
    case kCmdNextPage:
      return Enabled(!(in.pageCount < 2 || in.currentPage >= in.pageCount));
    case kCmdFormRemove:
      return Enabled(in.deskewed);
    default:
      return std::nullopt;
  }
}

// The Edit menu's zone operations.
std::optional<CommandState> ZoneRule(uint32_t id, const CommandStateInputs& in) {
  switch (id) {
    case kCmdEditCrop:
    case kCmdEditClearSelection:
    case kCmdEditCut:
    case kCmdEditCopy:
      return Enabled(!in.zonesEmpty);
    case kCmdEditPaste:
      return Enabled(!in.copiedZonesEmpty);
    default:
      return std::nullopt;
  }
}

// The option toggles: always enabled, checked by their toggle.
std::optional<CommandState> ToggleRule(uint32_t id, const CommandStateInputs& in) {
  switch (id) {
    case kCmdShowInfo:
      return EnabledAndChecked(true, in.toggles.info);
    case kCmdFormRemoveToggle:
      return EnabledAndChecked(true, in.toggles.formRemove);
    case kCmdDeskewToggle:
      return EnabledAndChecked(true, in.toggles.deskew);
    case kCmdOrientationToggle:
      return EnabledAndChecked(true, in.toggles.orientation);
    default:
      return std::nullopt;
  }
}

}  // namespace

CommandState QueryCommandState(uint32_t id, const CommandStateInputs& in) {
  // A rule answers for the commands it knows and leaves the others (std::nullopt) to the next rule.
  for (auto rule : {OpenRule, ReadyRule, ReadyAndMoreRule, HistoryAndPageRule, ZoneRule, ToggleRule}) {
    if (std::optional<CommandState> state = rule(id, in)) return *state;
  }
  return CommandState{};
}

}  // namespace vtlocr
