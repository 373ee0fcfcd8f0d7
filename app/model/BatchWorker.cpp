#include "BatchWorker.h"

#include <filesystem>

#include "CPathList.h"
#include "JobEngineCheck.h"
#include "LogSystem.h"
#include "PageFileText.h"
#include "flowstitch.h"
#include "ocrbridge.h"
#include "win/codepage.h"
#include "win/fileio.h"
#include "win/paths.h"
#include "win/profile.h"
#include "win/safe_output_file.h"

namespace vtlocr {
namespace {

namespace fs = std::filesystem;

std::u16string W(const std::string& text) { return win::Utf8ToUtf16(text); }
std::string U(std::u16string_view text) { return win::Utf16ToUtf8(text); }

bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(fs::path(path), ec);
}
void Remove(const std::string& path) {
  std::error_code ec;
  fs::remove(fs::path(path), ec);
}
// Copies and moves never leave a half-written file under the target's name: the target is the old file
// or a whole new one (a full disk or a killed process leaves at most a temporary beside it).
bool Copy(const std::string& from, const std::string& to) { return win::CopyFileWhole(from, to); }
bool Move(const std::string& from, const std::string& to) { return win::MoveFileWhole(from, to); }
std::string Numbered(const std::string& folder, const char* name, int n, const char* extension) {
  return folder + name + std::to_string(n) + extension;
}

// Why the bridge recognised no page of an input, and the exit status that stands for it.
std::string BridgeFailure(int32_t result) {
  switch (result) {
    case OCRBRIDGE_INPUT_UNREADABLE:
      return "cannot be read (not an image or image-only PDF, empty, damaged or password-protected)";
    case OCRBRIDGE_WRITE_FAILED:
      return "its page could not be written to the work folder";
    case OCRBRIDGE_HELPER_MISSING:
      return "a library the OCR bridge needs for it is missing";
    case OCRBRIDGE_BAD_ARGUMENT:
      return "the OCR bridge refused it (unknown engine, language or output kind)";
    default:
      return "the OCR engine recognised no page of it";
  }
}
ExitStatus BridgeFailureStatus(int32_t result) {
  if (result == OCRBRIDGE_HELPER_MISSING) return kExitEngineMissing;
  if (result == OCRBRIDGE_WRITE_FAILED) return kExitOutputNotWritten;
  return kExitInputUnreadable;
}

const std::u16string kStars = u"******************************";  // a page marker's 30 asterisks
std::u16string Marker(int n) { return u"\r\n" + kStars + W(std::to_string(n)) + kStars + u"\r\n"; }

// How the output of a job with text keeps an input's page that has none.
constexpr char kKeptBlank[] = "the output holds its page without text";

}  // namespace

BatchWorker::~BatchWorker() { Join(); }

void BatchWorker::Join() {
  if (thread_.joinable()) thread_.join();
}

void BatchWorker::StartBatch(BatchJob job) {
  job_ = std::move(job);
  hosts_.SetBusy(true);
  thread_ = std::thread([this] { result_ = BatchThreadProc(); });
}

std::string BatchWorker::FreeName(const std::string& path, const std::string& own) {
  const win::PathParts parts = win::SplitPath(path);
  std::string name = path;
  auto taken = [&](const std::string& candidate) {
    if (!own.empty() && win::EqualsIgnoreAsciiCase(candidate, own)) return false;
    std::error_code ec;
    return fs::exists(fs::path(candidate), ec);
  };
  for (int n = 1; taken(name); ++n)
    name = parts.folder + parts.stem + "(" + std::to_string(n) + ")" + parts.extension;
  return name;
}

template <typename MakeName, typename OnDone>
int BatchWorker::RecogniseAll(MakeName tempName, OnDone onDone) {
  const uint8_t options[4] = {4, job_.flags, static_cast<uint8_t>(job_.quality), 0};
  const int32_t total = static_cast<int32_t>(queue_.size()) + 1;
  int temp = 1;
  int32_t number = 1;
  auto recognise = [&](const std::u16string& input) {
    const std::string page = tempName(temp);
    Remove(page);  // a file left by an earlier run must not pass for this input's page
    const int32_t result = hosts_.ImageOcr(W(page), input, job_.engine, job_.languageIndex,
                                           job_.languageCode.c_str(), options, number, total);
    LogWriteA(kLogDebug, "batch input %d: %s -> %s (%d)", number, U(input).c_str(), page.c_str(), result);
    if (result <= 0) failedInputs_.emplace_back(input, result);
    pageInputs_.push_back(input);
    onDone(page);
  };
  recognise(job_.input);
  // The queue is closed in the same step that finds it empty, so an input handed over later is refused
  // (and its sender runs it) instead of being lost.
  for (std::vector<std::u16string> batch = queue_.TakeAllOrClose(); !batch.empty();
       batch = queue_.TakeAllOrClose()) {
    for (const std::u16string& input : batch) {
      ++temp;
      ++number;
      recognise(input);
    }
  }
  return temp;
}

