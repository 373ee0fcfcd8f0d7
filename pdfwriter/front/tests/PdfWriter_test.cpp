// The document facade: image pages sized from the resolution, drawing images, pages, saving, exclusion
// rectangles and the operator forwarders, checked on the content stream and through qpdf and pdfinfo.
#include <gtest/gtest.h>
#include <png.h>

#include <string>

#include "FrontTestUtil.h"
#include "PdfTestImages.h"
#include "PdfTestUtil.h"
#include "PdfWriter.h"
#include "pdflib/PdfContents.h"
#include "pdflib/PdfDoc.h"
#include "pdflib/PdfException.h"
#include "pdflib/PdfPage.h"
#include "pdflib/PdfPngImage.h"
#include "pdflib/PdfXObjectMgr.h"

using pdftest::RunCommand;
using pdftest::TempDir;

namespace {

// Joins every block of the current page's in-memory content stream in order, so tests can compare
// the exact operator text the writer emitted.
std::string ContentBytes(PdfWriter& writer) {
  std::string bytes;
  PdfMemStream* data = writer.GetContents()->GetData();
  for (int i = 0; i < data->GetBlockCount(); ++i) {
    int length = 0;
    const char* block = data->GetBlock(i, &length);
    bytes.append(block, static_cast<std::size_t>(length));
  }
  return bytes;
}

// Writes a PNG named after its size into the temp dir and returns its path, or an empty string
// when writing fails, which makes the later load fail. A `pixelsPerMetre` of 0 writes no
// resolution.
std::string Png(const TempDir& dir, int width, int height, int pixelsPerMetre) {
  pdftest::PngSpec spec;
  spec.width = width;
  spec.height = height;
  spec.pixelsPerMetre = pixelsPerMetre;
  std::string path = dir.File(std::to_string(width) + "x" + std::to_string(height) + ".png");
  return pdftest::WritePng(path, spec) ? path : "";
}

}  // namespace

TEST(PdfWriterImagePage, PageSizeComesFromTheResolution) {
  TempDir dir;
  // Worked numbers: 11811 pixels per metre is 300 dpi, so 2480 × 72 / 300 = 595.2 and 3508 × 72 /
  // 300 = 841.92. The page size rounds these to 595 × 842, while the image matrix keeps the
  // fractions. Without a resolution, 96 dpi gives 1000 × 72 / 96 = 750.
  const struct {
    int width, height, pixelsPerMetre;
    int pageW, pageH;
    std::string cm;
  } cases[] = {
      {1000, 1000, 0, 750, 750, "q\n750 0 0 750 0 0 cm\n"},           // no pHYs: 96 dpi
      {2480, 3508, 11811, 595, 842, "q\n595.2 0 0 841.92 0 0 cm\n"},  // 300 dpi A4
  };
  for (const auto& c : cases) {
    PdfWriter writer;
    writer.Init();
    ASSERT_TRUE(writer.ImagePageFromFile(Png(dir, c.width, c.height, c.pixelsPerMetre).c_str()));
    EXPECT_EQ(writer.GetPageWidth(), c.pageW);
    EXPECT_EQ(writer.GetPageHeight(), c.pageH);
    // The image is drawn once, filling the page, in its own q/Q pair. The XObject is named /XOBJ1
    // because each writer starts a new document.
    EXPECT_EQ(ContentBytes(writer), c.cm + "/XOBJ1 Do\nQ\n");
    std::string pdf = dir.File("page.pdf");
    ASSERT_TRUE(writer.Save(pdf.c_str()));
    // pdfinfo sees the rounded whole-point size, not the matrix's fractional one.
    EXPECT_EQ(fronttest::PdfinfoPageSize(pdf),
              std::make_pair(static_cast<double>(c.pageW), static_cast<double>(c.pageH)));
    EXPECT_EQ(RunCommand("qpdf --check '" + pdf + "'").exitCode, 0);
  }
}

