// Runs a script or a scheduled job would start: the real program without a display, each run under a time
// limit, judged by its exit status, its standard error and the files it leaves; and the hand-over that
// closes an open window holding modified text only after the window has offered to save it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "AppTestSupport.h"
#include "CExportView.h"
#include "CMainFrame.h"
#include "HeadlessPlatform.h"
#include "ProgramProcess.h"
#include "RunOutcome.h"
#include "TestPages.h"
#include "win/codepage.h"

namespace vtlocr {
namespace {

namespace fs = std::filesystem;
using ocrbridge::testing::Quoted;
using ocrbridge::testing::ReadBytes;
using ocrbridge::testing::RenderPage;
using ocrbridge::testing::RunCommand;
using ocrbridge::testing::WriteBytes;

// What one run of the program did.
struct ProgramRun {
  std::optional<int> status;  // empty when it had to be killed at its time limit
  std::string errors;         // its standard error
};

// Starts the real program (`program`, or the one built when empty) with `args` and no display (unless
// `display` names one, as "DISPLAY=:1"): documents and runtime folders under `root`, standard error into a
// file there. Kills it after `limit`.
ProgramRun RunProgram(const std::string& root, std::vector<std::string> args,
                      std::chrono::seconds limit = std::chrono::seconds(240), const std::string& program = {},
                      const std::vector<std::string>& display = {}) {
  const std::string errorsPath = root + "/stderr.txt";
  std::vector<std::string> env = {"VTL_COMMON_DOCUMENTS=" + root + "/docs",
                                  "XDG_RUNTIME_DIR=" + root + "/run", "VTL_LANGID=1033",
                                  // the sanitizer build's own report stays off standard error
                                  "LSAN_OPTIONS=print_suppressions=0"};
  env.insert(env.end(), display.begin(), display.end());
  const pid_t pid =
      test::SpawnProgram(std::move(args),
                         {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=", "VTL_COMMON_DOCUMENTS=",
                          "XDG_RUNTIME_DIR=", "XDG_SESSION_TYPE=", "LSAN_OPTIONS="},
                         env, errorsPath, program);
  ProgramRun run;
  if (pid < 0) return run;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      run.errors = ReadBytes(errorsPath);
      return run;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.errors = ReadBytes(errorsPath);
  return run;
}

// The names in `folder`, sorted.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

std::string LastLine(const std::string& text) {
  std::string trimmed = text;
  while (!trimmed.empty() && trimmed.back() == '\n') trimmed.pop_back();
  const size_t start = trimmed.rfind('\n');
  return start == std::string::npos ? trimmed : trimmed.substr(start + 1);
}

// Lays out `folder` as the program folder of an installation without the files named in `leftOut`: a copy
// of the program built (the program takes its folder from the file it runs from, which a link would
// resolve back to the build) beside links to everything else built beside it. Returns the program's path.
std::string ProgramFolderWithout(const std::string& folder, const std::vector<std::string>& leftOut) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  for (const auto& entry : fs::directory_iterator(VTL_BIN_DIR, ec)) {
    const std::string name = entry.path().filename();
    if (std::find(leftOut.begin(), leftOut.end(), name) != leftOut.end()) continue;
    if (name == "vtlocr")
      fs::copy_file(entry.path(), folder + name, ec);
    else
      fs::create_symlink(entry.path(), folder + name, ec);
    if (ec) return {};
  }
  return folder + "vtlocr";
}

class UnattendedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.path().empty());
    // The command line takes "-" and an option letter anywhere in a path as the start of an option.
    ASSERT_EQ(folder_.path().find('-'), std::string::npos) << folder_.path();
    for (const char* sub : {"docs", "run", "out"}) fs::create_directories(Path(sub));
    ::chmod(Path("run").c_str(), 0700);
  }
  std::string Path(const std::string& name) const { return folder_.File(name); }
  // A small page of text, saved as `name`.
  std::string Page(const std::string& name) {
    EXPECT_TRUE(RenderPage({"Unattended runs need no display."}, 1200, 240)
                    .Save(Path(name), imaging::ImageFormat::Png));
    return Path(name);
  }

  testkit::TempFolder folder_{"vtlocr_unattended"};
};

