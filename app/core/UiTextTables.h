// Which UI text goes where: the menu titles and items, the tool-bar tips and the dialog texts, by
// command or control id and key. The windows of the program apply them; these functions only look up.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "UiTexts.h"

namespace vtlocr {

struct MenuItemKey {
  uint32_t commandId;
  std::u16string_view key;
};

struct MenuPopupKeys {
  std::u16string_view titleKey;
  std::span<const MenuItemKey> items;  // looked up within the popup and its nested popups
};

// The seven top-level popups of the main menu, by position (File, Edit, Image Process, OCR, Export,
// Setting, Help).
std::span<const MenuPopupKeys> MenuTextTable();

// The Setting popup (position 5) holds a nested popup at position 2 whose title has this key.
inline constexpr int kSettingPopupPosition = 5;
inline constexpr int kUiLanguagePopupPosition = 2;
inline constexpr std::u16string_view kUiLanguagePopupKey = u"IDS_MENU_SETTING_UILANGUAGE";

// The tip text of a tool-bar command or control id; a menu command without a tool-bar tip has its menu
// text; "Sorry,not find the language kit!" for any other id.
std::u16string GetToolTipText(const UiTexts& texts, uint32_t id);

// One text for a dialog: the caption (control id kDialogCaption) or a control's text.
struct DialogTextItem {
  int controlId;
  std::u16string text;
};
inline constexpr int kDialogCaption = 0;
inline constexpr int kDialogStaticLabel = -1;

// The texts to set in dialog 135 (threshold), 136 (Opens information) or 168 (processing notice), in
// order, each read with LoadDialogText; a control is listed only when its text has at least one
// character, except that dialog 136 always ends with its edit control 1002 emptied. Any other id gives
// nothing.
std::vector<DialogTextItem> DialogTexts(const UiTexts& texts, int dialogId);

}  // namespace vtlocr
