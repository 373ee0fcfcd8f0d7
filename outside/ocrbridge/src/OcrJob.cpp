// One recognition call from input to output.
#include "OcrJob.h"

#include <unistd.h>

#include <chrono>
#include <condition_variable>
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

// The bridge's result for a PdfOutput step that did not succeed (0 when it did).
int ResultOf(PdfOutput::Result result) {
  switch (result) {
    case PdfOutput::Result::kOk:
      return 0;
    case PdfOutput::Result::kHelperMissing:
      return OCRBRIDGE_HELPER_MISSING;
    case PdfOutput::Result::kFailed:
      break;
  }
  return OCRBRIDGE_WRITE_FAILED;
}

// The bridge's result for an input that could not be opened (0 when it was).
int ResultOf(PageSource::OpenResult result) {
  switch (result) {
    case PageSource::OpenResult::kOk:
      return 0;
    case PageSource::OpenResult::kHelperMissing:
      return OCRBRIDGE_HELPER_MISSING;
    case PageSource::OpenResult::kUnreadable:
      break;
  }
  return OCRBRIDGE_INPUT_UNREADABLE;
}

// The engine the request names, not yet started, and the code page of its text; a null engine and
// OCRBRIDGE_BAD_ARGUMENT for an unknown engine or language.
struct ChosenEngine {
  std::unique_ptr<OcrEngine> engine;
  uint32_t codePage = win::kCodePageWestern;
  int error = 0;
};
ChosenEngine ChooseEngine(const JobRequest& request, const std::string& engineFolder,
                          const std::string& tempFolder, const std::string& prefix) {
  ChosenEngine chosen;
  if (request.engine == OCR_ENGINE_TESSERACT) {
    if (!TesseractEngine::IsValidLanguage(request.languageCode)) {
      chosen.error = OCRBRIDGE_BAD_ARGUMENT;
      return chosen;
    }
    chosen.engine = std::make_unique<TesseractEngine>(engineFolder, request.languageCode);
  } else if (request.engine == OCR_ENGINE_KVSDK || request.engine == OCR_ENGINE_TEXTMILL) {
    auto library = std::make_unique<LibraryEngine>(
        request.engine == OCR_ENGINE_KVSDK ? LibraryEngine::Kind::kKvsdk : LibraryEngine::Kind::kTextmill,
        request.languageIndex, tempFolder, prefix);
    chosen.codePage = library->CodePage();
    chosen.engine = std::move(library);
  } else {
    chosen.error = OCRBRIDGE_BAD_ARGUMENT;
  }
  return chosen;
}

// The size and resolution of the page the text was recognised on.
void TakePageSize(const imaging::Image& page, PageText& text) {
  text.width = page.Width();
  text.height = page.Height();
  text.xDpi = page.XDpi();
  text.yDpi = page.YDpi();
}

// Writes the recognised pages in the format of the output: text, RTF or one spreadsheet per page. Returns
// false when a file could not be written.
bool WriteTextPages(const JobRequest& request, OutputKind kind, const std::vector<PageText>& texts) {
  const int pageCount = static_cast<int>(texts.size());
  switch (kind) {
    case OutputKind::kText:
      return WriteTextOutput(request.outputPath, texts);
    case OutputKind::kRtf:
      return WriteRtfOutput(request.outputPath, texts,
                            RtfLanguageType(request.engine, request.languageIndex));
    case OutputKind::kSpreadsheet:
      for (int i = 0; i < pageCount; ++i) {
        if (!WriteSpreadsheetOutput(PerPagePath(request.outputPath, i + 1, pageCount), texts[i], i + 1))
          return false;
      }
      return true;
    default:
      return true;
  }
}

