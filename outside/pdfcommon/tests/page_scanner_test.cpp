// The page content scanner: images painted (with their placement), text shown, forms, inline images and
// damaged or hostile content.
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <string>

#include "TestPdf.h"
#include "pdfcommon/PageScanner.h"
#include "pdfcommon/QpdfFiles.h"

namespace {

using pdfcommon::PageContent;
using pdfcommon::PageScanner;

// A document in memory whose resources hold a grey image /Im0 (40 x 20), a colour image /Im1 (10 x 10), a
// form /Fm0 drawing /Im0 at twice its size, a form /Loop drawing itself, and colour space /CS0 (grey).
class ScanFixture : public ::testing::Test {
 protected:
  // resources_ is an indirect object so that /Loop's /Resources can refer back to it; /Loop then
  // finds itself under /XObject and draws itself again and again. xobjects_ remains the handle
  // stored as /XObject, so images the tests add later with AddImage are seen by Scan.
  void SetUp() override {
    pdf_ = pdfcommon::NewQuietPdf();
    pdf_->emptyPDF();
    resources_ =
        pdf_->makeIndirectObject(QPDFObjectHandle::parse("<< /ColorSpace << /CS0 /DeviceGray >> >>"));
    xobjects_ = QPDFObjectHandle::newDictionary();
    AddImage("/Im0", 40, 20, "/DeviceGray");
    AddImage("/Im1", 10, 10, "/DeviceRGB");
    // /Fm0 draws /Im0 on a 10 x 10 square and its /Matrix doubles that, so painting /Fm0 directly
    // places /Im0 at 20 x 20.
    QPDFObjectHandle form =
        pdf_->makeIndirectObject(pdf_->newStream(std::string("q 10 0 0 10 0 0 cm /Im0 Do Q")));
    form.replaceDict(QPDFObjectHandle::parse(
        "<< /Type /XObject /Subtype /Form /BBox [0 0 100 100] /Matrix [2 0 0 2 0 0] >>"));
    xobjects_.replaceKey("/Fm0", form);
    QPDFObjectHandle loop = pdf_->makeIndirectObject(pdf_->newStream(std::string("/Loop Do")));
    loop.replaceDict(QPDFObjectHandle::parse("<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] >>"));
    loop.getDict().replaceKey("/Resources", resources_);
    xobjects_.replaceKey("/Loop", loop);
    resources_.replaceKey("/XObject", xobjects_);
  }

  // The stream always holds width * height * 3 zero bytes, whatever the colour space or bit depth;
  // the tests only check what the dictionary declares. Adding under an existing name replaces the
  // earlier image, which the loops below rely on.
  void AddImage(const std::string& name, int width, int height, const std::string& space, int bits = 8) {
    QPDFObjectHandle image = pdf_->newStream(std::string(static_cast<size_t>(width) * height * 3, '\0'));
    image.replaceDict(QPDFObjectHandle::parse("<< /Type /XObject /Subtype /Image /Width " +
                                              std::to_string(width) + " /Height " + std::to_string(height) +
                                              " /ColorSpace " + space + " /BitsPerComponent " +
                                              std::to_string(bits) + " >>"));
    xobjects_.replaceKey(name, pdf_->makeIndirectObject(image));
  }

  // The content is scanned as a stream of its own against the fixture's resources, with no page
  // involved.
  PageContent Scan(const std::string& content) {
    return PageScanner::ScanContent(pdf_->newStream(content), resources_);
  }

