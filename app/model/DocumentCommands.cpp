/*
 * Carries out the document's file, page, zoom, mode, undo and save commands on the shared
 * DocumentState, and reports to the user through the message-box, dialog and window hosts. Each
 * command changes document fields inside a scoped lock on the document's recursive mutex, then
 * works on the view and hosts after the lock is released. Opening goes through Open or
 * OnFileOpenPdf, which load the first page and end in FinishLoad on success or FailOpen on
 * failure. Page changes reload a TIFF frame or re-render a PDF page and turn it by the angle list
 * in the bridge info file; Open removes that file so a new document starts with no angles.
 */
#include "DocumentCommands.h"

#include <cmath>
#include <filesystem>
#include <vector>

#include "BatchCommandLine.h"
#include "LogSystem.h"
#include "PdfChecks.h"
#include "ProgramMessages.h"
#include "TextSavePrompt.h"
#include "win/codepage.h"
#include "win/paths.h"
#include "win/profile.h"

namespace vtlocr {
namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

std::string Utf8(std::u16string_view text) { return win::Utf16ToUtf8(text); }
std::u16string Utf16(std::string_view text) { return win::Utf8ToUtf16(text); }

bool SameFile(const std::string& a, const std::u16string& b) { return a == Utf8(b); }

// The error_code overload keeps a missing or locked file from throwing; the failure is ignored.
void RemoveFile(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

// Only ASCII A to Z are lowered, which is enough for comparing extensions such as ".PDF" with
// ".pdf".
std::u16string Lower(std::u16string text) {
  for (char16_t& c : text)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return text;
}

// Why the page of the PDF `file` could not be shown, in the UI language.
std::string PdfFailure(const std::string& file, const UiTexts& texts) {
  return Utf8(LoadProgramMessage(texts, PdfNeedsPassword(file) ? ProgramMessage::kPdfNeedsPassword
                                                               : ProgramMessage::kPdfPageNotRendered));
}

}  // namespace

// Splits the comma list and picks the angle of `page`. For example, "0.5,2.3," with page 2 gives
// the values 0.5 and 2.3 (the trailing empty item is skipped), so the result is 2.3. A single
// value belongs only to the last recognised page. An empty list, or a page outside 1..count, gives
// 0. The loop runs while start <= size so that the item after the last comma is read; then start
// becomes size + 1 and the loop ends.
double PageAngleFor(std::u16string_view angleList, int page, int lastRecognisedPage) {
  std::vector<double> values;
  size_t start = 0;
  while (start <= angleList.size()) {
    size_t comma = angleList.find(u',', start);
    if (comma == std::u16string_view::npos) comma = angleList.size();
    std::u16string_view item = angleList.substr(start, comma - start);
    // Empty items between commas are no values, as a tokenizer reads them.
    if (item.find_first_not_of(u" \t") != std::u16string_view::npos) values.push_back(LeadingNumber(item));
    start = comma + 1;
  }
  if (values.empty()) return 0.0;
  if (values.size() == 1) return lastRecognisedPage == page ? values.front() : 0.0;
  if (page < 1 || static_cast<size_t>(page) > values.size()) return 0.0;
  return values[static_cast<size_t>(page) - 1];
}

// Gives the canonical extension without its dot, cut to at most 5 characters, for example "tif"
// for a ".tiff" path; an unknown extension gives an empty kind.
std::u16string FileKindOf(std::u16string_view path) {
  // ".tiff", ".jpeg" and ".jp2" are the same kinds as ".tif", ".jpg" and ".j2k".
  std::u16string kind = ImageExtensionOf(Utf16(win::ExtensionOf(Utf8(path))));
  if (!kind.empty()) kind.erase(0, 1);
  if (kind.size() > 5) kind.resize(5);
  return kind;
}

// Writes `page` in the format of the path's canonical extension; any unlisted extension gets BMP
// data. A PDF path writes nothing and reports success.
bool SaveImageByExtension(const imaging::Image& page, const std::string& path, int currentPage) {
  const std::u16string kind = ImageExtensionOf(Utf16(win::ExtensionOf(path)));
  using imaging::ImageFormat;
  if (kind == u".pdf") return true;
  if (kind == u".png") return page.Save(path, ImageFormat::Png);
  if (kind == u".jpg") return page.Save(path, ImageFormat::Jpeg);
  if (kind == u".j2k") return page.Save(path, ImageFormat::Jpeg2000);
  if (kind == u".pnm") return page.Save(path, ImageFormat::Pnm);
  if (kind == u".tif") {
    // Rewrite the whole file with the current page replaced, so the other pages are kept.
    imaging::Image probe;
    // A page number below 1, a file that will not load, or a file with a single frame: the page
    // alone becomes the whole TIFF.
    if (currentPage < 1 || !probe.Load(path, ImageFormat::Tiff) || probe.FrameCount() <= 1)
      return page.Save(path, ImageFormat::Tiff);
    std::vector<imaging::Image> frames(static_cast<size_t>(probe.FrameCount()));
    for (size_t i = 0; i < frames.size(); ++i) {
      if (static_cast<int>(i) == currentPage - 1) {
        frames[i] = page;
        continue;
      }
      frames[i].SelectFrame(static_cast<int>(i));
      if (!frames[i].Load(path, ImageFormat::Tiff)) return false;  // the file stays as it was
    }
    // A page past the last frame was never put into the loop's slots, so it is appended as a new
    // frame.
    if (currentPage > static_cast<int>(frames.size())) frames.push_back(page);
    std::vector<const imaging::Image*> pointers;
    for (const auto& f : frames) pointers.push_back(&f);
    return imaging::Image::SaveTiffFrames(path, pointers);
  }
  return page.Save(path, ImageFormat::Bmp);
}

// Returns true when the path may be opened: any non-PDF, or a PDF the tool judges to hold images.
// An unknown answer (no value) counts as not an image PDF. On false, the callers show the file
// dialog again.
bool CheckImagePdf(const std::u16string& path, OutsideTools& tools, MessageBoxHost& boxes,
                   const UiTexts& texts) {
  if (Lower(Utf16(win::ExtensionOf(Utf8(path)))) != u".pdf") return true;
  if (tools.IsImagePdf(path).value_or(false)) return true;
  // A PDF locked against opening is not judged on its pages: the user learns why it cannot be read.
  const std::u16string text = PdfNeedsPassword(Utf8(path))
                                  ? LoadProgramMessage(texts, ProgramMessage::kPdfProtected, path)
                                  : texts.LoadUiString(u"MSG_ERROR_NOIMAGEPDF");
  boxes.ShowMessageBox(MessageBoxOwner::kMainWindow, text, u" ", kMbTopmost);
  return false;
}

DocumentCommands::DocumentCommands(DocumentState& doc, PageViewModel& view, const AppPaths& paths,
                                   const UiTexts& texts, MessageBoxHost& boxes,
                                   SaveFileDialogHost& textSaveDialog, TextPaneState& textPane,
                                   DocumentHosts& hosts, OutsideTools& tools, FreeSpaceProbe freeSpace)
    : doc_(doc),
      view_(view),
      paths_(paths),
      texts_(texts),
      boxes_(boxes),
      textSaveDialog_(textSaveDialog),
      textPane_(textPane),
      hosts_(hosts),
      tools_(tools),
      freeSpace_(std::move(freeSpace)) {}

// Rendered PDF pages are named from this base plus the page number and ".bmp"; see LoadPdfPage.
std::u16string DocumentCommands::PdfPageBase() const { return Utf16(paths_.tempFolder + "~pdf_split"); }
std::string DocumentCommands::TempBmp() const { return paths_.tempFolder + "~_tmp.bmp"; }

// The sliders go back to zero on screen first, then the document's brightness and contrast are
// cleared to match.
void DocumentCommands::ResetValues() {
  hosts_.ResetSliders();
  Lock lock(doc_.mutex());
  doc_.Lock()->brightness = 0;
  doc_.Lock()->contrast = 0;
}

void DocumentCommands::OnFileOpen() { Open(false); }

// The path goes into the document first because Open(true) reads it from there instead of asking
// for a file.
void DocumentCommands::OpenPath(const std::u16string& path) {
  fromPath_ = true;
  {
    Lock lock(doc_.mutex());
    doc_.Lock()->openPath = path;
  }
  Open(true);
  fromPath_ = false;
}

// `count` goes in as the page number and comes back as the PDF's page count when the tool ran. A
// failed render sets pageCount to 0, and ChangePage restores the previous count afterwards.
bool DocumentCommands::LoadPdfPage(int page) {
  // Called with the lock held.
  int32_t count = page;
  const std::u16string base = PdfPageBase();
  const bool ran = tools_.RenderPdfPage(base, doc_.Lock()->openPath, count);
  doc_.Lock()->pageCount = ran ? count : 0;
  const std::string bmp = Utf8(base) + std::to_string(page) + ".bmp";
  const bool loaded = ran && doc_.Lock()->page.Load(bmp);
  // The rendered bitmap is only a carrier and is deleted after loading, unless it is the open file
  // itself.
  if (!SameFile(bmp, doc_.Lock()->openPath)) RemoveFile(bmp);
  if (!loaded) {
    LogWriteA(kLogError, "pdf page %d not rendered", page);
    doc_.Lock()->page.Destroy();
  }
  return loaded;
}

// Records how long the load took from startTick and clears the deskewed mark, so Form Remove stays
// disabled until the new page is deskewed.
void DocumentCommands::FinishLoad() {
  {
    Lock lock(doc_.mutex());
    doc_.Lock()->lastDuration = LogCurrentTicks() - doc_.Lock()->startTick;
    doc_.Lock()->deskewed = false;
  }
  doc_.SetReady(true);
  hosts_.HideLoadingNotice();
  hosts_.ClearTextPane();
  view_.ClearZoneLists();
  hosts_.RepaintView();
}

void DocumentCommands::FailOpen(const std::u16string& path, const std::string& reason) {
  LogWriteA(kLogError, "load image failed: %s", reason.c_str());
  {
    Lock lock(doc_.mutex());
    doc_.Lock()->page.Destroy();
    doc_.Lock()->baseCopy.Destroy();
    doc_.Lock()->openPath.clear();
    doc_.Lock()->pageCount = 0;
    doc_.Lock()->currentPage = 0;
    doc_.Lock()->imageModified = false;
    doc_.Lock()->undoKind = kUndoNone;
    // The facts are computed from the destroyed page, so bit depth and the like no longer describe
    // the failed file.
    doc_.Lock()->facts = ComputePageFacts(doc_.Lock()->page);
  }
  doc_.SetReady(false);
  hosts_.HideLoadingNotice();
  hosts_.ClearTextPane();
  view_.ClearZoneLists();
  hosts_.RepaintView();
  // The kit names the file before its reason; the box names it once.
  const std::string file = Utf8(path) + ": ";
  // Example: path "a.png" and reason "a.png: bad header" give "bad header"; a reason without that
  // prefix stays whole.
  const std::string why = reason.rfind(file, 0) == 0 ? reason.substr(file.size()) : reason;
  boxes_.ShowMessageBox(MessageBoxOwner::kNone,
                        LoadProgramMessage(texts_, ProgramMessage::kCannotOpen, path, Utf16(why)), u" ",
                        kMbOk);
}

// With fromPath the file dialog, the temp purge, the loading notice and the field resets are
// skipped, and the path already stored in the document is used.
void DocumentCommands::Open(bool fromPath) {
  // Pending OCR text of the old file is offered for saving before anything about the document
  // changes.
  AskSaveText(Utf8(doc_.Lock()->openPath), textPane_, boxes_, textSaveDialog_, texts_);
  RemoveFile(paths_.bridgeInfoPath);
  std::u16string path;
  if (fromPath) {
    path = doc_.Lock()->openPath;
  } else {
    // Repeats until the user cancels, which ends the command with nothing changed, or picks a file
    // CheckImagePdf accepts.
    while (true) {
      std::optional<std::u16string> chosen = hosts_.AskOpenFileName(
          u"Image Files "
          u"(*.bmp;*.png;*.jpg;*.jpeg;*.tif;*.tiff;*.j2k;*.jp2)|*.bmp;*.png;*.jpg;*.jpeg;*.tif;*.tiff;"
          u"*.j2k;*.jp2|PDF Files(*.pdf)|*.pdf|All Files (*.*)|*.*||");
      if (!chosen) return;
      if (CheckImagePdf(*chosen, tools_, boxes_, texts_)) {
        path = *chosen;
        break;
      }
    }
    PurgeFolder(paths_.tempFolder);
    const std::u16string title = texts_.LoadUiString(u"ERROR_TEXT_LOADING");
    hosts_.ShowLoadingNotice(title, title + u"...\r\n\"" + path + u"\"");
    {
      Lock lock(doc_.mutex());
      doc_.Lock()->openPath = path;
      doc_.Lock()->imageModified = false;
      doc_.Lock()->pageCount = 0;
      doc_.Lock()->currentPage = 0;
      doc_.Lock()->undoKind = kUndoNone;
    }
    ResetValues();
  }
  view_.SetAddTextBox(false);
  // A zero answer from CheckDiskSpace stops the open before any loading.
  if (CheckDiskSpace(Utf8(path), boxes_, texts_, freeSpace_) == 0) {
    hosts_.HideLoadingNotice();
    return;
  }
  view_.SetZoom(1.0f);
  view_.SetOverlayActive(false);
  const std::string file = Utf8(path);
  const std::u16string kind = FileKindOf(path);
  {
    Lock lock(doc_.mutex());
    doc_.Lock()->startTick = LogCurrentTicks();
    // The temporary bitmap of an earlier operation is removed, unless it is the very file being
    // opened.
    if (TempBmp() != file) RemoveFile(TempBmp());
    doc_.Lock()->fileKind = kind;
  }
  const bool single = kind == u"bmp" || kind == u"png" || kind == u"jpg" || kind == u"j2k" || kind == u"pnm";
  if (!single && kind != u"tif" && kind != u"pdf") {
    hosts_.HideLoadingNotice();
    // An unsupported kind reached through OpenPath ends silently; only a choice from the dialog
    // gets the format message.
    if (!fromPath)
      boxes_.ShowMessageBox(MessageBoxOwner::kNone, texts_.LoadUiString(u"MSG_FORMAT_ERR"), u" ", kMbOk);
    return;
  }
  std::string failure;
  {
    Lock lock(doc_.mutex());
    if (single) {
      if (!doc_.Lock()->page.Load(file)) failure = doc_.Lock()->page.LastError();
      // A single-image file has one page on success and none on failure, and the current page
      // follows the count.
      doc_.Lock()->pageCount = doc_.Lock()->currentPage = failure.empty() ? 1 : 0;
    } else if (kind == u"tif") {
      doc_.Lock()->frameReader.SelectFrame(0);
      if (doc_.Lock()->frameReader.Load(file, imaging::ImageFormat::Tiff)) {
        // The frame reader keeps the file's frame selection, and the page gets a copy of the
        // frame.
        doc_.Lock()->page = doc_.Lock()->frameReader;
        doc_.Lock()->pageCount = doc_.Lock()->frameReader.FrameCount();
        doc_.Lock()->currentPage = 1;
      } else {
        failure = doc_.Lock()->frameReader.LastError();
      }
    } else {
      doc_.Lock()->currentPage = 1;
      if (!LoadPdfPage(1)) failure = PdfFailure(file, texts_);
    }
    if (failure.empty()) {
      doc_.Lock()->facts = ComputePageFacts(doc_.Lock()->page);
      // baseCopy keeps the page as loaded, before any processing.
      doc_.Lock()->baseCopy = doc_.Lock()->page;
    }
  }
  // The page of the file before must not stay on screen under the new path, nor the commands act on none.
  if (!failure.empty()) return FailOpen(path, failure);
  FinishLoad();
}

// Like Open, but it accepts only PDFs, and the open path is stored before the disk check.
void DocumentCommands::OnFileOpenPdf() {
  AskSaveText(Utf8(doc_.Lock()->openPath), textPane_, boxes_, textSaveDialog_, texts_);
  RemoveFile(paths_.bridgeInfoPath);
  {
    Lock lock(doc_.mutex());
    doc_.Lock()->undoKind = kUndoNone;
  }
  std::u16string path;
  while (true) {
    std::optional<std::u16string> chosen = hosts_.AskOpenFileName(u"Pdf Files (*.pdf)|*.pdf|");
    if (!chosen) return;
    if (CheckImagePdf(*chosen, tools_, boxes_, texts_)) {
      path = *chosen;
      break;
    }
  }
  view_.SetAddTextBox(false);
  const std::u16string title = texts_.LoadUiString(u"ERROR_TEXT_LOADING");
  hosts_.ShowLoadingNotice(title, title + u"...\r\n\"" + path + u"\"");
  ResetValues();
  view_.SetZoom(1.0f);
  view_.SetOverlayActive(false);
  {
    Lock lock(doc_.mutex());
    doc_.Lock()->imageModified = false;
    doc_.Lock()->startTick = LogCurrentTicks();
    doc_.Lock()->openPath = path;
  }
  if (CheckDiskSpace(Utf8(path), boxes_, texts_, freeSpace_) == 0) {
    hosts_.HideLoadingNotice();
    return;
  }
  {
    Lock lock(doc_.mutex());
    if (TempBmp() != Utf8(path)) RemoveFile(TempBmp());
    doc_.Lock()->pageCount = 0;
    doc_.Lock()->currentPage = 0;
  }
  // The dialog offers only PDFs, yet a typed name can be something else; CheckImagePdf accepts any
  // non-PDF, so the extension is checked again here.
  if (Lower(Utf16(win::ExtensionOf(Utf8(path)))) != u".pdf") {
    hosts_.HideLoadingNotice();
    boxes_.ShowMessageBox(MessageBoxOwner::kNone, u"Please open a Pdf file!", u"", kMbOk);
    return;
  }
  std::string failure;
  {
    Lock lock(doc_.mutex());
    doc_.Lock()->fileKind = u"pdf";
    doc_.Lock()->currentPage = 1;
    if (!LoadPdfPage(1)) {
      failure = PdfFailure(Utf8(path), texts_);
    } else {
      doc_.Lock()->baseCopy = doc_.Lock()->page;
      doc_.Lock()->facts = ComputePageFacts(doc_.Lock()->page, 200);
    }
  }
  if (!failure.empty()) return FailOpen(path, failure);
  FinishLoad();
}

// Reads the angle list the OCR bridge wrote, with "0," (a single angle of 0) when the file or key
// is missing. Only turns of more than 1 degree are applied, for example 3.0 but not 0.4. Only a
// TIFF page is marked modified, because only a TIFF page can be written back.
void DocumentCommands::TurnByPageAngle() {
  // Called with the lock held.
  const std::u16string list =
      win::GetPrivateProfileString(u"ocrbridge-info", u"angle", u"0,", 1024, paths_.bridgeInfoPath);
  const double angle = PageAngleFor(list, doc_.Lock()->currentPage, doc_.Lock()->lastRecognisedPage);
  if (std::fabs(angle) > 1.0 && doc_.Lock()->page.Rotate(angle) && doc_.Lock()->fileKind == u"tif")
    doc_.Lock()->imageModified = true;
}

void DocumentCommands::ChangePage(int delta) {
  {
    Lock lock(doc_.mutex());
    const int target = doc_.Lock()->currentPage + delta;
    // Refuses single-page documents and targets outside 1..pageCount without changing anything.
    if (doc_.Lock()->pageCount <= 1 || target < 1 || target > doc_.Lock()->pageCount) return;
    doc_.Lock()->undoKind = kUndoNone;
  }
  view_.SetOverlayActive(false);
  ResetValues();
  int page = 0;
  {
    Lock lock(doc_.mutex());
    const std::string file = Utf8(doc_.Lock()->openPath);
    if (doc_.Lock()->fileKind == u"tif") {
      doc_.Lock()->currentPage += delta;
      doc_.Lock()->frameReader.SelectFrame(doc_.Lock()->currentPage - 1);
      if (doc_.Lock()->frameReader.Load(file, imaging::ImageFormat::Tiff)) {
        doc_.Lock()->page = doc_.Lock()->frameReader;
      } else {
        // A frame that fails to load leaves an empty page, but the page number still moves.
        doc_.Lock()->page.Destroy();
      }
      TurnByPageAngle();
      doc_.Lock()->baseCopy = doc_.Lock()->page;
      doc_.Lock()->facts = ComputePageFacts(doc_.Lock()->page);
    } else if (doc_.Lock()->fileKind == u"pdf") {
      doc_.Lock()->currentPage += delta;
      const int32_t keepCount = doc_.Lock()->pageCount;
      LoadPdfPage(doc_.Lock()->currentPage);
      // A failed render zeroed pageCount in LoadPdfPage; the old count is put back so the page
      // buttons keep working.
      if (doc_.Lock()->pageCount <= 0) doc_.Lock()->pageCount = keepCount;
      TurnByPageAngle();
      doc_.Lock()->baseCopy = doc_.Lock()->page;
      doc_.Lock()->facts = ComputePageFacts(doc_.Lock()->page);
    }
    page = doc_.Lock()->currentPage;
  }
  hosts_.ShowTextPageStart(page);
  // Going back to the first page keeps add-text-box mode; every other move leaves it.
  if (!(delta < 0 && page == 1)) view_.SetAddTextBox(false);
  hosts_.RepaintView();
}

void DocumentCommands::OnPrevPage() { ChangePage(-1); }
void DocumentCommands::OnNextPage() { ChangePage(+1); }

void DocumentCommands::OnZoomIn() {
  if (!doc_.HasPage()) return;
  float zoom = view_.zoom();
  // The step changes `zoom` in place; a false answer leaves the zoom as it was.
  if (!ZoomInStep(zoom)) return;
  {
    Lock lock(doc_.mutex());
    doc_.Lock()->undoKind = kUndoNone;
  }
  view_.SetZoom(zoom);
  hosts_.RepaintView();
}

void DocumentCommands::OnZoomOut() {
  if (!doc_.HasPage()) return;
  float zoom = view_.zoom();
  if (!ZoomOutStep(zoom)) return;
  {
    Lock lock(doc_.mutex());
    doc_.Lock()->undoKind = kUndoNone;
  }
  view_.SetZoom(zoom);
  hosts_.RepaintView();
}

void DocumentCommands::OnZoomAll() {
  if (!doc_.HasPage()) return;
  {
    Lock lock(doc_.mutex());
    doc_.Lock()->undoKind = kUndoNone;
  }
  int width = 0, height = 0;
  hosts_.ViewClientSize(width, height);
  view_.ZoomAll(width, height);
  hosts_.RepaintView();
}

// Toggles move mode and always leaves add-text-box mode, so the two are never on together.
void DocumentCommands::OnMove() {
  {
    Lock lock(doc_.mutex());
    doc_.Lock()->undoKind = kUndoNone;
  }
  view_.SetMoveMode(!view_.moveMode());
  view_.SetAddTextBox(false);
}

void DocumentCommands::OnAddTextBox() {
  if (!doc_.HasPage()) return;
  {
    Lock lock(doc_.mutex());
    doc_.Lock()->undoKind = kUndoNone;
  }
  if (view_.addTextBox()) {
    view_.SetAddTextBox(false);
    return;
  }
  view_.EnterAddTextBox();
}

std::u16string DocumentCommands::SaveModificationsText() const {
  return texts_.LoadUiString(u"ERROR_TEXT_SAVEMODIFY_F") + u" \"" + doc_.Lock()->openPath + u"\" " +
         texts_.LoadUiString(u"ERROR_TEXT_SAVEMODIFY_S");
}

// Asks only when the page holds unsaved changes; the flag is cleared whatever the answer or the
// save result.
void DocumentCommands::AskSaveImage() {
  if (doc_.Lock()->unsavedImage &&
      boxes_.ShowMessageBox(MessageBoxOwner::kNone, SaveModificationsText(), u" ", kMbYesNo) == kIdYes) {
    SaveImageAs();
  }
  Lock lock(doc_.mutex());
  doc_.Lock()->unsavedImage = false;
}

// Each of the two asks in turn offers to save the image, then the OCR text, before the path and
// page fields are cleared.
void DocumentCommands::OnClearAllImages() {
  AskSaveImage();
  OnClearAllText();
  {
    Lock lock(doc_.mutex());
    doc_.Lock()->openPath.clear();
    doc_.Lock()->imageModified = false;
    doc_.Lock()->pageCount = 0;
    doc_.Lock()->currentPage = 0;
    doc_.Lock()->undoKind = kUndoNone;
  }
  ResetValues();
  view_.ClearZoneLists();
  hosts_.RepaintView();
}

void DocumentCommands::OnClearAllText() {
  AskSaveText(Utf8(doc_.Lock()->openPath), textPane_, boxes_, textSaveDialog_, texts_);
  hosts_.ClearTextPane();
}

// A positive undoKind means an undo is waiting. The page and the snapshot swap through redoCopy,
// and the sign flips so only Redo is offered next. For a brightness or contrast undo, the slider
// shows the value from before the change.
void DocumentCommands::OnUndo() {
  int kind = 0, value = 0;
  {
    Lock lock(doc_.mutex());
    kind = doc_.Lock()->undoKind;
    if (kind > 0) {
      doc_.Lock()->redoCopy = doc_.Lock()->page;
      doc_.Lock()->page = doc_.Lock()->undoSnapshot;
      value = kind == kUndoBrightness ? doc_.Lock()->previousBrightness : doc_.Lock()->previousContrast;
      doc_.Lock()->undoKind = -kind;
    }
  }
  if (kind == kUndoBrightness || kind == kUndoContrast) hosts_.SetSlider(kind == kUndoBrightness, value);
  hosts_.RepaintView();
}

// The mirror of OnUndo for a negative undoKind: the slider shows the current brightness or
// contrast again.
void DocumentCommands::OnRedo() {
  int kind = 0, value = 0;
  {
    Lock lock(doc_.mutex());
    kind = doc_.Lock()->undoKind;
    if (kind < 0) {
      doc_.Lock()->undoSnapshot = doc_.Lock()->page;
      doc_.Lock()->page = doc_.Lock()->redoCopy;
      value = kind == -kUndoBrightness ? doc_.Lock()->brightness : doc_.Lock()->contrast;
      doc_.Lock()->undoKind = -kind;
    }
  }
  if (kind == -kUndoBrightness || kind == -kUndoContrast) hosts_.SetSlider(kind == -kUndoBrightness, value);
  hosts_.RepaintView();
}

void DocumentCommands::OnFileSave() {
  if (!doc_.HasPage()) return;
  const std::string path = Utf8(doc_.Lock()->openPath);
  if (doc_.Lock()->imageModified && Lower(Utf16(win::ExtensionOf(path))) == u".pdf") {
    boxes_.ShowMessageBox(MessageBoxOwner::kNone, u"Save", u"VTLOCR", kMbOk);
    return;
  }
  if (boxes_.ShowMessageBox(MessageBoxOwner::kNone, SaveModificationsText(), u" ", kMbYesNo) != kIdYes)
    return;
  // The lambda runs inside the lock SavePage holds, and the mutex is recursive, so it can read the
  // current page under that lock.
  SavePage(path, [&](const imaging::Image& page) {
    return SaveImageByExtension(page, path, doc_.Lock()->currentPage);
  });
}

// Returns true when `save` succeeded. On failure, the page's last error is logged and the user
// sees the save-failed message.
bool DocumentCommands::SavePage(const std::string& path,
                                const std::function<bool(const imaging::Image&)>& save) {
  std::string error;
  {
    Lock lock(doc_.mutex());
    if (save(doc_.Lock()->page)) return true;
    error = doc_.Lock()->page.LastError();
  }
  // The file on disk is as it was (the kit writes beside it and renames); the user must not believe the
  // page is saved.
  LogWriteA(kLogError, "save image failed: %s: %s", path.c_str(), error.c_str());
  boxes_.ShowMessageBox(MessageBoxOwner::kNone, texts_.LoadUiString(u"MSG_ERROR_SAVEFILEDLG"), u" ", kMbOk);
  return false;
}

// Returns 1 when there is no page or the BMP was written, and 0 when the user cancelled or the
// save failed; any chosen name gets BMP data.
int DocumentCommands::SaveImageAs() {
  if (!doc_.HasPage()) return 1;
  std::optional<std::u16string> chosen =
      hosts_.AskSaveImageName(u".bmp", doc_.Lock()->openPath, u"bmp Files (*.bmp)|*.bmp||");
  if (!chosen) return 0;
  const std::string path = Utf8(*chosen);
  const bool saved =
      SavePage(path, [&](const imaging::Image& page) { return page.Save(path, imaging::ImageFormat::Bmp); });
  return saved ? 1 : 0;
}

}  // namespace vtlocr
