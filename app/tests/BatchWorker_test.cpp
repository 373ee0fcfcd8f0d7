// The batch worker over a recording host: the bridge is a table of page files by input name, so each road's
// joining of pages, the markers of the text road, the faults around failed inputs and merges, the queue's
// closing, the final name and the timing summary are checked byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "BatchWorker.h"
#include "CPathList.h"
#include "ModelTestSupport.h"
#include "TestPdf.h"
#include "win/codepage.h"

namespace vtlocr {
namespace {

namespace fs = std::filesystem;

std::string Le(std::u16string_view text) { return win::ToUtf16LeBytes(text); }
const std::u16string kStars = u"******************************";
std::u16string Marker(int n) {
  return u"\r\n" + kStars + win::Utf8ToUtf16(std::to_string(n)) + kStars + u"\r\n";
}

class FakeHosts : public BatchHosts {
 public:
  // The bytes the "bridge" writes for an input named by its file name; names not listed write nothing.
  std::map<std::string, std::string> pages;
  std::vector<std::string> recognised;
  BatchQueue* queueDuringOcr = nullptr;
  std::vector<std::u16string> lateInputs;  // handed over while the first input is recognised
  bool closed = false;
  bool busy = false;
  std::vector<bool> busyTrail;

  int32_t ImageOcr(const std::u16string& output, const std::u16string& input, int32_t, int32_t,
                   const char16_t*, const uint8_t*, int32_t, int32_t) override {
    const std::string name = fs::path(win::Utf16ToUtf8(input)).filename().string();
    recognised.push_back(name);
    if (queueDuringOcr != nullptr) {
      for (auto& late : lateInputs) queueDuringOcr->Append(late);
      lateInputs.clear();
    }
    auto page = pages.find(name);
    if (page == pages.end()) return -2;
    test::WriteFile(win::Utf16ToUtf8(output), page->second);
    return 1;
  }
  // foliosplice over fake PDFs whose pages are lines: a split writes one file per line, a merge joins the
  // numbered parts.
  bool splitFails = false;
  bool mergeFails = false;
  int splits = 0;
  int merges = 0;
  bool PdfMergeSplit(const std::u16string& a, const std::u16string& b, int32_t& count, int mode) override {
    const std::string target = win::Utf16ToUtf8(a), source = win::Utf16ToUtf8(b);
    auto numbered = [](const std::string& pdf, int n) {
      return pdf.substr(0, pdf.size() - 4) + std::to_string(n) + ".pdf";
    };
    if (mode == 2) {
      ++splits;
      count = 0;
      if (splitFails) return false;
      const std::string text = test::ReadFile(source);
      for (size_t start = 0, end; start < text.size(); start = end + 1) {
        end = text.find('\n', start);
        test::WriteFile(numbered(target, ++count), text.substr(start, end - start + 1));
      }
      return true;
    }
    ++merges;
    if (mergeFails) return false;
    std::string merged;
    for (int n = 1; n <= count; ++n) merged += test::ReadFile(numbered(source, n));
    test::WriteFile(target, merged);
    return true;
  }
  void CloseMainWindow() override { closed = true; }
  void SetBusy(bool value) override {
    busy = value;
    busyTrail.push_back(value);
  }
};

class BatchWorkerTest : public test::ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    paths_ = test::BatchFolders(Folder());
  }

  // Runs a job of `inputs` (the first is the job input, the others queued) into out/<output> on this
  // thread; returns the worker's result.
  int RunHere(const std::vector<std::string>& inputs, const std::string& output, BatchJob job = {}) {
    return RunWith(queue_, inputs, output, std::move(job));
  }
  int RunWith(BatchQueue& queue, const std::vector<std::string>& inputs, const std::string& output,
              BatchJob job) {
    job.input = win::Utf8ToUtf16(Path(inputs.front()));
    job.output = win::Utf8ToUtf16(Path("out/" + output));
    for (size_t k = 1; k < inputs.size(); ++k) queue.Append(win::Utf8ToUtf16(Path(inputs[k])));
    BatchWorker worker(paths_, queue, hosts_);
    worker.StartBatch(job);
    worker.Join();
    return worker.result();
  }

