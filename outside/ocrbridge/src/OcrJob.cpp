// One recognition call from input to output.
#include "OcrJob.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "BridgeSettings.h"
#include "EngineWorker.h"
#include "InfoFile.h"
#include "LibraryEngine.h"
#include "OutputNames.h"
#include "PagePool.h"
#include "PagePreparer.h"
#include "PageSource.h"
#include "PdfOutput.h"
#include "PdfPageImage.h"
#include "ProgressReporter.h"
#include "RtfOutput.h"
#include "SpreadsheetOutput.h"
#include "SquarePixels.h"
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

// The end of a call: its result (OCRBRIDGE_ENGINE_FAILED among them is 0), or nothing while it goes on.
using Ending = std::optional<int>;

// The bridge's result for a PdfOutput step that did not succeed (nothing when it did).
Ending ResultOf(PdfOutput::Result result) {
  switch (result) {
    case PdfOutput::Result::kOk:
      return std::nullopt;
    case PdfOutput::Result::kHelperMissing:
      return OCRBRIDGE_HELPER_MISSING;
    case PdfOutput::Result::kFailed:
      break;
  }
  return OCRBRIDGE_WRITE_FAILED;
}

// The bridge's result for an input that could not be opened (nothing when it was).
Ending ResultOf(PageSource::OpenResult result) {
  switch (result) {
    case PageSource::OpenResult::kOk:
      return std::nullopt;
    case PageSource::OpenResult::kHelperMissing:
      return OCRBRIDGE_HELPER_MISSING;
    case PageSource::OpenResult::kUnreadable:
      break;
  }
  return OCRBRIDGE_INPUT_UNREADABLE;
}

// Where this call's files go and where the engines' data is.
struct JobFolders {
  std::string temp;
  std::string prefix;  // of the call's temporary files
  std::string engine;
};

// Where the engine of page worker `worker` keeps its temporary files: a prefix of its own.
std::string WorkerPrefix(const JobFolders& folders, int worker) {
  return folders.prefix + "w" + std::to_string(worker) + "_";
}

// The engine of page worker `worker` for a valid request, not yet started: Tesseract in the worker's thread,
// or kvsdk or textmill in a worker process of its own.
std::unique_ptr<OcrEngine> NewEngine(const JobRequest& request, const JobFolders& folders, int worker) {
  if (request.engine == OCR_ENGINE_TESSERACT)
    return std::make_unique<TesseractEngine>(folders.engine, request.languageCode, worker);
  return std::make_unique<EngineWorker>(
      request.engine == OCR_ENGINE_KVSDK ? LibraryEngine::Kind::kKvsdk : LibraryEngine::Kind::kTextmill,
      request.languageIndex, folders.temp, WorkerPrefix(folders, worker),
      (request.flags & OCR_FLAG_DESKEW) != 0,
      std::chrono::seconds(PageTimeLimitSeconds(Settings().infoFile, kDefaultPageTimeLimit.count())));
}

// The engine the request names for the first page worker, not yet started, and the code page of its text;
// a null engine and the ending OCRBRIDGE_BAD_ARGUMENT for an unknown engine or language.
struct ChosenEngine {
  std::unique_ptr<OcrEngine> engine;
  uint32_t codePage = win::kCodePageWestern;
  Ending error;
};
ChosenEngine ChooseEngine(const JobRequest& request, const JobFolders& folders) {
  ChosenEngine chosen;
  if (request.engine == OCR_ENGINE_TESSERACT) {
    if (!TesseractEngine::IsValidLanguage(request.languageCode)) {
      chosen.error = OCRBRIDGE_BAD_ARGUMENT;
      return chosen;
    }
  } else if (request.engine == OCR_ENGINE_KVSDK || request.engine == OCR_ENGINE_TEXTMILL) {
    chosen.codePage = LibraryEngine::CodePageOf(
        request.engine == OCR_ENGINE_KVSDK ? LibraryEngine::Kind::kKvsdk : LibraryEngine::Kind::kTextmill,
        request.languageIndex);
  } else {
    chosen.error = OCRBRIDGE_BAD_ARGUMENT;
    return chosen;
  }
  chosen.engine = NewEngine(request, folders, 0);
  return chosen;
}

