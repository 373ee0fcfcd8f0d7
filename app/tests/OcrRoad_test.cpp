// The recognition and export road through the real OCR bridge beside the program (Tesseract), with
// LibreOffice, qpdf and pdftotext as the judges of what the exports wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AppPaths.h"
#include "ExportWorkers.h"
#include "ModelTestSupport.h"
#include "OcrWorker.h"
#include "TestPages.h"
#include "TestSupport.h"
#include "TextLayer.h"
#include "testkit/TestKit.h"
#include "win/codepage.h"

namespace vtlocr {
namespace {

using ocrbridge::testing::CharacterErrorRate;
using ocrbridge::testing::kEnglishLines;
using ocrbridge::testing::Quoted;
using ocrbridge::testing::RenderPage;
using ocrbridge::testing::RunCommand;
using test::U16;

// Stands in for the window side of the worker and records everything posted to it. The tests read
// these fields after OcrThreadProc or ExportThreadProc returns. OpenAfterSave keeps the path and
// returns 0, so an export counts as opened without anything being launched.
class RecordingWorkerHosts : public OcrWorkerHosts {
 public:
  void SetPaneText(const std::u16string& text) override { pane = text; }
  // Each recognition appends one pair, so the count of entries is the count of runs. The first
  // value is the skew in thousandths of a degree, and the second is the orientation: 0 when none
  // was asked for, 90 or 270 for a page lying on its side.
  void PostSkew(int32_t skew, int32_t orientation) override { skews.emplace_back(skew, orientation); }
  void ResultInfo(std::u16string_view kind, int pages) override { infos.emplace_back(kind, pages); }
  // Only the angle is kept; the flag is ignored.
  void TurnPage(double degrees, bool) override { turns.push_back(degrees); }
  void RepaintView() override { ++repaints; }
  int OpenAfterSave(const std::u16string& path) override {
    opened.push_back(path);
    return 0;
  }

  std::u16string pane;
  std::vector<std::pair<int32_t, int32_t>> skews;
  std::vector<std::pair<std::u16string, int>> infos;
  std::vector<double> turns;
  int repaints = 0;
  std::vector<std::u16string> opened;
};

// The recognised text without the page marker lines, in UTF-8.
std::string WithoutMarkers(std::u16string_view text) {
  std::string out;
  for (const std::string& line : [&] {
         std::vector<std::string> lines;
         std::string utf8 = win::Utf16ToUtf8(text), current;
         for (char c : utf8) {
           if (c == '\n') {
             lines.push_back(current);
             current.clear();
           } else if (c != '\r')
             current += c;
         }
         // The text after the last newline is always pushed, so a text without a final newline
         // keeps its last line, and an empty text gives a single "\n".
         lines.push_back(current);
         return lines;
       }()) {
    // Page marker lines begin with five asterisks; leaving them out keeps the error rate about the
    // recognised words only.
    if (!line.starts_with("*****")) out += line + "\n";
  }
  return out;
}

// Puts a newline after every line, the last one included, so Joined({"a","b"}) is "a\nb\n", the
// same shape WithoutMarkers gives for "a\nb".
std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) out += line + "\n";
  return out;
}

