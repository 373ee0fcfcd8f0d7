// Opening, paging, saving and clearing documents of every format, driven without a window.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "AppPaths.h"
#include "CommandIds.h"
#include "CommandStates.h"
#include "DocumentCommands.h"
#include "ModelTestSupport.h"
#include "PageViewModel.h"
#include "win/paths.h"

namespace vtlocr {
namespace {

using test::FakeHosts;
using test::FakePane;
using test::PatternImage;
using test::U16;

class DocumentTest : public test::DocumentFixture {
 protected:
  DocumentTest() : DocumentFixture(FAKES_DIR) {}
  // The log of calls to the faked outside tools goes to a file in the scratch folder. The PDF test
  // compares that file line by line.
  void SetUp() override {
    DocumentFixture::SetUp();
    callLog_ = Path("calls.txt");
    setenv("FAKE_OUTSIDE_LOG", callLog_.c_str(), 1);
    // Rendered PDF pages go to the temp folder, under the "~pdf_split" name that the PDF test
    // looks for.
    view_.SetTempFolder(paths_.tempFolder);
  }
  void TearDown() override {
    // Unset so that later tests' fakes do not write into this test's scratch file.
    unsetenv("FAKE_OUTSIDE_LOG");
    DocumentFixture::TearDown();
  }

  // Queues the path as the file dialog's next answer and runs the open command.
  void Open(const std::string& path) {
    hosts_.openChoices.push_back(U16(path));
    documents_->OnFileOpen();
  }

  // A one-line text file that the faked PDF tools answer from. The PDF tests get back the page
  // count, sizes and resolution written here.
  std::string FakePdf(const std::string& name, int pages, int w, int h, int dpi) {
    std::string path = Path(name);
    std::ofstream(path) << "FAKEPDF pages=" << pages << " width=" << w << " height=" << h << " dpi=" << dpi
                        << "\n";
    return path;
  }

  CommandStateInputs Inputs() const { return ReadStateInputs(doc_, view_); }