void BatchWorker::KeepPagesAndFail(const std::vector<std::string>& pages, const std::string& output) {
  const win::PathParts parts = win::SplitPath(output);
  std::string folder;  // where the pages were kept
  for (size_t k = 0; k < pages.size(); ++k) {
    const std::string name = parts.stem + "_" + std::to_string(k + 1) + win::ExtensionOf(pages[k]);
    std::string kept = FreeName(parts.folder + name);
    if (!Move(pages[k], kept)) {
      // The output's folder takes no files: the work folder keeps the page (the temp folder is emptied).
      kept = paths_.workFolder.empty() ? std::string() : FreeName(paths_.workFolder + name);
      if (kept.empty() || !Move(pages[k], kept)) {
        LogWriteA(kLogError, "joining the pages failed; page %d could not be kept (it stays as %s)",
                  static_cast<int>(k + 1), pages[k].c_str());
        continue;
      }
    }
    LogWriteA(kLogError, "joining the pages failed; page %d kept as %s", static_cast<int>(k + 1),
              kept.c_str());
    folder = win::SplitPath(kept).folder;
  }
  const char* what = pages.size() == 1 ? "page" : "pages";
  FailOutput(output, folder.empty() ? std::string("cannot be written; the recognised ") + what +
                                          " could not be kept (see the log)"
                                    : std::string("cannot be written; the recognised ") + what +
                                          (pages.size() == 1 ? " is" : " are") + " kept in " + folder);
}

void BatchWorker::FailWithoutPages() {
  if (failedInputs_.empty()) {
    outcome_.Fail(kExitInputUnreadable, U(job_.input), "no page could be recognised");
    return;
  }
  const auto& [input, result] = failedInputs_.front();
  outcome_.Fail(BridgeFailureStatus(result), U(input), BridgeFailure(result));
}

bool BatchWorker::SettleInputsWithoutText(const std::vector<std::u16string>& withoutText,
                                          const std::vector<std::string>& pages, const char* kept) {
  for (const std::u16string& input : withoutText)
    LogWriteA(kLogError, "no text was recognised on %s", U(input).c_str());
  if (!pages.empty() && withoutText.size() >= pages.size()) {
    for (const std::string& page : pages) Remove(page);
    outcome_.Fail(kExitInputUnreadable, U(withoutText.front()), "no text was recognised on its pages");
    for (size_t k = 1; k < withoutText.size(); ++k)
      outcome_.Note(U(withoutText[k]), "no text was recognised on its pages");
    return false;
  }
  for (const std::u16string& input : withoutText)
    outcome_.Note(U(input), std::string("no text was recognised on its pages; ") + kept);
  return true;
}

void BatchWorker::FailOutput(const std::string& output, const std::string& reason) {
  outcome_.Fail(kExitOutputNotWritten, output, reason);
}

void BatchWorker::PdfRoad(const std::string& output) {
  const std::string& docs = paths_.commonDocuments;
  std::vector<std::string> pages;
  std::vector<std::u16string> withoutText;  // inputs whose page file shows no text
  const int last = RecogniseAll([&](int m) { return Numbered(docs, "Ocr2pdf_tmp", m, ".pdf"); },
                                [&](const std::string& page) {
                                  if (!Exists(page)) return;
                                  pages.push_back(page);
                                  if (!PdfHasText(page)) withoutText.push_back(pageInputs_.back());
                                });
  if (!pages.empty() && !SettleInputsWithoutText(withoutText, pages, kKeptBlank)) return;
  // Each input's page file joins the merge whole (the merge takes every page of each part, in order): a
  // split into single pages first would write every page once more for nothing. The one page file of a
  // single input is the output as it is. Only a merge (or move) that fails splits them, so that each
  // recognised page is kept as a file of its own.
  std::vector<std::string> parts;  // merge_base_tmp1.pdf ... in input order
  for (int m = 1; m <= last; ++m) {
    const std::string page = Numbered(docs, "Ocr2pdf_tmp", m, ".pdf");
    if (!Exists(page)) continue;
    Move(page,
         parts.emplace_back(Numbered(docs, "merge_base_tmp", static_cast<int>(parts.size()) + 1, ".pdf")));
  }
  LogWriteA(kLogDebug, "pdf page files merged:%d", static_cast<int>(parts.size()));
  if (parts.empty()) {
    FailWithoutPages();
    return;
  }
  int32_t count = static_cast<int32_t>(parts.size());
  if (count == 1
          ? Move(parts.front(), output)
          : hosts_.PdfMergeSplit(W(output), W(docs + "merge_base_tmp.pdf"), count, 1) && Exists(output)) {
    for (const std::string& part : parts) Remove(part);
    return;
  }
  KeepPagesAndFail(SplitIntoPages(parts), output);
}

