// ts_IsImagePdf over written PDFs, with Poppler's pdftotext and pdfimages as the independent view of what
// each accepted file holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestPdf.h"
#include "sealfolio.h"
#include "win/codepage.h"

namespace {

using pdftest::TestPage;

// Only -1 is a valid page argument, so it is the default. The tests pass other values only to
// check that they give 0.
int IsImagePdf(const std::string& path, int pages = -1) {
  return ts_IsImagePdf(win::Utf8ToUtf16(path).c_str(), pages);
}

// With invisible set, text render mode 3 paints nothing, as in a scanned file's OCR layer. The
// page still shows text and so is not image-only.
TestPage WithText(TestPage page, bool invisible) {
  page.font = true;
  page.content +=
      std::string("BT ") + (invisible ? "3 Tr " : "") + "/F1 12 Tf 20 20 Td (Scanned words) Tj ET\n";
  return page;
}

TEST(IsImagePdf, AcceptsOnlyPagesThatPaintImagesAndShowNoText) {
  TestPage grey = pdftest::ImagePage(200, 100, 100);
  TestPage colour = pdftest::ImagePage(120, 160, 150, false);
  TestPage inForm = pdftest::ImagePage(100, 100, 72);
  inForm.formContent = inForm.content;
  // The image drawing moves into a form XObject and the page only invokes /Fm0, so the scanner
  // must follow into the form to find the image.
  inForm.content = "/Fm0 Do";
  TestPage inlineImage;
  // An inline image of 2 by 1 grey pixels, 8 bits each, is scaled by cm to 200 by 100. Its two
  // data bytes sit between ID and EI.
  inlineImage.content = "q 200 0 0 100 0 0 cm BI /W 2 /H 1 /CS /G /BPC 8 ID \x10\x20 EI Q";
  TestPage emptyString = grey;
  emptyString.font = true;
  // Showing an empty string puts no glyph on the page, so the page is still expected to count as
  // image-only.
  emptyString.content += "BT /F1 12 Tf () Tj ET";

  struct Case {
    const char* name;
    std::vector<TestPage> pages;
    int expected;
  };
  const std::vector<Case> cases = {
      {"one grey page", {grey}, 1},
      {"three pages", {grey, colour, grey}, 1},
      {"image inside a form", {inForm}, 1},
      {"inline image", {inlineImage}, 1},
      {"empty string shown", {emptyString}, 1},
      {"visible text on the image", {WithText(grey, false)}, 0},
      {"invisible text layer", {WithText(grey, true)}, 0},
      {"text page", {pdftest::TextPage("Typed")}, 0},
      {"one page of three without an image", {grey, TestPage{}, grey}, 0},
      {"text only on the last page", {grey, colour, pdftest::TextPage("Typed")}, 0},
  };
  pdftest::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File("case.pdf");
    pdftest::WritePdf(path, c.pages);
    EXPECT_EQ(IsImagePdf(path), c.expected);
    // Only accepted files are cross-checked, because a refused file may well hold text or lack
    // images.
    if (c.expected == 1) {
      // Poppler agrees: no text, and an image on every page.
      for (size_t page = 1; page <= c.pages.size(); ++page) {
        EXPECT_EQ(pdftest::PageText(path, static_cast<int>(page)), "");
        std::string list;
        pdftest::Run("pdfimages -list -f " + std::to_string(page) + " -l " + std::to_string(page) + " " +
                         pdftest::Quote(path),
                     &list);
        // Two different positions of "image" mean the word appears at least twice in the listing.
        EXPECT_NE(list.find("image"), list.rfind("image")) << list;  // the header and at least one row
      }
    }
  }
}

TEST(IsImagePdf, RefusesWhatItCannotRead) {
  pdftest::TempDir dir;
  const std::string good = dir.File("scan.pdf");
  pdftest::WritePdf(good, {pdftest::ImagePage(100, 100, 100)});
  ASSERT_EQ(IsImagePdf(good), 1);
  // Any value other than -1 gives 0, even for a file that is image-only.
  EXPECT_EQ(IsImagePdf(good, 1), 0);  // only -1 (every page) is a valid second argument
  EXPECT_EQ(IsImagePdf(good, 0), 0);

  const std::string noPages = dir.File("empty.pdf");
  pdftest::WritePdf(noPages, {});
  // A PDF with no pages is not image-only, because there is no page to paint an image.
  EXPECT_EQ(IsImagePdf(noPages), 0);

  const std::string notPdf = dir.File("note.pdf");
  pdftest::Run("printf 'just words' > " + pdftest::Quote(notPdf));
  EXPECT_EQ(IsImagePdf(notPdf), 0);
  EXPECT_EQ(IsImagePdf(dir.File("missing.pdf")), 0);
  EXPECT_EQ(ts_IsImagePdf(nullptr, -1), 0);
  EXPECT_EQ(ts_IsImagePdf(u"", -1), 0);

  // A file that needs a password to open cannot be looked into.
  const std::string locked = dir.File("locked.pdf");
  ASSERT_EQ(fnSealfolio(win::Utf8ToUtf16(good).c_str(), win::Utf8ToUtf16(locked).c_str(), u"open", u"owner",
                        128, 255, 0),
            SEALFOLIO_OK);
  // With an open password the pages cannot be read, so the answer is 0 and not an error.
  EXPECT_EQ(IsImagePdf(locked), 0);
  // Permissions alone (no open password) do not stop the test.
  const std::string restricted = dir.File("restricted.pdf");
  ASSERT_EQ(fnSealfolio(win::Utf8ToUtf16(good).c_str(), win::Utf8ToUtf16(restricted).c_str(), u"", u"owner",
                        40, 0, 0),
            SEALFOLIO_OK);
  // Restrictions set without an open password still leave the content readable, so the file is
  // judged on its pages.
  EXPECT_EQ(IsImagePdf(restricted), 1);

  // Wide paths with characters beyond ASCII.
  const std::string named = dir.File("\xd7\xa1\xd7\xa8\xd7\x99\xd7\xa7\xd7\x94 scan.PDF");
  pdftest::WritePdf(named, {pdftest::ImagePage(100, 100, 100)});
  EXPECT_EQ(IsImagePdf(named), 1);
}

}  // namespace
