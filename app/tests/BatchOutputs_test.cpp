// The batch job's outputs over the real PDF tools: a job killed at any moment, or one that runs out of disk
// space, leaves under the requested name the old file or a whole new one, and a normal end leaves no
// temporary file behind.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "BatchWorker.h"
#include "ModelTestSupport.h"
#include "OutsideTools.h"
#include "TestPdf.h"
#include "win/codepage.h"
#include "win/safe_output_file.h"

namespace vtlocr {
namespace {

namespace fs = std::filesystem;

// The bridge "recognises" every input into a copy of one page file; foliosplice is the real one.
class CopyingHosts : public BatchHosts {
 public:
  std::string pageFile;
  int32_t ImageOcr(const std::u16string& output, const std::u16string&, int32_t, int32_t, const char16_t*,
                   const uint8_t*, int32_t, int32_t) override {
    return win::CopyFileWhole(pageFile, win::Utf16ToUtf8(output)) ? 1 : -3;
  }
  bool PdfMergeSplit(const std::u16string& a, const std::u16string& b, int32_t& count, int mode) override {
    return tools_.PdfMergeSplit(a, b, count, mode) == 0;
  }
  void CloseMainWindow() override {}
  void SetBusy(bool) override {}

 private:
  OutsideTools tools_{VTL_BIN_DIR};
};

class BatchOutputsTest : public test::ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    paths_ = test::BatchFolders(Folder());
    hosts_.pageFile = Path("page.pdf");
    pdftest::WritePdf(hosts_.pageFile,
                      {pdftest::ImagePage(400, 300, 100, false), pdftest::TextPage("recognised", true)});
  }

  // A job of `inputs` inputs into `output`, its result moved to `requested`.
  void RunJob(const std::string& output, const std::string& requested, int inputs) {
    BatchQueue queue;
    BatchJob job;
    job.input = u"in0.png";
    job.output = win::Utf8ToUtf16(output);
    job.requestedName = win::Utf8ToUtf16(requested);
    for (int k = 1; k < inputs; ++k) queue.Append(u"in" + win::Utf8ToUtf16(std::to_string(k)) + u".png");
    BatchWorker worker(paths_, queue, hosts_);
    worker.StartBatch(job);
    worker.Join();
  }

  // True when `path` holds the old bytes or a PDF that qpdf finds sound.
  static bool OldOrWhole(const std::string& path, const std::string& old) {
    if (test::ReadFile(path) == old) return true;
    return pdftest::Run("qpdf --check " + pdftest::Quote(path) + " >/dev/null 2>&1") == 0;
  }

  // True for a name of a temporary of the safe output file: "<name>.<ext>.XXXXXX", six letters or digits
  // after an extension of the outputs.
  static bool IsTemporary(const std::string& name) {
    if (name.size() < 7 || name[name.size() - 7] != '.') return false;
    for (size_t i = name.size() - 6; i < name.size(); ++i) {
      if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    }
    const std::string rest = name.substr(0, name.size() - 7);
    for (const char* ext : {".pdf", ".txt", ".rtf", ".log", ".bmp"}) {
      if (rest.size() >= 4 && rest.compare(rest.size() - 4, 4, ext) == 0) return true;
    }
    return false;
  }

  // Names under `folder` of temporaries of the safe output file ("<name>.<ext>.XXXXXX").
  static std::vector<std::string> Temporaries(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (entry.is_regular_file() && IsTemporary(name)) found.push_back(name);
    }
    return found;
  }

  AppPaths paths_;
  CopyingHosts hosts_;
};

TEST_F(BatchOutputsTest, AKilledJobLeavesTheOldOutputOrAWholeNewOne) {
  // "-o out/report -fpdf" while out/report exists: the job writes out/report.pdf and moves it to the free
  // name out/report(1).
  const std::string requested = Path("out/report"), output = Path("out/report.pdf");
  const std::string result = Path("out/report(1)");
  const std::string old = "the old report";
  test::WriteFile(requested, old);

  // A normal end: the whole result under the free name, no temporary anywhere.
  const auto start = std::chrono::steady_clock::now();
  RunJob(output, requested, 10);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(test::ReadFile(requested), old);
  EXPECT_TRUE(fs::exists(result));
  EXPECT_TRUE(OldOrWhole(result, old));
  EXPECT_FALSE(fs::exists(output));
  EXPECT_TRUE(Temporaries(Folder()).empty());

  // Killed at twelve moments spread over the job, from its start to its final rename.
  for (int k = 0; k < 12; ++k) {
    fs::remove_all(Path("docs"));
    fs::create_directories(paths_.tempFolder);
    fs::remove(result);
    fs::remove(output);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      RunJob(output, requested, 10);
      _exit(0);
    }
    std::this_thread::sleep_for(took * (k + 1) / 12);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(test::ReadFile(requested), old) << "kill " << k;
    if (fs::exists(result)) {
      EXPECT_TRUE(OldOrWhole(result, "")) << "kill " << k;
    }
    if (fs::exists(output)) {
      EXPECT_TRUE(OldOrWhole(output, "")) << "kill " << k;
    }
  }
}

TEST_F(BatchOutputsTest, AFullDiskLeavesTheOldOutputsAndKeepsOnlyWholePages) {
  const std::string small = Path("small");
  fs::create_directories(small);
  if (mount("tmpfs", small.c_str(), "tmpfs", 0, "size=96k") != 0)
    GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(errno);
  struct Unmount {
    std::string folder;
    ~Unmount() { umount2(folder.c_str(), MNT_DETACH); }
  } unmount{small};
  const std::string old = "the old report";
  test::WriteFile(small + "/report", old);
  RunJob(small + "/report.pdf", small + "/report", 10);
  EXPECT_TRUE(test::ReadFile(small + "/report") == old);
  // Pages kept beside the output are whole; the others went to the work folder, whole as well.
  for (const auto& entry : fs::directory_iterator(small)) {
    if (entry.path().filename() != "report") {
      EXPECT_TRUE(OldOrWhole(entry.path().string(), "")) << entry.path();
    }
  }
  EXPECT_TRUE(Temporaries(small).empty());

  // The text road: the joined text does not fit, so the old text stays.
  test::WriteFile(small + "/notes.txt", old);
  hosts_.pageFile = Path("page.txt");
  test::WriteFile(hosts_.pageFile, test::Utf16Le(u"\uFEFF" + std::u16string(40000, u'x')));
  RunJob(small + "/notes.txt", "", 4);
  EXPECT_TRUE(test::ReadFile(small + "/notes.txt") == old);
  EXPECT_TRUE(Temporaries(small).empty());
}

}  // namespace
}  // namespace vtlocr