  // Every file under the documents folder but the folders themselves and the bridge's files.
  std::vector<std::string> LeftOver() const {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(paths_.commonDocuments))
      if (entry.is_regular_file()) files.push_back(entry.path().string());
    return files;
  }

  AppPaths paths_;
  BatchQueue queue_;
  FakeHosts hosts_;
};

TEST_F(BatchWorkerTest, TextPagesAreJoinedWithMarkersNumberedAcrossTheJob) {
  hosts_.pages["a.png"] = Le(u"\uFEFFline one\r\n" + kStars + u"1" + kStars + u"\r\n");
  hosts_.pages["c.png"] = Le(u"\uFEFFtwo\r\n\r\nthree");  // no marker of its own
  hosts_.pages["d.png"] =
      Le(u"\uFEFF" + kStars + u"7" + kStars + u"\r\n");  // an empty page: its marker first
  // b.png fails: no page file, no marker.
  EXPECT_EQ(RunHere({"a.png", "b.png", "c.png", "d.png"}, "r.txt"), 1);
  const std::u16string expected =
      u"\uFEFFline one\r\n" + Marker(1) + u"two\r\nthree\r\n" + Marker(2) + Marker(3);
  EXPECT_EQ(test::ReadFile(Path("out/r.txt")), Le(expected));
  EXPECT_EQ(hosts_.recognised, (std::vector<std::string>{"a.png", "b.png", "c.png", "d.png"}));
  EXPECT_TRUE(LeftOver().empty());
  EXPECT_TRUE(hosts_.closed);
  EXPECT_EQ(hosts_.busyTrail, (std::vector<bool>{true, false}));
}

TEST_F(BatchWorkerTest, TextOutputThatCannotBeCreatedKeepsThePageAndEndsTheJob) {
  hosts_.pages["a.png"] = Le(u"\uFEFFword\r\n");
  BatchJob job;
  job.input = win::Utf8ToUtf16(Path("a.png"));
  job.output = win::Utf8ToUtf16(Path("no/such/folder/r.txt"));
  BatchWorker worker(paths_, queue_, hosts_);
  worker.StartBatch(job);
  worker.Join();
  EXPECT_EQ(worker.result(), 0);
  EXPECT_EQ(worker.outcome().status(), kExitOutputNotWritten);
  // The line names the folder that keeps the page.
  EXPECT_EQ(worker.outcome().FailureLine(), Path("no/such/folder/r.txt") +
                                                ": cannot be written; the recognised page is kept in " +
                                                paths_.workFolder);
  // The recognised page is not lost: the work folder keeps it.
  EXPECT_EQ(LeftOver(), std::vector<std::string>{paths_.workFolder + "r_1.txt"});
  EXPECT_EQ(test::ReadFile(paths_.workFolder + "r_1.txt"), Le(u"\uFEFFword\r\n"));
  EXPECT_TRUE(hosts_.closed);
  EXPECT_FALSE(hosts_.busy);
}

TEST_F(BatchWorkerTest, AJobWithoutARecognisedPageWritesNothingAndNamesTheInput) {
  for (const char* output : {"r.txt", "r.pdf", "r.rtf", "r.png"}) {
    SCOPED_TRACE(output);
    hosts_.closed = false;
    BatchJob job;
    job.input = win::Utf8ToUtf16(Path("bad.png"));
    job.output = win::Utf8ToUtf16(Path(std::string("out/") + output));
    BatchWorker worker(paths_, queue_, hosts_);
    worker.StartBatch(job);
    worker.Join();
    EXPECT_EQ(worker.outcome().status(), kExitInputUnreadable);
    EXPECT_EQ(worker.outcome().FailureLine().rfind(Path("bad.png") + ": cannot be read", 0), 0u);
    EXPECT_TRUE(fs::is_empty(Path("out")));
    EXPECT_TRUE(LeftOver().empty());
    EXPECT_TRUE(hosts_.closed);
  }
  // One input of two recognised: the output is written, and the other input is named in a note.
  hosts_.pages["a.png"] = Le(u"\uFEFFword\r\n");
  BatchJob job;
  job.input = win::Utf8ToUtf16(Path("bad.png"));
  job.output = win::Utf8ToUtf16(Path("out/r.txt"));
  BatchQueue queue;  // the jobs above closed queue_
  queue.Append(win::Utf8ToUtf16(Path("a.png")));
  BatchWorker worker(paths_, queue, hosts_);
  worker.StartBatch(job);
  worker.Join();
  EXPECT_EQ(worker.outcome().status(), kExitDone);
  ASSERT_EQ(worker.outcome().Notes().size(), 1u);
  EXPECT_EQ(worker.outcome().Notes()[0].rfind(Path("bad.png") + ": cannot be read", 0), 0u);
  EXPECT_TRUE(fs::exists(Path("out/r.txt")));
}

