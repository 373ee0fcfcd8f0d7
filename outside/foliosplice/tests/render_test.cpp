// Rendering one page to a BMP (the wide export, as the document viewer calls it): size, depth and
// resolution from the page's image, pixels against Poppler's own pdftoppm, and the failures.
#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BmpReader.h"
#include "HandMadePdf.h"
#include "TestPdf.h"
#include "foliosplice.h"
#include "imaging/Image.h"
#include "win/codepage.h"

// Poppler finds fonts through fontconfig, whose process-wide font set is never released: not a leak of
// ours, so the leak checker is told to pass over it.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

namespace {

using pdftest::TestPage;

int Render(const std::string& base, const std::string& pdf, int* count) {
  // Paths go in as UTF-16 through the wide export with mode 2. `*count` carries the 1-based page
  // to render on entry, and the tests below expect it back as the document's page count, or 0 when
  // the file can't be opened.
  return fnPdfMergeSpliteX(win::Utf8ToUtf16(base).c_str(), win::Utf8ToUtf16(pdf).c_str(), count, 2, 0);
}

// A PNM file from pdftoppm: size and pixels (1 or 3 bytes each, rows from the top).
struct Pnm {
  int width = 0, height = 0, channels = 0;
  std::vector<uint8_t> pixels;
};

Pnm RenderWithPdftoppm(const std::string& pdf, int page, int xDpi, int yDpi, bool grey,
                       const std::string& folder) {
  // With -singlefile pdftoppm writes root.pgm or root.ppm with no page number in the name. Its
  // exit code is not checked: a failed run leaves no file, so pixels stays empty, and the caller
  // asserts against that.
  const std::string root = folder + "/oracle";
  pdftest::Run("pdftoppm -singlefile -f " + std::to_string(page) + " -l " + std::to_string(page) + " -rx " +
               std::to_string(xDpi) + " -ry " + std::to_string(yDpi) + (grey ? " -gray " : " ") +
               pdftest::Quote(pdf) + " " + pdftest::Quote(root));
  const std::string file = root + (grey ? ".pgm" : ".ppm");
  std::vector<uint8_t> bytes = pdftest::ReadFile(file);
  // The file is removed once read so it doesn't stay in the test folder between cases.
  std::remove(file.c_str());
  Pnm pnm;
  std::string text(bytes.begin(), bytes.end());
  std::istringstream in(text);
  std::string magic;
  int maxValue = 0;
  in >> magic >> pnm.width >> pnm.height >> maxValue;
  // This skips the single whitespace byte that separates the maximum value from the binary
  // samples.
  in.get();
  pnm.channels = magic == "P5" ? 1 : 3;
  const size_t size = static_cast<size_t>(pnm.width) * pnm.height * pnm.channels;
  const size_t start = static_cast<size_t>(in.tellg());
  // Only one-byte samples are taken. A different maximum value or a short file leaves pixels
  // empty.
  if (maxValue == 255 && start + size <= bytes.size())
    pnm.pixels.assign(bytes.begin() + start, bytes.begin() + start + size);
  return pnm;
}

// These are the expected bitmap width, height, bits per pixel and resolution for one page of the
// shared test PDF.
struct RenderCase {
  const char* name;
  TestPage page;
  int width, height, bits, xDpi, yDpi;
  bool pattern;  // the page is the test pattern upright: check its quadrants
  bool grey;
  bool oracle = true;  // compare with pdftoppm (which crops turned pages rendered at two resolutions)
};

// The image is stretched over the whole page, so its resolution is pixels * 72 / points: 300
// pixels over 144 points is 150 dpi, and 150 pixels over 144 points is 75 dpi.
TestPage Placed(int widthPx, int heightPx, double widthPt, double heightPt, bool grey, int rotate = 0) {
  TestPage page = pdftest::ImagePage(widthPx, heightPx, 72, grey);
  page.width = widthPt;
  page.height = heightPt;
  page.rotate = rotate;
  // The cm matrix scales the image's unit square to the full page size.
  page.content = "q " + std::to_string(widthPt) + " 0 0 " + std::to_string(heightPt) + " 0 0 cm /Im0 Do Q";
  return page;
}

TEST(RenderPage, TakesTheResolutionOfThePagesImage) {
  // 400 pixels over 288 points is 100 dpi. Im1 below is 120 pixels over 14.4 points, which is 600
  // dpi, but covers only a corner.
  TestPage twoImages = Placed(400, 400, 288, 288, true);  // 100 dpi over the whole page
  twoImages.images.push_back({"Im1", 120, 120, true, ""});
  twoImages.content += " q 14.4 0 0 14.4 0 0 cm /Im1 Do Q";  // 600 dpi in a corner

  // Examples traced: the quarter-turned page is 300 x 150 pixels over 144 x 72 points, so it is
  // 150 dpi each way and comes out 150 wide and 300 tall. The 3000-pixel image on 72 points would
  // be 3000 dpi and is held to 1200, giving 1200 x 1200. The text page's 1700 x 2200 at 200 dpi is
  // 612 x 792 points.
  const std::vector<RenderCase> cases = {
      {"grey at 150 dpi", pdftest::ImagePage(300, 150, 150), 300, 150, 8, 150, 150, true, true},
      {"colour at 300 dpi", pdftest::ImagePage(240, 320, 300, false), 240, 320, 24, 300, 300, true, false},
      {"below 200 dpi keeps its resolution", pdftest::ImagePage(100, 140, 100), 100, 140, 8, 100, 100, true,
       true},
      {"different resolutions across and down", Placed(300, 150, 144, 144, true), 300, 150, 8, 150, 75, true,
       true},
      {"page turned a quarter", Placed(300, 150, 144, 72, true, 90), 150, 300, 8, 150, 150, false, true},
      {"page turned a quarter, two resolutions", Placed(300, 150, 144, 144, true, 270), 150, 300, 8, 75, 150,
       false, true, false},
      {"the image covering most of the page wins", twoImages, 400, 400, 8, 100, 100, false, true},
      {"too fine a resolution is limited", Placed(3000, 3000, 72, 72, true), 1200, 1200, 8, 1200, 1200, true,
       true},
      {"no image: 200 dpi in colour", pdftest::TextPage("Words"), 1700, 2200, 24, 200, 200, false, false},
  };
  pdftest::TempDir dir;
  const std::string pdf = dir.File("pages.pdf");
  std::vector<TestPage> pages;
  for (const RenderCase& c : cases) pages.push_back(c.page);
  // Every case is one page of a single PDF, so case i is page i + 1.
  pdftest::WritePdf(pdf, pages);
  const std::string base = dir.File("~pdf_split");

  for (size_t i = 0; i < cases.size(); ++i) {
    const RenderCase& c = cases[i];
    SCOPED_TRACE(c.name);
    const int pageNumber = static_cast<int>(i) + 1;
    // On entry count names the page to render. The call replaces it with the document's page
    // count, which is the number of cases.
    int count = pageNumber;
    ASSERT_EQ(Render(base, pdf, &count), FOLIOSPLICE_OK);
    EXPECT_EQ(count, static_cast<int>(cases.size()));
    // The bitmap is named base + page number + ".bmp".
    const std::string bmpPath = base + std::to_string(pageNumber) + ".bmp";
    bmptest::BmpReader bmp;
    ASSERT_TRUE(bmp.Load(bmpPath));
    EXPECT_EQ(bmp.width(), c.width);
    EXPECT_EQ(bmp.height(), c.height);
    EXPECT_EQ(bmp.bitsPerPixel(), c.bits);
    EXPECT_EQ(bmp.xDpi(), c.xDpi);
    EXPECT_EQ(bmp.yDpi(), c.yDpi);
    if (c.pattern) {
      const int w = bmp.width(), h = bmp.height();
      // The pattern is sampled at three points: the upper-left and lower-left quarters and the
      // right-hand middle.
      const int points[][2] = {{w / 4, h / 4}, {w / 4, 3 * h / 4}, {3 * w / 4, h / 2}};
      for (const auto& p : points) {
        pdftest::PatternColour want = pdftest::PatternAt(p[0], p[1], w, h, c.grey);
        bmptest::Rgb got = bmp.At(p[0], p[1]);
        // Scaled-down pages may blend a level or two at most.
        EXPECT_NEAR(got.red, want.red, 2) << p[0] << "," << p[1];
        EXPECT_NEAR(got.green, want.green, 2) << p[0] << "," << p[1];
        EXPECT_NEAR(got.blue, want.blue, 2) << p[0] << "," << p[1];
      }
    }
    // The bitmap is removed before the comparison, and the cases that skip it (oracle false) still
    // check size, depth and resolution above.
    std::remove(bmpPath.c_str());
    if (!c.oracle) continue;
    // Poppler's own command-line renderer, at the same resolution, draws the same pixels.
    Pnm oracle = RenderWithPdftoppm(pdf, pageNumber, c.xDpi, c.yDpi, c.bits == 8, dir.path());
    ASSERT_EQ(oracle.width, bmp.width());
    ASSERT_EQ(oracle.height, bmp.height());
    ASSERT_FALSE(oracle.pixels.empty());
    int differing = 0;
    for (int y = 0; y < bmp.height(); ++y) {
      for (int x = 0; x < bmp.width(); ++x) {
        // Both pixel arrays count rows from the top, so (x, y) indexes the same pixel in each: (y
        // * width + x) * channels.
        const size_t at = (static_cast<size_t>(y) * bmp.width() + x) * oracle.channels;
        bmptest::Rgb got = bmp.At(x, y);
        const int red = oracle.pixels[at];
        const int green = oracle.channels == 3 ? oracle.pixels[at + 1] : red;
        const int blue = oracle.channels == 3 ? oracle.pixels[at + 2] : red;
        // A pixel counts as differing only when some channel is off by more than one level.
        if (std::abs(got.red - red) > 1 || std::abs(got.green - green) > 1 || std::abs(got.blue - blue) > 1) {
          ++differing;
        }
      }
    }
    EXPECT_EQ(differing, 0);
  }
}

TEST(RenderPage, FailuresSayWhyAndLeaveNoBitmap) {
  pdftest::TempDir dir;
  const std::string pdf = dir.File("two.pdf");
  pdftest::WritePdf(pdf, {pdftest::ImagePage(50, 50, 100), pdftest::ImagePage(50, 50, 100)});
  const std::string notPdf = dir.File("words.pdf");
  // This file has a .pdf name but holds plain text.
  pdftest::Run("printf 'plain words' > " + pdftest::Quote(notPdf));
  const std::string base = dir.File("page");
  const std::string locked = dir.File("locked.pdf");
  // qpdf --encrypt takes the user password, the owner password and then the key length. The user
  // password "open" is never supplied, so opening the file must fail.
  ASSERT_EQ(
      pdftest::Run("qpdf --encrypt open owner 256 -- " + pdftest::Quote(pdf) + " " + pdftest::Quote(locked)),
      0);

  struct Case {
    const char* name;
    std::string base;
    std::string pdf;
    int page;
    int result;
    int countAfter;
  };
  const std::vector<Case> cases = {
      {"beyond the last page", base, pdf, 3, FOLIOSPLICE_NO_SUCH_PAGE, 2},
      {"missing file", base, dir.File("none.pdf"), 1, FOLIOSPLICE_READ_FAILED, 0},
      {"not a PDF", base, notPdf, 1, FOLIOSPLICE_READ_FAILED, 0},
      {"needs a password to open", base, locked, 1, FOLIOSPLICE_READ_FAILED, 0},
      {"folder of the bitmap missing", dir.File("no/page"), pdf, 1, FOLIOSPLICE_WRITE_FAILED, 2},
      {"empty base", "", pdf, 1, FOLIOSPLICE_BAD_ARGUMENT, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // count starts as the page to render. countAfter is 2, the page count, wherever the document
    // was opened, and 0 where it was not read or the arguments were refused.
    int count = c.page;
    EXPECT_EQ(Render(c.base, c.pdf, &count), c.result);
    EXPECT_EQ(count, c.countAfter);
  }
  // Only the three input files remain, so no case left a bitmap or a partial file behind.
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"locked.pdf", "two.pdf", "words.pdf"}));
  // A null count pointer is refused before anything is read.
  EXPECT_EQ(fnPdfMergeSpliteX(u"a", u"b", nullptr, 2, 0), FOLIOSPLICE_BAD_ARGUMENT);
}

