// The program with the SDK beside it: a batch job in each SDK language (-l) reads a rendered page into a
// text file and a searchable PDF, and pdftotext reads the PDF's text layer back: in reading order, and
// each line on the printed line (the page's ink), vertical lines as columns.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "ProgramProcess.h"
#include "RealPages.h"
#include "TextLayer.h"
#include "imaging/Image.h"
#include "testkit/TestKit.h"
#include "win/codepage.h"

namespace {

namespace fs = std::filesystem;
namespace rp = kvsdk::realpages;

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Runs the program without a display in `root`; its exit status, or -1 when it had to be stopped.
int RunProgram(const std::string& root, std::vector<std::string> args, std::string& errors) {
  const std::string errorsPath = root + "stderr.txt";
  const pid_t pid =
      vtlocr::test::SpawnProgram(std::move(args),
                                 {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=", "VTL_COMMON_DOCUMENTS=",
                                  "XDG_RUNTIME_DIR=", "LSAN_OPTIONS="},
                                 {"VTL_COMMON_DOCUMENTS=" + root + "docs", "XDG_RUNTIME_DIR=" + root + "run",
                                  "VTL_LANGID=1033", "LSAN_OPTIONS=print_suppressions=0"},
                                 errorsPath);
  if (pid < 0) return -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  errors = ReadFile(errorsPath);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string BoxesText(const std::vector<ocrbridge::testing::WordBox>& boxes) {
  std::string text;
  for (const auto& box : boxes) {
    text += box.text + " [" + std::to_string(int(box.left)) + "," + std::to_string(int(box.top)) + "," +
            std::to_string(int(box.right)) + "," + std::to_string(int(box.bottom)) + "] ";
  }
  return text;
}

struct Job {
  const char* word;  // the -l value
  size_t language;   // index into the sample languages
};

class ProgramLanguages : public ::testing::TestWithParam<Job> {};

TEST_P(ProgramLanguages, BatchJobReadsThePageIntoTextAndSearchablePdf) {
  const Job job = GetParam();
  const rp::Language& language = rp::Languages()[job.language];
  const char* base = std::getenv("TEST_TMPDIR");
  // The folder's name holds no '-': the command line takes "-" and a letter as the start of an option.
  const std::string root =
      (fs::path(base && *base ? base : "/tmp") / ("kvsdkprogram" + std::to_string(getpid()))).string() + "/";
  for (const char* sub : {"docs", "run", "out"}) fs::create_directories(root + sub);
  ::chmod((root + "run").c_str(), 0700);
  const std::string page = root + "page.bmp";
  ASSERT_TRUE(rp::RenderPage(language, language.pages[0], page));
  std::string reference;
  for (const std::string& line : language.pages[0]) reference += line + "\n";

  std::string errors;
  const std::string word = std::string("-l") + job.word;
  ASSERT_EQ(RunProgram(root, {"-i" + page, "-o" + root + "out/r.txt", "-ftxt", word}, errors), 0) << errors;
  const std::string bytes = ReadFile(root + "out/r.txt");
  ASSERT_GE(bytes.size(), 2u);
  const std::string text = win::Utf16ToUtf8(win::FromUtf16LeBytes(std::string_view(bytes).substr(2)));
  // The page marker line is the program's, not the page's.
  const std::string body = text.substr(0, text.find("****"));
  EXPECT_LE(rp::CharacterErrorRate(reference, body), 10.0) << body;

  ASSERT_EQ(RunProgram(root, {"-i" + page, "-o" + root + "out/r.pdf", "-fpdf", word}, errors), 0) << errors;
  std::string info;
  ASSERT_EQ(testkit::RunCommand("pdfinfo " + testkit::Quoted(root + "out/r.pdf"), &info), 0);
  const size_t pages = info.find("Pages:");
  ASSERT_NE(pages, std::string::npos) << info;
  EXPECT_EQ(std::stoi(info.substr(pages + 6)), 1) << info;
  // pdftotext's default reading (the order of copy and search) reads the page as the text output does.
  std::string layer;
  ASSERT_EQ(testkit::RunCommand("pdftotext -enc UTF-8 " + testkit::Quoted(root + "out/r.pdf") + " -", &layer),
            0);
  EXPECT_LE(rp::CharacterErrorRate(reference, layer), rp::CharacterErrorRate(reference, body) + 0.5) << layer;
  // Each printed line has a line of the layer on it, from its first to its last character.
  imaging::Image image;
  ASSERT_TRUE(image.Load(page));
  const std::vector<ocrbridge::testing::WordBox> printed =
      ocrbridge::testing::InkLines(image, language.vertical);
  ASSERT_EQ(printed.size(), language.pages[0].size());
  const std::vector<ocrbridge::testing::WordBox> lines =
      ocrbridge::testing::PdfLines(root + "out/r.pdf", 1, image.XDpi(), root + "lines.html");
  EXPECT_EQ(ocrbridge::testing::ShareOfLinesInPlace(printed, lines, language.vertical, 0.8), 1.0)
      << BoxesText(printed) << "\n"
      << BoxesText(lines);
  fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(SdkLanguages, ProgramLanguages,
                         ::testing::Values(Job{"schinese", 0}, Job{"tchinese", 1}, Job{"japanese", 2},
                                           Job{"japanese", 3}, Job{"korean", 4}, Job{"english(KV)", 5}),
                         [](const ::testing::TestParamInfo<Job>& info) {
                           return std::string(rp::Languages()[info.param.language].name).substr(0, 6) +
                                  std::to_string(info.index);
                         });

}  // namespace