// Pages without text (a blank page, a page too noisy to read) are no result, in every output format: a
// text page holding only its markers and blanks, an RTF page showing nothing outside its tables, a PDF
// page drawing no text over its image.
TEST_F(BatchWorkerTest, PagesWithoutTextAreNoResult) {
  const std::string rtfText = test::ReadFile(std::string(VTL_SOURCE_DIR) + "/samples/rtf/page1.rtf");
  // The same page with its body lines removed: the head's tables, document information and format block.
  const std::string rtfBlank = rtfText.substr(0, rtfText.find("\n{\\f15")) + "\n}\n";
  ASSERT_LT(rtfBlank.size(), rtfText.size());
  const std::string pdfText = Path("text.pdf"), pdfBlank = Path("blank.pdf");
  pdftest::WritePdf(pdfText, {pdftest::TextPage("word", true)});
  pdftest::WritePdf(pdfBlank, {pdftest::ImagePage(40, 40, 72)});
  const std::map<std::string, std::map<std::string, std::string>> pagesOf = {
      {"r.txt",
       {{"blank.png", Le(u"\uFEFF" + kStars + u"1" + kStars + u"\r\n")},
        {"spaces.png", Le(u"\uFEFF  \t\r\n\u3000\r\n" + kStars + u"1" + kStars + u"\r\n")},
        {"text.png", Le(u"\uFEFFword\r\n" + kStars + u"1" + kStars + u"\r\n")}}},
      {"r.rtf",
       {{"blank.png", rtfBlank},
        {"spaces.png", rtfBlank.substr(0, rtfBlank.size() - 2) + "{\\f0\\fs24 \\par }\n{\\*\\x word}}\n"},
        {"text.png", rtfText}}},
      {"r.pdf",
       {{"blank.png", test::ReadFile(pdfBlank)},
        {"spaces.png", test::ReadFile(pdfBlank)},
        {"text.png", test::ReadFile(pdfText)}}},
  };
  struct Case {
    std::string output;
    std::vector<std::string> inputs;
    ExitStatus status;
    std::vector<std::string> named;  // the failure line first (when failed), then the notes
  } cases[] = {
      {"r.txt", {"blank.png"}, kExitInputUnreadable, {"blank.png"}},
      {"r.txt", {"blank.png", "spaces.png"}, kExitInputUnreadable, {"blank.png", "spaces.png"}},
      {"r.txt", {"blank.png", "text.png"}, kExitDone, {"blank.png"}},
      {"r.rtf", {"blank.png"}, kExitInputUnreadable, {"blank.png"}},
      {"r.rtf", {"blank.png", "spaces.png"}, kExitInputUnreadable, {"blank.png", "spaces.png"}},
      {"r.rtf", {"blank.png", "text.png"}, kExitDone, {"blank.png"}},
      {"r.rtf", {"text.png"}, kExitDone, {}},
      {"r.pdf", {"blank.png"}, kExitInputUnreadable, {"blank.png"}},
      {"r.pdf", {"text.png", "blank.png"}, kExitDone, {"blank.png"}},
      {"r.pdf", {"text.png"}, kExitDone, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output + ": " + c.inputs.back() + " of " + std::to_string(c.inputs.size()));
    fs::remove_all(Path("out"));
    fs::create_directories(Path("out"));
    hosts_ = FakeHosts{};
    hosts_.pages = pagesOf.at(c.output);
    BatchJob job;
    job.input = win::Utf8ToUtf16(Path(c.inputs.front()));
    job.output = win::Utf8ToUtf16(Path("out/" + c.output));
    BatchQueue queue;
    for (size_t k = 1; k < c.inputs.size(); ++k) queue.Append(win::Utf8ToUtf16(Path(c.inputs[k])));
    BatchWorker worker(paths_, queue, hosts_);
    worker.StartBatch(job);
    worker.Join();
    EXPECT_EQ(worker.outcome().status(), c.status);
    std::vector<std::string> lines = worker.outcome().Notes();
    if (c.status != kExitDone) lines.insert(lines.begin(), worker.outcome().FailureLine());
    ASSERT_EQ(lines.size(), c.named.size());
    for (size_t k = 0; k < lines.size(); ++k)
      EXPECT_EQ(lines[k].rfind(Path(c.named[k]) + ": no text was recognised", 0), 0u) << lines[k];
    const std::string out = Path("out/" + c.output);
    EXPECT_EQ(fs::exists(out), c.status == kExitDone);
    if (c.status == kExitDone && c.output == "r.txt") {
      EXPECT_EQ(test::ReadFile(out), Le(u"\uFEFF" + Marker(1) + u"word\r\n" + Marker(2)));
    }
    // Nothing but the output is written beside it; a failed job removes its page files (a single RTF
    // page is copied to the output and left to the emptying of the temp folder).
    EXPECT_EQ(std::distance(fs::directory_iterator(Path("out")), fs::directory_iterator{}),
              c.status == kExitDone ? 1 : 0);
    if (c.status != kExitDone || c.output != "r.rtf") {
      for (const std::string& file : LeftOver()) ADD_FAILURE() << file;
    }
    fs::remove_all(paths_.tempFolder);
    fs::create_directories(paths_.tempFolder);
    EXPECT_TRUE(hosts_.closed);
  }
}