TEST_F(UnattendedTest, EveryFailureSaysWhatFailedEndsNonZeroAndWritesNothing) {
  const std::string page = Page("page.png");
  WriteBytes(Path("empty.tif"), "");
  WriteBytes(Path("text.tif"), "This is a text file, not a TIFF image.\n");
  ASSERT_EQ(RunCommand("img2pdf " + Quoted(page) + " -o " + Quoted(Path("page.pdf"))), 0);
  const std::string pdf = ReadBytes(Path("page.pdf"));
  WriteBytes(Path("truncated.pdf"), pdf.substr(0, pdf.size() / 2));
  ASSERT_EQ(RunCommand("qpdf --encrypt secret secret 256 -- " + Quoted(Path("page.pdf")) + " " +
                       Quoted(Path("locked.pdf"))),
            0);

  struct Case {
    const char* name;
    std::vector<std::string> args;  // the job, writing out/r.txt unless it says otherwise
    int status;
    std::string errorLine;  // the last line of standard error
    std::string boxText;    // a message box's text, also on standard error; empty when none
  };
  const std::string out = Path("out/r.txt");
  const std::string image = "Unsupported graphic file format";
  const std::vector<Case> cases = {
      {"missing input",
       {"-i" + Path("missing.png"), "-o" + out, "-ftxt"},
       kExitRefused,
       Path("missing.png") + ": cannot be read: No such file or directory",
       ""},
      {"unsupported extension",
       {"-i" + Path("text.doc"), "-o" + out, "-ftxt"},
       kExitRefused,
       Path("text.doc") + ": " + image,
       ""},
      {"blank after -i",
       {"-i", page, "-o" + out, "-ftxt"},
       kExitRefused,
       "no input image given (-i<file>, with no blank after -i)",
       ""},
      {"empty file",
       {"-i" + Path("empty.tif"), "-o" + out, "-ftxt"},
       kExitInputUnreadable,
       Path("empty.tif") + ": cannot be read",
       ""},
      {"text file named .tif",
       {"-i" + Path("text.tif"), "-o" + out, "-ftxt"},
       kExitInputUnreadable,
       Path("text.tif") + ": cannot be read",
       ""},
      {"truncated PDF",
       {"-i" + Path("truncated.pdf"), "-o" + out, "-ftxt"},
       kExitInputUnreadable,
       Path("truncated.pdf") + ": cannot be read",
       ""},
      {"password-protected PDF",
       {"-i" + Path("locked.pdf"), "-o" + Path("out/r.pdf"), "-fpdf"},
       kExitInputUnreadable,
       Path("locked.pdf") + ": cannot be read",
       ""},
      {"output folder missing",
       {"-i" + page, "-o" + Path("nowhere/r.txt"), "-ftxt"},
       kExitOutputNotWritten,
       Path("nowhere/r.txt") + ": cannot be written",
       ""},
      {"blank page",
       {"-i" + Path("blank.png"), "-o" + out, "-ftxt"},
       kExitInputUnreadable,
       Path("blank.png") + ": no text was recognised",
       ""},
      {"page of specks",
       {"-i" + Path("specks.png"), "-o" + out, "-ftxt"},
       kExitInputUnreadable,
       Path("specks.png") + ": no text was recognised",
       ""},
      {"blank page into a PDF",
       {"-i" + Path("blank.png"), "-o" + Path("out/r.pdf"), "-fpdf"},
       kExitInputUnreadable,
       Path("blank.png") + ": no text was recognised",
       ""},
      {"blank page into an RTF document",
       {"-i" + Path("blank.png"), "-o" + Path("out/r.rtf"), "-frtf"},
       kExitInputUnreadable,
       Path("blank.png") + ": no text was recognised",
       ""},
  };
  WriteBytes(Path("text.doc"), "text");
  // A blank page and a page of scattered specks: recognised, but no text on them.
  imaging::Image blank;
  ASSERT_TRUE(blank.Create(1200, 800, 8));
  blank.Clear(255);
  ASSERT_TRUE(blank.Save(Path("blank.png"), imaging::ImageFormat::Png));
  uint32_t seed = 12345;
  for (int k = 0; k < 6000; ++k) {
    seed = seed * 1103515245u + 12345u;
    const int x = static_cast<int>((seed >> 8) % 1198), y = static_cast<int>((seed >> 20) % 798);
    for (int d = 0; d < 4; ++d) blank.SetPixelColor(x + d % 2, y + d / 2, imaging::Rgb{0, 0, 0});
  }
  ASSERT_TRUE(blank.Save(Path("specks.png"), imaging::ImageFormat::Png));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(Path("out/r.txt"), "older");
    WriteBytes(Path("out/r.pdf"), "older pdf");
    const ProgramRun run = RunProgram(folder_.path(), c.args);
    ASSERT_TRUE(run.status.has_value()) << "killed at its time limit; standard error:\n" << run.errors;
    EXPECT_EQ(*run.status, c.status) << run.errors;
    EXPECT_EQ(LastLine(run.errors).rfind("vtlocr: " + c.errorLine, 0), 0u) << run.errors;
    if (!c.boxText.empty()) {
      EXPECT_NE(run.errors.find("vtlocr: " + c.boxText + "\n"), std::string::npos);
    }
    // A refused command line says why once.
    if (c.status == kExitRefused) {
      EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    }
    // Nothing written, and the files already there untouched.
    EXPECT_EQ(Names(Path("out")), (std::vector<std::string>{"r.pdf", "r.txt"}));
    EXPECT_EQ(ReadBytes(Path("out/r.txt")), "older");
    EXPECT_EQ(ReadBytes(Path("out/r.pdf")), "older pdf");
  }
  // The page recognised for the output that could not be written is kept in the work folder.
  EXPECT_TRUE(fs::exists(Path("docs/VTLOCR/r_1.txt")));

  // The same page into a folder that takes it: status 0, the text written beside the older r.txt, which
  // standard error names.
  const ProgramRun done = RunProgram(folder_.path(), {"-i" + page, "-o" + out, "-ftxt"});
  ASSERT_TRUE(done.status.has_value()) << done.errors;
  EXPECT_EQ(*done.status, kExitDone) << done.errors;
  EXPECT_EQ(done.errors, "vtlocr: " + out +
                             ": a file of that name exists and is left as it was; the output is " +
                             Path("out/r(1).txt") + "\n");
  const std::string text = win::Utf16ToUtf8(win::FromUtf16LeBytes(ReadBytes(Path("out/r(1).txt")).substr(2)));
  EXPECT_NE(text.find("display"), std::string::npos) << text;
  EXPECT_EQ(ReadBytes(Path("out/r.txt")), "older");
  // The page's text is found in the PDF and RTF pages too: they are written, not taken for blank pages.
  for (const char* format : {"rtf", "pdf"}) {
    SCOPED_TRACE(format);
    const std::string output = Path("out/text." + std::string(format));
    const ProgramRun written =
        RunProgram(folder_.path(), {"-i" + page, "-o" + output, "-f" + std::string(format)});
    ASSERT_TRUE(written.status.has_value()) << written.errors;
    EXPECT_EQ(*written.status, kExitDone) << written.errors;
    EXPECT_EQ(written.errors, "");
    EXPECT_TRUE(fs::exists(output));
  }
}