// Uses the build's own binary folder as the program folder and wires one OcrRoad to this fixture's
// document, tools, paths, texts, message boxes and hosts.
class OcrRoadTest : public test::ProgramFoldersTest {
 protected:
  OcrRoadTest() : ProgramFoldersTest(VTL_BIN_DIR) {}
  void SetUp() override {
    ProgramFoldersTest::SetUp();
    // One set of loaded tools for the whole program: the bridge keeps its engines until the process ends.
    static OutsideTools* const tools = new OutsideTools(VTL_BIN_DIR);
    tools_ = tools;
    // If the bridge rejects the info file path, SetUp stops with "no ocrbridge" and the test body
    // does not run.
    ASSERT_TRUE(tools_->BridgeSetInfoIniFilePath(U16(paths_.bridgeInfoPath), nullptr)) << "no ocrbridge";
    // The tools object outlives each fixture, while paths_ is rebuilt in
    // ProgramFoldersTest::SetUp, so the bridge's paths are set again on every SetUp. The tests
    // check that the temp files named below are gone from this temp folder.
    tools_->BridgeSetFileTmpPath(U16(paths_.tempFolder));
    tools_->BridgeSetTocrPath(u"");
    road_.doc = &doc_;
    road_.tools = tools_;
    road_.paths = &paths_;
    road_.texts = texts_.get();
    road_.boxes = &boxes_;
    road_.hosts = &hosts_;
    // Reports 2^40 bytes free so the disk-full check stays quiet; only the full-disk case in
    // BadInputGivesAMessageAndKeepsTheUsersFile swaps in 0.
    road_.freeSpace = [](const std::string&) { return uint64_t{1} << 40; };
  }

  // Opens `page` as the single-page PNG `name`, unmodified.
  void OpenPage(const imaging::Image& page, const std::string& name = "page.png") {
    // The PNG is saved first, so the openPath stored below always names a real file. The state
    // then looks like a freshly opened single page: current page 1, unmodified and ready.
    // Unmodified means recognition reads this file itself.
    const std::string path = Path(name);
    ASSERT_TRUE(page.Save(path, imaging::ImageFormat::Png));
    // Each field takes its own Lock(). No worker runs between OpenPage and the call under test, so
    // nothing sees a half-filled state.
    doc_.Lock()->page = page;
    doc_.Lock()->openPath = U16(path);
    doc_.Lock()->fileKind = u"png";
    doc_.Lock()->pageCount = 1;
    doc_.Lock()->currentPage = 1;
    doc_.Lock()->imageModified = false;
    doc_.SetReady(true);
  }

  // The English text of a UI key. ProgramFoldersTest sets English, so these match what the worker
  // puts in its boxes.
  std::u16string MessageOf(std::u16string_view key) { return texts_->LoadUiString(key); }

  OutsideTools* tools_ = nullptr;
  DocumentState doc_;
  test::RecordingMessageBox boxes_;
  RecordingWorkerHosts hosts_;
  // Holds pointers into this fixture's members, so it is valid only for the fixture's lifetime.
  // Each test passes it to the thread procedures by reference.
  OcrRoad road_;
};

TEST_F(OcrRoadTest, RecognisesTheOpenPageIntoTheTextPane) {
  OpenPage(RenderPage(kEnglishLines));
  // A value of 7 can only turn into the 0 expected below if the worker overwrote it.
  doc_.Lock()->lastRecognisedPage = 7;
  OcrThreadProc(road_, false);
  EXPECT_TRUE(boxes_.boxes.empty());
  EXPECT_TRUE(doc_.ready());
  EXPECT_LE(CharacterErrorRate(Joined(kEnglishLines), WithoutMarkers(hosts_.pane)), 0.02)
      << win::Utf16ToUtf8(hosts_.pane);
  EXPECT_EQ(doc_.Lock()->lastRecognisedPage, 0);  // the bridge read the open file itself
  ASSERT_EQ(hosts_.skews.size(), 1u);
  // An upright page with no correction asked for posts exactly one pair, with no skew and no
  // orientation.
  EXPECT_EQ(hosts_.skews[0], std::make_pair(0, 0));
  // After a recognition the document counts as modified, even though the bridge read the
  // unmodified file.
  EXPECT_TRUE(doc_.Lock()->imageModified);
  EXPECT_FALSE(std::filesystem::exists(paths_.tempFolder + "~ocr_out_file.txt"));
}

