// The batch worker: one command-line job recognised through the OCR bridge into one output file. The
// job's input and every input that reaches the batch queue while it runs are recognised page file by
// page file, then joined by the output's format (PDF page files merged through foliosplice, RTF
// pages merged by FlowStitch, text pages with their page markers numbered across the job, an image output
// written by the bridge alone), moved to the requested name, optionally summed up in a ".log" timing
// summary, and the program is closed with the busy mark cleared.
#pragma once

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "AppPaths.h"
#include "BatchQueue.h"
#include "RunOutcome.h"

namespace vtlocr {

// The job as start-up parsed it.
struct BatchJob {
  std::u16string output;         // where the format's file is written
  std::u16string input;          // the first input
  std::u16string requestedName;  // the result's final name, or empty
  // The name the result would have had, had no file of that name existed, or empty: a result that lands
  // under another name says so, since a script reading that file would find the old one.
  std::u16string firstName;
  int32_t engine = 0;
  int32_t languageIndex = 0;
  std::u16string languageCode = u"eng";
  uint8_t flags = 0;  // the bridge's correction flags
  int quality = 0;
  bool timingSummary = false;
};

// What the worker asks of the program. Called on the worker's thread.
class BatchHosts {
 public:
  virtual ~BatchHosts() = default;
  // fnImageOcr of the bridge; options are {mode, flags, quality, 0} or null.
  virtual int32_t ImageOcr(const std::u16string& output, const std::u16string& input, int32_t engine,
                           int32_t languageIndex, const char16_t* languageCode, const uint8_t* options,
                           int32_t inputNumber, int32_t inputTotal) = 0;
  // fnPdfMergeSplite of foliosplice (mode 1 merge, mode 2 with count 0 split). True when it was done.
  virtual bool PdfMergeSplit(const std::u16string& a, const std::u16string& b, int32_t& count, int mode) = 0;
  // Closes the main window and waits until it is closed.
  virtual void CloseMainWindow() = 0;
  virtual void SetBusy(bool busy) = 0;
};

class BatchWorker {
 public:
  // `paths`, `queue` and `hosts` must outlive the worker.
  BatchWorker(const AppPaths& paths, BatchQueue& queue, BatchHosts& hosts)
      : paths_(paths), queue_(queue), hosts_(hosts) {}
  ~BatchWorker();
  BatchWorker(const BatchWorker&) = delete;
  BatchWorker& operator=(const BatchWorker&) = delete;

  // Marks the program busy and runs the job on a new thread.
  void StartBatch(BatchJob job);
  // Waits for the job's thread (no-op when none ran).
  void Join();
  bool running() const { return thread_.joinable(); }
  // What the last job's BatchThreadProc returned (after Join).
  int result() const { return result_; }
  // How the last job ended for the script that started it: failed unless its output was written, with
  // notes on the inputs it left out (after Join).
  const RunOutcome& outcome() const { return outcome_; }

  // The job given to StartBatch, on the calling thread. Returns 1 when the job ran to its end, 0 when the
  // text output could not be created (the program is closed and the busy mark cleared all the same).
  int BatchThreadProc();

  // Writes "<output without extension>.log": UTF-16LE with a byte-order mark, the bridge's three times
  // and their total. Returns false when the file cannot be written.
  bool WriteBatchLog(const std::string& output) const;

  // The first of path, then "<folder><name>(n)<ext>" for n = 1, 2, ... that names no existing file or
  // names `own` (compared ignoring case), a file that is to take the name itself.
  static std::string FreeName(const std::string& path, const std::string& own = {});

 private:
  // Recognises the job input and every queued input into per-input files made by `tempName` (1-based);
  // the queue is closed once the worker finds it empty. Returns the last temp-file number.
  template <typename MakeName, typename OnDone>
  int RecogniseAll(MakeName tempName, OnDone onDone);
  // Moves the page files of a job whose joining failed beside the output as "<name>_<k><ext>" (free
  // names), or into the work folder when the output's folder takes no files, logs where each went, and
  // records that the output could not be written, naming the folder that keeps the pages.
  void KeepPagesAndFail(const std::vector<std::string>& pages, const std::string& output);
  // Records that no page of the job was recognised, naming the first input that failed and why.
  void FailWithoutPages();
  // Logs each input of `withoutText` (inputs whose pages gave no text). When no page of the job gave text
  // (every one of `pages`, the job's page files, is without it), removes the page files, fails the job
  // naming the first such input and notes the others, and returns false. Otherwise notes each such input
  // with `kept` (how the output holds its pages) and returns true.
  bool SettleInputsWithoutText(const std::vector<std::u16string>& withoutText,
                               const std::vector<std::string>& pages, const char* kept);
  // Records that the output could not be written.
  void FailOutput(const std::string& output, const std::string& reason);
  void PdfRoad(const std::string& output);
  // The pages of the PDF files `parts`, each split into a file of its own in the temp folder (a file that
  // cannot be split stays whole), in order; the split files are removed.
  std::vector<std::string> SplitIntoPages(const std::vector<std::string>& parts);
  void RtfRoad(const std::string& output);
  bool TextRoad(const std::string& output);

  const AppPaths& paths_;
  BatchQueue& queue_;
  BatchHosts& hosts_;
  BatchJob job_;
  std::thread thread_;
  int result_ = 0;
  RunOutcome outcome_;
  // The inputs the bridge recognised no page of, with its result.
  std::vector<std::pair<std::u16string, int32_t>> failedInputs_;
  // The input of each per-input page file, by temp-file number - 1.
  std::vector<std::u16string> pageInputs_;
};

}  // namespace vtlocr
