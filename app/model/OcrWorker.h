// The recognition road of the user interface: the recognition input prepared from the page or the zones,
// the call of the bridge's fnImageOcr, and the OCR worker that shows the text and turns the page by the
// skew and orientation the bridge found. The export workers (ExportWorkers.h) share these pieces.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "AppPaths.h"
#include "DocumentState.h"
#include "FileChecks.h"
#include "MessageBoxHost.h"
#include "OcrLanguageSelection.h"
#include "OutsideTools.h"
#include "TimingLog.h"
#include "UiTexts.h"

namespace vtlocr {

// What the recognition and export workers ask of the windows. Every call may come from a worker thread;
// the program runs each on the GUI thread, tests record them.
class OcrWorkerHosts {
 public:
  virtual ~OcrWorkerHosts() = default;
  // The whole content of the text pane becomes `text`.
  virtual void SetPaneText(const std::u16string& text) = 0;
  // The page view turns the page by the skew (thousandths of a degree) and the orientation (degrees).
  virtual void PostSkew(int32_t skewMilliDegrees, int32_t orientation) = 0;
  // The result text of the Opens-information window is refreshed.
  virtual void ResultInfo(std::u16string_view kindWord, int pageCount) = 0;
  // The page image is turned by `degrees` (positive clockwise) after an export; `overlayTurned` says
  // whether the zone overlay turns with it (RTF) or is switched off (PDF, spreadsheet).
  virtual void TurnPage(double degrees, bool turnOverlay) = 0;
  virtual void RepaintView() = 0;
  // Opens a written file with the desktop's handler: 0 when handed over, -3 when the file is missing or
  // empty, -4 when nothing could be started (both after a message).
  virtual int OpenAfterSave(const std::u16string& path) = 0;
};

// Everything a worker uses, given by the command that starts it; the pointers outlive the worker.
struct OcrRoad {
  DocumentState* doc = nullptr;
  OutsideTools* tools = nullptr;
  const AppPaths* paths = nullptr;
  const UiTexts* texts = nullptr;
  MessageBoxHost* boxes = nullptr;
  OcrWorkerHosts* hosts = nullptr;
  void* window = nullptr;  // the page view's handle for SetHWND
  OcrEngineSelection engine;
  uint8_t flags = 0;                           // GetOcrFlags of the toggles when the command ran
  FreeSpaceProbe freeSpace = SystemFreeSpace;  // tests give a full disk
  CTimingLog* timing = nullptr;                // the timing log of the exports, or none
};

// The file the bridge reads, and the last recognised page that goes with it.
struct RecognitionInput {
  std::string path;         // UTF-8
  bool isOpenFile = false;  // the open document itself (never deleted)
  int32_t lastRecognisedPage = 0;
};

// Prepares the OCR worker's input from `snap`: the page as a BMP at `bmpPath`; with no zones the open
// file itself when the page is unmodified or the document has several pages; with one zone the zone cut
// out; with two or more the page blanked outside the zones. Returns std::nullopt when there is no page or
// the BMP cannot be written.
std::optional<RecognitionInput> PrepareRecognitionInput(const DocumentSnapshot& snap,
                                                        const std::string& bmpPath);

// The export workers' input: the page as a BMP at `bmpPath`, or the open file itself when the page is
// unmodified or the document has several pages (always the BMP when `alwaysPage`).
std::optional<RecognitionInput> PrepareExportInput(const DocumentSnapshot& snap, const std::string& bmpPath,
                                                   bool alwaysPage);

// SetHWND(road.window), then fnImageOcr(output, input, engine, index, code, {2, flags}, 1, 1). Returns the
// bridge's result, or OCRBRIDGE_HELPER_MISSING (-4) when the bridge or its function is missing.
int32_t CallImageOcr(const OcrRoad& road, const std::u16string& output, const std::string& input,
                     uint8_t flags);

// Shows the UI text that names why a bridge call gave `result` (<= 0): an unreadable input, an output that
// could not be written, or no recognition at all.
void ReportBridgeFailure(const OcrRoad& road, int32_t result, const std::string& input);

// Clears the document's ready flag for a worker's run and sets it again on the worker's every way out:
// at Release(), or when it goes.
class WorkerReadyFlag {
 public:
  explicit WorkerReadyFlag(DocumentState& doc) : doc_(doc) { doc_.SetReady(false); }
  ~WorkerReadyFlag() { Release(); }
  WorkerReadyFlag(const WorkerReadyFlag&) = delete;
  WorkerReadyFlag& operator=(const WorkerReadyFlag&) = delete;
  void Release() {
    if (released_) return;
    released_ = true;
    doc_.SetReady(true);
  }

 private:
  DocumentState& doc_;
  bool released_ = false;
};

// OcrThreadProc, the recognition worker: prepares the input, checks the disk, calls the bridge into
// "~ocr_out_file.txt" of the temp folder, puts the text into the pane and has the page turned by the skew
// and orientation found. `autoOcr` sends no correction flags. The ready flag is clear while it runs, and
// set once the bridge's output has been read.
void OcrThreadProc(const OcrRoad& road, bool autoOcr);

}  // namespace vtlocr