// Rows (counted from the bottom) holding dark pixels, as bands from the top of the page down.
std::vector<std::pair<int, int>> TextBands(const imaging::Image& page) {
  std::vector<std::pair<int, int>> bands;
  bool inBand = false;
  // Rows count from the bottom, so the scan starts at Height()-1, the top row. Each band is {top
  // row, bottom row}, with first >= second. With height 100 and dark rows 80..70 and 40..35, the
  // bands are {80,70} and {40,35}.
  for (int y = page.Height() - 1; y >= 0; --y) {
    bool dark = false;
    // A row is dark as soon as one pixel's red is below 128; the scan of the row stops at that
    // pixel.
    for (int x = 0; x < page.Width() && !dark; ++x) dark = page.GetPixelColor(x, y).red < 128;
    if (dark && !inBand) bands.push_back({y, y});
    if (dark) bands.back().second = y;
    inBand = dark;
  }
  return bands;
}

TEST_F(OcrRoadTest, ZonesLimitRecognitionToTheirArea) {
  const imaging::Image page = RenderPage(kEnglishLines);
  const auto bands = TextBands(page);
  // Each test line must give exactly one band. Merged or split lines would put the zones in the
  // wrong places, so the test stops here.
  ASSERT_EQ(bands.size(), kEnglishLines.size());
  auto zoneOf = [&](size_t line) {
    // Zone reads as left, top, right, bottom in bottom-up rows, so the zone reaches 20 rows beyond
    // the band both up and down. A band {180,150} gives Zone{0,200,Width()-1,130}.
    return Zone{0, bands[line].first + 20, page.Width() - 1, bands[line].second - 20};
  };
  const struct { std::vector<size_t> lines; } cases[] = {{{1}}, {{0, 3}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.size());
    // Reopening resets imageModified, because the previous run marked the page modified.
    OpenPage(page);
    doc_.Lock()->zones.clear();
    std::vector<std::string> expected;
    for (size_t line : c.lines) {
      doc_.Lock()->zones.push_back(zoneOf(line));
      expected.push_back(kEnglishLines[line]);
    }
    OcrThreadProc(road_, false);
    EXPECT_LE(CharacterErrorRate(Joined(expected), WithoutMarkers(hosts_.pane)), 0.02)
        << win::Utf16ToUtf8(hosts_.pane);
    // With zones, the page is cut or blanked into a BMP, so the worker records the current page,
    // 1, instead of the 0 it records when the bridge reads the file.
    EXPECT_EQ(doc_.Lock()->lastRecognisedPage, 1);
    // The BMP made for the bridge is removed once recognition is done.
    EXPECT_FALSE(std::filesystem::exists(paths_.tempFolder + "bmp_for_ocr.bmp"));
  }
}

