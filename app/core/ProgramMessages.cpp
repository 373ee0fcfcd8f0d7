/*
 * Picks a built-in message pattern by message and UI language, then fills in its placeholders.
 * TextsOf returns the five translations of one message. InLanguage chooses one of them by mapping
 * the current UI text file's name through UiTexts::ResourceIdForLanguage to a resource id.
 * LoadProgramMessage then scans that pattern once, putting an argument in place of each "%1" or
 * "%2".
 */
#include "ProgramMessages.h"

#include "win/codepage.h"
#include "win/paths.h"

namespace vtlocr {
namespace {

// The texts by UI language, in the order of the resources: English, Japanese, Korean, S-Chinese,
// T-Chinese.
struct Texts {
  const char16_t* english;
  const char16_t* japanese;
  const char16_t* korean;
  const char16_t* sChinese;
  const char16_t* tChinese;
};

// kNoHelpViewer breaks out of the switch, so it and any value outside the enum get the help-viewer
// texts after it.
Texts TextsOf(ProgramMessage message) {
  switch (message) {
    case ProgramMessage::kCannotOpen:
      return {u"Cannot open \"%1\":\n%2", u"「%1」を開けません:\n%2", u"\"%1\"을(를) 열 수 없습니다:\n%2",
              u"无法打开“%1”：\n%2", u"無法開啟「%1」：\n%2"};
    case ProgramMessage::kPdfProtected:
      return {u"\"%1\" is protected by a password and cannot be opened.",
              u"「%1」はパスワードで保護されているため、開けません。",
              u"\"%1\"은(는) 암호로 보호되어 있어 열 수 없습니다.", u"“%1”受密码保护，无法打开。",
              u"「%1」受密碼保護，無法開啟。"};
    case ProgramMessage::kPdfNeedsPassword:
      return {u"the PDF is protected by a password", u"PDF はパスワードで保護されています",
              u"PDF가 암호로 보호되어 있습니다", u"该 PDF 受密码保护", u"此 PDF 受密碼保護"};
    case ProgramMessage::kPdfPageNotRendered:
      return {u"its first page could not be rendered", u"最初のページを表示できませんでした",
              u"첫 페이지를 표시할 수 없습니다", u"无法显示其第一页", u"無法顯示其第一頁"};
    case ProgramMessage::kNoHelpViewer:
      break;
  }
  return {u"No program was found to show the help (xdg-open). The help file is:\n%1",
          u"ヘルプを表示するプログラムが見つかりません (xdg-open)。ヘルプ ファイル:\n%1",
          u"도움말을 표시할 프로그램을 찾을 수 없습니다(xdg-open). 도움말 파일:\n%1",
          u"找不到显示帮助的程序 (xdg-open)。帮助文件：\n%1",
          u"找不到顯示說明的程式 (xdg-open)。說明檔案：\n%1"};
}

// The UI language of the current UI text file: its name without ".ini", told as the resources tell it.
const char16_t* InLanguage(const Texts& texts, const UiTexts& uiTexts) {
  std::string name = win::FileNameOf(uiTexts.CurrentFile());
  // Only a name longer than four characters loses its ".ini", so "Japanese.ini" becomes "Japanese"
  // while a file named just ".ini" keeps its name.
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".ini") == 0) name.resize(name.size() - 4);
  // The cases are the resource ids of UiResources.h (185 Japanese, 186 Korean, 188 S-Chinese, 189
  // T-Chinese). Any other id, including 184 for English or one for an unknown name, gives English.
  switch (UiTexts::ResourceIdForLanguage(win::Utf8ToUtf16(name))) {
    case 185:
      return texts.japanese;
    case 186:
      return texts.korean;
    case 188:
      return texts.sChinese;
    case 189:
      return texts.tChinese;
    default:
      return texts.english;
  }
}

}  // namespace

std::u16string LoadProgramMessage(const UiTexts& texts, ProgramMessage message, std::u16string_view first,
                                  std::u16string_view second) {
  const std::u16string_view pattern = InLanguage(TextsOf(message), texts);
  std::u16string text;
  for (size_t i = 0; i < pattern.size(); ++i) {
    // Only '%' followed by '1' or '2' is a placeholder, and both characters are consumed; "%3" or
    // a trailing '%' is copied as is. Example: "Cannot open \"%1\":\n%2" with "a.pdf" and "x"
    // gives "Cannot open \"a.pdf\":\nx".
    if (pattern[i] == u'%' && i + 1 < pattern.size() && (pattern[i + 1] == u'1' || pattern[i + 1] == u'2')) {
      // The argument is appended and not rescanned, which is why a "%2" inside `first` survives.
      text += pattern[i + 1] == u'1' ? first : second;
      ++i;
    } else {
      text += pattern[i];
    }
  }
  return text;
}

}  // namespace vtlocr