// An installation without the OCR SDK and without the French engine package: a job in a language of either
// engine is refused before anything runs, and the same installation still recognises English.
TEST_F(UnattendedTest, AJobWhoseEngineIsNotInstalledIsRefusedAndWritesNothing) {
  const std::string program = ProgramFolderWithout(Path("program/"), {"libkvsdk.so", "General.fra"});
  ASSERT_FALSE(program.empty());
  const std::string page = Page("page.png");
  const std::string out = Path("out/r.txt");

  struct Case {
    const char* name;
    const char* language;  // the word after -l
    std::string message;   // the box's text, also the reason on the last line of standard error
  };
  const std::vector<Case> cases = {
      {"an SDK language without libkvsdk.so", "japanese",
       "No OCR engine for the language \"japanese\": the OCR SDK libkvsdk.so is not installed beside the "
       "program."},
      {"the SDK's English without libkvsdk.so", "english(KV)",
       "No OCR engine for the language \"english(KV)\": the OCR SDK libkvsdk.so is not installed beside the "
       "program."},
      {"a Tesseract language without its data", "french",
       "No OCR engine for the language \"french\": the Tesseract language data fra.traineddata is not "
       "installed (engine package General.fra)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(out, "older");
    const ProgramRun run =
        RunProgram(folder_.path(), {"-i" + page, "-o" + out, "-ftxt", "-l" + std::string(c.language)},
                   std::chrono::seconds(240), program);
    ASSERT_TRUE(run.status.has_value()) << "killed at its time limit; standard error:\n" << run.errors;
    EXPECT_EQ(*run.status, kExitEngineMissing) << run.errors;
    // Said once, naming the input.
    EXPECT_EQ(run.errors, "vtlocr: " + page + ": " + c.message + "\n");
    // No output, the file already there untouched, and no page recognised into the work folder.
    EXPECT_EQ(Names(Path("out")), std::vector<std::string>{"r.txt"});
    EXPECT_EQ(ReadBytes(out), "older");
    EXPECT_FALSE(fs::exists(Path("docs/VTLOCR/r_1.txt")));
  }
  // The engine packages there were unpacked into the work folder, French's was not.
  EXPECT_TRUE(fs::exists(Path("docs/VTLOCR/tocr/tessdata/eng.traineddata")));
  EXPECT_FALSE(fs::exists(Path("docs/VTLOCR/tocr/tessdata/fra.traineddata")));

  // The same installation runs a job whose engine it has.
  const ProgramRun done = RunProgram(folder_.path(), {"-i" + page, "-o" + out, "-ftxt", "-lenglish"},
                                     std::chrono::seconds(240), program);
  ASSERT_TRUE(done.status.has_value()) << done.errors;
  EXPECT_EQ(*done.status, kExitDone) << done.errors;
  EXPECT_EQ(done.errors, "vtlocr: " + out +
                             ": a file of that name exists and is left as it was; the output is " +
                             Path("out/r(1).txt") + "\n");
  const std::string text = win::Utf16ToUtf8(win::FromUtf16LeBytes(ReadBytes(Path("out/r(1).txt")).substr(2)));
  EXPECT_NE(text.find("display"), std::string::npos) << text;
}

// A list with an unreadable and a missing file, in a language the program does not know: the job runs in
// English on what it can read, and standard error names each thing it left out or chose instead.
TEST_F(UnattendedTest, AListWithAnUnreadableInputWritesTheOthersAndNamesIt) {
  const std::string page = Page("page.png");
  WriteBytes(Path("bad.png"), "not an image");
  WriteBytes(Path("list.txt"), Path("bad.png") + "\n" + page + "\n" + Path("missing.png") + "\n");
  const ProgramRun run =
      RunProgram(folder_.path(), {"-i" + Path("list.txt"), "-o" + Path("out/r.txt"), "-ftxt", "-lGerman"});
  ASSERT_TRUE(run.status.has_value()) << run.errors;
  EXPECT_EQ(*run.status, kExitDone) << run.errors;
  for (const std::string& line :
       {"vtlocr: " + Path("bad.png") + ": cannot be read",
        "vtlocr: " + Path("missing.png") + ": listed in " + Path("list.txt") + " but missing",
        std::string("vtlocr: -lGerman: unknown OCR language; english is used (the languages: schinese")})
    EXPECT_NE(run.errors.find(line), std::string::npos) << line << "\n" << run.errors;
  EXPECT_NE(run.errors.find("left out of " + Path("out/r.txt")), std::string::npos) << run.errors;
  const std::string text = win::Utf16ToUtf8(win::FromUtf16LeBytes(ReadBytes(Path("out/r.txt")).substr(2)));
  EXPECT_NE(text.find("display"), std::string::npos) << text;
}

// A job never writes over a file: one that finds its output's name taken writes beside it under a free name,
// leaves the file as it was, and says so, since a script reading the name it gave would read the old file.
TEST_F(UnattendedTest, AnOutputWhoseNameIsTakenLeavesThatFileAndSaysWhereTheOutputWent) {
  const std::string page = Page("page.png");
  WriteBytes(Path("out/old.png"), "an older file");
  WriteBytes(Path("page.txt"), "an older text");
  const struct {
    std::vector<std::string> args;
    std::string taken;   // the name asked for or taken by default, when a file holds it
    std::string output;  // where the output goes
  } cases[] = {
      {{"-i" + page, "-o" + Path("out/old.png"), "-cnotskew+notori"},
       Path("out/old.png"),
       Path("out/old(1).png")},
      {{"-i" + page, "-o" + Path("out/new.png"), "-cnotskew+notori"}, "", Path("out/new.png")},
      {{"-i" + page, "-cnotskew+notori"}, Path("page.txt"), Path("page(1).txt")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    const ProgramRun run = RunProgram(folder_.path(), c.args);
    ASSERT_TRUE(run.status.has_value()) << run.errors;
    EXPECT_EQ(*run.status, kExitDone) << run.errors;
    EXPECT_TRUE(fs::exists(c.output)) << run.errors;
    if (c.taken.empty()) {
      EXPECT_EQ(run.errors, "");
    } else {
      EXPECT_EQ(run.errors, "vtlocr: " + c.taken +
                                ": a file of that name exists and is left as it was; the " + "output is " +
                                c.output + "\n");
    }
  }
  EXPECT_EQ(ReadBytes(Path("out/old.png")), "an older file");
  EXPECT_EQ(ReadBytes(Path("page.txt")), "an older text");
}

// The window needs a display: without one a start that shows it says so in one line, points to the jobs
// that run without one, and ends with the start-up status instead of Qt's abort.
TEST_F(UnattendedTest, TheWindowWithoutADisplaySaysSoInOneLine) {
  const std::string page = Page("page.png");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{},
        std::vector<std::string>{"-i" + page, "-o" + Path("out/r.txt"), "-xshow"}}) {
    SCOPED_TRACE(args.size());
    const ProgramRun run = RunProgram(folder_.path(), args, std::chrono::seconds(120));
    ASSERT_TRUE(run.status.has_value()) << run.errors;
    EXPECT_EQ(*run.status, kExitStartFailed) << run.errors;
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    EXPECT_EQ(run.errors.rfind("vtlocr: ", 0), 0u) << run.errors;
    EXPECT_NE(run.errors.find("display"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("-i"), std::string::npos) << run.errors;
    EXPECT_FALSE(fs::exists(Path("out/r.txt")));
  }
}

// A display that is named but does not open (a job from cron after the session ended, an expired ssh
// forwarding, a compositor that is gone): a job runs without it and writes its output; the window says in
// one line which display it could not open and ends with the start-up status instead of Qt's abort.
TEST_F(UnattendedTest, ADisplayThatDoesNotOpenIsNoDisplay) {
  if (fs::exists("/tmp/.X11-unix/X77")) GTEST_SKIP() << "an X server runs as :77";
  const std::string page = Page("page.png");
  const struct {
    std::vector<std::string> display;
    const char* said;
  } cases[] = {
      {{"DISPLAY=:77"}, "the X display :77 (DISPLAY) cannot be opened"},
      {{"WAYLAND_DISPLAY=nothere"}, "the Wayland compositor nothere (WAYLAND_DISPLAY) does not answer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.display.front());
    const std::string output = Path("out/" + c.display.front().substr(0, 1) + ".txt");
    const ProgramRun job =
        RunProgram(folder_.path(), {"-i" + page, "-o" + output}, std::chrono::seconds(240), {}, c.display);
    ASSERT_TRUE(job.status.has_value()) << job.errors;
    EXPECT_EQ(*job.status, kExitDone) << job.errors;
    EXPECT_EQ(job.errors, "");
    EXPECT_NE(ReadBytes(output).size(), 0u);

    const ProgramRun window = RunProgram(folder_.path(), {}, std::chrono::seconds(120), {}, c.display);
    ASSERT_TRUE(window.status.has_value()) << window.errors;
    EXPECT_EQ(*window.status, kExitStartFailed) << window.errors;
    EXPECT_EQ(std::count(window.errors.begin(), window.errors.end(), '\n'), 1) << window.errors;
    EXPECT_EQ(window.errors.rfind("vtlocr: the window needs a display, and " + std::string(c.said), 0), 0u)
        << window.errors;
  }
}

// The platform over what the display variables name and whether each opens: a display that opens is
// used (the one that opens when only one does), and without one a job runs offscreen and the window is
// refused with the reason.
TEST(PlatformChoiceTest, ADisplayThatOpensIsUsedAndWithoutOneAJobRunsOffscreen) {
  // DISPLAY and whether it opens, WAYLAND_DISPLAY and whether it answers, and QT_QPA_PLATFORM.
  const auto probe = [](std::string x11, bool x11Opens, std::string wayland, bool waylandAnswers,
                        std::string platform = {}) {
    DisplayProbe p;
    p.platform = std::move(platform);
    p.x11 = std::move(x11);
    p.x11Opens = x11Opens;
    p.wayland = std::move(wayland);
    p.waylandAnswers = waylandAnswers;
    return p;
  };
  const struct {
    DisplayProbe probe;
    bool window;
    std::string platform;
    std::string problem;  // the start of the line, or empty
  } cases[] = {
      {probe("", false, "", false), false, "offscreen", ""},
      {probe("", false, "", false), true, "",
       "the window needs a display, and neither DISPLAY nor WAYLAND_DISPLAY is set; a job given"},
      {probe(":0", true, "", false), true, "", ""},
      {probe(":77", false, "", false), false, "offscreen", ""},
      {probe(":77", false, "gone", false), true, "",
       "the window needs a display, and the X display :77 (DISPLAY) cannot be opened and the Wayland "
       "compositor gone (WAYLAND_DISPLAY) does not answer; a job given with -i (without -xshow) runs without "
       "one"},
      {probe(":0", true, "gone", false), false, "xcb", ""},
      {probe(":77", false, "wayland-0", true), true, "wayland", ""},
      {probe(":0", true, "wayland-0", true), true, "", ""},
      {probe("", false, "wayland-0", true), false, "", ""},
      {probe("", false, "", false, "xcb"), true, "", ""},  // the user's choice: nothing tried, Qt goes there
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.probe.x11 + "|" + c.probe.wayland + "|" + c.probe.platform +
                 (c.window ? " window" : " job"));
    const PlatformChoice choice = ChoosePlatform(c.probe, c.window);
    EXPECT_EQ(choice.platform, c.platform);
    EXPECT_EQ(choice.problem.substr(0, c.problem.size()), c.problem);
    EXPECT_EQ(choice.problem.empty(), c.problem.empty());
  }
}

// A start that shows no window, on a platform that draws where nobody sees it (chosen for want of a display,
// or the user's), builds no window at all; one that shows its window, or may be seen, builds them.
TEST(PlatformChoiceTest, AJobNobodyCouldSeeBuildsNoWindow) {
  const auto probe = [](std::string platform, std::string x11 = {}, bool x11Opens = false) {
    DisplayProbe p;
    p.platform = std::move(platform);
    p.x11 = std::move(x11);
    p.x11Opens = x11Opens;
    return p;
  };
  const struct {
    DisplayProbe probe;
    bool window;
    bool windowless;
  } cases[] = {
      {probe(""), false, true},               // no display: offscreen
      {probe("", ":77"), false, true},        // a display that does not open
      {probe("", ":0", true), false, false},  // a display: a job's progress window shows there
      {probe("", ":0", true), true, false},   //
      {probe("offscreen"), false, true},      // the user's platforms that draw nowhere seen
      {probe("offscreen:fontengine=freetype"), false, true},
      {probe("minimal"), false, true},
      {probe("offscreen"), true, false},  // a window asked for is built wherever it is drawn
      {probe("xcb"), false, false},
      {probe("wayland;offscreen"), false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.probe.platform + "|" + c.probe.x11 + (c.window ? " window" : " job"));
    EXPECT_EQ(ChoosePlatform(c.probe, c.window).windowless, c.windowless);
  }
}

// A Wayland compositor answers at its socket: WAYLAND_DISPLAY in XDG_RUNTIME_DIR, or WAYLAND_DISPLAY itself
// when it is an absolute path; a name without a listening socket does not.
TEST(PlatformChoiceTest, AWaylandCompositorIsASocketThatTakesAConnection) {
  testkit::TempFolder folder("vtlocr_wayland");
  ASSERT_FALSE(folder.path().empty());
  const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listening, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = folder.File("wayland-9");
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  socketPath.copy(address.sun_path, socketPath.size());
  ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listening, 4), 0);
  // A socket file nobody listens on any more, as a compositor that crashed leaves it.
  const int closed = ::socket(AF_UNIX, SOCK_STREAM, 0);
  const std::string stalePath = folder.File("wayland-8");
  sockaddr_un stale = address;
  std::fill(std::begin(stale.sun_path), std::end(stale.sun_path), '\0');
  stalePath.copy(stale.sun_path, stalePath.size());
  ASSERT_EQ(::bind(closed, reinterpret_cast<const sockaddr*>(&stale), sizeof stale), 0);
  ::close(closed);

  std::map<std::string, std::optional<std::string>> saved;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    saved[name] = value ? std::optional<std::string>(value) : std::nullopt;
    ::unsetenv(name);
  }
  ::setenv("XDG_RUNTIME_DIR", folder.path().c_str(), 1);
  const struct {
    std::string display;
    bool answers;
  } cases[] = {{"wayland-9", true},
               {socketPath, true},
               {"wayland-8", false},
               {"nothere", false},
               {"/nonexistent/wayland-0", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.display);
    ::setenv("WAYLAND_DISPLAY", c.display.c_str(), 1);
    const DisplayProbe probe = ProbeDisplays();
    EXPECT_EQ(probe.wayland, c.display);
    EXPECT_EQ(probe.waylandAnswers, c.answers);
    EXPECT_FALSE(probe.x11Opens);
  }
  ::close(listening);
  for (const auto& [name, value] : saved) {
    if (value)
      ::setenv(name.c_str(), value->c_str(), 1);
    else
      ::unsetenv(name.c_str());
  }
}