TEST_F(OcrRoadTest, RecognitionInputOfZonesPixelByPixel) {
  // A 24-bit page with a colour for every pixel, so any misplaced pixel shows.
  imaging::Image page;
  ASSERT_TRUE(page.Create(160, 300, 24));
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 160; ++x)
      page.SetPixelColor(
          x, y,
          imaging::MakeRgb(static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(x ^ y)));
  // The snapshot is built without a document. The last case compares only the returned path, so
  // the file named by openPath is not written in this test.
  DocumentSnapshot snap;
  snap.page = page;
  snap.openPath = U16(Path("page.png"));
  snap.pageCount = 1;
  snap.currentPage = 1;
  const std::string bmp = Path("bmp_for_ocr.bmp");

  // With one zone, the BMP is just that zone: 100 by 100 here, where cut pixel (x,y) is page pixel
  // (x+10, y+100).
  snap.zones = {Zone{10, 200, 110, 100}};
  auto input = PrepareRecognitionInput(snap, bmp);
  ASSERT_TRUE(input);
  EXPECT_EQ(input->path, bmp);
  imaging::Image cut;
  ASSERT_TRUE(cut.Load(bmp));
  ASSERT_EQ(cut.Width(), 100);
  ASSERT_EQ(cut.Height(), 100);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x)
      ASSERT_EQ(cut.GetPixelColor(x, y), page.GetPixelColor(x + 10, y + 100)) << x << "," << y;

  // With two zones, the BMP keeps the full page size and turns every pixel outside all zones
  // white. The expected value is decided with Zone::Holds, the same bounds rule the code under
  // test is checked against.
  snap.zones = {Zone{5, 50, 40, 20}, Zone{30, 280, 150, 200}};
  input = PrepareRecognitionInput(snap, bmp);
  ASSERT_TRUE(input);
  imaging::Image blanked;
  ASSERT_TRUE(blanked.Load(bmp));
  ASSERT_EQ(blanked.Width(), 160);
  ASSERT_EQ(blanked.Height(), 300);
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 160; ++x) {
      const bool inside =
          std::any_of(snap.zones.begin(), snap.zones.end(), [&](const Zone& z) { return z.Holds(x, y); });
      ASSERT_EQ(blanked.GetPixelColor(x, y),
                inside ? page.GetPixelColor(x, y) : imaging::MakeRgb(255, 255, 255))
          << x << "," << y;
    }

  // No zones: a modified single page is read from the BMP, an unmodified one from the file itself.
  snap.zones.clear();
  snap.imageModified = true;
  EXPECT_EQ(PrepareRecognitionInput(snap, bmp)->path, bmp);
  snap.imageModified = false;
  EXPECT_EQ(PrepareRecognitionInput(snap, bmp)->path, Path("page.png"));
}

TEST_F(OcrRoadTest, AutoOcrSendsNoCorrectionsOnce) {
  imaging::Image page = RenderPage(kEnglishLines);
  ASSERT_TRUE(page.RotateRight());
  // The first run has autoOcr true and posts orientation 0 even with this toggle on. The second,
  // an ordinary run, posts the turn.
  road_.flags = 1;  // the Orientation toggle is on
  OpenPage(page);
  OcrThreadProc(road_, true);
  // Reopens the same turned page unmodified, because the first run marked the document modified.
  OpenPage(page);
  OcrThreadProc(road_, false);
  ASSERT_EQ(hosts_.skews.size(), 2u);
  EXPECT_EQ(hosts_.skews[0].second, 0);  // no orientation asked for
  EXPECT_TRUE(hosts_.skews[1].second == 90 || hosts_.skews[1].second == 270) << hosts_.skews[1].second;
  EXPECT_LE(CharacterErrorRate(Joined(kEnglishLines), WithoutMarkers(hosts_.pane)), 0.02);
}

// A page skewed 2.35 degrees, recognised in a comma-decimal locale (which Qt sets for a German user): the
// turn posted to the page view keeps the fraction the bridge wrote into its info file.
TEST_F(OcrRoadTest, SkewKeepsItsFractionInACommaDecimalLocale) {
  testkit::ScopedLocale locale(testkit::kCommaDecimalLocale);
  // ok() is false when the comma-decimal locale is not installed; the message says where it comes
  // from.
  ASSERT_TRUE(locale.ok()) << "scripts/setup generates de_DE.UTF-8";
  imaging::Image page = RenderPage(kEnglishLines);
  ASSERT_TRUE(page.Rotate(2.35));
  road_.flags = 2;  // the Deskew toggle is on
  OpenPage(page);
  OcrThreadProc(road_, false);
  ASSERT_EQ(hosts_.skews.size(), 1u);

  // The info file read by a parser that knows no locale.
  const std::string bytes = ocrbridge::testing::ReadBytes(paths_.bridgeInfoPath);
  // The info file is searched as raw bytes. The value starts right after the 10 characters of
  // "skewangle=".
  const size_t key = bytes.find("skewangle=");
  ASSERT_NE(key, std::string::npos) << bytes;
  double written = 0;
  const char* start = bytes.data() + key + 10;
  // from_chars ignores the locale. If the bridge had written a comma, the parse would stop there
  // and read only the whole degrees, and the fraction check below would fail.
  ASSERT_EQ(std::from_chars(start, bytes.data() + bytes.size(), written).ec, std::errc()) << bytes;
  // The sign is not checked, only the size of the angle within 0.3 degrees, because the bridge's
  // own measurement may differ from the rotation applied.
  EXPECT_NEAR(std::fabs(written), 2.35, 0.3) << bytes;
  // The posted skew is the written angle times 1000, truncated after a float conversion: a written
  // 2.4 posts about 2400. A lost fraction leaves a multiple of 1000, which the next check rejects.
  EXPECT_EQ(hosts_.skews[0].first, static_cast<int32_t>(std::trunc(static_cast<float>(written) * 1000.0f)));
  EXPECT_NE(hosts_.skews[0].first % 1000, 0) << "the fraction was lost";
}