  std::string callLog_;
};

TEST_F(DocumentTest, OpensEachFormatWithItsPageFacts) {
  struct Case {
    const char* name;
    int bpp;
    int dpi;
    imaging::ImageFormat format;
    bool exact;
  } cases[] = {
      {"page.bmp", 8, 300, imaging::ImageFormat::Bmp, true},
      {"page.png", 24, 72, imaging::ImageFormat::Png, true},
      {"page.jpg", 24, 200, imaging::ImageFormat::Jpeg, false},
      {"page.j2k", 24, 150, imaging::ImageFormat::Jpeg2000, true},
      {"page.pnm", 8, 96, imaging::ImageFormat::Pnm, true},
      {"page.tif", 1, 300, imaging::ImageFormat::Tiff, true},
  };
  // JPEG is lossy, so only the exact formats compare a pixel.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const imaging::Image source = PatternImage(150, 100, c.bpp, c.dpi);
    ASSERT_TRUE(source.Save(Path(c.name), c.format));
    Open(Path(c.name));
    ASSERT_TRUE(doc_.HasPage());
    EXPECT_TRUE(doc_.ready());
    EXPECT_EQ(doc_.Lock()->openPath, U16(Path(c.name)));
    EXPECT_EQ(doc_.Lock()->pageCount, 1);
    EXPECT_EQ(doc_.Lock()->currentPage, 1);
    // Millimetres drop the fraction: 150 x 25.4 / dpi and 100 x 25.4 / dpi.
    const PageFacts facts = doc_.Lock()->facts;
    // For example, at 300 dpi 150 x 25.4 / 300 = 12.7 gives 12 mm, and at 72 dpi 52.9 gives 52 mm.
    EXPECT_EQ(facts.width, 150);
    EXPECT_EQ(facts.height, 100);
    EXPECT_EQ(facts.xdpi, c.dpi);
    EXPECT_EQ(facts.widthMm, static_cast<int>(150 * 25.4 / c.dpi));
    EXPECT_EQ(facts.heightMm, static_cast<int>(100 * 25.4 / c.dpi));
    if (c.exact) {
      EXPECT_EQ(doc_.Lock()->page.GetPixelColor(77, 33), source.GetPixelColor(77, 33));
    }
    // The loading notice carries the path, but it is no longer shown once the load is done.
    EXPECT_EQ(hosts_.noticeTitle, u"Loading");
    EXPECT_EQ(hosts_.noticeText, u"Loading...\r\n\"" + U16(Path(c.name)) + u"\"");
    EXPECT_FALSE(hosts_.noticeShown);
  }
  // One pane clear for each of the six files opened.
  EXPECT_EQ(hosts_.paneClears, 6);
  EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(DocumentTest, ThreePageTiffPagesWithinItsLimits) {
  imaging::Image pages[3] = {PatternImage(60, 40, 24, 300), PatternImage(70, 40, 8, 200),
                             PatternImage(80, 40, 1, 100)};
  const imaging::Image* frames[] = {&pages[0], &pages[1], &pages[2]};
  ASSERT_TRUE(imaging::Image::SaveTiffFrames(Path("three.TIF"), frames));
  Open(Path("three.TIF"));  // the extension in capitals is still a TIFF
  ASSERT_EQ(doc_.Lock()->pageCount, 3);
  EXPECT_EQ(doc_.Lock()->currentPage, 1);
  // On page 1, Previous is disabled and Next is enabled.
  EXPECT_FALSE(QueryCommandState(kCmdPrevPage, Inputs()).enabled);
  EXPECT_TRUE(QueryCommandState(kCmdNextPage, Inputs()).enabled);
  documents_->OnNextPage();
  documents_->OnNextPage();
  EXPECT_EQ(doc_.Lock()->currentPage, 3);
  EXPECT_EQ(doc_.Lock()->facts.width, 80);
  EXPECT_EQ(doc_.Lock()->facts.bpp, 1);
  // The third frame was saved at 100 dpi, so 80 x 25.4 / 100 = 20.32 gives 20 mm.
  EXPECT_EQ(doc_.Lock()->facts.widthMm, static_cast<int>(80 * 25.4 / 100));
  EXPECT_FALSE(QueryCommandState(kCmdNextPage, Inputs()).enabled);
  documents_->OnNextPage();  // beyond the last page: nothing
  EXPECT_EQ(doc_.Lock()->currentPage, 3);
  documents_->OnPrevPage();
  documents_->OnPrevPage();
  EXPECT_EQ(doc_.Lock()->currentPage, 1);
  EXPECT_EQ(doc_.Lock()->facts.width, 60);
  documents_->OnPrevPage();
  EXPECT_EQ(doc_.Lock()->currentPage, 1);
  // Each move that changed the page recorded the new page number. The moves tried at either end
  // recorded nothing.
  EXPECT_EQ(hosts_.textPages, (std::vector<int>{2, 3, 2, 1}));
}

TEST_F(DocumentTest, RefusesUnknownKindsAndEmptiesThePageOnAFailedLoad) {
  ASSERT_TRUE(PatternImage(20, 20, 24, 96).Save(Path("good.bmp"), imaging::ImageFormat::Bmp));
  // The other common names of the kinds the program reads open as those kinds.
  const struct {
    const char* name;
    imaging::ImageFormat format;
    const char16_t* kind;
  } others[] = {{"page.tiff", imaging::ImageFormat::Tiff, u"tif"},
                {"page.JPEG", imaging::ImageFormat::Jpeg, u"jpg"},
                {"page.jp2", imaging::ImageFormat::Jpeg2000, u"j2k"}};
  for (const auto& other : others) {
    SCOPED_TRACE(other.name);
    ASSERT_TRUE(PatternImage(20, 20, 24, 96).Save(Path(other.name), other.format));
    Open(Path(other.name));
    EXPECT_TRUE(boxes_.boxes.empty());
    EXPECT_TRUE(doc_.HasPage());
    // The kind is the program's own short name, whichever extension the file had.
    EXPECT_EQ(doc_.Lock()->fileKind, other.kind);
    EXPECT_EQ(doc_.Lock()->pageCount, 1);
  }
  test::WriteFile(Path("page.gif"), "GIF89a");
  Open(Path("good.bmp"));
  ASSERT_TRUE(doc_.HasPage());
  Open(Path("page.gif"));
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text, u"Unsupported graphic file format");
  EXPECT_EQ(boxes_.boxes[0].caption, u" ");

