// Menu, tip and dialog text tables.
#include "UiTextTables.h"

#include <utility>

namespace vtlocr {
namespace {

// Each menu item's command id paired with its UI text key. GetToolTipText searches these tables
// when an id has no tool-bar tip.
constexpr MenuItemKey kFileItems[] = {
    {57601, u"IDS_MENU_FILE_OPEN"}, {32771, u"IDS_MENU_FILE_OPENPDF"},
    {32787, u"IDS_MENU_FILE_SCAN"}, {32880, u"IDS_MENU_FILE_SELECTSCANNERMODEL"},
    {32819, u"IDS_MENU_FILE_SAVE"}, {32879, u"IDS_MENU_FILE_SAVEAS"},
    {57665, u"IDS_MENU_FILE_EXIT"},
};
constexpr MenuItemKey kEditItems[] = {
    {32843, u"IDS_MENU_EDIT_UNDO"},  {32844, u"IDS_MENU_EDIT_REDO"}, {32899, u"IDS_MENU_EDIT_CROP"},
    {32891, u"IDS_MENU_EDIT_CLEAR"}, {32890, u"IDS_MENU_EDIT_CUT"},  {32889, u"IDS_MENU_EDIT_COPY"},
    {32888, u"IDS_MENU_EDIT_PASTE"},
};
constexpr MenuItemKey kImageItems[] = {
    {32829, u"IDS_MENU_IMAGEPROCESS_K"},         {32830, u"IDS_MENU_IMAGEPROCESS_R"},
    {32831, u"IDS_MENU_IMAGEPROCESS_G"},         {32832, u"IDS_MENU_IMAGEPROCESS_B"},
    {32841, u"IDS_MENU_IMAGEPROCESS_THRESHOLD"}, {32894, u"IDS_MENU_IMAGEPROCESS_AUTOTHRESHOLD"},
};
constexpr MenuItemKey kOcrItems[] = {
    {32905, u"IDS_MENU_OCR_FORMREMOVE"},  {32906, u"IDS_MENU_OCR_DESKEW"},
    {32908, u"IDS_MENU_OCR_ORIENTATION"}, {32895, u"IDS_MENU_OCR_OCR"},
    {32909, u"IDS_MENU_OCR_AUTOOCR"},
};
constexpr MenuItemKey kExportItems[] = {
    {32813, u"IDS_MENU_EXPORT_TEXT"},
    {32815, u"IDS_MENU_EXPORT_RTF"},
    {32816, u"IDS_MENU_EXPORT_PDF"},
    {32914, u"IDS_MENU_EXPORT_XSL"},
};
constexpr MenuItemKey kSettingItems[] = {
    {32821, u"IDS_MENU_SETTING_OCRLANGUAGE"},   {32900, u"IDS_MENU_SETTING_OCRLANGUAGEFOLDER"},
    {32850, u"IDS_MENU_SETTING_UILANGUAGE_E"},  {32849, u"IDS_MENU_SETTING_UILANGUAGE_TC"},
    {32848, u"IDS_MENU_SETTING_UILANGUAGE_SC"}, {32851, u"IDS_MENU_SETTING_UILANGUAGE_K"},
    {32852, u"IDS_MENU_SETTING_UILANGUAGE_J"},  {32842, u"IDS_MENU_SETTING_OPENS"},
};
constexpr MenuItemKey kHelpItems[] = {
    {57664, u"IDS_MENU_HELP_ABOUT"},
    {32774, u"IDS_MENU_HELP_HELP"},
};

// Array order is the popup's position in the menu, so kSettingItems must stay at index
// kSettingPopupPosition (5).
constexpr MenuPopupKeys kMenu[] = {
    {u"IDS_MENU_FILE", kFileItems},          {u"IDS_MENU_EDIT", kEditItems},
    {u"IDS_MENU_IMAGEPROCESS", kImageItems}, {u"IDS_MENU_OCR", kOcrItems},
    {u"IDS_MENU_EXPORT", kExportItems},      {u"IDS_MENU_SETTING", kSettingItems},
    {u"IDS_MENU_HELP", kHelpItems},
};

// Searched in order, and the first match wins, ahead of the menu tables: 32771 gets
// IDS_TOP_OPENPDF, not its menu text. Ids may share a key, as 32791 and 32792 share
// IDS_TOP_BRIGHTNESS.
constexpr std::pair<uint32_t, std::u16string_view> kTips[] = {
    {5, u"IDS_RIGHT_OPENAFTERSAVE"},
    {32771, u"IDS_TOP_OPENPDF"},
    {32777, u"IDS_LEFT_DESKEW"},
    {32778, u"IDS_LEFT_ORIENTATION"},
    {32779, u"IDS_LEFT_FINELAYOUTANALYSIS"},
    {32780, u"IDS_TOP_OCR"},
    {32787, u"IDS_TOP_SCAN"},
    {32791, u"IDS_TOP_BRIGHTNESS"},
    {32792, u"IDS_TOP_BRIGHTNESS"},
    {32794, u"IDS_TOP_CONTRAST"},
    {32795, u"IDS_TOP_CONTRAST"},
    {32798, u"IDS_TOP_LANGUAGE"},
    {32799, u"IDS_TOP_LANGUAGE"},
    {32801, u"IDS_TOP_PREPAGE"},
    {32802, u"IDS_TOP_NEXTPAGE"},
    {32803, u"IDS_LEFT_MOVE"},
    {32805, u"IDS_TOP_ZOOMIN"},
    {32806, u"IDS_TOP_ZOOMOUT"},
    {32807, u"IDS_LEFT_ZOOMALL"},
    {32808, u"IDS_LEFT_ROTATERIGHT"},
    {32809, u"IDS_LEFT_ROTATELEFT"},
    {32810, u"IDS_LEFT_ADDTXTBOX"},
    {32811, u"IDS_RIGHT_CLEARALLTEXT"},
    {32812, u"IDS_RIGHT_COPYALLTEXT"},
    {32813, u"IDS_RIGHT_TEXT"},
    {32815, u"IDS_RIGHT_RTF"},
    {32816, u"IDS_RIGHT_PDF"},
    {32829, u"IDS_RIGHT_K"},
    {32830, u"IDS_LEFT_R"},
    {32831, u"IDS_LEFT_G"},
    {32832, u"IDS_LEFT_B"},
    {32839, u"IDS_LEFT_FASTLAYOUTANALYSIS"},
    {32841, u"IDS_LEFT_THRESHOLD"},
    {32843, u"IDS_TOP_UNDO"},
    {32844, u"IDS_TOP_REDO"},
    {32902, u"IDS_LEFT_FRAMEREMOVE"},
    {32913, u"IDS_LEFT_CLEARALL_IMAGE"},
    {32914, u"IDS_RIGHT_XSL"},
    {57601, u"IDS_TOP_OPEN"},
};

// controlId is either a real control id or one of kDialogCaption and kDialogStaticLabel;
// defaultText is passed to LoadDialogText with the key.
struct DialogKey {
  int controlId;
  std::u16string_view key;
  std::u16string_view defaultText;
};

// IDS_DIALOG_THRESHOLD serves both the caption and the static label.
constexpr DialogKey kThresholdDialog[] = {
    {kDialogCaption, u"IDS_DIALOG_THRESHOLD", u"Threshold"},
    {1, u"IDS_DIALOG_VALUE", u"Recommend value:"},
    {kDialogStaticLabel, u"IDS_DIALOG_THRESHOLD", u"Threshold"},
    {1020, u"IDS_DIALOG_THRESHOLD_OK", u"OK"},
    {1021, u"IDS_DIALOG_THRESHOLD_CANCEL", u"CANCEL"},
};
constexpr DialogKey kInfoDialog[] = {{kDialogCaption, u"IDS_DLG_TIME", u"Time"}};
constexpr DialogKey kProcessingDialog[] = {{1012, u"MSG_IMAGE_PROCESS", u"Document Processing\u2026"}};

}  // namespace

// The array converts to a span over static storage, so the span stays valid for the whole run.
std::span<const MenuPopupKeys> MenuTextTable() { return kMenu; }

std::u16string GetToolTipText(const UiTexts& texts, uint32_t id) {
  for (const auto& [tipId, key] : kTips) {
    if (tipId == id) return texts.LoadUiString(key);
  }
  // A menu command without a tool-bar tip is described by its menu text, which every UI language has.
  for (const MenuPopupKeys& popup : kMenu) {
    for (const MenuItemKey& item : popup.items) {
      if (item.commandId == id) return texts.LoadUiString(item.key);
    }
  }
  // A fixed English text, not read from the UI text files.
  return u"Sorry,not find the language kit!";
}

std::vector<DialogTextItem> DialogTexts(const UiTexts& texts, int dialogId) {
  // An empty span by default, so any dialog id other than these three yields an empty vector.
  std::span<const DialogKey> keys;
  if (dialogId == 135) keys = kThresholdDialog;
  if (dialogId == 136) keys = kInfoDialog;
  if (dialogId == 168) keys = kProcessingDialog;
  std::vector<DialogTextItem> items;
  for (const DialogKey& k : keys) {
    std::u16string text = texts.LoadDialogText(k.key, k.defaultText);
    // A text that comes back empty leaves its control out of the list.
    if (!text.empty()) items.push_back({k.controlId, std::move(text)});
  }
  // Added after the loop regardless of what LoadDialogText returned, so dialog 136 always ends by
  // emptying control 1002.
  if (dialogId == 136) items.push_back({1002, std::u16string()});
  return items;
}

}  // namespace vtlocr