// Runs LibreOffice headless inside `folder`, with HOME pointing there, and converts `name` into
// conv/ using `filter`. It returns the file named after the stem, for example "out.rtf" gives
// conv/out.txt, with any UTF-8 BOM removed. When the command fails it returns "<no conversion>",
// which then fails the error-rate check.
std::string Converted(const std::string& folder, const std::string& name, const std::string& filter,
                      const std::string& ext) {
  std::string out;
  if (RunCommand("cd " + Quoted(folder) + " && HOME=" + Quoted(folder) +
                 " soffice --headless --convert-to '" + filter + "' --outdir conv " + Quoted(name) +
                 " >/dev/null 2>&1") != 0)
    return "<no conversion>";
  const std::string stem = name.substr(0, name.rfind('.'));
  out = test::ReadFile(folder + "conv/" + stem + ext);
  if (out.starts_with("\xEF\xBB\xBF")) out.erase(0, 3);
  return out;
}

TEST_F(OcrRoadTest, EachExportIsReadByItsOracle) {
  // The test lines and one with a long word, which a search in the PDF must find unbroken.
  const std::string longWord = "internationalisation";
  // The cases run in order: the text export sets bridgeError first, and the PDF case compares
  // against it. The PDF name has a space and "%s", so any quoting or formatting that touched the
  // name would change the opened path.
  std::vector<std::string> lines = kEnglishLines;
  lines.push_back("The " + longWord + " of transport rules was agreed in March.");
  const imaging::Image page = RenderPage(lines);
  const std::string expected = Joined(lines);
  double bridgeError = -1;  // the character error rate of the bridge's own text, from the text export
  CTimingLog timing;
  // The timing log given to the road is checked for its milestones after all exports.
  ASSERT_TRUE(timing.Create(Path("timing.txt")));
  road_.timing = &timing;
  const struct {
    ExportKind kind;
    const char* name;
  } cases[] = {{ExportKind::kText, "out.txt"},
               {ExportKind::kRtf, "out.rtf"},
               {ExportKind::kPdf, "out 100%s.pdf"},
               {ExportKind::kSpreadsheet, "out.xls"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenPage(page);
    hosts_.opened.clear();
    const std::string target = Path(c.name);
    ASSERT_TRUE(ExportThreadProc(road_, c.kind, U16(target), true, nullptr));
    EXPECT_TRUE(boxes_.boxes.empty());
    EXPECT_TRUE(doc_.ready());
    EXPECT_EQ(hosts_.opened, std::vector<std::u16string>{U16(target)});
    std::string text;
    switch (c.kind) {
      case ExportKind::kText: {
        const std::string bytes = test::ReadFile(target);
        // The text export is UTF-16 little-endian behind the bytes FF FE. The loop below joins
        // byte pairs low byte first, and an odd last byte is dropped by the i + 1 < size bound.
        ASSERT_TRUE(bytes.starts_with("\xFF\xFE"));
        std::u16string wide;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
          wide += static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) |
                                        (static_cast<uint8_t>(bytes[i + 1]) << 8));
        text = WithoutMarkers(wide);
        bridgeError = CharacterErrorRate(expected, text);
        break;
      }
      case ExportKind::kRtf:
        // RTF is judged by LibreOffice's plain-text reading of it, in UTF-8.
        text = Converted(Folder(), c.name, "txt:Text (encoded):UTF8", ".txt");
        break;
      case ExportKind::kPdf:
        EXPECT_EQ(RunCommand("qpdf --check " + Quoted(target) + " >/dev/null 2>&1"), 0);
        ASSERT_EQ(RunCommand("pdftotext -enc UTF-8 " + Quoted(target) + " -", &text), 0);
        // The text layer reads as well as the bridge's own text, a long word unbroken, and lies on the
        // printed words, as Tesseract finds them on the page image.
        ASSERT_GE(bridgeError, 0) << "the text export runs first";
        // The PDF text layer may read at most half a percent worse than the bridge's own text.
        EXPECT_LE(CharacterErrorRate(expected, text), bridgeError + 0.005) << text;
        EXPECT_NE(text.find(longWord), std::string::npos) << text;
        EXPECT_GE(ocrbridge::testing::ShareOfWordsInPlace(
                      ocrbridge::testing::PrintedWords(Path("page.png")),
                      ocrbridge::testing::PdfWords(target, 1, 300, Path("words.html"))),
                  0.95);
        break;
      case ExportKind::kSpreadsheet: {
        const std::string csv =
            Converted(Folder(), c.name, "csv:Text - txt - csv (StarCalc):44,34,76", ".csv");
        for (char ch : csv)
          if (ch != '"') text += ch;
        break;
      }
    }
    // Every export, whatever its format, must come within 2% character error of the rendered
    // lines.
    EXPECT_LE(CharacterErrorRate(expected, text), 0.02) << text;
  }
  timing.Close();
  const std::string log = test::ReadFile(Path("timing.txt"));
  // The log is decoded like the text export: its first two bytes are skipped, then each byte pair
  // is read low byte first.
  std::u16string wide;
  for (size_t i = 2; i + 1 < log.size(); i += 2)
    wide += static_cast<char16_t>(static_cast<uint8_t>(log[i]) | (static_cast<uint8_t>(log[i + 1]) << 8));
  for (const char16_t* milestone : {u"startocr2rtf begin... ", u"startocr2RTF end... ",
                                    u"startocr2pdf begin... ", u"startocr2pdf end... 1"})
    EXPECT_NE(wide.find(milestone), std::u16string::npos) << win::Utf16ToUtf8(milestone);
}

