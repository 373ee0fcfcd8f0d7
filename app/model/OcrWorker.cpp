// The recognition road: input preparation, the bridge call and the OCR worker.
#include "OcrWorker.h"

#include <cmath>
#include <filesystem>

#include "ocrbridge.h"
#include "win/codepage.h"
#include "win/fileio.h"
#include "win/profile.h"

namespace vtlocr {
namespace {

// Uses the error_code overload, so a missing file or a failed delete is ignored instead of
// throwing.
void RemoveFile(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

bool SameFileName(const std::string& a, const std::u16string& b) {
  return win::EqualsIgnoreAsciiCase(win::Utf8ToUtf16(a), b);
}

}  // namespace

// The BMP is written even when the open file is returned. For example, with an open path and
// alwaysPage false: unmodified gives the open file and page 0, modified with 3 pages also gives
// the open file, and modified with 1 page gives the BMP and currentPage.
std::optional<RecognitionInput> PrepareExportInput(const DocumentSnapshot& snap, const std::string& bmpPath,
                                                   bool alwaysPage) {
  if (!snap.page.IsValid()) return std::nullopt;
  if (!snap.page.Save(bmpPath, imaging::ImageFormat::Bmp)) return std::nullopt;
  if (!alwaysPage && !snap.openPath.empty() && (!snap.imageModified || snap.pageCount > 1))
    return RecognitionInput{win::Utf16ToUtf8(snap.openPath), true, 0};
  return RecognitionInput{bmpPath, false, snap.currentPage};
}

std::optional<RecognitionInput> PrepareRecognitionInput(const DocumentSnapshot& snap,
                                                        const std::string& bmpPath) {
  if (!snap.page.IsValid()) return std::nullopt;
  imaging::Image copy = snap.page;
  // This first save is the whole page; with no zones it is the input, otherwise it is overwritten
  // at the end.
  if (!copy.Save(bmpPath, imaging::ImageFormat::Bmp)) return std::nullopt;
  // The height is taken before any crop, because it is needed to flip the zone rows. For example,
  // height 1000 with a zone top of 900 and bottom of 100 crops rows 100 to 900 counted from the
  // top.
  const int height = copy.Height();
  if (snap.zones.empty()) {
    if (!snap.openPath.empty() && (!snap.imageModified || snap.pageCount > 1))
      return RecognitionInput{win::Utf16ToUtf8(snap.openPath), true, 0};
    return RecognitionInput{bmpPath, false, snap.currentPage};
  }
  if (snap.zones.size() == 1) {
    // Zones count rows from the bottom; the kit's crop counts them from the top.
    const Zone& z = snap.zones.front();
    if (!copy.Crop(z.left, height - z.top, z.right, height - z.bottom)) return std::nullopt;
  } else {
    // The fill passed to Clear is 0 when palette entry 0 has red 255, otherwise 255; a page
    // without a palette gets 255.
    const bool redFirst = copy.PaletteSize() > 0 && copy.GetPaletteColor(0).red == 255;
    copy.Clear(redFirst ? 0 : 255);
    for (const Zone& z : snap.zones) {
      // Both zone edges are inclusive, and pixels are read from the snapshot's page into the
      // cleared copy.
      for (int x = z.left; x <= z.right; ++x)
        for (int y = z.bottom; y <= z.top; ++y) copy.SetPixelColor(x, y, snap.page.GetPixelColor(x, y));
    }
  }
  if (!copy.Save(bmpPath, imaging::ImageFormat::Bmp)) return std::nullopt;
  return RecognitionInput{bmpPath, false, snap.currentPage};
}

int32_t CallImageOcr(const OcrRoad& road, const std::u16string& output, const std::string& input,
                     uint8_t flags) {
  // A failing SetHWND means the bridge or the function is missing; fnImageOcr is then never
  // called.
  if (!road.tools->BridgeSetHwnd(road.window)) return OCRBRIDGE_HELPER_MISSING;
  const OcrOptions options{2, flags, 0, 0};
  return road.tools
      ->ImageOcr(output, win::Utf8ToUtf16(input), road.engine.engine, road.engine.languageIndex,
                 road.engine.languageCode.c_str(), &options, 1, 1)
      .value_or(OCRBRIDGE_HELPER_MISSING);
}

// An unreadable input or a bad argument names the quoted input path; any other failure code gets
// the generic no-result text.
void ReportBridgeFailure(const OcrRoad& road, int32_t result, const std::string& input) {
  std::u16string text;
  if (result == OCRBRIDGE_INPUT_UNREADABLE || result == OCRBRIDGE_BAD_ARGUMENT) {
    text = u"'" + win::Utf8ToUtf16(input) + u"' " + road.texts->LoadUiString(u"MSG_IMAGE_FILE");
  } else if (result == OCRBRIDGE_WRITE_FAILED) {
    text = road.texts->LoadUiString(u"MSG_EXPORT_ERROR");
  } else {
    text = road.texts->LoadUiString(u"MSG_ERROR_OCRNORESULT");
  }
  road.boxes->ShowMessageBox(MessageBoxOwner::kNone, text, u" ", kMbOk);
}

void OcrThreadProc(const OcrRoad& road, bool autoOcr) {
  DocumentState& doc = *road.doc;
  // Clears the ready flag now and sets it again at Release() or on any early return below.
  WorkerReadyFlag ready(doc);
  const std::string outPath = road.paths->tempFolder + "~ocr_out_file.txt";
  const std::string bmpPath = road.paths->tempFolder + "bmp_for_ocr.bmp";
  DocumentSnapshot snap = doc.Snapshot();
  // Removes the old output so a previous run's text is not shown when the bridge writes none.
  RemoveFile(outPath);
  std::optional<RecognitionInput> input = PrepareRecognitionInput(snap, bmpPath);
  if (!input) {
    road.boxes->ShowMessageBox(MessageBoxOwner::kNone, road.texts->LoadUiString(u"MSG_EXPORT_ERROR"), u" ",
                               kMbOk);
    return;
  }
  // The page is recorded under the lock before the bridge runs.
  doc.Lock()->lastRecognisedPage = input->lastRecognisedPage;
  snap.page.Destroy();
  if (CheckDiskSpace(input->path, *road.boxes, *road.texts, road.freeSpace) == 0) return;
  const auto start = std::chrono::steady_clock::now();
  const int32_t result = CallImageOcr(road, win::Utf8ToUtf16(outPath), input->path, autoOcr ? 0 : road.flags);
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  // The duration covers only CallImageOcr, including SetHWND.
  doc.Lock()->lastDuration = static_cast<uint32_t>(elapsed.count());
  // The temporary BMP is deleted unless it is the open document, which is also checked by name,
  // ignoring ASCII case.
  if (!input->isOpenFile && !SameFileName(input->path, snap.openPath)) RemoveFile(input->path);
  // The bridge's output (the text and the info file) is read before the next command may start another
  // recognition over it.
  const std::optional<std::string> bytes = win::ReadFileBytes(outPath);
  const double skew = ReadIniNumber(u"ocrbridge-info", u"skewangle", road.paths->bridgeInfoPath);
  const double orientation = ReadIniNumber(u"ocrbridge-info", u"oriangle", road.paths->bridgeInfoPath);
  ready.Release();

  if (bytes) {
    // Reads the output as little-endian UTF-16 and drops an odd trailing byte; bytes FF FE 41 00
    // give a BOM and 'A', then just "A".
    std::u16string text(bytes->size() / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i)
      text[i] = static_cast<char16_t>(static_cast<uint8_t>((*bytes)[2 * i]) |
                                      (static_cast<uint8_t>((*bytes)[2 * i + 1]) << 8));
    if (!text.empty() && text.front() == u'\xFEFF') text.erase(0, 1);
    road.hosts->SetPaneText(text);
  }
  // The text, if any, is already shown before the failure message.
  if (result < 1) {
    // A failed recognition says why instead of leaving the user with an empty pane.
    ReportBridgeFailure(road, result, input->path);
    return;
  }
  if (!bytes) return;
  road.hosts->ResultInfo(u"txt", 1);
  doc.Lock()->imageModified = true;
  // The skew goes through float and is truncated toward zero, so 1.2345 becomes about 1234; an
  // orientation of -90.7 becomes -90.
  road.hosts->PostSkew(static_cast<int32_t>(std::trunc(static_cast<float>(skew) * 1000.0f)),
                       static_cast<int32_t>(std::trunc(orientation)));
  // Only the success path removes the output; after a failure it stays until the next run's
  // removal.
  RemoveFile(outPath);
}

}  // namespace vtlocr