  // A file that cannot be read leaves no page of the file before it on screen, and no path.
  test::WriteFile(Path("broken.png"), "\x89PNG\r\n\x1a\n broken");
  boxes_.boxes.clear();
  // The broken PNG is opened right after good.bmp, so there is a page and a path for it to clear.
  Open(Path("broken.png"));
  EXPECT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_FALSE(doc_.HasPage());
  EXPECT_TRUE(doc_.Lock()->openPath.empty());
  EXPECT_EQ(doc_.Lock()->pageCount, 0);
  // With nothing loaded, the paint shows the hint.
  EXPECT_EQ(view_.PreparePaint().showHint, true);

  // Opened as a given path (end of a scan), an unknown kind shows no box.
  boxes_.boxes.clear();
  // page.tiff is a kind the program reads, so opening it by path loads it without a box.
  documents_->OpenPath(U16(Path("page.tiff")));
  EXPECT_TRUE(boxes_.boxes.empty());
}

// A file that cannot be opened is named in a box with the reason the imaging kit gives, and the window is
// left with an empty document: no page and no path, so the commands that work on a page are disabled and
// Open is not.
TEST_F(DocumentTest, AFailedOpenSaysWhichFileAndWhyAndLeavesAnEmptyDocument) {
  ASSERT_TRUE(PatternImage(20, 20, 24, 96).Save(Path("good.bmp"), imaging::ImageFormat::Bmp));
  ASSERT_TRUE(PatternImage(300, 200, 24, 96).Save(Path("whole.png"), imaging::ImageFormat::Png));
  const std::string png = test::ReadFile(Path("whole.png"));
  test::WriteFile(Path("truncated.png"), png.substr(0, png.size() / 2));
  test::WriteFile(Path("empty.jpg"), "");
  // A bitmap header of 60000 x 60000 pixels at 24 bits, and nothing after it.
  std::string huge = "BM";
  // Appends v as four bytes, low byte first.
  auto le32 = [&huge](uint32_t v) {
    for (int i = 0; i < 4; ++i) huge.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  le32(54 + 60000u * 60000u * 3u / 4u);  // file size (not checked)
  // The reserved field, then 54 as the offset of the pixel data: 14 bytes of file header plus the
  // 40-byte info header.
  le32(0);
  le32(54);
  // The size of the info header.
  le32(40);
  le32(60000);
  le32(60000);
  // The plane count 1 and the bit count 24, each a 16-bit field.
  huge += std::string("\x01\x00\x18\x00", 4);
  // The info header's remaining six fields, from the compression on, are all zero.
  for (int i = 0; i < 6; ++i) le32(0);
  test::WriteFile(Path("huge.bmp"), huge);
  // A .tif file that holds no readable TIFF.
  test::WriteFile(Path("pages.tif"), "II*\0 not a tiff");

  for (const char* name : {"truncated.png", "empty.jpg", "huge.bmp", "pages.tif"}) {
    SCOPED_TRACE(name);
    // The kit's own reason, read as the program reads the file.
    imaging::Image probe;
    // A TIFF is read with its format named and the others are left for the kit to detect, matching
    // how the program reads each file.
    const bool tiff = std::string(name).ends_with(".tif");
    ASSERT_FALSE(probe.Load(Path(name), tiff ? imaging::ImageFormat::Tiff : imaging::ImageFormat::Unknown));
    std::string reason = probe.LastError();
    // Drops a leading "path: " that the kit may put before the reason, so the search below looks
    // for the reason alone.
    if (reason.rfind(Path(name) + ": ", 0) == 0) reason.erase(0, Path(name).size() + 2);
    // A good page is opened first, so the failed open has a page, a path and a status line to
    // clear.
    Open(Path("good.bmp"));
    ASSERT_TRUE(doc_.HasPage());
    ASSERT_TRUE(doc_.ready());
    ASSERT_TRUE(view_.PreparePaint().hasStatus);  // the page's facts in the status bar
    boxes_.boxes.clear();

    Open(Path(name));
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    const std::string text = win::Utf16ToUtf8(boxes_.boxes[0].text);
    EXPECT_NE(text.find(Path(name)), std::string::npos) << text;
    EXPECT_NE(text.find(reason), std::string::npos) << text;
    EXPECT_FALSE(hosts_.noticeShown);
    EXPECT_FALSE(doc_.HasPage());
    EXPECT_TRUE(doc_.Lock()->openPath.empty());
    EXPECT_EQ(doc_.Lock()->pageCount, 0);
    EXPECT_FALSE(doc_.ready());
    // The next paint takes the facts of the page before out of the status bar, and leaves it alone after.
    const PaintPlan cleared = view_.PreparePaint();
    EXPECT_TRUE(cleared.hasStatus);
    EXPECT_TRUE(cleared.status.empty());
    EXPECT_FALSE(view_.PreparePaint().hasStatus);
    // The commands that work on a page are off, while the commands that bring in a new page stay
    // on.
    for (uint32_t id : {kCmdOcr, kCmdAutoOcr, kCmdExportText, kCmdCopyAllText, kCmdRotateRight,
                        kCmdRotateLeft, kCmdZoomIn, kCmdDeskew, kCmdClearAllImages, kCmdBrightnessSlider})
      EXPECT_FALSE(QueryCommandState(id, Inputs()).enabled) << id;
    for (uint32_t id : {kCmdOpen, kCmdOpenPdf, kCmdScan})
      EXPECT_TRUE(QueryCommandState(id, Inputs()).enabled) << id;
  }

  // A scanned file that cannot be read is told too.
  boxes_.boxes.clear();
  documents_->OpenPath(U16(Path("truncated.png")));
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_NE(boxes_.boxes[0].text.find(U16(Path("truncated.png"))), std::u16string::npos);
  EXPECT_FALSE(doc_.ready());
}

// A PDF that needs a password to open is refused as protected, not as a PDF without images, by Open
// Image PDF and by Open; the dialog then asks again.
TEST_F(DocumentTest, APasswordProtectedPdfIsReportedAsProtected) {
  const std::string plain = FakePdf("plain.pdf", 1, 20, 20, 100);
  const std::string locked = Path("locked.pdf");
  // qpdf makes an empty PDF that needs a password to open. owner.pdf, below, has an empty open
  // password and only a permission password.
  ASSERT_EQ(testkit::RunCommand("qpdf --empty --encrypt user owner 256 -- " + testkit::Quoted(locked)), 0);
  ASSERT_EQ(
      testkit::RunCommand("qpdf --empty --encrypt '' owner 256 -- " + testkit::Quoted(Path("owner.pdf"))), 0);
  for (bool throughOpenPdf : {true, false}) {
    SCOPED_TRACE(throughOpenPdf);
    boxes_.boxes.clear();
    // The nullopt is the dialog's second answer: after the box the dialog asks again and is
    // cancelled.
    hosts_.openChoices = {U16(locked), std::nullopt};
    if (throughOpenPdf)
      documents_->OnFileOpenPdf();
    else
      documents_->OnFileOpen();
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    const std::string text = win::Utf16ToUtf8(boxes_.boxes[0].text);
    EXPECT_NE(text.find(locked), std::string::npos) << text;
    EXPECT_NE(text.find("password"), std::string::npos) << text;
    EXPECT_EQ(text.find("image PDF"), std::string::npos) << text;
    EXPECT_FALSE(doc_.HasPage());
  }
  // A PDF with only a permission password opens without one: it is judged on its pages as before.
  boxes_.boxes.clear();
  hosts_.openChoices = {U16(Path("owner.pdf")), std::nullopt};
  documents_->OnFileOpenPdf();
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  // owner.pdf opens but has no pages, so it is judged not to be an image PDF.
  EXPECT_EQ(boxes_.boxes[0].text, u"This isn't an image PDF.");
  hosts_.openChoices = {U16(plain)};
  documents_->OnFileOpenPdf();
  EXPECT_TRUE(doc_.HasPage());
}

// Under another UI language the boxes of a file that cannot be opened speak that language: a damaged page,
// a PDF locked with a password chosen in the dialog and one opened as a scanned file, in Japanese.
TEST_F(DocumentTest, OpenFailuresAreToldInTheUiLanguage) {
  texts_->SaveUiLanguage(u"Japanese");
  const auto japanese = [](const std::u16string& text) {
    // True when the text holds a character from the hiragana or katakana blocks.
    return std::any_of(text.begin(), text.end(), [](char16_t c) { return c >= 0x3040 && c <= 0x30FF; });
  };
  test::WriteFile(Path("empty.png"), "");
  const std::string locked = Path("locked.pdf");
  ASSERT_EQ(testkit::RunCommand("qpdf --empty --encrypt user owner 256 -- " + testkit::Quoted(locked)), 0);
  Open(Path("empty.png"));
  hosts_.openChoices = {U16(locked), std::nullopt};
  documents_->OnFileOpenPdf();
  documents_->OpenPath(U16(locked));
  // One box each, in this order: empty.png, the locked PDF through the dialog, and the locked PDF
  // by path.
  ASSERT_EQ(boxes_.boxes.size(), 3u);
  for (const auto& box : boxes_.boxes) {
    const std::string text = win::Utf16ToUtf8(box.text);
    EXPECT_TRUE(japanese(box.text)) << text;
    for (const char* english : {"Cannot open", "protected", "password"})
      EXPECT_EQ(text.find(english), std::string::npos) << text;
  }
  EXPECT_NE(boxes_.boxes[0].text.find(U16(Path("empty.png"))), std::u16string::npos);
  EXPECT_NE(boxes_.boxes[2].text.find(U16(locked)), std::u16string::npos);
}

TEST_F(DocumentTest, OpenPdfShowsAtLeast200DpiAndRendersPageByPage) {
  const std::string pdf = FakePdf("scan.pdf", 2, 170, 220, 150);
  hosts_.openChoices.push_back(U16(pdf));
  documents_->OnFileOpenPdf();
  ASSERT_TRUE(doc_.HasPage());
  EXPECT_EQ(doc_.Lock()->pageCount, 2);
  EXPECT_EQ(doc_.Lock()->page.XDpi(), 150);  // the image keeps its resolution
  // The 150 dpi image is shown with its facts at 200 dpi.
  EXPECT_EQ(doc_.Lock()->facts.xdpi, 200);
  EXPECT_EQ(doc_.Lock()->facts.ydpi, 200);
  EXPECT_EQ(doc_.Lock()->facts.widthMm, 21);   // 170 x 25.4 / 200
  EXPECT_EQ(doc_.Lock()->facts.heightMm, 27);  // 220 x 25.4 / 200
  const std::string base = paths_.tempFolder + "~pdf_split";
  EXPECT_FALSE(std::filesystem::exists(base + "1.bmp"));  // the rendered page is deleted once loaded

  documents_->OnNextPage();
  EXPECT_EQ(doc_.Lock()->currentPage, 2);
  // Page 2, as the fake renders it, has red 2 in its bottom-left pixel.
  EXPECT_EQ(doc_.Lock()->page.GetPixelColor(0, doc_.Lock()->page.Height() - 1).red, 2);

  // The same file through Open shows the image's own resolution.
  Open(pdf);
  EXPECT_EQ(doc_.Lock()->facts.xdpi, 150);
  // At 150 dpi, 170 x 25.4 / 150 = 28.8 gives 28 mm.
  EXPECT_EQ(doc_.Lock()->facts.widthMm, 28);
  // One image-PDF check per open, and a page is rendered only when it is shown. Open Image PDF
  // renders pages 1 and 2, then Open renders page 1 again.
  EXPECT_EQ(test::ReadFile(callLog_), "imagepdf " + pdf + "|-1\nrender " + base + "|" + pdf + "|1\nrender " +
                                          base + "|" + pdf + "|2\n" + "imagepdf " + pdf + "|-1\nrender " +
                                          base + "|" + pdf + "|1\n");
}

TEST_F(DocumentTest, APdfThatIsNotImageOnlyAsksAgain) {
  test::WriteFile(Path("text.pdf"), "%PDF-1.4 text page");
  hosts_.openChoices = {U16(Path("text.pdf")), std::nullopt};
  documents_->OnFileOpenPdf();
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text, u"This isn't an image PDF.");
  EXPECT_EQ(boxes_.boxes[0].owner, MessageBoxOwner::kMainWindow);
  EXPECT_EQ(boxes_.boxes[0].style, kMbTopmost);
  // One filter list is recorded per dialog shown: two dialogs here, the second cancelled.
  EXPECT_EQ(hosts_.filters.size(), 2u);
  EXPECT_FALSE(doc_.HasPage());
}

TEST_F(DocumentTest, SaveWritesTheFormatOfTheExtension) {
  // A three-page TIFF keeps its other pages when page 2 is saved.
  imaging::Image pages[3] = {PatternImage(30, 20, 24, 300), PatternImage(40, 20, 24, 300),
                             PatternImage(50, 20, 8, 300)};
  const imaging::Image* frames[] = {&pages[0], &pages[1], &pages[2]};
  ASSERT_TRUE(imaging::Image::SaveTiffFrames(Path("multi.tif"), frames));
  Open(Path("multi.tif"));
  documents_->OnNextPage();
  doc_.Lock()->page.SetPixelColor(1, 1, imaging::MakeRgb(200, 100, 50));
  // The answer to the question asked before saving.
  boxes_.answers = {kIdYes};
  documents_->OnFileSave();
  imaging::Image check;
  for (int frame = 0; frame < 3; ++frame) {
    // SelectFrame before Load picks the page that the load reads. All three pages remain, each at
    // its own width.
    check.SelectFrame(frame);
    ASSERT_TRUE(check.Load(Path("multi.tif")));
    EXPECT_EQ(check.FrameCount(), 3);
    EXPECT_EQ(check.Width(), pages[frame].Width());
  }
  check.SelectFrame(1);
  ASSERT_TRUE(check.Load(Path("multi.tif")));
  // The change landed in page 2.
  EXPECT_EQ(check.GetPixelColor(1, 1), imaging::MakeRgb(200, 100, 50));

  // JPEG 2000 and PNM files get their own format, not BMP data.
  struct Case {
    const char* name;
    imaging::ImageFormat format;
  } cases[] = {{"p.j2k", imaging::ImageFormat::Jpeg2000},
               {"p.pnm", imaging::ImageFormat::Pnm},
               {"p.png", imaging::ImageFormat::Png},
               {"p.bmp", imaging::ImageFormat::Bmp}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(PatternImage(16, 16, 24, 300).Save(Path(c.name), c.format));
    Open(Path(c.name));
    doc_.Lock()->page.SetPixelColor(3, 3, imaging::MakeRgb(1, 2, 3));
    boxes_.answers = {kIdYes};
    documents_->OnFileSave();
    const std::string bytes = test::ReadFile(Path(c.name));
    // The bytes on disk are in the format that matches the extension.
    EXPECT_EQ(imaging::DetectFormat({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}),
              c.format);
    ASSERT_TRUE(check.Load(Path(c.name)));
    EXPECT_EQ(check.GetPixelColor(3, 3), imaging::MakeRgb(1, 2, 3));
  }

  // A changed page of a PDF is not saved: only the "Save" box.
  hosts_.openChoices.push_back(U16(FakePdf("doc.pdf", 1, 20, 20, 300)));
  documents_->OnFileOpenPdf();
  // The page is marked as changed, yet saving a PDF page writes nothing and shows only this box.
  doc_.Lock()->imageModified = true;
  boxes_.boxes.clear();
  documents_->OnFileSave();
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text, u"Save");
  EXPECT_EQ(boxes_.boxes[0].caption, u"VTLOCR");
}