TEST_F(OcrRoadTest, EncryptedPdfCarriesKeyLengthAndPermissions) {
  // A 40-bit key must give revision 2 and a 128-bit key revision 3. The mask decides what qpdf
  // reports: 0x01 allows low-resolution printing but not extraction, and 0x12 allows extraction
  // but not high-resolution printing.
  const struct {
    int32_t keyBits;
    uint32_t mask;
    const char* revision;
    const char* printLine;
    const char* extractLine;
  } cases[] = {
      {40, 0x01, "R = 2", "print low resolution: allowed", "extract for any purpose: not allowed"},
      {128, 0x02 | 0x10, "R = 3", "print high resolution: not allowed", "extract for any purpose: allowed"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keyBits);
    OpenPage(RenderPage(kEnglishLines));
    PdfSecuritySettings security{true, u"open-Pw", u"owner-Pw", c.keyBits, c.mask};
    const std::string target = Path("secret.pdf");
    // Open-after-save is off here, so nothing is recorded as opened. The settings are passed by
    // pointer so the export can clear them.
    ASSERT_TRUE(ExportThreadProc(road_, ExportKind::kPdf, U16(target), false, &security));
    EXPECT_EQ(security, PdfSecuritySettings{});  // used once
    std::string shown;
    EXPECT_EQ(RunCommand("qpdf --show-encryption --password=open-Pw " + Quoted(target), &shown), 0);
    EXPECT_NE(shown.find(c.revision), std::string::npos) << shown;
    EXPECT_NE(shown.find(c.printLine), std::string::npos) << shown;
    EXPECT_NE(shown.find(c.extractLine), std::string::npos) << shown;
    EXPECT_EQ(RunCommand("qpdf --check --password=open-Pw " + Quoted(target) + " >/dev/null 2>&1"), 0);
    // A wrong password must not open the file, which shows the output really is encrypted and not
    // just labelled.
    EXPECT_NE(RunCommand("qpdf --check --password=wrong " + Quoted(target) + " >/dev/null 2>&1"), 0);
    std::string text;
    EXPECT_EQ(RunCommand("pdftotext -upw open-Pw -enc UTF-8 " + Quoted(target) + " -", &text), 0);
  }
}

