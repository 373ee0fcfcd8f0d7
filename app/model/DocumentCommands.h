// The commands that fill, page through, save and empty the open document: Open, Open PDF, opening a given
// file, Previous and Next page, the zoom, Move and Add Text Box commands, Clear all images, Clear all
// texts, Save and Save as. Handlers of the application on the GUI thread; they change the document under
// its lock and never hold it while a dialog or box is up.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "AppPaths.h"
#include "DocumentHosts.h"
#include "DocumentState.h"
#include "FileChecks.h"
#include "MessageBoxHost.h"
#include "OutsideTools.h"
#include "PageViewModel.h"
#include "SaveFileDialogHost.h"
#include "TextPaneState.h"
#include "UiTexts.h"
#include "imaging/Image.h"

namespace vtlocr {

// The angle of `page` from the bridge's comma-separated angle list: no value 0; one value only for the
// page recognised alone (`lastRecognisedPage`); otherwise the page's own value, 0 when the list is short.
double PageAngleFor(std::u16string_view angleList, int page, int lastRecognisedPage);

// The file kind of a path: its extension without the dot, at most 5 characters, in lower case.
std::u16string FileKindOf(std::u16string_view path);

// Saves `page` over `path` in the format of the path's extension (any case): .bmp BMP, .png PNG, .jpg
// JPEG, .j2k JPEG 2000, .pnm PNM, .tif TIFF with page `currentPage` of a multi-page file replaced and the
// other pages kept, .pdf nothing (returns true); any other extension BMP. Returns the kit's result.
bool SaveImageByExtension(const imaging::Image& page, const std::string& path, int currentPage);

// Returns true for a path whose extension is not .pdf (any case) and for a PDF that sealfolio accepts as
// image-only; otherwise shows MSG_ERROR_NOIMAGEPDF, or for a PDF that needs a password to open a text
// saying so (owner the main window, caption " ", topmost), and returns false. A missing sealfolio cannot
// accept the file.
bool CheckImagePdf(const std::u16string& path, OutsideTools& tools, MessageBoxHost& boxes,
                   const UiTexts& texts);

class DocumentCommands {
 public:
  DocumentCommands(DocumentState& doc, PageViewModel& view, const AppPaths& paths, const UiTexts& texts,
                   MessageBoxHost& boxes, SaveFileDialogHost& textSaveDialog, TextPaneState& textPane,
                   DocumentHosts& hosts, OutsideTools& tools, FreeSpaceProbe freeSpace = SystemFreeSpace);

  void OnFileOpen();
  // Opens `path` without the dialog, the notice, the resets and the format box (end of a scan).
  void OpenPath(const std::u16string& path);
  void OnFileOpenPdf();
  void OnPrevPage();
  void OnNextPage();
  void OnZoomIn();
  void OnZoomOut();
  void OnZoomAll();
  void OnMove();
  void OnAddTextBox();
  void OnClearAllImages();
  void OnClearAllText();
  // Undo and Redo of the last change of the page: the page and the undo snapshot or redo copy trade places
  // and the undo kind changes sign; brightness and contrast put their slider back.
  void OnUndo();
  void OnRedo();
  void OnFileSave();
  // Save as BMP through the dialog: the kit's result (non-zero written), 0 on Cancel, 1 without a page.
  // Save and Save as tell the user when the page could not be written.
  int SaveImageAs();
  // Asks to save a changed image when the unsaved-image flag is set; clears the flag.
  void AskSaveImage();

 private:
  void Open(bool fromPath);
  void ResetValues();
  bool LoadPdfPage(int page);
  void TurnByPageAngle();
  void FinishLoad();
  // Ends an open whose file could not be loaded: the document is left empty (no page, no path, the ready
  // flag clear, so the commands that work on a page are disabled) and a box names the file and `reason`.
  void FailOpen(const std::u16string& path, const std::string& reason);
  void ChangePage(int delta);
  std::u16string PdfPageBase() const;
  std::string TempBmp() const;
  std::u16string SaveModificationsText() const;
  // Writes the page to `path` with `save`, under the document lock. A page that could not be written is
  // logged with the kit's error and told with MSG_ERROR_SAVEFILEDLG in a box (no owner, caption " ").
  bool SavePage(const std::string& path, const std::function<bool(const imaging::Image&)>& save);

  DocumentState& doc_;
  PageViewModel& view_;
  const AppPaths& paths_;
  const UiTexts& texts_;
  MessageBoxHost& boxes_;
  SaveFileDialogHost& textSaveDialog_;
  TextPaneState& textPane_;
  DocumentHosts& hosts_;
  OutsideTools& tools_;
  FreeSpaceProbe freeSpace_;
  bool fromPath_ = false;
};

}  // namespace vtlocr