TEST(RenderPage, RefusesPagesThatWouldKeepItBusy) {
  pdftest::TempDir dir;
  struct Case {
    const char* name;
    std::string content;
    std::string size;
    size_t data;
    bool refusedAtOnce;  // by the limits, before Poppler decodes anything; else by the time limit
  };
  const std::vector<Case> cases = {
      {"an image claiming 2^31 - 1 rows", "q 288 0 0 72 0 0 cm /Im0 Do Q", "/Width 8 /Height 2147483647", 64,
       true},
      {"an image stretched by its matrix", "q 288 99999999999 0 72 0 0 cm /Im0 Do Q", "/Width 8 /Height 2",
       16, true},
      {"an image claiming 4 GB of pixels", "q 288 0 0 72 0 0 cm /Im0 Do Q", "/Width 65536 /Height 65536", 64,
       true},
      {"an image within the limits that takes long to draw", "q 288 0 0 72 0 0 cm /Im0 Do Q",
       "/Width 1 /Height 1070000000", 64, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case rewrites the same file name, so the names check at the end of each round expects
    // just this one file.
    const std::string pdf = dir.File("hostile.pdf");
    std::FILE* file = std::fopen(pdf.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    const std::string bytes = pdfbytes::HandMadePdf(
        c.content, c.size + " /ColorSpace /DeviceGray /BitsPerComponent 8", std::string(c.data, '\x80'));
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    int count = 1;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Render(dir.File("page"), pdf, &count), FOLIOSPLICE_RENDER_FAILED);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (c.refusedAtOnce) {
      // Only the cases refused by the limits are timed. The last one is stopped by the render's
      // time limit, which can take longer.
      EXPECT_LT(seconds, 5.0);
    }
    // A refused page must leave no bitmap.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"hostile.pdf"});
  }
}

// What `work` writes on standard error (the file descriptor, so libraries' own writes count).
std::string StandardErrorOf(const std::function<void()>& work) {
  // Text already buffered in stderr is flushed first so it isn't caught in the capture.
  std::fflush(stderr);
  std::FILE* capture = std::tmpfile();
  // The original descriptor is kept so it can be put back after work runs.
  const int saved = dup(STDERR_FILENO);
  dup2(fileno(capture), STDERR_FILENO);
  work();
  // Anything work left buffered is flushed while the descriptor still points at the capture file.
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  std::string text;
  // The capture file was written through the descriptor, so reading starts again from its
  // beginning.
  std::rewind(capture);
  for (int c; (c = std::fgetc(capture)) != EOF;) text.push_back(static_cast<char>(c));
  std::fclose(capture);
  return text;
}

TEST(RenderPage, ADamagedJpegImagePrintsNothing) {
  pdftest::TempDir dir;
  // A JPEG cut in the middle of its scan and ended there: libjpeg warns of a premature end of data.
  imaging::Image picture;
  ASSERT_TRUE(picture.Create(64, 48, 24));
  for (int y = 0; y < 48; ++y)
    for (size_t x = 0; x < picture.Stride(); ++x) picture.Row(y)[x] = static_cast<uint8_t>(x * 7 + y * 13);
  std::vector<uint8_t> jpeg;
  ASSERT_TRUE(picture.Encode(jpeg, imaging::ImageFormat::Jpeg));
  // Only the first three quarters of the encoded bytes are kept, which cuts the scan short.
  std::string damaged(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() * 3 / 4));
  // The JPEG end-of-image marker is appended so the data ends properly after the cut.
  damaged += "\xFF\xD9";
  const std::string pdf = dir.File("damaged.pdf");
  std::FILE* file = std::fopen(pdf.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  const std::string bytes = pdfbytes::HandMadePdf(
      "q 288 0 0 72 0 0 cm /Im0 Do Q",
      "/Width 64 /Height 48 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode", damaged);
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  int count = 1;
  // The render's result is not checked here, only that neither it nor the libraries it uses write
  // to the stderr descriptor.
  EXPECT_EQ(StandardErrorOf([&] { Render(dir.File("page"), pdf, &count); }), "");
  // The document has one page, so count comes back as 1 either way.
  EXPECT_EQ(count, 1);
}

TEST(RenderPage, ReplacesAnOldBitmapAndTakesWidePaths) {
  pdftest::TempDir dir;
  // The PDF name holds non-ASCII UTF-8 bytes and a space, so it exercises the UTF-8 to UTF-16
  // conversion in Render.
  const std::string pdf = dir.File("\xe6\x96\x87\xe4\xbb\xb6 scan.pdf");
  pdftest::WritePdf(pdf, {pdftest::ImagePage(80, 60, 120, false)});
  const std::string base = dir.File("\xc3\xa9t\xc3\xa9_");
  // A stale non-BMP file sits at the very name the render writes for page 1.
  pdftest::Run("printf 'old' > " + pdftest::Quote(base + "1.bmp"));
  int count = 1;
  ASSERT_EQ(Render(base, pdf, &count), FOLIOSPLICE_OK);
  EXPECT_EQ(count, 1);
  bmptest::BmpReader bmp;
  // Loading succeeds only if the old three-byte file was replaced by a real bitmap.
  ASSERT_TRUE(bmp.Load(base + "1.bmp"));
  EXPECT_EQ(bmp.width(), 80);
  EXPECT_EQ(bmp.xDpi(), 120);
  // Two names remain: the PDF and the page bitmap.
  EXPECT_EQ(dir.Names().size(), 2u);
}

// The callers render pages while their other threads work (the OCR bridge's page workers allocate all
// the time): a renderer forked from such a process could stop on a lock one of them held at that moment.
TEST(RenderPage, RendersWhileOtherThreadsAllocate) {
  pdftest::TempDir dir;
  const std::string pdf = dir.File("scan.pdf");
  pdftest::WritePdf(pdf, {pdftest::ImagePage(400, 300, 150, false)});
  std::atomic<bool> done{false};
  std::vector<std::thread> workers;
  for (int n = 0; n < 3; ++n) {
    // Each worker keeps allocating and freeing strings of 100 to 149 bytes until done is set.
    workers.emplace_back([&done] {
      while (!done) {
        std::vector<std::string> pieces;
        for (int i = 0; i < 1000; ++i) pieces.emplace_back(100 + i % 50, 'x');
      }
    });
  }
  // Several rounds give a lock held by a worker more than one chance to meet a render.
  for (int round = 0; round < 4; ++round) {
    int count = 1;
    EXPECT_EQ(Render(dir.File("page"), pdf, &count), FOLIOSPLICE_OK) << "round " << round;
  }
  // done is set only after the renders, so the workers allocate for the whole time they run.
  done = true;
  for (std::thread& worker : workers) worker.join();
}

}  // namespace
