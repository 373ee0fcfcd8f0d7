// The command and control ids of the program's menus, tool bars and context menus. They keep the numbers
// the UI text tables, the command-state rules and the stored settings use.
#pragma once

#include <cstdint>

namespace vtlocr {

enum CommandId : uint32_t {
  // File
  kCmdOpen = 57601,
  kCmdOpenPdf = 32771,
  kCmdScan = 32787,
  kCmdSelectScanner = 32880,
  kCmdSave = 32819,
  kCmdSaveAs = 32879,
  kCmdExit = 57665,
  // Edit
  kCmdUndo = 32843,
  kCmdRedo = 32844,
  kCmdEditCrop = 32899,
  kCmdEditClearSelection = 32891,
  kCmdEditCut = 32890,
  kCmdEditCopy = 32889,
  kCmdEditPaste = 32888,
  // Image process
  kCmdBackgroundRemove = 32829,
  kCmdRedDrop = 32830,
  kCmdGreenDrop = 32831,
  kCmdBlueDrop = 32832,
  kCmdThreshold = 32841,
  kCmdAutoThreshold = 32894,
  // OCR
  kCmdFormRemoveToggle = 32905,
  kCmdDeskewToggle = 32906,
  kCmdOrientationToggle = 32908,
  kCmdOcrMenu = 32895,
  kCmdAutoOcr = 32909,
  kCmdOcr = 32780,
  // Export
  kCmdExportText = 32813,
  kCmdExportRtf = 32815,
  kCmdExportPdf = 32816,
  kCmdExportXls = 32914,
  // Setting
  kCmdOcrLanguage = 32821,
  kCmdOcrLanguageFolder = 32900,
  kCmdUiEnglish = 32850,
  kCmdUiTChinese = 32849,
  kCmdUiSChinese = 32848,
  kCmdUiKorean = 32851,
  kCmdUiJapanese = 32852,
  kCmdShowInfo = 32842,
  // Help
  kCmdAbout = 57664,
  kCmdHelp = 32774,
  // Tool-bar commands and controls
  kCmdPrevPage = 32801,
  kCmdNextPage = 32802,
  kCmdZoomIn = 32805,
  kCmdZoomOut = 32806,
  kCmdZoomAll = 32807,
  kCmdRotateRight = 32808,
  kCmdRotateLeft = 32809,
  kCmdAddTextBox = 32810,
  kCmdMove = 32803,
  kCmdClearAllImages = 32913,
  kCmdClearAllText = 32811,
  kCmdCopyAllText = 32812,
  kCmdDeskew = 32777,
  kCmdOrientation = 32778,
  kCmdLatinTextBox = 32779,
  kCmdNeAsiaTextBox = 32839,
  kCmdFormRemove = 32902,
  kCmdBrightnessButton = 32791,
  kCmdBrightnessSlider = 32792,
  kCmdBrightnessValue = 32793,
  kCmdContrastButton = 32794,
  kCmdContrastSlider = 32795,
  kCmdContrastValue = 32796,
  kCmdOcrLanguageCombo = 32799,
  kCmdNoHandler32911 = 32911,
  // Page view context menu
  kCmdViewCrop = 32898,
  kCmdViewClearSelection = 502,
  kCmdViewCut = 503,
  kCmdViewCopy = 504,
  kCmdViewPaste = 505,
  // Text pane context menu
  kCmdPaneCrop = 401,
  kCmdPaneClearSelection = 402,
  kCmdPaneCut = 403,
  kCmdPaneCopy = 404,
  kCmdPanePaste = 405,
};

// Messages of the OCR road: the bridge's progress (wParam 0 start, 1 percent, 2 page count, 3 current
// page, 4 end, 5 exporting) and the skew and orientation the OCR worker found.
inline constexpr uint32_t kWmOcrProgress = 0x465;
inline constexpr uint32_t kWmOcrSkew = 0x469;

}  // namespace vtlocr