TEST(PdfWriterImagePage, FailuresReturnFalse) {
  TempDir dir;
  std::string tiny = dir.File("tiny.png");
  pdftest::PngSpec spec;
  spec.width = spec.height = 1;
  spec.pixelsPerMetre = 11811;
  ASSERT_TRUE(pdftest::WritePng(tiny, spec));
  std::string notPng = dir.File("not.png");
  std::FILE* f = std::fopen(notPng.c_str(), "wb");
  std::fputs("not a png", f);
  std::fclose(f);
  PdfWriter writer;
  writer.Init();
  EXPECT_FALSE(writer.ImagePageFromFile(tiny.c_str()));  // 0.24 points: the page size rounds to 0
  EXPECT_EQ(writer.GetPages().size(), 1u);               // the page added stays
  EXPECT_FALSE(writer.ImagePageFromFile(notPng.c_str()));
  EXPECT_FALSE(writer.ImagePageFromFile(dir.File("missing.jpg").c_str()));
  // Neither file exists, and the extension is not an image format the writer loads.
  EXPECT_FALSE(writer.ImagePageFromFile(dir.File("scan.bmp").c_str()));
  // Without `Init` there is no document, so loading and saving both fail and no file appears.
  PdfWriter noDocument;
  EXPECT_FALSE(noDocument.ImagePageFromFile(Png(dir, 10, 10, 0).c_str()));
  EXPECT_FALSE(noDocument.Save(dir.File("none.pdf").c_str()));
  EXPECT_FALSE(std::filesystem::exists(dir.File("none.pdf")));
}

// Without a matrix, an image is scaled to its pixel size in points, so a 50 × 20 image gets "50 0
// 0 20 x y cm" whatever its resolution.
TEST(PdfWriterDraw, ImagesAtAPlaceOnePointPerPixel) {
  TempDir dir;
  std::string png = Png(dir, 50, 20, 11811);
  PdfWriter writer;
  writer.NewPage(false);
  auto* image = new PdfPngImage(writer.GetDoc());
  image->LoadFromFile(png.c_str());
  writer.DrawImageAt(100, 200, image);
  EXPECT_TRUE(writer.DrawImageFileAt(10, 20, png.c_str()));
  const double matrix[6] = {1, 0, 0, 2, 3, 4};
  auto* third = PdfWriter::LoadImage(writer.GetDoc(), png.c_str(), kImagePng);
  writer.DrawImageWithMatrix(third, matrix);
  // A null image adds nothing: the expected stream below holds only three draws.
  writer.DrawImageAt(1, 1, nullptr);
  EXPECT_EQ(ContentBytes(writer),
            "q\n50 0 0 20 100 200 cm\n/XOBJ1 Do\nQ\n"
            "q\n50 0 0 20 10 20 cm\n/XOBJ2 Do\nQ\n"
            "q\n1 0 0 2 3 4 cm\n/XOBJ3 Do\nQ\n");
  // In a text object "q" is refused: false, and the image, already registered, stays with the document.
  writer.SetFont("Helvetica", 8, kEncodingLatin, false);
  writer.BeginText();
  EXPECT_FALSE(writer.DrawImageFileAt(0, 0, png.c_str()));
  writer.EndText();
  // Four XObjects: the three drawn plus the one loaded inside the text object and never drawn.
  EXPECT_EQ(writer.GetDoc()->GetXObjectMgr()->GetCount(), 4);
  // A loader's failure passes on.
  EXPECT_THROW(writer.DrawImageFileAt(0, 0, dir.File("missing.png").c_str()), PdfException);
  // An image that cannot be registered (not loaded) is deleted, not drawn.
  writer.DrawImageAt(0, 0, new PdfPngImage(writer.GetDoc()));
  std::string pdf = dir.File("draw.pdf");
  ASSERT_TRUE(writer.Save(pdf.c_str()));
  EXPECT_EQ(RunCommand("qpdf --check '" + pdf + "'").exitCode, 0);
}

TEST(PdfWriterPages, PagesListedInOrderAndSizeOnlyWithAPage) {
  PdfWriter writer;
  // With no current page the size is ignored, and width reads 0.
  writer.SetSize(100, 100);  // no page: nothing
  EXPECT_EQ(writer.GetPageWidth(), 0);
  writer.NewPage(false);
  // A new page defaults to 596 × 842 points.
  EXPECT_EQ(writer.GetPageWidth(), 596);
  EXPECT_EQ(writer.GetPageHeight(), 842);
  writer.NewPage(true);
  writer.NewPage(false);
  ASSERT_EQ(writer.GetPages().size(), 3u);
  EXPECT_EQ(writer.GetPages()[2], writer.GetPage());
  EXPECT_NE(writer.GetPages()[0], writer.GetPages()[1]);
  // Only the page made with `true` carries the Flate filter; the current page, made with `false`,
  // has none.
  EXPECT_EQ(writer.GetPages()[1]->GetContents()->GetFilter(), kPdfFilterFlateEncode);
  EXPECT_EQ(writer.GetContents()->GetFilter(), 0);
  // An empty size throws a PdfException with code -5 and this message.
  pdftest::ExpectThrow([&] { writer.SetSize(0, 10); }, -5, "ERROR: invalid page size(0,10).");
  writer.Init();  // a new document: no pages
  EXPECT_TRUE(writer.GetPages().empty());
  EXPECT_EQ(writer.GetContents(), nullptr);
  // Operators need a current page; after `Init` there is none, so BeginText throws.
  pdftest::ExpectThrow([&] { writer.BeginText(); }, -5, "ERROR: PdfWriter has no current page.");
}

