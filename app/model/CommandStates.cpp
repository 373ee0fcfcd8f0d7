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

CommandState QueryCommandState(uint32_t id, const CommandStateInputs& in) {
  CommandState s;
  switch (id) {
    case kCmdOpen:
    case kCmdOpenPdf:
    case kCmdScan:
      s.enabled = !in.hasPage || in.ready;
      break;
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
      s.enabled = in.ready;
      break;
    case kCmdAddTextBox:
      s.enabled = in.ready;
      s.checked = in.addTextBox;
      break;
    case kCmdMove:
      s.enabled = in.ready;
      s.checked = in.moveMode;
      break;
    case kCmdClearAllImages:
      s.enabled = in.ready && !in.openPathEmpty;
      s.clearsReady = in.openPathEmpty;
      break;
    case kCmdExportRtf:
    case kCmdExportPdf:
    case kCmdExportXls:
      s.enabled = in.ready && in.engine == 11;
      break;
    case kCmdBackgroundRemove:
    case kCmdRedDrop:
    case kCmdGreenDrop:
    case kCmdBlueDrop:
      s.enabled = in.ready && in.bitDepth > 23;
      break;
    case kCmdThreshold:
      s.enabled = in.ready;
      s.checked = in.thresholdDialog;
      break;
    case kCmdFormRemove:
      s.enabled = in.deskewed;
      break;
    case kCmdBrightnessSlider:
    case kCmdContrastSlider:
      s.enabled = in.ready && in.bitDepth != 1;
      break;
    case kCmdUndo:
      s.enabled = in.undoKind >= 1;
      break;
    case kCmdRedo:
      s.enabled = in.undoKind < 0;
      break;
    case kCmdPrevPage:
      s.enabled = !(in.pageCount < 2 || in.currentPage <= 1);
      break;
    case kCmdNextPage:
      s.enabled = !(in.pageCount < 2 || in.currentPage >= in.pageCount);
      break;
    case kCmdEditCrop:
    case kCmdEditClearSelection:
    case kCmdEditCut:
    case kCmdEditCopy:
      s.enabled = !in.zonesEmpty;
      break;
    case kCmdEditPaste:
      s.enabled = !in.copiedZonesEmpty;
      break;
    case kCmdShowInfo:
      s.checked = in.toggles.info;
      break;
    case kCmdFormRemoveToggle:
      s.checked = in.toggles.formRemove;
      break;
    case kCmdDeskewToggle:
      s.checked = in.toggles.deskew;
      break;
    case kCmdOrientationToggle:
      s.checked = in.toggles.orientation;
      break;
    default:
      break;
  }
  return s;
}

}  // namespace vtlocr