  std::unique_ptr<QPDF> pdf_;
  QPDFObjectHandle resources_;
  QPDFObjectHandle xobjects_;
};

TEST_F(ScanFixture, TextShowingOperatorsCountWhenTheyShowCharacters) {
  struct Case {
    const char* content;
    bool showsText;
  };
  // Only operators that draw at least one character count. Empty strings, empty arrays and arrays
  // holding only kerning numbers show nothing, and a string outside BT ... ET is just an operand.
  const Case cases[] = {
      {"BT /F1 12 Tf (Hello) Tj ET", true},
      {"BT 3 Tr /F1 12 Tf (Hidden) Tj ET", true},  // invisible text is still text
      {"BT /F1 12 Tf [(A) -120 (B)] TJ ET", true},
      {"BT /F1 12 Tf (line) ' ET", true},
      {"BT /F1 12 Tf 1 2 (line) \" ET", true},
      {"BT /F1 12 Tf () Tj [] TJ [-100] TJ ET", false},
      {"BT /F1 12 Tf 72 700 Td ET", false},
      {"(not shown) /F1 12 Tf", false},
      {"q 1 0 0 1 0 0 cm Q", false},
  };
  for (const Case& c : cases) {
    PageContent result = Scan(c.content);
    EXPECT_EQ(result.showsText, c.showsText) << c.content;
    EXPECT_EQ(result.imageCount, 0) << c.content;
    EXPECT_TRUE(result.complete) << c.content;
  }
}

TEST_F(ScanFixture, ImagesAreMeasuredWhereTheyArePlaced) {
  struct Case {
    const char* content;
    int count;
    int pixelWidth;
    double placedWidth;
    double placedHeight;
    bool turned;
    bool allGrey;
  };
  // A placed size is the length of the image's unit square after every cm. In the quarter turn the
  // x-axis maps to (0, 288) and the y-axis to (-144, 0), which gives 288 by 144 with turned set.
  // Through /Fm0, 10 x 2 gives 20, and an outer scale of 3 gives 60. The stencil holds 8 x 4
  // one-bit samples in 4 bytes.
  const Case cases[] = {
      {"q 288 0 0 144 10 20 cm /Im0 Do Q", 1, 40, 288, 144, false, true},
      // Matrices multiply: a scale inside a scale.
      {"q 2 0 0 2 0 0 cm q 144 0 0 72 0 0 cm /Im0 Do Q Q", 1, 40, 288, 144, false, true},
      // Q restores the matrix for the second drawing; the larger placement wins.
      {"q 100 0 0 50 0 0 cm /Im0 Do Q q 300 0 0 150 0 0 cm /Im0 Do Q", 2, 40, 300, 150, false, true},
      // A quarter turn: the image's width runs up the page.
      {"q 0 288 -144 0 144 0 cm /Im0 Do Q", 1, 40, 288, 144, true, true},
      // The colour image covers more of the page than the grey one.
      {"q 10 0 0 10 0 0 cm /Im0 Do Q q 100 0 0 100 0 0 cm /Im1 Do Q", 2, 10, 100, 100, false, false},
      // Through a form with its own matrix: 10 x 2.
      {"/Fm0 Do", 1, 40, 20, 20, false, true},
      {"q 3 0 0 3 0 0 cm /Fm0 Do Q", 1, 40, 60, 60, false, true},
      // A stencil mask and a named grey colour space count as grey.
      {"q 72 0 0 72 0 0 cm BI /W 8 /H 4 /IM true ID \x01\x02\x03\x04 EI Q", 1, 8, 72, 72, false, true},
      {"q 72 0 0 36 0 0 cm BI /W 4 /H 2 /CS /CS0 /BPC 8 ID \x01\x02\x03\x04\x05\x06\x07\x08 EI Q", 1, 4, 72,
       36, false, true},
      {"q 72 0 0 72 0 0 cm BI /Width 2 /Height 1 /ColorSpace /RGB /BitsPerComponent 8 ID "
       "\x01\x02\x03\x04\x05\x06 EI Q",
       1, 2, 72, 72, false, false},
  };
  for (const Case& c : cases) {
    PageContent result = Scan(c.content);
    SCOPED_TRACE(c.content);
    EXPECT_EQ(result.imageCount, c.count);
    ASSERT_TRUE(result.hasLargest);
    EXPECT_EQ(result.largest.pixelWidth, c.pixelWidth);
    EXPECT_NEAR(result.largest.placedWidth, c.placedWidth, 1e-6);
    EXPECT_NEAR(result.largest.placedHeight, c.placedHeight, 1e-6);
    EXPECT_EQ(result.largest.turned, c.turned);
    EXPECT_EQ(result.allImagesGrey, c.allGrey);
    EXPECT_FALSE(result.showsText);
    EXPECT_TRUE(result.complete);
  }
}

// Each pass replaces /Im2, so each scan sees only the image of that case. /CS0 resolves through
// the fixture's /ColorSpace to DeviceGray. /Missing names no entry, and an indexed space over
// DeviceRGB does not count as grey.
TEST_F(ScanFixture, ColourSpacesDecideGrey) {
  struct Case {
    const char* space;
    bool grey;
  };
  const Case cases[] = {
      {"/DeviceGray", true},
      {"/CalGray", true},
      {"[/CalGray << /WhitePoint [1 1 1] >>]", true},
      {"/CS0", true},
      {"/DeviceRGB", false},
      {"/DeviceCMYK", false},
      {"[/Indexed /DeviceRGB 1 <000000FFFFFF>]", false},
      {"/Missing", false},
  };
  for (const Case& c : cases) {
    AddImage("/Im2", 4, 4, c.space);
    PageContent result = Scan("q 10 0 0 10 0 0 cm /Im2 Do Q");
    EXPECT_EQ(result.allImagesGrey, c.grey) << c.space;
    EXPECT_EQ(result.largest.grey, c.grey) << c.space;
  }
  // ICC profiles: grey when they have one component.
  for (int components : {1, 3}) {
    QPDFObjectHandle profile = pdf_->makeIndirectObject(pdf_->newStream(std::string("icc")));
    profile.getDict().replaceKey("/N", QPDFObjectHandle::newInteger(components));
    QPDFObjectHandle space = QPDFObjectHandle::newArray();
    space.appendItem(QPDFObjectHandle::newName("/ICCBased"));
    space.appendItem(profile);
    AddImage("/Im3", 4, 4, "/DeviceGray");
    // An /ICCBased array needs a reference to the profile stream, so it is set on the image after
    // AddImage instead of going through AddImage's parsed text. The profile's /N gives its
    // component count.
    xobjects_.getKey("/Im3").getDict().replaceKey("/ColorSpace", space);
    EXPECT_EQ(Scan("q 10 0 0 10 0 0 cm /Im3 Do Q").allImagesGrey, components == 1) << components;
  }
}

// Only one-bit DeviceGray counts as bilevel; one bit per component in RGB or in an indexed space
// does not.
TEST_F(ScanFixture, OneBitGreyImagesAndStencilMasksAreBilevel) {
  const struct {
    const char* space;
    int bits;
    bool bilevel;
  } cases[] = {{"/DeviceGray", 1, true},
               {"/DeviceGray", 8, false},
               {"/DeviceRGB", 1, false},
               {"[/Indexed /DeviceRGB 1 <000000FFFFFF>]", 1, false}};
  for (const auto& c : cases) {
    AddImage("/Im4", 4, 4, c.space, c.bits);
    const PageContent result = Scan("q 10 0 0 10 0 0 cm /Im4 Do Q");
    EXPECT_EQ(result.allImagesBilevel, c.bilevel) << c.space << " " << c.bits;
    EXPECT_EQ(result.largest.bilevel, c.bilevel) << c.space << " " << c.bits;
  }
  // A stencil mask, then a grey image beside it: the page is no longer all black and white.
  QPDFObjectHandle mask = pdf_->newStream(std::string(2, '\0'));
  // The mask declares no colour space and no bit depth, only /ImageMask true.
  mask.replaceDict(QPDFObjectHandle::parse("<< /Subtype /Image /Width 4 /Height 4 /ImageMask true >>"));
  xobjects_.replaceKey("/Mask", pdf_->makeIndirectObject(mask));
  EXPECT_TRUE(Scan("q 10 0 0 10 0 0 cm /Mask Do Q").allImagesBilevel);
  AddImage("/Grey", 4, 4, "/DeviceGray");
  // allImagesBilevel holds only while every image painted is bilevel, so one 8-bit grey image
  // beside the mask clears it.
  EXPECT_FALSE(Scan("q 10 0 0 10 0 0 cm /Mask Do Q q 10 0 0 10 0 0 cm /Grey Do Q").allImagesBilevel);
}

// Both images add to imageCount, but neither becomes the largest: /Bad's width is negative, and
// the all-zero matrix places /Im0 at 0 x 0.
TEST_F(ScanFixture, ImagesWithoutUsableSizeCountButAreNotMeasured) {
  AddImage("/Bad", 4, 4, "/DeviceGray");
  xobjects_.getKey("/Bad").getDict().replaceKey("/Width", QPDFObjectHandle::newInteger(-5));
  const char* contents[] = {
      "q 100 0 0 100 0 0 cm /Bad Do Q",  // negative width
      "q 0 0 0 0 0 0 cm /Im0 Do Q",      // placed at no size
  };
  for (const char* content : contents) {
    PageContent result = Scan(content);
    EXPECT_EQ(result.imageCount, 1) << content;
    EXPECT_FALSE(result.hasLargest) << content;
  }
}

// complete turns false only for /Loop, the form that keeps drawing itself. Unknown names, missing
// operands, extra Q, short matrices, an exponent beyond the range of a double and an inline image
// without data are passed over, and the scan still counts as complete.
TEST_F(ScanFixture, HostileContentEndsSafely) {
  struct Case {
    const char* content;
    bool complete;
  };
  const Case cases[] = {
      {"/Loop Do", false},                       // a form that draws itself
      {"/Nothing Do /F1 Do 12 Do Do", true},     // names that are not there, missing operands
      {"Q Q Q cm cm 1 2 cm", true},              // unbalanced restores, short matrices
      {"q 1e400 0 0 1 0 0 cm /Im0 Do Q", true},  // not a PDF number
      {"BI /W 2 /H 2 ID", true},                 // inline image without its data
  };
  for (const Case& c : cases) {
    PageContent result = Scan(c.content);
    EXPECT_EQ(result.complete, c.complete) << c.content;
    EXPECT_FALSE(result.showsText) << c.content;
  }
}

// ImagePage(300, 150, 150) is 144 x 72 points, so the first page places its image 144 wide. The
// form page moves that same content into /Fm0 with a half-size /Matrix, which gives 72. The last
// page has no content, images or font.
TEST(PageScannerPages, ScansWrittenPagesWithInheritedResourcesAndForms) {
  pdftest::TempDir dir;
  pdftest::TestPage formPage = pdftest::ImagePage(300, 150, 150);
  formPage.formContent = formPage.content;
  formPage.formMatrix = "[0.5 0 0 0.5 0 0]";
  formPage.content = "/Fm0 Do";
  std::vector<pdftest::TestPage> pages = {pdftest::ImagePage(300, 150, 150), pdftest::TextPage("Words"),
                                          formPage, pdftest::TestPage{}};
  const std::string path = dir.File("pages.pdf");
  pdftest::WritePdf(path, pages);

  std::unique_ptr<QPDF> pdf = pdfcommon::OpenPdf(path);
  std::vector<QPDFPageObjectHelper> all = QPDFPageDocumentHelper(*pdf).getAllPages();
  ASSERT_EQ(all.size(), 4u);
  PageContent image = PageScanner::Scan(all[0]);
  EXPECT_EQ(image.imageCount, 1);
  EXPECT_NEAR(image.largest.placedWidth, 144, 1e-3);
  EXPECT_FALSE(image.showsText);
  PageContent text = PageScanner::Scan(all[1]);
  EXPECT_TRUE(text.showsText);
  EXPECT_EQ(text.imageCount, 0);
  PageContent form = PageScanner::Scan(all[2]);
  EXPECT_EQ(form.imageCount, 1);
  EXPECT_NEAR(form.largest.placedWidth, 72, 1e-3);
  PageContent empty = PageScanner::Scan(all[3]);
  EXPECT_EQ(empty.imageCount, 0);
  EXPECT_FALSE(empty.showsText);
}

}  // namespace