// The engine a page worker runs, for what it holds in memory.
PoolEngine PoolEngineOf(int engine) {
  if (engine == OCR_ENGINE_KVSDK) return PoolEngine::kKvsdk;
  if (engine == OCR_ENGINE_TEXTMILL) return PoolEngine::kTextmill;
  return PoolEngine::kTesseract;
}

// Tells on standard error why the engine failed `input`'s page `index` (0-based), or failed to start
// without one, when it can tell.
void ReportEngineFailure(const std::string& input, std::optional<int> index, const std::string& failure) {
  if (failure.empty()) return;
  if (index) {
    std::fprintf(stderr, "ocrbridge: page %d of %s was not recognised: %s\n", *index + 1, input.c_str(),
                 failure.c_str());
  } else {
    std::fprintf(stderr, "ocrbridge: %s was not recognised: %s\n", input.c_str(), failure.c_str());
  }
}

// Whether the request's pages are read in the Latin script (Tesseract's Latin languages, kvsdk's English):
// their upright text is then told without the orientation detector.
bool ReadsLatinScript(const JobRequest& request) {
  if (request.engine == OCR_ENGINE_TESSERACT) return PagePreparer::IsLatinScript(request.languageCode);
  return request.engine == OCR_ENGINE_KVSDK &&
         LibraryEngine::ReadsLatinScript(LibraryEngine::Kind::kKvsdk, request.languageIndex);
}

// Whether the request's pages are written left to right (or down in columns): every kvsdk language, and
// Tesseract's languages but Arabic, Hebrew and the like; textmill reads Hebrew.
bool ReadsLeftToRight(const JobRequest& request) {
  if (request.engine == OCR_ENGINE_TESSERACT) return PagePreparer::WritesLeftToRight(request.languageCode);
  return request.engine == OCR_ENGINE_KVSDK;
}