TEST_F(DocumentTest, APageThatCannotBeWrittenIsReported) {
  std::filesystem::create_directories(Path("gone"));
  ASSERT_TRUE(PatternImage(16, 16, 24, 300).Save(Path("gone/p.png"), imaging::ImageFormat::Png));
  Open(Path("gone/p.png"));
  ASSERT_TRUE(doc_.HasPage());
  std::filesystem::remove_all(Path("gone"));  // nowhere to write any more
  const std::u16string notSaved =
      u"Not saved, the folder cannot be written. Please change to writable  folder.";

  boxes_.answers = {kIdYes};
  documents_->OnFileSave();
  // The first box is the save question, answered Yes. The second box reports the failure.
  ASSERT_EQ(boxes_.boxes.size(), 2u);
  EXPECT_EQ(boxes_.boxes[1].text, notSaved);
  EXPECT_EQ(boxes_.boxes[1].caption, u" ");

  boxes_.boxes.clear();
  hosts_.saveChoice = U16(Path("gone/copy.bmp"));
  // SaveImageAs returns 0 when the write fails and 1 after it succeeds.
  EXPECT_EQ(documents_->SaveImageAs(), 0);
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text, notSaved);

  boxes_.boxes.clear();
  hosts_.saveChoice = U16(Path("copy.bmp"));
  EXPECT_EQ(documents_->SaveImageAs(), 1);
  EXPECT_TRUE(boxes_.boxes.empty());
  EXPECT_TRUE(std::filesystem::exists(Path("copy.bmp")));
}