TEST_F(BatchWorkerTest, RtfPagesAreMergedCopiedOrKept) {
  const std::string page1 = test::ReadFile(std::string(VTL_SOURCE_DIR) + "/samples/rtf/page1.rtf");
  const std::string page2 = test::ReadFile(std::string(VTL_SOURCE_DIR) + "/samples/rtf/page2.rtf");
  ASSERT_EQ(page1.rfind("{\\rtf1", 0), 0u);
  struct Case {
    std::vector<std::string> inputs;
    std::map<std::string, std::string> pages;
    std::string output;             // expected bytes of out/r.rtf ("" = absent, "merged" = a merged document)
    std::vector<std::string> kept;  // expected page files beside the output
  };
  const std::vector<Case> cases = {
      {{"a.png"}, {{"a.png", page1}}, page1, {}},
      // The last input failed: the one page that exists is the result.
      {{"a.png", "b.png"}, {{"a.png", page1}}, page1, {}},
      {{"a.png", "b.png"}, {{"b.png", page2}}, page2, {}},
      {{"a.png", "b.png", "c.png"}, {{"a.png", page1}, {"c.png", page2}}, "merged", {}},
      // The merge refuses a page that is not RTF: the recognised pages are kept, not deleted.
      {{"a.png", "b.png"}, {{"a.png", page1}, {"b.png", "not rtf"}}, "", {page1, "not rtf"}},
      {{"a.png"}, {}, "", {}},
  };
  for (size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(k);
    fs::remove_all(Path("out"));
    fs::create_directories(Path("out"));
    hosts_ = FakeHosts{};
    hosts_.pages = cases[k].pages;
    BatchQueue queue;
    EXPECT_EQ(RunWith(queue, cases[k].inputs, "r.rtf", {}), 1);
    const std::string out = Path("out/r.rtf");
    if (cases[k].output.empty()) {
      EXPECT_FALSE(fs::exists(out));
    } else if (cases[k].output == "merged") {
      const std::string merged = test::ReadFile(out);
      EXPECT_EQ(merged.rfind("{\\rtf1", 0), 0u);
      EXPECT_GT(merged.size(), page1.size());
    } else {
      EXPECT_EQ(test::ReadFile(out), cases[k].output);
    }
    for (size_t p = 0; p < cases[k].kept.size(); ++p)
      EXPECT_EQ(test::ReadFile(Path("out/r_" + std::to_string(p + 1) + ".rtf")), cases[k].kept[p]);
    size_t besideOutput = 0;
    for (const auto& entry : fs::directory_iterator(Path("out")))
      besideOutput += entry.path().filename() != "r.rtf";
    EXPECT_EQ(besideOutput, cases[k].kept.size());
    // The temp folder is emptied at shut-down; nothing may be left in the documents folder itself.
    for (const std::string& file : LeftOver()) EXPECT_EQ(file.rfind(paths_.tempFolder, 0), 0u) << file;
    EXPECT_TRUE(hosts_.closed);
  }
}