// A yes-or-no set once by one thread and waited for by others.
class StartSignal {
 public:
  void Set(bool value) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      if (value_) return;
      value_ = value;
    }
    set_.notify_all();
  }
  bool Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    set_.wait(lock, [&] { return value_.has_value(); });
    return *value_;
  }
  // Sets false when it goes, unless set before: no waiter is left waiting when the caller leaves early.
  struct FailOnLeave {
    StartSignal& signal;
    ~FailOnLeave() { signal.Set(false); }
  };

 private:
  std::mutex mutex_;
  std::condition_variable set_;
  std::optional<bool> value_;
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
  ChosenEngine chosen;
  if (recognise) {
    chosen = ChooseEngine(request, engineFolder, tempFolder, prefix);
    if (chosen.error != 0) return chosen.error;
  }

  ProgressReporter progress(Settings().progress);
  InfoWriter info;
  PageSource source;
  if (const int error = ResultOf(source.Open(request.inputPath, tempFolder, prefix))) return error;
  const int pageCount = source.PageCount();
  progress.PageCount(pageCount);

  PdfOutput pdf;
  const int pdfError = kind == OutputKind::kPdf ? ResultOf(pdf.Start(pageCount, tempFolder, prefix)) : 0;

  const PagePreparer preparer(engineFolder);
  const imaging::ImageFormat imageFormat = ImageFormatOf(request.outputPath);
  const bool tiffFrames = kind == OutputKind::kImage && imageFormat == imaging::ImageFormat::Tiff;

  // Tesseract pages (and pages only cleaned) are worked on side by side by worker threads, each with
  // engines of its own; kvsdk and textmill keep one engine per process and take one page at a time on the
  // calling thread.
  const bool pooled = !chosen.engine || request.engine == OCR_ENGINE_TESSERACT;
  const int workers =
      pooled ? PageWorkerCount(pageCount, source.FirstPageBytes(), PoolBudgetMiB(Settings().infoFile)) : 1;
  std::vector<std::unique_ptr<OcrEngine>> engines;
  engines.push_back(std::move(chosen.engine));
  for (int worker = 1; worker < workers && recognise; ++worker) {
    engines.push_back(std::make_unique<TesseractEngine>(engineFolder, request.languageCode, worker));
  }
  // The first worker's engine is started by the caller, which reports a failure before any page, while
  // the first pages are already loaded and cleaned; that worker recognises once it has started. The
  // others start their engines side by side on their first page.
  StartSignal firstEngine;
  std::mutex sourceLock;  // the input is read one page at a time
  // A PDF page is rendered in a child process made by fork: while it is made, no other worker may be
  // inside Tesseract or Leptonica, since a lock one of them held would stay locked in the child for good.
  // Workers and the caller hold the gate shared while they work on a page; a PDF page is loaded holding it
  // alone.
  std::shared_mutex forkGate;
  const bool loadForks = source.IsPdf();
  const int threads = pooled && pdfError == 0 ? workers : 0;
  PagePool pool(pageCount, threads, [&](int index, int worker) {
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
    if (recognise && (worker != 0 || firstEngine.Wait())) {
      const auto start = Clock::now();
      work.recognised = engines[static_cast<size_t>(worker)]->Recognise(work.page, work.text);
      work.ocrMs = MillisecondsSince(start);
    }
    return work;
  });
  {
    StartSignal::FailOnLeave unlessStarted(firstEngine);
    bool started = true;
    if (engines.front()) {
      const std::shared_lock<std::shared_mutex> working(forkGate);
      started = engines.front()->Start();
    }
    firstEngine.Set(started);
    if (!started) return OCRBRIDGE_ENGINE_FAILED;
  }
  if (pdfError != 0) return pdfError;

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
    TakePageSize(page, text);
    if (kind == OutputKind::kPdf) {
      const std::string carried = unturned ? source.EncodedPage(index, page) : std::string();
      if (const int error = ResultOf(pdf.AddPage(page, text, chosen.codePage, carried))) return error;
    }
    texts.push_back(std::move(text));
    progress.Percent(100);
  }

  progress.Exporting();
  if (kind == OutputKind::kPdf) {
    if (const int error = ResultOf(pdf.Finish(request.outputPath))) return error;
  } else if (tiffFrames) {
    std::vector<const imaging::Image*> pointers;
    for (const auto& frame : frames) pointers.push_back(&frame);
    if (!imaging::Image::SaveTiffFrames(request.outputPath, pointers)) return OCRBRIDGE_WRITE_FAILED;
  } else if (!WriteTextPages(request, kind, texts)) {
    return OCRBRIDGE_WRITE_FAILED;
  }
  return pageCount;
}

}  // namespace ocrbridge