TEST_F(OcrRoadTest, PdfThatCannotBeEncryptedIsNotWrittenUnprotected) {
  // PDF passwords of these key lengths hold PDFDocEncoding characters only: sealfolio refuses this one.
  OpenPage(RenderPage(kEnglishLines));
  const std::string target = Path("secret.pdf");
  test::WriteFile(target, "the user's own file");
  // The open password is made of characters outside PDFDocEncoding, and the owner password is
  // empty.
  PdfSecuritySettings security{true, u"\u5bc6\u7801", u"", 128, 255};
  // The export fails as a whole: one error box, the user's earlier file untouched, no temp.pdf
  // left behind, and the document ready again.
  EXPECT_FALSE(ExportThreadProc(road_, ExportKind::kPdf, U16(target), true, &security));
  EXPECT_EQ(security, PdfSecuritySettings{});
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text, MessageOf(u"MSG_EXPORT_ERROR"));
  EXPECT_EQ(test::ReadFile(target), "the user's own file");
  EXPECT_TRUE(hosts_.opened.empty());
  EXPECT_FALSE(std::filesystem::exists(paths_.tempFolder + "temp.pdf"));
  EXPECT_TRUE(doc_.ready());
}

TEST_F(OcrRoadTest, BadInputGivesAMessageAndKeepsTheUsersFile) {
  const std::string garbage = Path("broken.png");
  test::WriteFile(garbage, "not an image at all");
  const struct {
    const char* what;
    bool brokenInput;
    int32_t engine;
    bool unwritable;
    bool fullDisk;
    std::u16string_view key;
  } cases[] = {
      {"unreadable image", true, 0, false, false, u"MSG_IMAGE_FILE"},
      {"failing engine", false, 11, false, false, u"MSG_ERROR_OCRNORESULT"},
      {"unwritable target", false, 0, true, false, u"MSG_EXPORT_ERROR"},
      {"full disk", false, 0, false, true, u"MSG_DISK_FULL"},
  };
  // Every export kind meets every failure. Each case must give exactly one box containing its
  // key's text and leave the earlier file as it was.
  for (ExportKind kind : {ExportKind::kText, ExportKind::kRtf, ExportKind::kPdf, ExportKind::kSpreadsheet}) {
    for (const auto& c : cases) {
      // The text export always reads the page held in memory, never the file.
      if (c.brokenInput && kind == ExportKind::kText) continue;
      SCOPED_TRACE(std::string(c.what) + " " + std::to_string(static_cast<int>(kind)));
      OpenPage(RenderPage({kEnglishLines[0]}));
      if (c.brokenInput) doc_.Lock()->openPath = U16(garbage);
      // The engine selection is reset every case, so the failing engine of one case does not carry
      // into the next.
      road_.engine = OcrEngineSelection{};
      road_.engine.engine = c.engine;
      // The SDK beside the program has no language 9: its engine gives no result.
      road_.engine.languageIndex = c.engine == 11 ? 9 : 0;
      // Only the full-disk case reports 0 bytes free; every other case reports 2^40.
      road_.freeSpace = [&](const std::string&) { return c.fullDisk ? uint64_t{0} : uint64_t{1} << 40; };
      // An unwritable target lies "inside" a plain file, which no user, root included, can write to.
      const std::string folder = Path("work/");
      std::filesystem::create_directories(folder);
      const char* ext = kind == ExportKind::kText  ? ".txt"
                        : kind == ExportKind::kRtf ? ".rtf"
                        : kind == ExportKind::kPdf ? ".pdf"
                                                   : ".xls";
      const std::string kept = folder + "keep" + ext;
      test::WriteFile(kept, "the user's own file");
      // For the unwritable case the target lies under the kept file; otherwise the export would
      // overwrite the kept file, which must still survive.
      const std::string target = c.unwritable ? kept + "/new" + ext : kept;
      boxes_.boxes.clear();
      hosts_.opened.clear();
      EXPECT_FALSE(ExportThreadProc(road_, kind, U16(target), true, nullptr));
      EXPECT_EQ(boxes_.boxes.size(), 1u);
      if (!boxes_.boxes.empty()) {
        EXPECT_NE(boxes_.boxes[0].text.find(MessageOf(c.key)), std::u16string::npos)
            << win::Utf16ToUtf8(boxes_.boxes[0].text);
      }
      EXPECT_EQ(test::ReadFile(kept), "the user's own file");
      EXPECT_TRUE(hosts_.opened.empty());
      EXPECT_TRUE(doc_.ready());
      // The work folder is removed after each case, so the next case writes its kept file afresh.
      std::filesystem::remove_all(folder);
    }
  }
}