TEST_F(BatchWorkerTest, PdfPagesAreMergedInOrderOrKeptWhenTheMergeFails) {
  struct Case {
    const char* what;
    std::vector<std::string> inputs;  // the job's input, then those queued (b.png fails)
    bool splitFails, mergeFails;
    std::string output;             // where the job writes
    std::vector<std::string> kept;  // where the pages are expected when the merge fails
  };
  const std::vector<std::string> three = {"a.png", "b.png", "c.png"};
  const std::vector<Case> cases = {
      {"merged", three, false, false, "out/r.pdf", {}},
      {"parts that cannot be split join whole", three, true, false, "out/r.pdf", {}},
      {"kept beside the output",
       three,
       false,
       true,
       "out/r.pdf",
       {"out/r_1.pdf", "out/r_2.pdf", "out/r_3.pdf"}},
      {"kept in the work folder",
       three,
       false,
       true,
       "gone/r.pdf",
       {"docs/VTLOCR/r_1.pdf", "docs/VTLOCR/r_2.pdf", "docs/VTLOCR/r_3.pdf"}},
      {"one input's file is the output", {"a.png"}, false, false, "out/r.pdf", {}},
      {"one input's file is the output without the merge", {"a.png"}, false, true, "out/r.pdf", {}},
      {"one input's pages kept when its file cannot be moved",
       {"a.png"},
       false,
       false,
       "gone/r.pdf",
       {"docs/VTLOCR/r_1.pdf", "docs/VTLOCR/r_2.pdf"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Path("out"));
    fs::create_directories(Path("out"));
    fs::remove_all(paths_.commonDocuments);
    fs::create_directories(paths_.tempFolder);
    hosts_ = FakeHosts{};
    hosts_.pages = {{"a.png", "A1\nA2\n"}, {"c.png", "C1\n"}};  // b.png fails
    hosts_.splitFails = c.splitFails;
    hosts_.mergeFails = c.mergeFails;
    BatchQueue queue;
    BatchJob job;
    job.input = win::Utf8ToUtf16(Path(c.inputs.front()));
    job.output = win::Utf8ToUtf16(Path(c.output));
    for (size_t k = 1; k < c.inputs.size(); ++k) queue.Append(win::Utf8ToUtf16(Path(c.inputs[k])));
    BatchWorker worker(paths_, queue, hosts_);
    worker.StartBatch(job);
    worker.Join();
    EXPECT_TRUE(hosts_.closed);
    const bool oneInput = c.inputs.size() == 1;
    const std::vector<std::string> pages = oneInput ? std::vector<std::string>{"A1\n", "A2\n"}
                                                    : std::vector<std::string>{"A1\n", "A2\n", "C1\n"};
    if (c.kept.empty()) {
      EXPECT_EQ(test::ReadFile(Path(c.output)), oneInput ? "A1\nA2\n" : "A1\nA2\nC1\n");
      EXPECT_TRUE(LeftOver().empty());
      // The inputs' files join the merge whole: no page is written once more by a split, and the file of
      // one input is not written once more by a merge.
      EXPECT_EQ(hosts_.splits, 0);
      EXPECT_EQ(hosts_.merges, oneInput ? 0 : 1);
      continue;
    }
    EXPECT_FALSE(fs::exists(Path(c.output)));
    ASSERT_EQ(c.kept.size(), pages.size());
    for (size_t k = 0; k < c.kept.size(); ++k)
      EXPECT_EQ(test::ReadFile(Path(c.kept[k])), pages[k]) << c.kept[k];
    for (const std::string& file : LeftOver()) EXPECT_EQ(file.rfind(paths_.workFolder + "r_", 0), 0u) << file;
  }
}

TEST(CPathListTest, PathsEndedByNulsAndTheListByAnEmptyString) {
  CPathList list;
  list.Reserve(520);
  EXPECT_EQ(list.GetCount(), 0);
  list.Finish();
  EXPECT_EQ(list.ToAnsi(), std::string(1, '\0'));
  list.Add(u"/tmp/\u00e9t\u00e9.rtf");
  list.Add(std::u16string(u"/b.rtf\0ignored", 14));
  list.Finish();
  list.Finish();
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.ToAnsi(), std::string("/tmp/\xc3\xa9t\xc3\xa9.rtf\0/b.rtf\0\0", 23));
  EXPECT_EQ(list.Paths(), (std::vector<std::string>{"/tmp/\xc3\xa9t\xc3\xa9.rtf", "/b.rtf"}));
}

