// The program with the SDK beside it: a batch job in each SDK language (-l) reads a rendered page into a
// text file and a searchable PDF, and pdftotext reads the PDF's text layer back: in reading order, and
// each line on the printed line (the page's ink), vertical lines as columns. A LibreOffice page with a ruled
// table reads with the table's rules as box-drawing characters and its words, the cells' among them, on
// the print. Generated pages with a ruled table scanned turned read no piece of a rule as text.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GeneratedPages.h"
#include "LineRecall.h"
#include "ProgramProcess.h"
#include "RealPages.h"
#include "ScanCopy.h"
#include "TestPages.h"
#include "TextLayer.h"
#include "imaging/Image.h"
#include "testkit/TestImages.h"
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

// With the job's deskew turned off (-cnotskew) a turned page still reaches the SDK straight. A page of
// full lines turned 3 degrees drifts by more than a line's pitch from one end of a line to the other: its
// lines ran into one another and most of the text was lost, with exit status 0.
TEST(ProgramDeskewOff, ATurnedPageOfFullLinesIsReadStraight) {
  const std::vector<std::string> lines = {
      "日本の鉄道は時間に正確なことで知られています。朝の通勤時間には多くの人が",
      "電車を利用し、駅は大変混雑します。私たちの町では、毎週月曜日と木曜日に",
      "燃えるごみを集めています。集めたごみは清掃工場に運ばれ、焼却されます。",
      "最近、家で仕事をする人が増えてきました。通勤の時間がなくなり、家族と過ごす",
      "時間が長くなったという声がある一方で、同僚と直接話す機会が減って寂しいと"};
  const char* base = std::getenv("TEST_TMPDIR");
  const std::string root =
      (fs::path(base && *base ? base : "/tmp") / ("kvsdknotskew" + std::to_string(getpid()))).string() + "/";
  for (const char* sub : {"docs", "run", "out"}) fs::create_directories(root + sub);
  ::chmod((root + "run").c_str(), 0700);
  imaging::Image image = testkit::FontTextPage(
      lines, 2100, 700, "/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf", 0, 48, false);
  ASSERT_TRUE(image.IsValid());
  ASSERT_TRUE(image.Rotate(3.0));
  const std::string page = root + "page.bmp";
  ASSERT_TRUE(image.Save(page, imaging::ImageFormat::Bmp));
  std::string reference;
  for (const std::string& line : lines) reference += line + "\n";
  std::string errors;
  ASSERT_EQ(
      RunProgram(root, {"-i" + page, "-o" + root + "out/r.txt", "-ftxt", "-ljapanese", "-cnotskew"}, errors),
      0)
      << errors;
  const std::string bytes = ReadFile(root + "out/r.txt");
  ASSERT_GE(bytes.size(), 2u);
  const std::string text = win::Utf16ToUtf8(win::FromUtf16LeBytes(std::string_view(bytes).substr(2)));
  const std::string body = text.substr(0, text.find("****"));
  EXPECT_LE(rp::CharacterErrorRate(reference, body), 5.0) << body;
  fs::remove_all(root);
}

// A job's folder under the test's temporary folder (`name`), with the program's folders, and in it
// "page.png": a LibreOffice page of `page` (the heading and the paragraph, then the table's rows, each cell
// ruled around) in `font`, at `dpi` in grey. Empty when LibreOffice or pdftoppm fails.
std::string OfficeTablePage(const std::string& name, const std::vector<std::vector<std::string>>& page,
                            const char* font, int dpi) {
  const char* base = std::getenv("TEST_TMPDIR");
  const std::string root = (fs::path(base && *base ? base : "/tmp") / name).string() + "/";
  fs::remove_all(root);
  for (const char* sub : {"docs", "run", "out"}) fs::create_directories(root + sub);
  ::chmod((root + "run").c_str(), 0700);
  ocrbridge::testing::WriteBytes(
      root + "page.fodt", ocrbridge::testing::TableDocument(page[0][0], page[0][1],
                                                            std::vector(page.begin() + 1, page.end()), font));
  const int made =
      testkit::RunCommand("cd " + testkit::Quoted(root) + " && soffice -env:UserInstallation=file://" + root +
                          "lo --headless --convert-to pdf page.fodt >/dev/null 2>&1 && pdftoppm -r " +
                          std::to_string(dpi) + " -gray -png -singlefile page.pdf page");
  return made == 0 ? root : std::string();
}