// Documents that cannot be written (no home folder to make them in) are named as what failed, before any
// engine is looked for; nothing is written elsewhere instead.
TEST_F(UnattendedTest, AWorkFolderThatCannotBeMadeIsTheReasonGiven) {
  const std::string page = Page("page.png");
  const std::string root = Path("blocked");
  fs::create_directories(root + "/run");
  ::chmod((root + "/run").c_str(), 0700);
  WriteBytes(root + "/docs", "a file where the documents folder should be");
  const ProgramRun run = RunProgram(root, {"-i" + page, "-o" + Path("out/r.txt"), "-ftxt"});
  ASSERT_TRUE(run.status.has_value()) << run.errors;
  EXPECT_EQ(*run.status, kExitStartFailed) << run.errors;
  EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
  EXPECT_EQ(run.errors.rfind("vtlocr: " + root + "/docs", 0), 0u) << run.errors;
  EXPECT_NE(run.errors.find("cannot be"), std::string::npos) << run.errors;
  EXPECT_EQ(run.errors.find("not installed"), std::string::npos) << run.errors;
  EXPECT_FALSE(fs::exists(Path("out/r.txt")));
}

// -h and --help print the usage with the language names on standard output and end with status 0.
TEST_F(UnattendedTest, HelpPrintsTheUsage) {
  for (const char* option : {"-h", "--help"}) {
    SCOPED_TRACE(option);
    std::string out;
    const int status =
        RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY VTL_COMMON_DOCUMENTS=" + Quoted(Path("docs")) +
                       " XDG_RUNTIME_DIR=" + Quoted(Path("run")) + " " +
                       Quoted(std::string(VTL_BIN_DIR) + "/vtlocr") + " " + option + " 2>/dev/null",
                   &out);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out.rfind("usage: vtlocr -i<input>", 0), 0u) << out;
    EXPECT_NE(out.find("english(KV) english french"), std::string::npos) << out;
  }
}