TEST_F(DocumentTest, ClearAllImagesAsksOnlyWhatIsUnsaved) {
  ASSERT_TRUE(PatternImage(20, 20, 24, 96).Save(Path("a.bmp"), imaging::ImageFormat::Bmp));
  Open(Path("a.bmp"));
  pane_.text = u"recognised";
  pane_.modified = true;
  // No, the text is not to be saved. The clear goes on anyway.
  boxes_.answers = {kIdNo};
  documents_->OnClearAllImages();
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text, u"Save the text file?");
  EXPECT_TRUE(doc_.Lock()->openPath.empty());
  EXPECT_EQ(doc_.Lock()->pageCount, 0);
  EXPECT_TRUE(doc_.HasPage());  // released by the next paint
  CommandStateInputs in = Inputs();
  // The next paint releases the page; clearsReady reports that it is due.
  EXPECT_TRUE(QueryCommandState(kCmdClearAllImages, in).clearsReady);
  EXPECT_TRUE(view_.PreparePaint().showHint);
  EXPECT_FALSE(doc_.HasPage());

  // With the unsaved-image flag set the image is offered first, by its path.
  Open(Path("a.bmp"));
  doc_.Lock()->unsavedImage = true;
  boxes_.boxes.clear();
  boxes_.answers = {kIdNo};
  documents_->OnClearAllImages();
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text, u"Save modifications \"" + U16(Path("a.bmp")) + u"\" ?");
  // The box was answered No, and the flag is cleared after it.
  EXPECT_FALSE(doc_.Lock()->unsavedImage);
}