std::vector<std::string> BatchWorker::SplitIntoPages(const std::vector<std::string>& parts) {
  const std::string& tmp = paths_.tempFolder;
  std::vector<std::string> pages;  // split_page_tmp1.pdf ... in page order
  for (const std::string& part : parts) {
    int32_t count = 0;
    if (!hosts_.PdfMergeSplit(W(tmp + "splite_tmp.pdf"), W(part), count, 2) || count < 1) {
      // Not split: the file is kept whole.
      pages.push_back(part);
      continue;
    }
    for (int p = 1; p <= count; ++p) {
      const std::string page = Numbered(tmp, "split_page_tmp", static_cast<int>(pages.size()) + 1, ".pdf");
      Move(Numbered(tmp, "splite_tmp", p, ".pdf"), page);
      pages.push_back(page);
    }
    Remove(part);
  }
  return pages;
}

void BatchWorker::RtfRoad(const std::string& output) {
  CPathList pages;
  pages.Reserve((queue_.size() + 1) * 260 * sizeof(char16_t));
  std::vector<std::u16string> withoutText;  // inputs whose page shows no text
  RecogniseAll([&](int m) { return Numbered(paths_.tempFolder, "Ocr2txt_tmp", m, ".rtf"); },
               [&](const std::string& page) {
                 const std::optional<std::string> bytes = win::ReadFileBytes(page);
                 if (!bytes) return;
                 pages.Add(W(page));
                 if (!RtfHasText(*bytes)) withoutText.push_back(pageInputs_.back());
               });
  pages.Finish();
  LogWriteA(kLogDebug, "rtf file count:%d", pages.GetCount());
  if (pages.GetCount() >= 1 && !SettleInputsWithoutText(withoutText, pages.Paths(), kKeptBlank)) return;
  if (pages.GetCount() >= 2) {
    const std::string list = pages.ToAnsi();
    const int result = FlowStitch(list.data(), output.c_str());
    LogWriteA(kLogDebug, "FlowStitch out:%s; --result:%d", output.c_str(), result);
    if (result == 0) {
      pages.DeleteFiles();
    } else {
      KeepPagesAndFail(pages.Paths(), output);
    }
  } else if (pages.GetCount() == 1) {
    // The one page file that exists, whichever input it came from.
    if (!Copy(pages.Paths().front(), output)) {
      KeepPagesAndFail(pages.Paths(), output);
    }
  } else {
    FailWithoutPages();
  }
}

bool BatchWorker::TextRoad(const std::string& output) {
  const std::string& docs = paths_.commonDocuments;
  const int last = RecogniseAll([&](int m) { return Numbered(docs, "Ocr2txt_tmp", m, ".txt"); },
                                [](const std::string&) {});
  // One byte-order mark for the whole output; each page file's own mark is dropped so that it neither
  // lands inside the text nor hides a page marker on the file's first line.
  std::u16string text = u"\uFEFF";
  std::vector<std::string> pages;
  std::vector<std::u16string> withoutText;  // inputs whose pages hold nothing but markers and blanks
  int marker = 1;
  for (int m = 1; m <= last; ++m) {
    const std::string page = Numbered(docs, "Ocr2txt_tmp", m, ".txt");
    const std::optional<std::string> bytes = win::ReadFileBytes(page);
    if (!bytes) continue;
    pages.push_back(page);
    bool sawText = false;
    std::u16string body = win::FromUtf16LeBytes(*bytes);
    if (!body.empty() && body.front() == u'\uFEFF') body.erase(0, 1);
    bool sawMarker = false;
    size_t start = 0;
    while (start < body.size()) {
      size_t end = body.find_first_of(u"\r\n", start);
      if (end == std::u16string::npos) end = body.size();
      if (end > start) {
        const std::u16string_view line(body.data() + start, end - start);
        if (line.size() >= 20 && line.substr(0, 20) == std::u16string_view(kStars).substr(0, 20)) {
          text += Marker(marker++);
          sawMarker = true;
        } else {
          text.append(line);
          text += u"\r\n";
          if (line.find_first_not_of(u" \t\f\v\u00A0\u3000") != std::u16string_view::npos) sawText = true;
        }
      }
      start = end + 1;
    }
    if (!sawMarker) text += Marker(marker++);
    if (!sawText && static_cast<size_t>(m) <= pageInputs_.size()) withoutText.push_back(pageInputs_[m - 1]);
  }
  // Without a recognised page there is nothing to write: an output holding only the byte-order mark
  // would pass for a blank page.
  if (pages.empty()) {
    FailWithoutPages();
    return false;
  }
  // Page markers alone are no result: a blank or unreadable page does not pass for a recognised one.
  if (!SettleInputsWithoutText(withoutText, pages, "the output holds its page marker only")) return false;
  // Written beside the output and renamed over it once whole (a kill or a full disk leaves the old file);
  // the page files are removed only once their text is in the output.
  if (!win::ReplaceFileBytes(output, win::ToUtf16LeBytes(text))) {
    LogWriteA(kLogError, "cannot create the text output %s", output.c_str());
    KeepPagesAndFail(pages, output);
    return false;
  }
  for (const std::string& page : pages) Remove(page);
  return true;
}