// Whether the cleaning left the page as it was loaded.
bool Unturned(const PageCorrection& correction) {
  return correction.skew == 0 && correction.orientation == 0;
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

// One call with a valid output and engine, stage by stage: start the first engine, open the input, start
// the page pool, start the PDF output, take the pages in order, write the outputs. The members go in the
// reverse of their order here: the page pool's workers are stopped first, the info file is written after
// them, and the progress end is sent last.
class OcrJob {
 public:
  OcrJob(const JobRequest& request, OutputKind kind, JobFolders folders, ChosenEngine chosen)
      : request_(request),
        kind_(kind),
        recognise_(kind != OutputKind::kImage),
        folders_(std::move(folders)),
        codePage_(chosen.codePage),
        progress_(Settings().progress),
        preparer_(folders_.engine, ReadsLatinScript(request), ReadsLeftToRight(request)),
        imageFormat_(ImageFormatOf(request.outputPath)),
        tiffFrames_(kind == OutputKind::kImage && imageFormat_ == imaging::ImageFormat::Tiff) {
    engines_.push_back(std::move(chosen.engine));
  }

  // The number of pages written, or the OCRBRIDGE_ result of the first stage that failed.
  int Run() {
    // No worker is left waiting for the first engine or the PDF output when the call ends before them.
    StartSignal::FailOnLeave unlessEngineStarted(firstEngine_);
    StartSignal::FailOnLeave unlessPdfStarted(pdfStarted_);
    // The first engine's process loads while the input is opened.
    if (EngineWorker* process = EngineProcess(0)) process->Launch();
    if (const Ending end = OpenInput()) return *end;
    // The other workers' engine processes load while a PDF's first page is rendered.
    if (EngineProcess(0) != nullptr && !source_.FirstPageInHand()) StartEngines(WorkersForEnginesAlone());
    const std::optional<PageFootprint> firstPage = source_.ReadFirstPage();
    if (!firstPage) return OCRBRIDGE_INPUT_UNREADABLE;
    progress_.PageCount(pageCount_);
    if (tiffFrames_) frameWriter_.emplace(pageCount_);
    StartPagePool(*firstPage);
    if (const Ending end = StartFirstEngine()) return *end;
    if (const Ending end = StartPdfOutput()) return *end;
    for (int index = 0; index < pageCount_; ++index) {
      if (const Ending end = TakePage(index)) return *end;
    }
    if (const Ending end = WriteOutputs()) return *end;
    return pageCount_;
  }

 private:
  Ending OpenInput() {
    if (const Ending end = ResultOf(source_.Open(request_.inputPath, folders_.temp, folders_.prefix)))
      return end;
    pageCount_ = source_.PageCount();
    return std::nullopt;
  }

  // The PDF writer's libraries load while the first page is recognised, off that page's path; one that
  // cannot start fails the call once the first engine has had its say. The workers write the pages' PDFs
  // once it has started.
  Ending StartPdfOutput() {
    if (kind_ != OutputKind::kPdf) return Ending();
    const Ending end = ResultOf(pdf_.Start(pageCount_, folders_.temp, folders_.prefix));
    pdfStarted_.Set(!end);
    return end;
  }

  // The pages are worked on side by side by worker threads, each with an engine of its own: Tesseract in
  // the thread, kvsdk and textmill (one engine per process) in a worker process of the thread's own, which
  // reads a page while the thread readies the next. The pool counts what each worker holds, the engine
  // process included.
  void StartPagePool(PageFootprint footprint) {
    if (recognise_) footprint.engine = PoolEngineOf(request_.engine);
    const int workers = PageWorkerCount(pageCount_, footprint, budgetMiB_);
    StartEngines(workers);
    PagePool::Steps steps;
    steps.ready = [this](int index, int worker, bool lastPage) { return ReadyPage(index, worker, lastPage); };
    steps.handOver = [this](int, PageWork& work, int worker) { HandOver(work, worker); };
    steps.complete = [this](int, PageWork& work, int worker) { Complete(work, worker); };
    steps.finish = [this](int index, PageWork& work, int) { WritePdfPage(index, work); };
    // A worker's orientation detector goes with its last page's orientation, not with the process.
    steps.noPagesLeft = [](int worker) { TesseractEngine::ReleaseOrientation(worker); };
    steps.readyWhileRecognising = recognise_ && EngineProcess(0) != nullptr;
    pool_.emplace(pageCount_, workers, std::move(steps));
  }

  // The number of workers the pool may have before any page is read: as many as the memory budget holds
  // while they hold their engines alone (an engine process without a page), within the page count's share.
  // No fewer than the pool takes once it knows the pages' footprint, since a page only adds to a worker.
  int WorkersForEnginesAlone() const {
    PageFootprint enginesAlone;  // no pixels, and no renderer
    if (recognise_) enginesAlone.engine = PoolEngineOf(request_.engine);
    return PageWorkerCount(pageCount_, enginesAlone, budgetMiB_);
  }

  // Makes the engines of `workers` page workers: new ones for those the pool lacks, each process started at
  // once (loading its engine while the caller goes on; the first worker's is started before the input is
  // opened), and those beyond `workers` stopped: started before the pages' footprint was known, they held
  // no page. Without recognition there are none.
  void StartEngines(int workers) {
    if (!recognise_) return;
    const size_t count = static_cast<size_t>(std::max(1, workers));
    if (engines_.size() > count) engines_.resize(count);
    while (engines_.size() < count)
      engines_.push_back(NewEngine(request_, folders_, static_cast<int>(engines_.size())));
    for (size_t worker = 1; worker < count; ++worker) {
      if (EngineWorker* process = EngineProcess(static_cast<int>(worker))) process->Launch();
    }
  }

  // The engine of worker `worker` when it reads in a process of its own; null for Tesseract.
  EngineWorker* EngineProcess(int worker) const {
    if (!recognise_ || request_.engine == OCR_ENGINE_TESSERACT) return nullptr;
    return static_cast<EngineWorker*>(engines_[static_cast<size_t>(worker)].get());
  }

  // A worker's (or, without threads, the caller's) work on page `index`: load and clean it, while its
  // engine's process, started with the pool, loads its engine. An engine process with no page in hand takes
  // the page as soon as it is deskewed and reads it while its orientation is measured, which is then off the
  // page's path; a page the orientation turns is taken back and handed over turned. Text outputs need no more
  // of a page handed over so than its size: its pixels go while its orientation is read, and a page to be
  // turned is loaded and deskewed again. On the worker's last page, which its engine reads with nothing to
  // ready meanwhile, the orientation first waits for that reading: a sure one shows the page upright, and the
  // orientation detector is never loaded (a one-page job's peak memory is that of the engine reading beside
  // it).
  PageWork ReadyPage(int index, int worker, bool lastPage) {
    EngineWorker* process = EngineProcess(worker);
    PageWork work;
    work.loaded = source_.LoadPage(index, work.page);
    if (!work.loaded) return work;
    PagePreparer::StraightenedPage straightened;
    PagePreparer::LoadAgain loadAgain;
    if (process != nullptr) {
      straightened = [&](const imaging::Image& page) {
        work.square = SquareCopy::Of(page);
        if (!process->SendEarly(work.square ? work.square->image() : page)) {
          work.square.reset();
          return false;
        }
        if (work.square) work.square->DropImage();
        work.recognising = true;
        work.handedOver = Clock::now();
        TakePageSize(page, work.text);
        return kind_ != OutputKind::kPdf;
      };
      loadAgain = [&](imaging::Image& page) {
        work.loaded = source_.LoadPage(index, page);
        return work.loaded;
      };
    }
    PagePreparer::ReadingIsSure readingIsSure;
    if (process != nullptr && lastPage) {
      readingIsSure = [&] {
        if (!work.recognising) return false;
        work.recognised = process->Receive(work.text);
        work.textTaken = true;
        return work.recognised && PagePreparer::UprightReadingIsSure(work.text);
      };
    }
    work.correction =
        preparer_.Prepare(work.page, request_.flags, worker, straightened, loadAgain, readingIsSure);
    if (work.recognising && (work.correction.orientation != 0 || !work.loaded)) {
      // A page whose text is in hand has left its process, which reads the page as it now is.
      process->Discard();
      work.recognising = false;
      work.textTaken = false;
      work.recognised = false;
      work.square.reset();
    }
    return work;
  }

  // Hands a cleaned page to the worker's engine: Tesseract reads it at once, an engine process takes its
  // pixels and reads it while the worker goes on. What the outputs need of the page is kept; its pixels
  // go unless the PDF carries the input's own bytes (which need them only when the writer refuses those).
  void HandOver(PageWork& work, int worker) {
    if (!work.loaded || !recognise_ || (worker == 0 && !firstEngine_.Wait())) return;
    const bool handedOverEarly = work.recognising;
    work.recognising = true;
    if (EngineWorker* process = EngineProcess(worker)) {
      if (!handedOverEarly) {
        work.handedOver = Clock::now();
        work.square = SquareCopy::Of(work.page);
        if (!process->Send(work.square ? work.square->image() : work.page)) return;
        if (work.square) work.square->DropImage();
      }
    } else {
      work.handedOver = Clock::now();
      OcrEngine& engine = *engines_[static_cast<size_t>(worker)];
      work.recognised = RecogniseOnSquarePixels(engine, work.page, work.text);
      work.ocrMs = MillisecondsSince(work.handedOver);
      if (!work.recognised) return;
    }
    // A page handed over early may have let its pixels go; its size was taken then.
    if (work.page.IsValid()) TakePageSize(work.page, work.text);
    if (kind_ == OutputKind::kPdf) {
      if (Unturned(work.correction) && source_.MayCarry(work.page)) return;
      work.pdfImage = EncodePdfPageImage(work.page);
      if (!work.pdfImage) return;  // the page's PDF then encodes it again, and fails
    }
    work.page.Destroy();
  }

  // Takes the page's text from the worker's engine process. An engine process's time on the page is counted
  // from its hand-over until its text is in hand.
  void Complete(PageWork& work, int worker) {
    if (!work.recognising) return;
    OcrEngine& engine = *engines_[static_cast<size_t>(worker)];
    if (EngineWorker* process = EngineProcess(worker)) {
      if (!work.textTaken) work.recognised = process->Receive(work.text);
      if (work.recognised && work.square) work.square->PlaceOnPage(work.text.lines);
      work.ocrMs = MillisecondsSince(work.handedOver);
    }
    work.square.reset();
    if (!work.recognised) work.failure = engine.Failure();
  }

  // Writes the page's part of a PDF output, once the worker's engine has its next page.
  void WritePdfPage(int index, PageWork& work) {
    if (!work.recognised) return;
    if (kind_ == OutputKind::kPdf && pdfStarted_.Wait()) {
      const PageText& text = work.text;
      if (work.pdfImage) {
        work.pdfPage = pdf_.WriteEncodedPage(index, *work.pdfImage, text.width, text.height, text, codePage_);
      } else {
        work.pdfPage =
            pdf_.WritePage(index, work.page, text, codePage_,
                           Unturned(work.correction) ? source_.EncodedPage(index, work.page) : std::string());
        source_.DropEncodedPage(index);
      }
      work.pdfImage.reset();
      work.page.Destroy();
    }
  }

  // The first worker's engine is started by the caller, which reports a failure before any page, while
  // the first pages are already loaded and cleaned; that worker recognises once it has started. The
  // others start their engines side by side with their first page.
  Ending StartFirstEngine() {
    bool started = true;
    if (engines_.front()) started = engines_.front()->Start();
    if (!started) ReportEngineFailure(request_.inputPath, std::nullopt, engines_.front()->Failure());
    firstEngine_.Set(started);
    return started ? Ending() : Ending(OCRBRIDGE_ENGINE_FAILED);
  }

  // Takes page `index` from the pool and writes its part of the output: an image file or TIFF frame, or
  // its text (its PDF page the worker wrote).
  Ending TakePage(int index) {
    progress_.CurrentPage(index + 1);
    PageWork work = pool_->Take(index);
    if (!work.loaded) return OCRBRIDGE_INPUT_UNREADABLE;
    PagePreparer::ReportSteps(request_.flags, progress_);
    info_.record.corrections.emplace_back(work.correction);
    imaging::Image& page = work.page;
    if (!recognise_) {
      if (frameWriter_) {
        // Each page is encoded into the file as it comes, and goes with this call.
        if (!frameWriter_->Add(page)) return OCRBRIDGE_WRITE_FAILED;
      } else if (!page.Save(PerPagePath(request_.outputPath, index + 1, pageCount_), imageFormat_)) {
        return OCRBRIDGE_WRITE_FAILED;
      }
      progress_.Percent(100);
      return std::nullopt;
    }
    progress_.Percent(90);
    info_.record.ocrMs.push_back(work.ocrMs);
    if (!work.recognised) {
      ReportEngineFailure(request_.inputPath, index, work.failure);
      return OCRBRIDGE_ENGINE_FAILED;
    }
    if (kind_ == OutputKind::kPdf) {
      if (const Ending end = ResultOf(work.pdfPage.value_or(PdfOutput::Result::kFailed))) return end;
    }
    // A page whose part of the output is written (a PDF's) lets its text go with it.
    if (WrittenFromAllTexts(kind_)) texts_.push_back(std::move(work.text));
    progress_.Percent(100);
    return std::nullopt;
  }

  Ending WriteOutputs() {
    progress_.Exporting();
    if (kind_ == OutputKind::kPdf) return ResultOf(pdf_.Finish(request_.outputPath, pageCount_));
    if (frameWriter_)
      return frameWriter_->Save(request_.outputPath) ? Ending() : Ending(OCRBRIDGE_WRITE_FAILED);
    if (!WriteTextPages(request_, kind_, texts_)) return OCRBRIDGE_WRITE_FAILED;
    return std::nullopt;
  }

  const JobRequest& request_;
  const OutputKind kind_;
  const bool recognise_;
  const JobFolders folders_;
  const uint32_t codePage_;
  ProgressReporter progress_;
  InfoWriter info_;
  PageSource source_;
  int pageCount_ = 0;
  const long long budgetMiB_ = PoolBudgetMiB(Settings().infoFile);  // the page pool's memory budget
  PdfOutput pdf_;
  const PagePreparer preparer_;
  const imaging::ImageFormat imageFormat_;
  const bool tiffFrames_;
  std::vector<std::unique_ptr<OcrEngine>> engines_;
  StartSignal firstEngine_;
  StartSignal pdfStarted_;
  std::vector<PageText> texts_;
  std::optional<imaging::TiffFrameWriter> frameWriter_;  // a TIFF output's file, its pages added in turn
  std::optional<PagePool> pool_;
};

}  // namespace

int RunOcrJob(const JobRequest& request) {
  const OutputKind kind = OutputKindOf(request.outputPath);
  if (kind == OutputKind::kUnknown || request.inputPath.empty()) return OCRBRIDGE_BAD_ARGUMENT;
  JobFolders folders{EffectiveTempFolder(), TempPrefix(), Settings().engineFolder};
  // The engine, checked before any work is done.
  ChosenEngine chosen;
  if (kind != OutputKind::kImage) {
    chosen = ChooseEngine(request, folders);
    if (chosen.error) return *chosen.error;
  }
  OcrJob job(request, kind, std::move(folders), std::move(chosen));
  return job.Run();
}

}  // namespace ocrbridge