// The idle instance is this test process with its window open (offscreen); the real program started with
// a job asks it to close. The window asks "Save the text file?" first; the test's hook answers Yes and
// names the file, and the text is saved before the window goes.
TEST_F(UnattendedTest, AHandOverCloseOffersToSaveTheModifiedText) {
  test::TestApp();
  setenv("VTL_COMMON_DOCUMENTS", Path("docs").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", Path("run").c_str(), 1);
  setenv("VTL_LANGID", "1033", 1);
  {
    CVTLOCRApp app(AppOptions{FAKES_DIR, vtlocrwindows_NewWindows});
    const char* argv[] = {"vtlocr", nullptr};
    ASSERT_TRUE(app.InitInstance(1, argv));
    app.pane()->setFocus();
    app.pane()->insertPlainText(QStringLiteral("Text the user corrected by hand."));
    ASSERT_TRUE(app.pane()->IsModified());

    std::vector<std::string> boxes;
    const std::string saved = Path("out/kept.txt");
    QTimer hook;
    QObject::connect(&hook, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        boxes.push_back(box->text().toStdString());
        box->button(QMessageBox::Yes)->click();
      } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
        dialog->selectFile(QString::fromStdString(saved));
        QMetaObject::invokeMethod(dialog, "accept");
      }
    });
    hook.start(20);

    const ProgramRun run = RunProgram(
        folder_.path(), {"-i" + Page("page.png"), "-o" + Path("out/clean.png"), "-cnotskew+notori"});
    hook.stop();
    ASSERT_TRUE(run.status.has_value()) << run.errors;
    EXPECT_EQ(*run.status, kExitDone) << run.errors;
    EXPECT_EQ(boxes, std::vector<std::string>{"Save the text file?"});
    EXPECT_EQ(ReadBytes(saved), "\xFF\xFE" + win::ToUtf16LeBytes(u"Text the user corrected by hand."));
    EXPECT_FALSE(app.frame()->isVisible());
    EXPECT_TRUE(fs::exists(Path("out/clean.png")));
    app.ExitInstance();
  }
  test::ProcessEvents();
  unsetenv("VTL_COMMON_DOCUMENTS");
  unsetenv("XDG_RUNTIME_DIR");
  unsetenv("VTL_LANGID");
}

}  // namespace
}  // namespace vtlocr