TEST_F(BatchWorkerTest, InputsHandedOverDuringTheJobJoinItAndLaterOnesAreRefused) {
  hosts_.pages["a.png"] = Le(u"\uFEFFA\r\n");
  hosts_.pages["b.png"] = Le(u"\uFEFFB\r\n");
  hosts_.queueDuringOcr = &queue_;
  hosts_.lateInputs = {win::Utf8ToUtf16(Path("b.png"))};
  RunHere({"a.png"}, "r.txt");
  EXPECT_EQ(test::ReadFile(Path("out/r.txt")), Le(u"\uFEFFA\r\n" + Marker(1) + u"B\r\n" + Marker(2)));
  // Once the worker has found the queue empty it takes nothing more: the sender is told so.
  EXPECT_FALSE(queue_.Append(u"/late.png"));
}

TEST_F(BatchWorkerTest, TheImageRoadRecognisesOnlyTheJobInputAndRefusesHandOvers) {
  hosts_.pages["a.png"] = "image";
  RunHere({"a.png", "b.png"}, "r.tif");
  EXPECT_EQ(hosts_.recognised, std::vector<std::string>{"a.png"});
  EXPECT_EQ(test::ReadFile(Path("out/r.tif")), "image");
  EXPECT_FALSE(queue_.Append(u"/late.png"));
}

TEST_F(BatchWorkerTest, TheResultMovesToAFreeRequestedNameAndTheSummaryIsWritten) {
  hosts_.pages["a.png"] = Le(u"\uFEFFA\r\n");
  test::WriteFile(Path("out/r.doc"), "older");
  test::WriteFile(paths_.bridgeInfoPath,
                  "[ocrbridge-info]\nocr_time=120\nskew_time=30\norientation_time=7\n");
  BatchJob job;
  job.requestedName = win::Utf8ToUtf16(Path("out/r.doc"));
  job.timingSummary = true;
  RunHere({"a.png"}, "r.txt", job);
  EXPECT_EQ(test::ReadFile(Path("out/r.doc")), "older");
  EXPECT_EQ(test::ReadFile(Path("out/r(1).doc")), Le(u"\uFEFFA\r\n" + Marker(1)));
  EXPECT_FALSE(fs::exists(Path("out/r.txt")));
  EXPECT_EQ(test::ReadFile(Path("out/r.log")),
            Le(u"\uFEFFocr_time:120\r\nskew_time:30\r\norientation_time:7\r\ntotal time:157\r\n"));

  // Without the bridge's file every time is 0; a requested name equal but for case is no rename.
  fs::remove(paths_.bridgeInfoPath);
  job.requestedName = win::Utf8ToUtf16(Path("out/S.TXT"));
  hosts_.pages["a.png"] = Le(u"\uFEFFA\r\n");
  BatchJob same = job;
  same.input = win::Utf8ToUtf16(Path("a.png"));
  same.output = win::Utf8ToUtf16(Path("out/s.txt"));
  BatchWorker worker(paths_, queue_, hosts_);
  worker.StartBatch(same);
  worker.Join();
  EXPECT_EQ(test::ReadFile(Path("out/s.log")),
            Le(u"\uFEFFocr_time:0\r\nskew_time:0\r\norientation_time:0\r\ntotal time:0\r\n"));
  EXPECT_TRUE(fs::exists(Path("out/s.txt")));

  // "-o r.txt -ftxt" while r.txt exists: the job writes r(1).txt, which already is the free name.
  BatchJob taken;
  taken.input = win::Utf8ToUtf16(Path("a.png"));
  taken.output = win::Utf8ToUtf16(Path("out/s(1).txt"));
  taken.requestedName = win::Utf8ToUtf16(Path("out/s.txt"));
  BatchWorker again(paths_, queue_, hosts_);
  again.StartBatch(taken);
  again.Join();
  EXPECT_TRUE(fs::exists(Path("out/s(1).txt")));
  EXPECT_FALSE(fs::exists(Path("out/s(2).txt")));
}

}  // namespace
}  // namespace vtlocr