// Each setter writes one PDF operator into the current content stream.
TEST(PdfWriterOperators, ForwardedToTheContentStream) {
  PdfWriter writer;
  writer.NewPage(false);
  writer.SetFont("Helvetica", 8, kEncodingLatin, false);
  writer.SetLineWidth(2);
  writer.SetRGBStroke(1, 0, 0);
  writer.Rectangle(1, 2, 3, 4);
  writer.Stroke();
  writer.SetGrayFill(0.5);
  // The stream holds "1 0 0 rg" for 255, 0, 0, the same text as the stroke colour given as 1, 0,
  // 0.
  writer.SetRGBFill(255, 0, 0);
  writer.SetCMYKFill(0, 0, 0, 1);
  writer.BeginText();
  writer.SetCharSpace(1);
  writer.SetWordSpace(2);
  writer.SetHorizontalScalling(50);
  writer.SetTextRenderingMode(3);
  writer.SetTextRaise(1);
  writer.SetTextLeading(9);
  writer.MoveTextPos(10, 20);
  writer.MoveTextPos2(1, -2);
  writer.SetTextMatrix(1, 0, 0, 1, 5, 6);
  writer.ShowText("A");
  writer.MoveToNextLine();
  writer.ShowTextNextLine("B");
  writer.ShowTextNextLine(1, 2, "C");
  writer.EndText();
  std::string content = ContentBytes(writer);
  for (const char* op :
       {" Tf\n",      "2 w\n",       "1 0 0 RG\n", "1 2 3 4 re\n", "S\n",       "0.5 g\n",
        "1 0 0 rg\n", "0 0 0 1 k\n", "BT\n",       "1 Tc\n",       "2 Tw\n",    "50 Tz\n",
        "3 Tr\n",     "1 Ts\n",      "9 TL\n",     "10 20 Td\n",   "1 -2 TD\n", "1 0 0 1 5 6 Tm\n",
        "(A) Tj\n",   "T*\n",        "(B) '\n",    "1 2 (C) \"\n", "ET\n"}) {
    // Only presence is checked, not order. The font operand is left out, so " Tf" matches whatever
    // resource name the font gets.
    EXPECT_NE(content.find(op), std::string::npos) << op;
  }
}

// Rectangles are given as x, y, width, height, and a hit needs an overlap of positive area. For
// example, {39, 59, 50, 70} shares a 1 × 1 square and hits. {40, 20, 50, 60} only touches the edge
// x = 40 and misses.
TEST(PdfWriterExclusions, StrictOverlapOnly) {
  PdfWriter writer;
  EXPECT_FALSE(writer.HasExclusionRects());
  writer.AddExclusionRect(10, 20, 30, 40);  // x 10..40, y 20..60
  EXPECT_TRUE(writer.HasExclusionRects());
  const struct {
    double x1, y1, x2, y2;
    bool hit;
  } cases[] = {
      {0, 0, 11, 21, true},    {39, 59, 50, 70, true}, {15, 25, 16, 26, true},  {0, 0, 100, 100, true},
      {40, 20, 50, 60, false}, {0, 20, 10, 60, false}, {10, 60, 40, 70, false}, {10, 0, 40, 20, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(writer.IntersectsExclusionRect(c.x1, c.y1, c.x2, c.y2), c.hit) << c.x1 << "," << c.y1;
  }
  // Clearing removes every rectangle, so even one covering the whole area no longer hits.
  writer.ClearExclusionRects();
  EXPECT_FALSE(writer.IntersectsExclusionRect(0, 0, 100, 100));
}
