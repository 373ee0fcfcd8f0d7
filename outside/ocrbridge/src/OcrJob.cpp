// One recognition call from input to output.
#include "OcrJob.h"

#include <unistd.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <vector>

#include "BridgeSettings.h"
#include "InfoFile.h"
#include "LibraryEngine.h"
#include "OutputNames.h"
#include "PagePool.h"
#include "PagePreparer.h"
#include "PageSource.h"
#include "PdfOutput.h"
#include "ProgressReporter.h"
#include "RtfOutput.h"
#include "SpreadsheetOutput.h"
#include "TesseractEngine.h"
#include "TextOutput.h"
#include "ocrbridge.h"
#include "win/codepage.h"
#include "win/paths.h"

namespace ocrbridge {
namespace {

using Clock = std::chrono::steady_clock;

long long MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// The image format that an image output's extension names.
imaging::ImageFormat ImageFormatOf(const std::string& path) {
  const std::string extension = win::ExtensionOf(path);
  auto is = [&](std::string_view e) { return win::EqualsIgnoreAsciiCase(extension, e); };
  if (is(".jpg") || is(".jpeg")) return imaging::ImageFormat::Jpeg;
  if (is(".png")) return imaging::ImageFormat::Png;
  if (is(".tif") || is(".tiff")) return imaging::ImageFormat::Tiff;
  if (is(".j2k") || is(".jp2")) return imaging::ImageFormat::Jpeg2000;
  if (is(".pnm")) return imaging::ImageFormat::Pnm;
  return imaging::ImageFormat::Bmp;
}

// The font table FlowStitch knows for the engine's script (kvsdk's Chinese, Japanese and Korean pages).
int RtfLanguageType(int engine, int languageIndex) {
  if (engine != OCR_ENGINE_KVSDK) return 0;
  switch (languageIndex) {
    case 2:
      return 1;
    case 3:
      return 2;
    case 4:
      return 3;
    default:
      return 0;
  }
}

// A prefix for this call's temporary files, unique between processes.
std::string TempPrefix() { return "~ocrbridge" + std::to_string(::getpid()) + "_"; }

// Writes the info file when it goes, with whatever the call got through.
struct InfoWriter {
  CallRecord record;
  Clock::time_point start = Clock::now();
  ~InfoWriter() {
    const std::string& path = Settings().infoFile;
    if (path.empty()) return;
    record.totalMs = MillisecondsSince(start);
    WriteInfoFile(path, record);
  }
};

}  // namespace

int RunOcrJob(const JobRequest& request) {
  const OutputKind kind = OutputKindOf(request.outputPath);
  if (kind == OutputKind::kUnknown || request.inputPath.empty()) return OCRBRIDGE_BAD_ARGUMENT;
  const bool recognise = kind != OutputKind::kImage;
  const std::string tempFolder = EffectiveTempFolder();
  const std::string prefix = TempPrefix();
  const std::string engineFolder = Settings().engineFolder;

  // The engine, checked before any work is done.
  std::unique_ptr<OcrEngine> engine;
  uint32_t codePage = win::kCodePageWestern;
  if (recognise) {
    if (request.engine == OCR_ENGINE_TESSERACT) {
      if (!TesseractEngine::IsValidLanguage(request.languageCode)) return OCRBRIDGE_BAD_ARGUMENT;
      engine = std::make_unique<TesseractEngine>(engineFolder, request.languageCode);
    } else if (request.engine == OCR_ENGINE_KVSDK || request.engine == OCR_ENGINE_TEXTMILL) {
      auto library = std::make_unique<LibraryEngine>(
          request.engine == OCR_ENGINE_KVSDK ? LibraryEngine::Kind::kKvsdk : LibraryEngine::Kind::kTextmill,
          request.languageIndex, tempFolder, prefix);
      codePage = library->CodePage();
      engine = std::move(library);
    } else {
      return OCRBRIDGE_BAD_ARGUMENT;
    }
  }

  ProgressReporter progress(Settings().progress);
  InfoWriter info;
  PageSource source;
  switch (source.Open(request.inputPath, tempFolder, prefix)) {
    case PageSource::OpenResult::kOk:
      break;
    case PageSource::OpenResult::kHelperMissing:
      return OCRBRIDGE_HELPER_MISSING;
    case PageSource::OpenResult::kUnreadable:
      return OCRBRIDGE_INPUT_UNREADABLE;
  }
  const int pageCount = source.PageCount();
  progress.PageCount(pageCount);

  if (engine) {
    // The first worker's engine is started here; the others start on their first page.
    const bool started = request.engine == OCR_ENGINE_TESSERACT
                             ? static_cast<TesseractEngine&>(*engine).Start()
                             : static_cast<LibraryEngine&>(*engine).Start();
    if (!started) return OCRBRIDGE_ENGINE_FAILED;
  }
  PdfOutput pdf;
  if (kind == OutputKind::kPdf) {
    switch (pdf.Start(pageCount, tempFolder, prefix)) {
      case PdfOutput::Result::kOk:
        break;
      case PdfOutput::Result::kHelperMissing:
        return OCRBRIDGE_HELPER_MISSING;
      case PdfOutput::Result::kFailed:
        return OCRBRIDGE_WRITE_FAILED;
    }
  }

  const PagePreparer preparer(engineFolder);
  const imaging::ImageFormat imageFormat = ImageFormatOf(request.outputPath);
  const bool tiffFrames = kind == OutputKind::kImage && imageFormat == imaging::ImageFormat::Tiff;

  // Tesseract pages (and pages only cleaned) are worked on side by side, each worker with engines of its
  // own; kvsdk and textmill keep one engine per process and take one page at a time.
  const bool pooled = !engine || request.engine == OCR_ENGINE_TESSERACT;
  const int workers =
      pooled ? PageWorkerCount(pageCount, source.FirstPageBytes(), PoolBudgetMiB(Settings().infoFile)) : 1;
  std::vector<std::unique_ptr<OcrEngine>> engines;
  engines.push_back(std::move(engine));
  for (int worker = 1; worker < workers && recognise; ++worker) {
    engines.push_back(std::make_unique<TesseractEngine>(engineFolder, request.languageCode, worker));
  }
  std::mutex sourceLock;  // the input is read one page at a time
  // A PDF page is rendered in a child process made by fork: while it is made, no other worker may be
  // inside Tesseract or Leptonica, since a lock one of them held would stay locked in the child for good.
  // Workers and the caller hold the gate shared while they work on a page; a PDF page is loaded holding it
  // alone.
  std::shared_mutex forkGate;
  const bool loadForks = source.IsPdf();
  PagePool pool(pageCount, workers, [&](int index, int worker) {
    PageWork work;
    if (loadForks) {
      const std::unique_lock<std::shared_mutex> alone(forkGate);
      work.loaded = source.LoadPage(index, work.page);
    } else {
      const std::lock_guard<std::mutex> lock(sourceLock);
      work.loaded = source.LoadPage(index, work.page);
    }
    if (!work.loaded) return work;
    const std::shared_lock<std::shared_mutex> working(forkGate);
    work.correction = preparer.Prepare(work.page, request.flags, worker);
    if (recognise) {
      const auto start = Clock::now();
      work.recognised = engines[static_cast<size_t>(worker)]->Recognise(work.page, work.text);
      work.ocrMs = MillisecondsSince(start);
    }
    return work;
  });

  std::vector<PageText> texts;
  std::vector<imaging::Image> frames;  // the cleaned pages of a TIFF output
  for (int index = 0; index < pageCount; ++index) {
    progress.CurrentPage(index + 1);
    PageWork work = pool.Take(index);
    // The caller's own work on the page (its files, its PDF) is kept out of a PDF page's fork too.
    const std::shared_lock<std::shared_mutex> working(forkGate);
    if (!work.loaded) return OCRBRIDGE_INPUT_UNREADABLE;
    PagePreparer::ReportSteps(request.flags, progress);
    const PageCorrection& correction = info.record.corrections.emplace_back(work.correction);
    const bool unturned = correction.skew == 0 && correction.orientation == 0;
    imaging::Image& page = work.page;
    if (!recognise) {
      if (tiffFrames) {
        frames.push_back(std::move(page));
      } else if (!page.Save(PerPagePath(request.outputPath, index + 1, pageCount), imageFormat)) {
        return OCRBRIDGE_WRITE_FAILED;
      }
      progress.Percent(100);
      continue;
    }
    progress.Percent(90);
    info.record.ocrMs.push_back(work.ocrMs);
    if (!work.recognised) return OCRBRIDGE_ENGINE_FAILED;
    PageText& text = work.text;
    text.width = page.Width();
    text.height = page.Height();
    text.xDpi = page.XDpi();
    text.yDpi = page.YDpi();
    if (kind == OutputKind::kPdf) {
      switch (pdf.AddPage(page, text, codePage, unturned ? source.JpegFile() : std::string())) {
        case PdfOutput::Result::kOk:
          break;
        case PdfOutput::Result::kHelperMissing:
          return OCRBRIDGE_HELPER_MISSING;
        case PdfOutput::Result::kFailed:
          return OCRBRIDGE_WRITE_FAILED;
      }
    }
    texts.push_back(std::move(text));
    progress.Percent(100);
  }

  progress.Exporting();
  bool written = true;
  switch (kind) {
    case OutputKind::kText:
      written = WriteTextOutput(request.outputPath, texts);
      break;
    case OutputKind::kRtf:
      written =
          WriteRtfOutput(request.outputPath, texts, RtfLanguageType(request.engine, request.languageIndex));
      break;
    case OutputKind::kSpreadsheet:
      for (int i = 0; written && i < pageCount; ++i) {
        written = WriteSpreadsheetOutput(PerPagePath(request.outputPath, i + 1, pageCount), texts[i], i + 1);
      }
      break;
    case OutputKind::kPdf:
      switch (pdf.Finish(request.outputPath)) {
        case PdfOutput::Result::kOk:
          break;
        case PdfOutput::Result::kHelperMissing:
          return OCRBRIDGE_HELPER_MISSING;
        case PdfOutput::Result::kFailed:
          return OCRBRIDGE_WRITE_FAILED;
      }
      break;
    case OutputKind::kImage:
      if (tiffFrames) {
        std::vector<const imaging::Image*> pointers;
        for (const auto& frame : frames) pointers.push_back(&frame);
        written = imaging::Image::SaveTiffFrames(request.outputPath, pointers);
      }
      break;
    case OutputKind::kUnknown:
      break;
  }
  return written ? pageCount : OCRBRIDGE_WRITE_FAILED;
}

}  // namespace ocrbridge
