// The direct road for pages that are one image: it takes image-only pages as image-to-PDF converters write
// them and draws exactly the pixels of Poppler's full render; every other page is left to the full render.
#include <gtest/gtest.h>

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "LoneImagePage.h"
#include "TestPdf.h"
#include "imaging/Image.h"
#include "pdfcommon/PopplerPages.h"

extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

namespace {

// A page picture with a circle, a bar and words, made by ImageMagick from `options` and turned into a
// one-page PDF by img2pdf, as a scanner's user would.
std::string ImageToPdf(const pdftest::TempDir& dir, const std::string& name, const std::string& size, int dpi,
                       const std::string& options) {
  const std::string picture = dir.File(name);
  const std::string pdf = picture + ".pdf";
  const std::string draw =
      "convert -size " + size +
      " xc:white -fill black -draw 'circle 300,400 300,150' -draw 'rectangle 50,50 200,65'"
      " -pointsize 30 -draw \"text 60,700 'Scanned words 123'\" ";
  EXPECT_EQ(pdftest::Run(draw + options + " -density " + std::to_string(dpi) + " -units PixelsPerInch " +
                         pdftest::Quote(picture)),
            0);
  EXPECT_EQ(pdftest::Run("img2pdf " + pdftest::Quote(picture) + " -o " + pdftest::Quote(pdf)), 0);
  return pdf;
}

// `pdf` with `from` replaced by `to` in its objects (qpdf's editable form, repaired by fix-qdf).
std::string Edited(const pdftest::TempDir& dir, const std::string& pdf, const std::string& name,
                   const std::string& from, const std::string& to) {
  const std::string qdf = dir.File(name + ".qdf");
  const std::string edited = dir.File(name);
  EXPECT_EQ(
      pdftest::Run("qpdf --qdf --object-streams=disable " + pdftest::Quote(pdf) + " " + pdftest::Quote(qdf)),
      0);
  EXPECT_EQ(pdftest::Run("sed -i 's|" + from + "|" + to + "|' " + pdftest::Quote(qdf) + " && fix-qdf " +
                         pdftest::Quote(qdf) + " > " + pdftest::Quote(edited)),
            0);
  return edited;
}

// The grey level above which a pixel of a black-and-white page is white.
constexpr uint8_t kBilevelAbove = 127;

struct Case {
  const char* name;
  std::string pdf;
  int page;
  int xDpi, yDpi;
  bool grey;
  bool direct;  // the direct road takes the page
};

TEST(LoneImagePage, DrawsTheFullRendersPixelsOrLeavesThePageToIt) {
  pdftest::TempDir dir;
  pdftest::TestPage twoImages = pdftest::ImagePage(200, 200, 100);
  twoImages.images.push_back({"Im1", 60, 60, true, ""});
  twoImages.content += " q 14.4 0 0 14.4 0 0 cm /Im1 Do Q";
  pdftest::TestPage wordsOverImage = pdftest::ImagePage(200, 200, 100);
  wordsOverImage.font = true;
  wordsOverImage.content += " BT 3 Tr /F1 12 Tf 10 10 Td (Words) Tj ET";
  pdftest::TestPage turned = pdftest::ImagePage(200, 100, 100);
  turned.rotate = 90;
  pdftest::TestPage clipped = pdftest::ImagePage(200, 200, 100);
  clipped.content = "0 0 72 72 re W n " + clipped.content;
  const std::string written = dir.File("written.pdf");
  pdftest::WritePdf(written, {pdftest::ImagePage(300, 150, 150), pdftest::ImagePage(240, 320, 300, false),
                              twoImages, wordsOverImage, turned, clipped});

  const std::string g4 = ImageToPdf(dir, "g4.tif", "850x1100", 100, "-monochrome -compress Group4");
  const std::vector<Case> cases = {
      {"CCITT G4 page", g4, 1, 100, 100, true, true},
      {"G4 page with its values inverted by /Decode",
       Edited(dir, g4, "inverted.pdf", "/BitsPerComponent 1", "/BitsPerComponent 1 /Decode [1 0]"), 1, 100,
       100, true, true},
      {"G4 page as a stencil mask",
       Edited(dir, g4, "stencil.pdf", "/ColorSpace /DeviceGray", "/ImageMask true"), 1, 100, 100, true,
       false},
      {"palette page",
       ImageToPdf(dir, "palette.png", "500x600", 72,
                  "-fill blue -draw 'rectangle 300,300 450,500' -define png:color-type=3"),
       1, 72, 72, false, true},
      {"grey JPEG page", ImageToPdf(dir, "grey.jpg", "700x900", 96, "-colorspace gray -blur 0x2 -quality 80"),
       1, 96, 96, true, true},
      {"RGB page",
       ImageToPdf(dir, "rgb.png", "640x820", 120, "-fill red -draw 'rectangle 400,400 600,500' -depth 8"), 1,
       120, 120, false, true},
      {"grey image at 150 dpi", written, 1, 150, 150, true, true},
      {"colour image at 300 dpi", written, 2, 300, 300, false, true},
      {"a second image", written, 3, 100, 100, true, false},
      {"invisible words over the image", written, 4, 100, 100, true, false},
      {"page turned a quarter", written, 5, 100, 100, true, false},
      {"image clipped to a corner", written, 6, 100, 100, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<poppler::document> document = pdfcommon::OpenPopplerDocument(c.pdf);
    ASSERT_TRUE(document);
    imaging::Image direct;
    ASSERT_EQ(foliosplice::RenderLoneImagePage(c.pdf, c.page, c.xDpi, c.yDpi, c.grey, direct), c.direct);
    if (!c.direct) {
      EXPECT_TRUE(direct.Bits().empty());
      continue;
    }
    std::unique_ptr<poppler::page> page(document->create_page(c.page - 1));
    ASSERT_TRUE(page);
    imaging::Image full;
    ASSERT_TRUE(pdfcommon::RenderPopplerPage(*page, c.xDpi, c.yDpi, c.grey, full));
    EXPECT_EQ(direct.Width(), full.Width());
    EXPECT_EQ(direct.Height(), full.Height());
    EXPECT_EQ(direct.BitsPerPixel(), full.BitsPerPixel());
    EXPECT_EQ(direct.XDpi(), c.xDpi);
    EXPECT_EQ(direct.YDpi(), c.yDpi);
    EXPECT_TRUE(std::ranges::equal(direct.Bits(), full.Bits())) << "pixels differ from the full render";
    if (!c.grey) continue;
    // A page of black-and-white images is kept 1-bit: the direct road cuts each row as it draws it, to the
    // bits of the full render cut by the imaging kit, also where the grey levels lie between the two.
    imaging::Image cut;
    ASSERT_TRUE(foliosplice::RenderLoneImagePage(c.pdf, c.page, c.xDpi, c.yDpi, c.grey, cut, kBilevelAbove));
    ASSERT_TRUE(full.Threshold(kBilevelAbove));
    EXPECT_EQ(cut.BitsPerPixel(), 1);
    EXPECT_TRUE(std::ranges::equal(cut.Bits(), full.Bits())) << "bits differ from the full render cut";
  }
}

}  // namespace
