// The export workers and the save dialog's probe.
#include "ExportWorkers.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <mutex>

#include "LogSystem.h"
#include "win/codepage.h"
#include "win/fileio.h"
#include "win/module.h"
#include "win/profile.h"
#include "win/safe_output_file.h"

namespace vtlocr {
namespace {

using Lock = std::lock_guard<std::mutex>;
using SealfolioFn = int (*)(const char16_t*, const char16_t*, const char16_t*, const char16_t*, int, int,
                            int);

void RemoveFile(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

// Copies `from` over `to` through a sibling file renamed into place, so the old target stays whole until
// the new one is complete.
bool ReplaceWithCopy(const std::string& from, const std::string& to) { return win::CopyFileWhole(from, to); }

// Turns the page by the angle the bridge found for it: the current page, or the first when the page was
// modified (the bridge read the page alone).
void TurnAfterExport(const OcrRoad& road, const DocumentSnapshot& snap, bool turnOverlay) {
  const int k = snap.imageModified ? 1 : snap.currentPage;
  const std::u16string list =
      win::GetPrivateProfileString(u"ocrbridge-info", u"angle", u"0,", 1024, road.paths->bridgeInfoPath);
  const double angle = AngleListValue(list, k);
  if (std::fabs(angle) > 1.0) road.hosts->TurnPage(angle, turnOverlay);
}

// Encrypts `pdf` in place. A file of 1600 bytes or less is left as it is. Returns false when the file
// should have been encrypted and was not (sealfolio missing or failing): the export must then not hand an
// unprotected file over as the protected one the user asked for.
bool Encrypt(const OcrRoad& road, const std::string& pdf, const PdfSecuritySettings& security) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(pdf, ec);
  if (ec || size <= 1600) return true;
  win::Module sealfolio;
  if (!sealfolio.Load("sealfolio.dll", road.tools->programFolder())) {
    LogWriteA(kLogError, "PDF not encrypted: sealfolio.dll is missing");
    return false;
  }
  auto seal = sealfolio.As<SealfolioFn>("fnSealfolio");
  if (seal == nullptr) {
    LogWriteA(kLogError, "PDF not encrypted: sealfolio.dll has no fnSealfolio");
    return false;
  }
  const std::u16string path = win::Utf8ToUtf16(pdf);
  const int result =
      seal(path.c_str(), path.c_str(), security.openPassword.c_str(), security.permissionPassword.c_str(),
           security.keyBits, static_cast<int>(security.permissions), 0);
  if (result != 0) LogWriteA(kLogError, "PDF not encrypted: fnSealfolio returned %d", result);
  return result == 0;
}

void ShowText(const OcrRoad& road, std::u16string_view key) {
  road.boxes->ShowMessageBox(MessageBoxOwner::kNone, road.texts->LoadUiString(key), u" ", kMbOk);
}

}  // namespace

std::u16string SpreadsheetFirstPageName(const std::u16string& target, int32_t pageCount) {
  if (pageCount <= 1) return target;
  const size_t slash = target.find_last_of(u'/');
  const size_t dot = target.find_last_of(u'.');
  const size_t cut =
      (dot != std::u16string::npos && (slash == std::u16string::npos || dot > slash)) ? dot : target.size();
  const size_t digits = std::to_string(pageCount).size();
  return target.substr(0, cut) + u"_" + std::u16string(digits - 1, u'0') + u"1" + target.substr(cut);
}

double AngleListValue(std::u16string_view list, int k) {
  int index = 1;
  size_t start = 0;
  while (start <= list.size()) {
    const size_t comma = list.find(u',', start);
    const std::u16string_view value =
        list.substr(start, comma == std::u16string_view::npos ? list.npos : comma - start);
    if (index == k) return value.empty() ? 0.0 : LeadingNumber(value);
    if (comma == std::u16string_view::npos) break;
    start = comma + 1;
    ++index;
  }
  return 0.0;
}

bool ProbeWritable(const std::string& path) {
  std::error_code ec;
  const bool existed = std::filesystem::exists(path, ec);
  win::UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
  if (fd.get() < 0) return false;
  fd.Close();
  if (!existed) RemoveFile(path);
  return true;
}

bool RunExportWorker(const OcrRoad& road, ExportKind kind, const std::u16string& target, bool openAfterSave,
                     PdfSecuritySettings* security) {
  DocumentState& doc = *road.doc;
  doc.SetReady(false);
  // The PDF security settings serve one PDF export, whatever its outcome.
  PdfSecuritySettings used;
  if (kind == ExportKind::kPdf && security != nullptr) {
    used = *security;
    *security = PdfSecuritySettings{};
  }
  DocumentSnapshot snap = doc.Snapshot();
  const std::string bmpPath = road.paths->tempFolder + "~~tmp_for_ocr.bmp";
  std::optional<RecognitionInput> input = PrepareExportInput(snap, bmpPath, kind == ExportKind::kText);
  if (!input) {
    ShowText(road, u"MSG_EXPORT_ERROR");
    doc.SetReady(true);
    return false;
  }
  snap.page.Destroy();
  if (kind != ExportKind::kText) {
    Lock lock(doc.mutex());
    doc.lastRecognisedPage = input->lastRecognisedPage;
  }
  if (CheckDiskSpace(win::Utf16ToUtf8(snap.openPath), *road.boxes, *road.texts, road.freeSpace) == 0) {
    doc.SetReady(true);
    return false;
  }
  const std::string tempPdf = road.paths->tempFolder + "temp.pdf";
  const std::u16string output = kind == ExportKind::kPdf ? win::Utf8ToUtf16(tempPdf) : target;
  if (kind == ExportKind::kPdf) {
    if (FileExists(input->path) == 0)
      road.boxes->ShowMessageBox(MessageBoxOwner::kNone, u"Sorry", u"Error code:02", kMbOk);
    RemoveFile(tempPdf);  // a file of an earlier export is never taken for this one's
  }
  // The timing log's milestones of the RTF, PDF and spreadsheet exports.
  const bool rtf = kind == ExportKind::kRtf;
  if (road.timing != nullptr && kind != ExportKind::kText)
    road.timing->Write(rtf ? u"startocr2rtf begin... " : u"startocr2pdf begin... ");
  const auto start = std::chrono::steady_clock::now();
  const int32_t result = CallImageOcr(road, output, input->path, road.flags);
  if (road.timing != nullptr && kind != ExportKind::kText)
    road.timing->Write(rtf ? std::u16string(u"startocr2RTF end... ")
                           : u"startocr2pdf end... " + win::Utf8ToUtf16(std::to_string(result)));
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  {
    Lock lock(doc.mutex());
    doc.lastDuration = static_cast<uint32_t>(elapsed.count());
  }

  static constexpr const char16_t* kKindWords[] = {u"txt", u"RTF", u"pdf", u"Xls"};
  const std::u16string_view kindWord = kKindWords[static_cast<int>(kind)];
  if (kind == ExportKind::kText) {
    doc.SetReady(true);
    if (result <= 0) {
      ReportBridgeFailure(road, result, input->path);
      return false;
    }
    road.hosts->ResultInfo(kindWord, snap.pageCount);
    road.hosts->RepaintView();
    if (openAfterSave) road.hosts->OpenAfterSave(target);
    return true;
  }

  if (!input->isOpenFile) RemoveFile(input->path);
  TurnAfterExport(road, snap, kind == ExportKind::kRtf);
  {
    Lock lock(doc.mutex());
    doc.imageModified = true;
  }
  doc.SetReady(true);
  if (result <= 0) {
    RemoveFile(tempPdf);
    ReportBridgeFailure(road, result, input->path);
    return false;
  }
  road.hosts->ResultInfo(kindWord, snap.pageCount);
  road.hosts->RepaintView();

  std::u16string written = target;
  if (kind == ExportKind::kPdf) {
    if (used.useSecurity && !Encrypt(road, tempPdf, used)) {
      RemoveFile(tempPdf);
      ShowText(road, u"MSG_EXPORT_ERROR");
      return false;
    }
    const bool copied = ReplaceWithCopy(tempPdf, win::Utf16ToUtf8(target));
    RemoveFile(tempPdf);
    if (!copied) {
      ShowText(road, u"MSG_EXPORT_ERROR");
      return false;
    }
  } else if (kind == ExportKind::kSpreadsheet) {
    written = SpreadsheetFirstPageName(target, snap.pageCount > 1 ? snap.pageCount : 1);
  }
  if (openAfterSave) road.hosts->OpenAfterSave(written);
  return true;
}

}  // namespace vtlocr