int BatchWorker::BatchThreadProc() {
  const std::string output = U(job_.output);
  const std::string extension = win::ExtensionOf(output);
  auto is = [&](const char* ext) { return win::EqualsIgnoreAsciiCase(extension, std::string_view(ext)); };
  LogWriteA(kLogInfo, "batch job: %s -> %s", U(job_.input).c_str(), output.c_str());
  int result = 1;
  std::string finalName = output;
  if (is(".pdf")) {
    PdfRoad(output);
  } else if (is(".rtf")) {
    RtfRoad(output);
  } else if (BatchWritesImage(output)) {
    // One image written by the bridge; later inputs are refused so that their starts run them.
    queue_.Close();
    const int32_t written = hosts_.ImageOcr(job_.output, job_.input, 0, 0, nullptr, nullptr, 1, 1);
    if (written <= 0) {
      if (written == OCRBRIDGE_WRITE_FAILED)
        FailOutput(output, "cannot be written");
      else
        outcome_.Fail(BridgeFailureStatus(written), U(job_.input), BridgeFailure(written));
    }
  } else {
    if (!TextRoad(output)) result = 0;
  }
  if (result == 1) {
    if (!job_.requestedName.empty() && !win::EqualsIgnoreAsciiCase(job_.requestedName, job_.output)) {
      // The output itself may already hold the first free form of the requested name ("r(1).txt" when
      // "r.txt" exists): it then keeps it instead of moving on to the next number.
      const std::string target = FreeName(U(job_.requestedName), output);
      if (!win::EqualsIgnoreAsciiCase(target, output) && Exists(output)) {
        if (Move(output, target)) {
          finalName = target;
        } else {
          LogWriteA(kLogError, "the result could not be moved to %s; it stays as %s", target.c_str(),
                    output.c_str());
          FailOutput(target, "cannot be written; the result stays as " + output);
        }
      }
      LogWriteA(kLogDebug, "batch result: %s", target.c_str());
    }
    if (job_.timingSummary && !WriteBatchLog(output)) LogWriteA(kLogError, "cannot write the timing summary");
  }
  if (outcome_.status() == kExitDone) {
    for (const auto& [input, code] : failedInputs_)
      outcome_.Note(U(input), BridgeFailure(code) + "; left out of " + finalName);
    const std::string first = U(job_.firstName);
    if (!first.empty() && !win::EqualsIgnoreAsciiCase(first, finalName))
      outcome_.Note(first, "a file of that name exists and is left as it was; the output is " + finalName);
  }
  queue_.Close();
  hosts_.CloseMainWindow();
  hosts_.SetBusy(false);
  return result;
}

bool BatchWorker::WriteBatchLog(const std::string& output) const {
  const win::PathParts parts = win::SplitPath(output);
  const std::string summary = parts.folder + parts.stem + ".log";
  std::u16string times[3] = {u"0", u"0", u"0"};
  const char16_t* keys[3] = {u"ocr_time", u"skew_time", u"orientation_time"};
  if (Exists(paths_.bridgeInfoPath)) {
    for (int k = 0; k < 3; ++k)
      times[k] = win::GetPrivateProfileString(u"ocrbridge-info", keys[k], u"0", 260, paths_.bridgeInfoPath);
  }
  long long total = 0;
  for (const std::u16string& t : times) total += static_cast<long long>(LeadingNumber(t));
  const std::u16string text = u"\uFEFFocr_time:" + times[0] + u"\r\nskew_time:" + times[1] +
                              u"\r\norientation_time:" + times[2] + u"\r\ntotal time:" +
                              W(std::to_string(total)) + u"\r\n";
  const std::string bytes = win::ToUtf16LeBytes(text);
  win::SafeOutputFile out;
  return out.Open(summary) && out.Write(bytes.data(), bytes.size()) && out.Commit();
}

}  // namespace vtlocr