TEST(ExportNames, SpreadsheetFirstPageIsNamedDirectly) {
  const struct {
    std::u16string target;
    int pages;
    std::u16string expected;
  } cases[] = {
      {u"/d/out.xls", 12, u"/d/out_01.xls"}, {u"/d/out.xls", 9, u"/d/out_1.xls"},
      {u"/d/out.xls", 1, u"/d/out.xls"},     {u"/d/100%d%s%n.xls", 150, u"/d/100%d%s%n_001.xls"},
      {u"/d.x/noext", 2, u"/d.x/noext_1"},
  };
  // From the cases: the suffix is padded to the digit count of the page count (12 gives _01, 9
  // gives _1, 150 gives _001), and a single page keeps the plain name. Percent signs stay as they
  // are, and a dot in a folder name is not taken as the extension.
  for (const auto& c : cases) EXPECT_EQ(SpreadsheetFirstPageName(c.target, c.pages), c.expected);
}

TEST(ExportNames, AngleListValues) {
  // The index counts from 1 in the comma list. An index past the end, an empty entry and an empty
  // list all give 0.0.
  EXPECT_EQ(AngleListValue(u"0.5,3", 2), 3.0);
  EXPECT_EQ(AngleListValue(u"0.5,3", 1), 0.5);
  EXPECT_EQ(AngleListValue(u"0.5,3", 3), 0.0);
  EXPECT_EQ(AngleListValue(u"0,", 1), 0.0);
  EXPECT_EQ(AngleListValue(u"", 1), 0.0);
}

TEST_F(OcrRoadTest, SaveProbeKeepsAnExistingFile) {
  const std::string existing = Path("existing.txt");
  test::WriteFile(existing, "content");
  // The probe must leave an existing file's content alone and must not leave a new file behind. It
  // fails when the folder does not exist.
  EXPECT_TRUE(ProbeWritable(existing));
  EXPECT_EQ(test::ReadFile(existing), "content");
  EXPECT_TRUE(ProbeWritable(Path("fresh.txt")));
  EXPECT_FALSE(std::filesystem::exists(Path("fresh.txt")));
  EXPECT_FALSE(ProbeWritable(Path("no/such/folder/x.txt")));
}

}  // namespace
}  // namespace vtlocr
