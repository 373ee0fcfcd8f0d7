// The facade's bookmarks: the outline they write, their destinations and the catalog's open action, read
// back with pdfinfo and the qpdf library.
#include "FrontTestUtil.h"
#include "ImportTestUtil.h"
#include "PdfWriter.h"
#include "pdflib/PdfCatalog.h"
#include "pdflib/PdfDoc.h"
#include "pdflib/PdfOutlineItem.h"

namespace {

using pdftest::ExpectThrow;

// Leaves the writer with pages 1 to 3, so that each bookmark the tests add by page number has a
// page to point at.
void ThreePages(PdfWriter& writer) {
  writer.Init();
  for (int i = 0; i < 3; ++i) writer.NewPage(false);
}

// Bookmarks on pages 2 and 3 hang under one top item titled "List"; the outline's Count of 3 is
// that item plus its two children.
TEST(PdfWriterBookmarks, ThreePageDocumentWithAnOutline) {
  pdftest::TempDir dir;
  PdfWriter writer;
  ThreePages(writer);
  writer.AddBookmarkForPage(2, "Two");
  writer.AddBookmarkForPage(3, "Three");
  const std::string path = dir.File("outline.pdf");
  ASSERT_TRUE(writer.Save(path.c_str()));

  EXPECT_EQ(pdftest::RunCommand("qpdf --check '" + path + "'").exitCode, 0);
  EXPECT_EQ(fronttest::PdfinfoPages(path), 3);
  auto pdf = fronttest::OpenQpdf(path);
  QPDFObjectHandle root = pdf->getRoot();
  EXPECT_EQ(root.getKey("/PageMode").getName(), "/UseOutlines");
  QPDFObjectHandle outlines = root.getKey("/Outlines");
  EXPECT_EQ(outlines.getKey("/Count").getIntValue(), 3);
  QPDFObjectHandle list = outlines.getKey("/First");
  EXPECT_EQ(list.getObjGen(), outlines.getKey("/Last").getObjGen());  // the only child
  EXPECT_EQ(list.getKey("/Title").getUTF8Value(), "List");
  EXPECT_EQ(list.getKey("/Count").getIntValue(), 2);
  const std::vector<QPDFObjectHandle>& pages = pdf->getAllPages();
  QPDFObjectHandle two = list.getKey("/First"), three = list.getKey("/Last");
  // Bookmark page numbers count from 1 and getAllPages counts from 0, so page 2 is pages[1]. Each
  // destination is an indirect array of the page and /Fit.
  for (auto [item, title, page] : {std::tuple{two, "Two", 1}, std::tuple{three, "Three", 2}}) {
    EXPECT_EQ(item.getKey("/Title").getUTF8Value(), title);
    EXPECT_FALSE(item.hasKey("/Count"));
    QPDFObjectHandle dest = item.getKey("/Dest");
    EXPECT_TRUE(dest.isIndirect());
    EXPECT_EQ(dest.getArrayItem(0).getObjGen(), pages[page].getObjGen());
    EXPECT_EQ(dest.getArrayItem(1).getName(), "/Fit");
  }
  // The open action is the very object that is the page-3 bookmark's destination, not a copy of
  // it.
  EXPECT_EQ(root.getKey("/OpenAction").getObjGen(), three.getKey("/Dest").getObjGen());
}

// A second title for a page that already has a bookmark replaces the title instead of adding an
// entry. Destinations are only made when the document is saved.
TEST(PdfWriterBookmarks, TitlesReplacePagesDecideAtSave) {
  PdfWriter writer;
  ThreePages(writer);
  writer.AddBookmarkForLastPage("A");
  writer.AddBookmarkForLastPage("B");
  // "A" and "B" both go to page 3, so they share one entry, which ends up titled "B".
  ASSERT_EQ(writer.GetBookmarks().size(), 1u);
  EXPECT_EQ(writer.GetBookmarks()[0].item->GetTitle(), std::optional<std::string>("B"));
  // Page 2's entry is separate from page 3's, and its title "Two" is then replaced by "X".
  writer.AddBookmarkForPage(2, "Two");
  writer.AddBookmarkForPage(2, "X");
  ASSERT_EQ(writer.GetBookmarks().size(), 2u);
  EXPECT_EQ(writer.GetBookmarks()[1].item->GetTitle(), std::optional<std::string>("X"));

  // Page 5 does not exist yet. The save still succeeds and leaves this bookmark without a Dest.
  writer.AddBookmarkForPage(5, "Five");
  std::string bytes;
  ASSERT_TRUE(writer.SaveToBytes(bytes));
  PdfOutlineItem* five = writer.GetBookmarks()[2].item;
  EXPECT_EQ(five->GetElement("Dest"), nullptr);  // no such page yet
  PdfObject* firstDest = writer.GetBookmarks()[0].item->GetElement("Dest");
  // After these two pages there are five, so the next save can give the page-5 bookmark a
  // destination.
  writer.NewPage(false);
  writer.NewPage(false);
  ASSERT_TRUE(writer.SaveToBytes(bytes));
  EXPECT_NE(five->GetElement("Dest"), nullptr);
  // Every save makes new destinations.
  EXPECT_NE(writer.GetBookmarks()[0].item->GetElement("Dest"), firstDest);
  auto pdf = fronttest::QpdfFromBytes(bytes);
  // Here the open action goes to the fifth page, getAllPages()[4], which is the one the page-5
  // bookmark points at.
  EXPECT_EQ(pdf->getRoot().getKey("/OpenAction").getArrayItem(0).getObjGen(),
            pdf->getAllPages()[4].getObjGen());
}

// A bookmark for page 0 adds no outline and leaves the page mode at UseNone. The root title alone
// still makes an outline with a single item and a Count of 1.
TEST(PdfWriterBookmarks, PageZeroAndRootTitle) {
  PdfWriter writer;
  ThreePages(writer);
  writer.AddBookmarkForPage(0, "none");
  EXPECT_EQ(writer.GetDoc()->GetCatalog()->GetPageMode(), kModeUseNone);
  EXPECT_EQ(writer.GetDoc()->GetCatalog()->GetElement("Outlines"), nullptr);
  writer.SetBookmarkRootTitle("Contents");
  std::string bytes;
  ASSERT_TRUE(writer.SaveToBytes(bytes));
  auto pdf = fronttest::QpdfFromBytes(bytes);
  QPDFObjectHandle outlines = pdf->getRoot().getKey("/Outlines");
  EXPECT_EQ(pdf->getRoot().getKey("/PageMode").getName(), "/UseOutlines");
  EXPECT_EQ(outlines.getKey("/First").getKey("/Title").getUTF8Value(), "Contents");
  EXPECT_EQ(outlines.getKey("/Count").getIntValue(), 1);

  // This writer was never given Init, so adding a bookmark throws code -5.
  PdfWriter empty;
  ExpectThrow([&] { empty.AddBookmarkForLastPage("x"); }, -5, "ERROR: PdfWriter has no document.");
}

}  // namespace