// A LibreOffice page with a heading, a paragraph, a table ruled around every cell and the paragraph again.
struct TableJob {
  const char* word;  // the -l value
  const char* font;
  std::vector<std::vector<std::string>> page;  // the heading and the paragraph, then the table's rows
};

class ProgramTables : public ::testing::TestWithParam<TableJob> {};

// The text output draws the table's rules as box-drawing characters in every language (English(KV) wrote
// GB2312 codes read as Windows-1252: "\u00A9\u00B3\u00A9\u00A5") and reads the table once (its rows were
// also read as lines of the text block above it); the searchable PDF's layer holds each printed word on the
// print (English(KV)'s lay spread over the page) and no rule (they stood at the page's left edge and between
// the cells' words).
TEST_P(ProgramTables, RulesAreBoxDrawingAndTheLayersWordsLieOnThePrint) {
  const TableJob& job = GetParam();
  const std::string root = OfficeTablePage("kvsdktable" + std::to_string(getpid()), job.page, job.font, 300);
  ASSERT_FALSE(root.empty());
  std::string errors;
  const std::string word = std::string("-l") + job.word;
  ASSERT_EQ(RunProgram(root, {"-i" + root + "page.png", "-o" + root + "out/r.txt", "-ftxt", word}, errors), 0)
      << errors;
  const std::string bytes = ReadFile(root + "out/r.txt");
  ASSERT_GE(bytes.size(), 2u);
  const std::u16string text = win::FromUtf16LeBytes(std::string_view(bytes).substr(2));
  int rules = 0;
  for (char16_t c : text) {
    rules += c >= u'\u2500' && c <= u'\u257F' ? 1 : 0;
    EXPECT_FALSE(c >= u'\u00A0' && c <= u'\u00FF') << win::Utf16ToUtf8(text);
  }
  // Three columns and five rows: at least the corners, junctions and a rule between each two.
  EXPECT_GE(rules, 20) << win::Utf16ToUtf8(text);
  // The table is read once, as the table: no line holds a row's cells one after the other without the
  // rules between them (the layout may take the table's rows into the text block above it).
  std::u16string unspaced;
  for (char16_t c : text)
    if (c != u' ') unspaced.push_back(c);
  for (size_t row = 1; row < job.page.size(); ++row) {
    std::string cells;
    for (const std::string& cell : job.page[row]) cells += cell;
    std::u16string joined;
    for (char16_t c : win::Utf8ToUtf16(cells))
      if (c != u' ') joined.push_back(c);
    EXPECT_EQ(unspaced.find(joined), std::u16string::npos) << cells << "\n" << win::Utf16ToUtf8(text);
  }

  ASSERT_EQ(RunProgram(root, {"-i" + root + "page.png", "-o" + root + "out/r.pdf", "-fpdf", word}, errors), 0)
      << errors;
  const std::vector<ocrbridge::testing::WordBox> layer =
      ocrbridge::testing::PdfWords(root + "out/r.pdf", 1, 300, root + "words.html");
  for (const auto& box : layer) {
    for (char16_t c : win::Utf8ToUtf16(box.text)) EXPECT_FALSE(c >= u'\u2500' && c <= u'\u257F') << box.text;
  }
  const std::vector<ocrbridge::testing::WordBox> printed =
      ocrbridge::testing::PdfWords(root + "page.pdf", 1, 300, root + "printed.html");
  EXPECT_GE(ocrbridge::testing::ShareOfWordsInPlace(printed, layer), 0.95) << BoxesText(printed) << "\n"
                                                                           << BoxesText(layer);
  fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(
    SdkLanguages, ProgramTables,
    ::testing::Values(TableJob{"english(KV)",
                               "Liberation Serif",
                               {{"Harvest report",
                                 "The committee will meet again next week to discuss the budget."},
                                {"Crop", "Year", "Yield"},
                                {"Wheat", "2022", "7.5 tonnes"},
                                {"Barley", "2023", "6.1 tonnes"},
                                {"Maize", "2024", "9.8 tonnes"}}},
                      TableJob{"japanese",
                               "Noto Serif CJK JP",
                               {{"収穫の報告", "今日は天気が良いので公園を散歩しました。"},
                                {"作物", "年", "収量"},
                                {"小麦", "二〇二二年", "七トン"},
                                {"大麦", "二〇二三年", "六トン"},
                                {"大豆", "二〇二四年", "九トン"}}},
                      TableJob{"schinese",
                               "Noto Serif CJK SC",
                               {{"收获报告", "今天天气很好，我们一起去公园散步。"},
                                {"作物", "年份", "产量"},
                                {"小麦", "二〇二二年", "七吨"},
                                {"大麦", "二〇二三年", "六吨"},
                                {"大豆", "二〇二四年", "九吨"}}},
                      TableJob{"tchinese",
                               "Noto Serif CJK TC",
                               {{"收穫報告", "今天天氣很好，我們一起去公園散步。"},
                                {"作物", "年份", "產量"},
                                {"小麥", "二〇二二年", "七噸"},
                                {"大麥", "二〇二三年", "六噸"},
                                {"大豆", "二〇二四年", "九噸"}}},
                      TableJob{"korean",
                               "Noto Serif CJK KR",
                               {{"수확 보고", "오늘은 날씨가 좋아서 공원에 산책을 갔습니다."},
                                {"작물", "연도", "수확량"},
                                {"호밀", "이천이십이년", "칠천"},
                                {"보리", "이천이십삼년", "육천"},
                                {"옥수수", "이천이십사년", "구천"}}}),
    [](const ::testing::TestParamInfo<TableJob>& info) {
      return std::string(info.param.word).substr(0, 6) + std::to_string(info.index);
    });

// A LibreOffice page whose table has one or two rows under a paragraph, at `dpi`.
struct ShortTableJob {
  const char* word;  // the -l value
  const char* font;
  int dpi;
  std::vector<std::vector<std::string>> page;  // the heading and the paragraph, then the table's rows
};

class ProgramShortTables : public ::testing::TestWithParam<ShortTableJob> {};

// Every cell of a ruled table is read, also of a table whose rules down are only one row long (shorter
// than a rule of a taller table): the table of one row was taken for a text block, framed print that the
// Latin recogniser read nothing of.
TEST_P(ProgramShortTables, EveryCellIsRead) {
  const ShortTableJob& job = GetParam();
  const std::string root = OfficeTablePage(
      "kvsdkshort" + std::to_string(getpid()) + "d" + std::to_string(job.dpi), job.page, job.font, job.dpi);
  ASSERT_FALSE(root.empty());
  std::string errors;
  ASSERT_EQ(
      RunProgram(root,
                 {"-i" + root + "page.png", "-o" + root + "out/r.txt", "-ftxt", std::string("-l") + job.word},
                 errors),
      0)
      << errors;
  const std::string bytes = ReadFile(root + "out/r.txt");
  ASSERT_GE(bytes.size(), 2u);
  const std::u16string text = win::FromUtf16LeBytes(std::string_view(bytes).substr(2));
  const auto unspaced = [](const std::u16string& from) {
    std::u16string kept;
    for (char16_t c : from)
      if (c != u' ') kept.push_back(c);
    return kept;
  };
  for (size_t row = 1; row < job.page.size(); ++row) {
    for (const std::string& cell : job.page[row]) {
      EXPECT_NE(unspaced(text).find(unspaced(win::Utf8ToUtf16(cell))), std::u16string::npos)
          << cell << "\n"
          << win::Utf16ToUtf8(text);
    }
  }
  if (!HasFailure()) fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(
    SdkLanguages, ProgramShortTables,
    ::testing::Values(
        ShortTableJob{"english(KV)",
                      "Liberation Sans",
                      300,
                      {{"Weather", "Heavy snow is expected in the hills during the coming weekend."},
                       {"Address", "Addre", "March"}}},
        ShortTableJob{"english(KV)",
                      "Liberation Serif",
                      150,
                      {{"Harvest report", "The committee will meet again next week."},
                       {"Crop", "Year", "Yield", "Farm"},
                       {"Wheat", "2022", "7.5 tonnes", "North"}}},
        ShortTableJob{"japanese",
                      "Noto Serif CJK JP",
                      200,
                      {{"収穫の報告", "今日は天気が良いので公園を散歩しました。"}, {"小麦", "大豆", "作物"}}},
        ShortTableJob{
            "korean",
            "Noto Serif CJK KR",
            300,
            {{"수확 보고", "오늘은 날씨가 좋아서 공원에 산책을 갔습니다."}, {"호밀", "이천이십이년"}}}),
    [](const ::testing::TestParamInfo<ShortTableJob>& info) {
      return std::string(info.param.word).substr(0, 6) + std::to_string(info.index);
    });

// A ruled table on a scan turned by a few degrees either way, which the program straightens before it reads
// the page: formstrip takes the rules away by their long straight runs, and the steps that a turned and
// straightened rule leaves along its edges, beside the cells and in them, stay. No piece of a rule is read
// as text (they were read as rows of "|" and "-" in a cell and as lines "ㅣ", "때" and "|" under the table):
// no line is made up, and every cell is read. Pages of platform/pagegen in each SDK language, serif and
// sans, 8.5 to 14 pt, at 150 to 300 dpi, scanned as bench/scan_copy does: turned on white, blurred, noisy,
// a grey JPEG.
struct TurnedTable {
  const char* word;  // the -l value
  pagegen::Language language;
  pagegen::FaceStyle style;
  int typeface;  // of the style (pagegen's PageLanguages)
  double points;
  int dpi;
  double degrees;
  uint32_t seed;
};

class ProgramTurnedTables : public ::testing::TestWithParam<TurnedTable> {};

// Whether the words of `printed` stand one after the other, whole, on one line of `text`, whose table
// frame (box-drawing characters, U+2500 to U+257F) parts words as blanks do.
bool HoldsWordsOf(const std::string& text, const std::string& printed) {
  const auto wordsOf = [](const std::string& line) {
    std::string blanked;
    for (size_t i = 0; i < line.size(); ++i) {
      const bool boxDrawing = i + 2 < line.size() && static_cast<unsigned char>(line[i]) == 0xE2 &&
                              (static_cast<unsigned char>(line[i + 1]) & 0xFE) == 0x94;
      blanked += boxDrawing ? ' ' : line[i];
      if (boxDrawing) i += 2;
    }
    std::istringstream in(blanked);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
  };
  const std::vector<std::string> wanted = wordsOf(printed);
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const std::vector<std::string> words = wordsOf(line);
    for (size_t at = 0; at + wanted.size() <= words.size(); ++at) {
      if (std::equal(wanted.begin(), wanted.end(), words.begin() + static_cast<std::ptrdiff_t>(at)))
        return true;
    }
  }
  return false;
}

// A paragraph's last two lines and under them a ruled table of one row of three cells, drawn at 300 and
// 200 dpi (a 12 pt line, a row under a third of an inch tall): the table was taken for a text block, framed
// print that the Latin recogniser read nothing of, nor the reading of the ink left unread: every cell was
// lost. Every cell is read, and the paragraph's last line.
struct DrawnRowJob {
  const char* word;  // the -l value
  const char* font;
  std::array<const char*, 2> paragraph;
  std::array<const char*, 3> cells;
};

TEST(ProgramOneRowTable, EveryCellOfADrawnTableIsRead) {
  const DrawnRowJob jobs[] = {
      {"english(KV)",
       "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
       {"Heavy snow is expected in the hills", "during the coming weekend."},
       {"Address", "Addre", "March"}},
      {"english(KV)",
       "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
       {"Fresh bread and warm soup were served", "to every guest at noon."},
       {"Wheat", "2022", "North"}},
      {"japanese",
       "/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf",
       {"今日は天気が良いので公園を散歩しました。", "明日は雨が降るそうです。"},
       {"小麦", "大豆", "作物"}},
  };
  int number = 0;
  for (const DrawnRowJob& job : jobs) {
    for (const int dpi : {300, 200}) {
      const bool failedBefore = HasFailure();
      SCOPED_TRACE(testing::Message() << job.word << " " << job.font << " " << dpi << " dpi");
      const auto at = [dpi](int pixels) { return pixels * dpi / 300; };  // 300 dpi pixels at `dpi`
      imaging::Image image;
      ASSERT_TRUE(image.Create(at(1150), at(600), 8));
      image.SetGreyPalette();
      image.Clear(255);
      image.SetXDpi(dpi);
      image.SetYDpi(dpi);
      const int height = image.Height();
      // Rows are counted from the bottom; `top` from the top.
      const auto text = [&](int left, int top, const std::string& words) {
        return image.DrawTextWithFont(at(left), height - 1 - at(top), words, at(50), job.font, 0, false,
                                      imaging::MakeRgb(0, 0, 0));
      };
      const auto rule = [&](int left, int top, int right, int bottom) {
        for (int y = at(top); y <= at(bottom); ++y)
          image.DrawLine(at(left), height - 1 - y, at(right), height - 1 - y, imaging::MakeRgb(0, 0, 0));
      };
      ASSERT_TRUE(text(90, 60, job.paragraph[0]));
      ASSERT_TRUE(text(90, 190, job.paragraph[1]));
      rule(85, 350, 972, 352);
      rule(85, 443, 972, 445);
      for (const int x : {85, 381, 577, 970}) rule(x, 350, x + 2, 445);
      for (size_t i = 0; i < job.cells.size(); ++i)
        ASSERT_TRUE(text(std::array{99, 394, 590}[i], 365, job.cells[i]));
      const char* base = std::getenv("TEST_TMPDIR");
      const std::string root = (fs::path(base && *base ? base : "/tmp") /
                                ("kvsdkrow" + std::to_string(getpid()) + "n" + std::to_string(++number)))
                                   .string() +
                               "/";
      fs::remove_all(root);
      for (const char* sub : {"docs", "run", "out"}) fs::create_directories(root + sub);
      ::chmod((root + "run").c_str(), 0700);
      ASSERT_TRUE(image.Save(root + "page.png", imaging::ImageFormat::Png));
      std::string errors;
      ASSERT_EQ(RunProgram(root,
                           {"-i" + root + "page.png", "-o" + root + "out/r.txt", "-ftxt",
                            std::string("-l") + job.word},
                           errors),
                0)
          << errors;
      const std::string bytes = ReadFile(root + "out/r.txt");
      ASSERT_GE(bytes.size(), 2u);
      const std::string read = win::Utf16ToUtf8(win::FromUtf16LeBytes(std::string_view(bytes).substr(2)));
      EXPECT_TRUE(HoldsWordsOf(read, job.paragraph[1])) << read;
      for (const char* cell : job.cells) EXPECT_TRUE(HoldsWordsOf(read, cell)) << cell << "\n" << read;
      // A failed page stays for a look.
      if (HasFailure() == failedBefore) fs::remove_all(root);
    }
  }
}

TEST_P(ProgramTurnedTables, NoPieceOfARuleIsReadAsText) {
  const TurnedTable& job = GetParam();
  pagegen::PageOptions options;
  options.language = job.language;
  options.seed = job.seed;
  options.style = job.style;
  options.typeface = job.typeface;
  options.bodyPoints = job.points;
  options.paragraphs = 2;
  options.table = pagegen::TableStyle::Ruled;
  options.dpi = job.dpi;
  options.widthInches = 5.5;
  options.heightInches = 6;
  options.marginInches = 0.5;
  const pagegen::GeneratedPage page = pagegen::GeneratePage(options);
  ASSERT_TRUE(page.ok()) << page.error;
  ASSERT_GT(pagegen::CountOfKind(page.lines, pagegen::LineKind::TableCell), 0);
  const char* base = std::getenv("TEST_TMPDIR");
  // A folder of each case's own, made afresh: a failed case's folder stays, and the program writes beside an
  // output it finds there, so the next case read the failed case's text.
  const std::string root = (fs::path(base && *base ? base : "/tmp") /
                            ("kvsdkturned" + std::to_string(getpid()) + "s" + std::to_string(job.seed)))
                               .string() +
                           "/";
  fs::remove_all(root);
  for (const char* sub : {"docs", "run", "out"}) fs::create_directories(root + sub);
  ::chmod((root + "run").c_str(), 0700);
  ASSERT_TRUE(page.image.Save(root + "page.png", imaging::ImageFormat::Png));
  ASSERT_TRUE(pagegen::MakeScanCopy(root + "page.png", root + "scan.jpg", job.degrees, job.seed));
  std::string errors;
  ASSERT_EQ(
      RunProgram(root,
                 {"-i" + root + "scan.jpg", "-o" + root + "out/r.txt", "-ftxt", std::string("-l") + job.word},
                 errors),
      0)
      << errors;
  const std::string text = pagegen::PlainText(ReadFile(root + "out/r.txt"));
  const pagegen::PageScore score = pagegen::ScorePage(pagegen::TextsOf(page.lines), text, job.language);
  std::string madeUp;
  for (const std::string& line : score.madeUp) madeUp += "\"" + line + "\" ";
  EXPECT_TRUE(score.madeUp.empty()) << madeUp << "\n" << text;
  for (size_t i = 0; i < page.lines.size(); ++i) {
    if (page.lines[i].kind == pagegen::LineKind::TableCell) {
      EXPECT_TRUE(score.found[i]) << page.lines[i].text << "\n" << text;
      // A Latin cell's words stand in the text as printed: no piece of a rule is taken into them and no
      // capital is lost.
      if (job.language == pagegen::Language::EnglishKv) {
        EXPECT_TRUE(HoldsWordsOf(text, page.lines[i].text)) << page.lines[i].text << "\n" << text;
      }
    }
  }
  // A page that failed stays for a look.
  if (!HasFailure()) fs::remove_all(root);
}

using pagegen::FaceStyle;
using pagegen::Language;
const TurnedTable kTurnedTables[] = {
    {"korean", Language::Korean, FaceStyle::Sans, 0, 12, 150, -3.0, 145},
    {"korean", Language::Korean, FaceStyle::Serif, 0, 10, 200, 2.0, 7},
    {"schinese", Language::SimplifiedChinese, FaceStyle::Serif, 0, 8.5, 200, 2.3, 56},
    {"tchinese", Language::TraditionalChinese, FaceStyle::Sans, 0, 11, 200, -1.0, 4},
    {"japanese", Language::Japanese, FaceStyle::Sans, 1, 10, 200, -3.5, 11},
    {"english(KV)", Language::EnglishKv, FaceStyle::Sans, 0, 14, 300, -2.5, 9},
    {"english(KV)", Language::EnglishKv, FaceStyle::Serif, 0, 12.5, 200, -2.2, 5030},
    {"english(KV)", Language::EnglishKv, FaceStyle::Sans, 1, 16, 300, -2.0, 5040},
    {"english(KV)", Language::EnglishKv, FaceStyle::Serif, 1, 11, 200, 1.5, 21},
    {"english(KV)", Language::EnglishKv, FaceStyle::Sans, 0, 10, 150, 3.0, 33},
};
INSTANTIATE_TEST_SUITE_P(SdkLanguages, ProgramTurnedTables, ::testing::ValuesIn(kTurnedTables),
                         [](const ::testing::TestParamInfo<TurnedTable>& info) {
                           return std::string(info.param.word).substr(0, 6) + std::to_string(info.index);
                         });

}  // namespace
