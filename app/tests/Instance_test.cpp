// Real processes of the program: the start-up decision between two of them (no instance, an idle instance,
// a busy instance, a start without a command line, -exit) and unattended batch jobs recognising rendered
// pages into each kind of output, checked with qpdf, pdftotext and LibreOffice. Each test gives the
// processes its own documents folder and runtime folder; waits poll for a condition and only give up after
// a generous limit.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "InstanceChannel.h"
#include "ModelTestSupport.h"
#include "ProgramProcess.h"
#include "RunOutcome.h"
#include "TestPages.h"
#include "TextLayer.h"
#include "win/codepage.h"

namespace vtlocr {
namespace {

class InstanceTest : public test::ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    std::filesystem::create_directories(Path("docs"));
    std::filesystem::create_directories(Path("run"));
    ::chmod(Path("run").c_str(), 0700);
    std::filesystem::create_directories(Path("out"));
  }
  void TearDown() override {
    for (pid_t pid : started_) {
      if (!Exited(pid)) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
      }
    }
    ScratchTest::TearDown();
  }

  // Starts the program with `args` (and the variables `env`); its documents and runtime folders are this
  // test's.
  pid_t Start(std::vector<std::string> args, const std::vector<std::string>& env = {}) {
    std::vector<std::string> add = {"VTL_COMMON_DOCUMENTS=" + Path("docs"), "XDG_RUNTIME_DIR=" + Path("run"),
                                    "QT_QPA_PLATFORM=offscreen", "VTL_LANGID=1033"};
    add.insert(add.end(), env.begin(), env.end());
    const pid_t pid = test::SpawnProgram(std::move(args), {"VTL_COMMON_DOCUMENTS=", "XDG_RUNTIME_DIR="}, add);
    EXPECT_GT(pid, 0);
    started_.push_back(pid);
    return pid;
  }

  bool Exited(pid_t pid) {
    if (exited_.count(pid)) return true;
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      exited_[pid] = status;
      return true;
    }
    return false;
  }

  // Waits until `done` holds; false when it does not within five minutes (a hung process, not a slow one:
  // a sanitizer build on a loaded machine takes minutes for a page).
  static bool WaitFor(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (!done()) {
      if (std::chrono::steady_clock::now() > limit) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

  // The exit status of a process that ends by itself.
  std::optional<int> WaitExit(pid_t pid) {
    if (!WaitFor([&] { return Exited(pid); })) return std::nullopt;
    const int status = exited_[pid];
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::optional<int32_t> Ask(uint32_t request) {
    InstanceClient client;
    if (!client.Connect(Path("run") + "/VTL@morane0601")) return std::nullopt;
    return client.Send({request, 0, {}});
  }
  bool Listening() { return Ask(kRequestQueryIdle).has_value(); }

  std::string Log() { return test::ReadFile(Path("docs") + "/VTLOCR/VtlOCR1.log"); }
  bool LogHas(const std::string& text) { return Log().find(text) != std::string::npos; }

  std::vector<std::string> Batch(const std::string& input, const std::string& output) {
    return {"-i" + Path(input), "-o" + Path(output), "-ftxt"};
  }

  // The lines of a page whose first line names it by `word`.
  static std::vector<std::string> Lines(const std::string& word) {
    return {"Page " + word + " of the batch job.", "The quick brown fox jumps over the lazy dog."};
  }
  // A page of text at 300 dpi whose first line names it by `word`.
  static imaging::Image Render(const std::string& word) {
    return ocrbridge::testing::RenderPage(Lines(word), 2000, 400);
  }
  std::string Page(const std::string& name, const std::string& word) {
    EXPECT_TRUE(Render(word).Save(Path(name), imaging::ImageFormat::Png));
    return Path(name);
  }
  // A two-page TIFF of the words.
  std::string TwoPageTiff(const std::string& name, const std::string& first, const std::string& second) {
    const imaging::Image one = Render(first), two = Render(second);
    const imaging::Image* frames[] = {&one, &two};
    EXPECT_TRUE(imaging::Image::SaveTiffFrames(Path(name), frames));
    return Path(name);
  }
  std::string List(const std::string& name, const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    test::WriteFile(Path(name), text);
    return Path(name);
  }
  // Runs a job to its end; the program must end by itself with 0.
  void RunJob(std::vector<std::string> args) {
    const pid_t job = Start(std::move(args));
    ASSERT_EQ(WaitExit(job), 0);
  }
  // Nothing but the work folder in the documents folder, and an empty temp folder.
  void ExpectNothingLeft() {
    std::vector<std::string> top;
    for (const auto& entry : std::filesystem::directory_iterator(Path("docs")))
      top.push_back(entry.path().filename());
    EXPECT_EQ(top, std::vector<std::string>{"VTLOCR"});
    EXPECT_TRUE(std::filesystem::is_empty(Path("docs") + "/VTLOCR/tmp"));
  }
  static std::string Shell(const std::string& command, int* status = nullptr) {
    std::string out;
    const int rc = ocrbridge::testing::RunCommand(command, &out);
    if (status != nullptr) *status = rc;
    return out;
  }
  static std::string Q(const std::string& path) { return ocrbridge::testing::Quoted(path); }
  // The words appear in this order in `text`.
  static void ExpectInOrder(const std::string& text, const std::vector<std::string>& words) {
    size_t at = 0;
    for (const auto& word : words) {
      const size_t found = text.find(word, at);
      ASSERT_NE(found, std::string::npos) << word << " in " << text;
      at = found + word.size();
    }
  }

  std::vector<pid_t> started_;
  std::map<pid_t, int> exited_;
};

TEST_F(InstanceTest, FirstStartIsMaximizedAndASecondMaximizesIt) {
  const pid_t first = Start({});
  ASSERT_TRUE(WaitFor([&] { return Listening(); }));
  EXPECT_TRUE(LogHas("main window shown maximized"));
  EXPECT_EQ(Ask(kRequestQueryIdle), 1);

  const pid_t second = Start({});
  EXPECT_EQ(WaitExit(second), 0);
  EXPECT_TRUE(LogHas("another instance runs: maximized it"));
  EXPECT_TRUE(LogHas("instance request 1"));
  EXPECT_FALSE(Exited(first));

  const pid_t exiter = Start({"-exit"});
  EXPECT_EQ(WaitExit(exiter), 0);
  EXPECT_EQ(WaitExit(first), 0);
}

TEST_F(InstanceTest, AStartWhileTheMutexIsHeldWithoutAWindowEnds) {
  InstanceLock held;
  ASSERT_TRUE(held.Acquire(Path("run") + "/_vtlocrexe.lock"));
  const pid_t start = Start({});
  EXPECT_EQ(WaitExit(start), 0);
  EXPECT_TRUE(LogHas("another instance runs; this start ends"));
  EXPECT_FALSE(LogHas("main window"));
}

TEST_F(InstanceTest, AnIdleInstanceIsClosedAndTheNewStartCarriesOn) {
  const pid_t idle = Start({});
  ASSERT_TRUE(WaitFor([&] { return Listening(); }));
  Page("a.png", "Alpha");
  const pid_t job = Start(Batch("a.png", "out/a.txt"));
  EXPECT_EQ(WaitExit(idle), 0);
  EXPECT_EQ(WaitExit(job), 0);                // the new start runs its job and ends
  EXPECT_TRUE(LogHas("main window hidden"));  // a batch without -xshow runs hidden
  EXPECT_TRUE(std::filesystem::exists(Path("out/a.txt")));
  ExpectNothingLeft();
}

TEST_F(InstanceTest, ABusyInstanceTakesTheInputIntoItsJob) {
  // A job long enough to be running when the second start comes.
  std::vector<std::string> lines;
  for (const char* word : {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot"})
    lines.push_back(Page(std::string(word) + ".png", word));
  const pid_t busy = Start({"-i" + List("list.txt", lines), "-o" + Path("out/r.txt"), "-ftxt"});
  ASSERT_TRUE(WaitFor([&] { return Ask(kRequestQueryIdle) == 0; })) << Log();
  // A start without an output of its own (a file dropped on the program) joins the running job.
  const pid_t second = Start({"-i" + Page("z.png", "Zulu")});
  EXPECT_EQ(WaitExit(second), 0);
  EXPECT_TRUE(LogHas("hand-over: " + Path("z.png")));
  EXPECT_EQ(WaitExit(busy), 0);
  EXPECT_FALSE(std::filesystem::exists(Path("z.txt")));
  const std::string text = win::Utf16ToUtf8(win::FromUtf16LeBytes(test::ReadFile(Path("out/r.txt"))));
  ExpectInOrder(text, {"Alpha", "Foxtrot", "Zulu", std::string(30, '*') + "7"});
  ExpectNothingLeft();
}

// This test process plays a busy instance that refuses the hand-over, as one finishing its job does, and
// then ends: the new start runs its job itself once that instance has gone (its lock is free).
TEST_F(InstanceTest, AHandOverTheBusyInstanceRefusesMakesTheNewStartRunTheJob) {
  const std::string socketPath = Path("run") + "/VTL@morane0601";
  auto lock = std::make_unique<InstanceLock>();
  ASSERT_TRUE(lock->Acquire(Path("run") + "/_vtlocrexe.lock"));
  const int listener = test::ListenOnLocalSocket(socketPath);
  ASSERT_GE(listener, 0);
  std::vector<uint32_t> requests;
  std::thread busy([&] {
    const int peer = ::accept(listener, nullptr, nullptr);
    if (peer < 0) return;
    std::string bytes;
    bool refused = false;
    while (!refused) {
      char chunk[512];
      const ssize_t n = ::recv(peer, chunk, sizeof chunk, 0);
      if (n <= 0) break;
      bytes.append(chunk, static_cast<size_t>(n));
      InstanceMessage message;
      size_t used = 0;
      while (DecodeInstanceMessage(bytes, message, used) == DecodeStatus::kComplete) {
        bytes.erase(0, used);
        requests.push_back(message.request);
        // Busy, and refuses the path.
        const char reply[4] = {0, 0, 0, 0};
        ::send(peer, reply, sizeof reply, MSG_NOSIGNAL);
        refused = refused || message.request == kRequestCopyData;
      }
    }
    // Ending: the socket and the lock go away.
    ::close(listener);
    ::unlink(socketPath.c_str());
    ::close(peer);
    lock.reset();
  });
  const pid_t job = Start({"-i" + Page("a.png", "Alpha")});
  const std::optional<int> status = WaitExit(job);
  if (!status) {  // a hung start: end it, so that the fake instance ends too
    ::kill(job, SIGKILL);
    ::shutdown(listener, SHUT_RDWR);
  }
  busy.join();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(requests, (std::vector<uint32_t>{kRequestQueryIdle, kRequestCopyData}));
  EXPECT_TRUE(LogHas("the busy instance refused the hand-over; this start runs the job after it")) << Log();
  EXPECT_TRUE(std::filesystem::exists(Path("a.txt")));
  ExpectNothingLeft();
}

// Four jobs started at once, each with its own output (as xargs -P4 starts them): each waits for the one
// running before it and writes a whole output holding only its own page.
TEST_F(InstanceTest, StartsAtOnceWithTheirOwnOutputsEachWriteTheirOwn) {
  const std::vector<std::string> words = {"Alpha", "Bravo", "Charlie", "Delta"};
  std::vector<pid_t> jobs;
  for (const std::string& word : words) Page(word + ".png", word);
  for (const std::string& word : words) jobs.push_back(Start(Batch(word + ".png", "out/" + word + ".txt")));
  for (pid_t job : jobs) EXPECT_EQ(WaitExit(job), 0);
  for (const std::string& word : words) {
    SCOPED_TRACE(word);
    const std::string text =
        win::Utf16ToUtf8(win::FromUtf16LeBytes(test::ReadFile(Path("out/" + word + ".txt"))));
    ExpectInOrder(text, {"Page " + word, "lazy dog", std::string(30, '*') + "1"});
    for (const std::string& other : words) {
      if (other == word) continue;
      EXPECT_EQ(text.find(other), std::string::npos) << text;
    }
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Path("out")), {}), 4);
  ExpectNothingLeft();
}

TEST_F(InstanceTest, ACrashIsReportedInTheWorkFolder) {
  const pid_t program = Start({});
  ASSERT_TRUE(WaitFor([&] { return Listening(); }));
  ::kill(program, SIGSEGV);
  ASSERT_TRUE(WaitFor([&] { return Exited(program); }));
  EXPECT_TRUE(WIFSIGNALED(exited_[program]));
  std::vector<std::string> reports;
  for (const auto& entry : std::filesystem::directory_iterator(Path("docs") + "/VTLOCR"))
    if (entry.path().filename().string().rfind("crash-", 0) == 0) reports.push_back(entry.path());
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(test::ReadFile(reports[0]).find("vtlocr"), std::string::npos);
}

TEST_F(InstanceTest, ExitWithoutAnInstanceDoesNothing) {
  const pid_t exiter = Start({"-exit"});
  EXPECT_EQ(WaitExit(exiter), 0);
  EXPECT_FALSE(std::filesystem::exists(Path("run") + "/VTL@morane0601"));
  EXPECT_FALSE(LogHas("main window"));
  EXPECT_FALSE(LogHas("-exit: asked"));
}

TEST_F(InstanceTest, PdfJobJoinsImagesTiffFramesAndImagePdfsInListOrder) {
  int status = -1;
  Page("d.png", "Delta");
  Shell("img2pdf " + Q(Path("d.png")) + " -o " + Q(Path("d.pdf")), &status);
  ASSERT_EQ(status, 0);
  // The first page is named by a long word, which a search in the PDF must find unbroken.
  const std::string longWord = "Internationalisation";
  const std::string list = List("list.txt", {Page("a.png", longWord), Path("missing.png"),
                                             TwoPageTiff("bc.tif", "Bravo", "Charlie"), Path("d.pdf")});
  RunJob({"-i" + list, "-o" + Path("out/r.pdf"), "-fpdf"});
  Shell("qpdf --check " + Q(Path("out/r.pdf")), &status);
  EXPECT_EQ(status, 0);
  const std::string text = Shell("pdftotext -enc UTF-8 " + Q(Path("out/r.pdf")) + " -");
  const std::vector<std::string> words = {longWord, "Bravo", "Charlie", "Delta"};
  // One page each, in order: pages are separated by form feeds.
  std::vector<std::string> pages;
  for (size_t start = 0, end; start < text.size(); start = end + 1) {
    end = text.find('\f', start);
    if (end == std::string::npos) end = text.size();
    if (text.find_first_not_of(" \n", start) < end) pages.push_back(text.substr(start, end - start));
  }
  ASSERT_EQ(pages.size(), words.size()) << text;
  for (size_t p = 0; p < words.size(); ++p) EXPECT_NE(pages[p].find(words[p]), std::string::npos) << pages[p];
  // The first page's text layer reads as well as the bridge's own text of the page (a text job on it) and
  // lies on the printed words, as Tesseract finds them on the page image.
  using namespace ocrbridge::testing;
  RunJob({"-i" + Path("a.png"), "-o" + Path("out/a.txt"), "-ftxt"});
  std::istringstream written(
      win::Utf16ToUtf8(win::FromUtf16LeBytes(test::ReadFile(Path("out/a.txt")).substr(2))));
  std::string bridgeText;
  for (std::string line; std::getline(written, line);)
    if (!line.starts_with("*****")) bridgeText += line + "\n";  // the page marker left out
  const std::string expected = Joined(Lines(longWord));
  EXPECT_LE(CharacterErrorRate(expected, pages[0]), CharacterErrorRate(expected, bridgeText) + 0.005)
      << pages[0] << "\n"
      << bridgeText;
  EXPECT_GE(
      ShareOfWordsInPlace(PrintedWords(Path("a.png")), PdfWords(Path("out/r.pdf"), 1, 300, Path("words"))),
      0.95);
  std::filesystem::remove(Path("words"));
  ExpectNothingLeft();
}

TEST_F(InstanceTest, RtfJobCopiesOnePageAndMergesThree) {
  RunJob({"-i" + Page("a.png", "Alpha"), "-o" + Path("out/one.rtf"), "-frtf"});
  const std::string list =
      List("list.txt", {Page("b.png", "Bravo"), Page("c.png", "Charlie"), Page("e.png", "Echo")});
  RunJob({"-i" + list, "-o" + Path("out/three.rtf"), "-frtf"});
  int status = -1;
  Shell("soffice -env:UserInstallation=file://" + Path("lo") + " --headless --convert-to txt:Text --outdir " +
            Q(Path("text")) + " " + Q(Path("out/one.rtf")) + " " + Q(Path("out/three.rtf")) +
            " >/dev/null 2>&1",
        &status);
  ASSERT_EQ(status, 0);
  ExpectInOrder(test::ReadFile(Path("text/one.txt")), {"Alpha"});
  ExpectInOrder(test::ReadFile(Path("text/three.txt")), {"Bravo", "Charlie", "Echo"});
  ExpectNothingLeft();
}

TEST_F(InstanceTest, TextJobRenumbersMarkersTakesAFreeNameAndWritesTheSummary) {
  test::WriteFile(Path("out/r.txt"), "older");
  const std::string list =
      List("list.txt", {Page("a.png", "Alpha"), TwoPageTiff("bc.tif", "Bravo", "Charlie")});
  RunJob({"-i" + list, "-o" + Path("out/r.txt"), "-ftxt", "-dlog"});
  EXPECT_EQ(test::ReadFile(Path("out/r.txt")), "older");
  const std::string bytes = test::ReadFile(Path("out/r(1).txt"));
  ASSERT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  const std::u16string wide = win::FromUtf16LeBytes(bytes.substr(2));
  EXPECT_EQ(wide.find(u'\uFEFF'), std::u16string::npos);  // one byte-order mark, at the start
  const std::string text = win::Utf16ToUtf8(wide);
  const std::string stars(30, '*');
  auto marker = [&](int n) { return "\r\n" + stars + std::to_string(n) + stars + "\r\n"; };
  ExpectInOrder(text, {"Alpha", marker(1), "Bravo", marker(2), "Charlie", marker(3)});
  EXPECT_TRUE(text.ends_with(marker(3)));
  EXPECT_EQ(text.find(stars + "4"), std::string::npos);
  // The summary: the bridge's three times and their sum, in UTF-16 with a byte-order mark.
  const std::string log = test::ReadFile(Path("out/r(1).log"));
  ASSERT_EQ(log.substr(0, 2), "\xFF\xFE");
  const std::string summary = win::Utf16ToUtf8(win::FromUtf16LeBytes(log.substr(2)));
  // Each line's leading number counts (the bridge may list one time per page after it).
  const char* labels[] = {"ocr_time:", "skew_time:", "orientation_time:", "total time:"};
  long values[4] = {-1, -1, -1, -1};
  size_t at = 0;
  for (int k = 0; k < 4; ++k) {
    ASSERT_EQ(summary.compare(at, std::strlen(labels[k]), labels[k]), 0) << summary;
    values[k] = std::strtol(summary.c_str() + at + std::strlen(labels[k]), nullptr, 10);
    at = summary.find("\r\n", at);
    ASSERT_NE(at, std::string::npos);
    at += 2;
  }
  EXPECT_EQ(at, summary.size());
  EXPECT_EQ(values[3], values[0] + values[1] + values[2]);
  EXPECT_TRUE(summary.ends_with("\r\n"));
  ExpectNothingLeft();
}

TEST_F(InstanceTest, ImageJobWritesTheCleanedPage) {
  RunJob({"-i" + Page("a.png", "Alpha"), "-o" + Path("out/clean.png")});
  imaging::Image clean;
  ASSERT_TRUE(clean.Load(Path("out/clean.png")));
  EXPECT_EQ(test::ReadFile(Path("out/clean.png")).substr(1, 3), "PNG");
  ExpectNothingLeft();
}

// Whether the dynamic loader's record of a process (LD_DEBUG=files) names a library whose file name starts
// with `name`, linked or loaded by name.
bool RecordLoads(const std::string& record, const std::string& name) {
  for (size_t at = record.find("file="); at != std::string::npos; at = record.find("file=", at + 1)) {
    const size_t start = at + 5;
    const std::string path = record.substr(start, record.find_first_of(" \t\n", start) - start);
    if (std::filesystem::path(path).filename().string().rfind(name, 0) == 0) return true;
  }
  return false;
}

// A job that nobody could see needs none of the windows' libraries: neither the program's window library
// nor Qt's widgets and GUI, nor Xlib. A start that shows its window loads them all.
TEST_F(InstanceTest, OnlyAStartThatShowsTheWindowLoadsTheWindowsLibraries) {
  const std::vector<std::string> windowLibraries = {"libvtlocrwindows.so", "libQt6Widgets.so", "libQt6Gui.so",
                                                    "libX11.so"};
  const auto record = [&](const std::string& name, pid_t pid) {
    return test::ReadFile(Path(name) + "." + std::to_string(pid));
  };
  Page("a.png", "Alpha");
  const pid_t job = Start(Batch("a.png", "out/a.txt"), {"LD_DEBUG=files", "LD_DEBUG_OUTPUT=" + Path("job")});
  ASSERT_EQ(WaitExit(job), 0);
  const std::string jobLoads = record("job", job);
  ASSERT_TRUE(RecordLoads(jobLoads, "libQt6Core.so")) << jobLoads;
  for (const std::string& library : windowLibraries) EXPECT_FALSE(RecordLoads(jobLoads, library)) << library;
  EXPECT_FALSE(test::ReadFile(Path("out/a.txt")).empty());

  const pid_t window = Start({}, {"LD_DEBUG=files", "LD_DEBUG_OUTPUT=" + Path("window")});
  ASSERT_TRUE(WaitFor([&] { return Listening(); }));
  EXPECT_TRUE(LogHas("main window shown maximized"));
  const std::string windowLoads = record("window", window);
  for (const std::string& library : windowLibraries)
    EXPECT_TRUE(RecordLoads(windowLoads, library)) << library;
  EXPECT_EQ(WaitExit(Start({"-exit"})), 0);
  EXPECT_EQ(WaitExit(window), 0);
}

TEST_F(InstanceTest, AJobWhoseInputCannotBeReadStillEndsTheProgram) {
  test::WriteFile(Path("bad.png"), "not an image");
  for (const char* output : {"out/r.pdf", "out/r.rtf", "out/r.txt"}) {
    SCOPED_TRACE(output);
    // The job fails (exit status 3) and still ends the program.
    EXPECT_EQ(WaitExit(Start({"-i" + Path("bad.png"), "-o" + Path(output)})), kExitInputUnreadable);
    EXPECT_FALSE(Listening());
    ExpectNothingLeft();
  }
  EXPECT_TRUE(std::filesystem::is_empty(Path("out")));
}

}  // namespace
}  // namespace vtlocr