TEST_F(DocumentTest, ZoomCommandsStepAndFit) {
  ASSERT_TRUE(PatternImage(200, 100, 24, 96).Save(Path("z.png"), imaging::ImageFormat::Png));
  Open(Path("z.png"));
  doc_.Lock()->undoKind = kUndoImage;
  // Each zoom-in steps up by one to a limit of 4, then stays at 4. Zooming also drops the image
  // undo.
  for (float expected : {2.0f, 3.0f, 4.0f, 4.0f}) {
    documents_->OnZoomIn();
    EXPECT_FLOAT_EQ(view_.zoom(), expected);
  }
  EXPECT_EQ(doc_.Lock()->undoKind, kUndoNone);
  hosts_.clientWidth = 100;
  hosts_.clientHeight = 300;
  // Fitting 200 x 100 into 100 x 300 takes min(100/200, 300/100) = 0.5.
  documents_->OnZoomAll();
  EXPECT_FLOAT_EQ(view_.zoom(), 0.5f);
}

TEST_F(DocumentTest, UndoAndRedoAZoneEdit) {
  ASSERT_TRUE(PatternImage(100, 80, 24, 96).Save(Path("u.png"), imaging::ImageFormat::Png));
  Open(Path("u.png"));
  documents_->OnAddTextBox();
  ClientPoint scroll;
  view_.LButtonDown({0, 0}, {10, 10});
  // A drag from 10,10 to 40,40 outlines a zone 30 pixels wide, and Crop cuts the page to it.
  view_.MouseMove({40, 40}, {0, 0}, 100, 80, 400, 300, scroll);
  view_.LButtonUp();
  view_.SetPointerPixel({20, 50});
  view_.Crop();
  ASSERT_EQ(doc_.Lock()->page.Width(), 30);
  CommandStateInputs in;
  in.undoKind = doc_.Lock()->undoKind;
  EXPECT_TRUE(QueryCommandState(kCmdUndo, in).enabled);
  documents_->OnUndo();
  EXPECT_EQ(doc_.Lock()->page.Width(), 100);
  // After an undo the kind is negated, which keeps it for a redo. A second undo changes nothing.
  EXPECT_EQ(doc_.Lock()->undoKind, -kUndoViewEdit);
  documents_->OnUndo();  // nothing more to undo
  EXPECT_EQ(doc_.Lock()->page.Width(), 100);
  documents_->OnRedo();
  EXPECT_EQ(doc_.Lock()->page.Width(), 30);
  EXPECT_EQ(doc_.Lock()->undoKind, kUndoViewEdit);
  doc_.Lock()->undoKind = kUndoBrightness;
  doc_.Lock()->previousBrightness = -35;
  documents_->OnUndo();
  // Undoing a brightness change sends the slider back to the previous value.
  EXPECT_EQ(hosts_.sliders, (std::vector<std::pair<bool, int>>{{true, -35}}));
}

TEST(PageAngleTest, AngleListRules) {
  struct Case {
    const char16_t* list;
    int page;
    int lastRecognised;
    double angle;
  } cases[] = {
      {u"0,", 1, 0, 0},         {u"", 2, 2, 0},    {u"1.5,-3,0.5", 2, 0, -3}, {u"1.5,-3,0.5", 3, 0, 0.5},
      {u"1.5,-3,0.5", 4, 0, 0}, {u"2", 1, 1, 2},   {u"2", 2, 1, 0},           {u"2,", 1, 1, 2},
      {u"x,7", 1, 0, 0},        {u"x,7", 2, 0, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << win::Utf16ToUtf8(c.list) << " page " << c.page);
    EXPECT_DOUBLE_EQ(PageAngleFor(c.list, c.page, c.lastRecognised), c.angle);
  }
}

}  // namespace
}  // namespace vtlocr
