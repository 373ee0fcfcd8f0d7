// The page tree: building nested trees, boxes, rotation and inheritance, resources and procedure sets,
// checked through the library and through qpdf and pdfinfo on the written file.
#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageLabelDocumentHelper.hh>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "PdfTestObjects.h"
#include "PdfTestUtil.h"
#include "pdflib/PdfArray.h"
#include "pdflib/PdfCatalog.h"
#include "pdflib/PdfContents.h"
#include "pdflib/PdfDestination.h"
#include "pdflib/PdfDoc.h"
#include "pdflib/PdfException.h"
#include "pdflib/PdfFontMgr.h"
#include "pdflib/PdfName.h"
#include "pdflib/PdfPage.h"
#include "pdflib/PdfPageLabel.h"
#include "pdflib/PdfPages.h"
#include "pdflib/PdfXObjectMgr.h"
#include "pdflib/PdfXref.h"

using pdftest::ExpectThrow;
using pdftest::RunCommand;
using pdftest::StringOut;
using pdftest::TempDir;
using pdftest::ValueBytes;

namespace {

// Joins the names in an array, each followed by a space; items that are not names appear as "?",
// and a null array yields an empty string.
std::string Names(PdfArray* array) {
  std::string names;
  for (int i = 0; array != nullptr && i < array->GetCount(); ++i) {
    auto* name = dynamic_cast<PdfName*>(array->GetItem(i));
    names += std::string(name != nullptr ? name->GetValue() : "?") + " ";
  }
  return names;
}

struct PageFacts {
  // A rotate of -1 marks a page whose rot line was never seen.
  int width, height, rotate;
  std::string crop;  // "x1 y1 x2 y2" as pdfinfo prints it, without decimals
};

// Media box size, rotation and crop box of every page as pdfinfo -box reports them, from its lines
// "Page    N MediaBox:  x1 y1 x2 y2", "Page    N CropBox: ..." and "Page    N rot:  R".
std::vector<PageFacts> PdfinfoPages(const std::string& path, int pages) {
  // The path is single-quoted for the shell, and -f/-l limit the report to pages 1 through pages.
  auto result = RunCommand("pdfinfo -box -f 1 -l " + std::to_string(pages) + " '" + path + "'");
  // Pages start with zero sizes, rotate -1 and an empty crop, so a missing pdfinfo line shows up
  // as a mismatch.
  std::vector<PageFacts> facts(static_cast<std::size_t>(pages), PageFacts{0, 0, -1, ""});
  std::istringstream lines(result.output);
  std::string line;
  while (std::getline(lines, line)) {
    int page = 0, rotate = 0;
    double x1, y1, x2, y2;
    char box[16];
    // The rot pattern is tried first; a rot line also fits the box pattern's name part but then
    // has only one number, so it could never reach 6 conversions there. Page numbers outside
    // 1..pages are ignored.
    if (std::sscanf(line.c_str(), "Page %d rot: %d", &page, &rotate) == 2 && page >= 1 && page <= pages) {
      facts[page - 1].rotate = rotate;
    } else if (std::sscanf(line.c_str(), "Page %d %15[A-Za-z]: %lf %lf %lf %lf", &page, box, &x1, &y1, &x2,
                           &y2) == 6 &&
               page >= 1 && page <= pages) {
      if (std::string(box) == "MediaBox") {
        // Sizes are truncated differences, so MediaBox 0 0 612 792 gives 612 x 792.
        facts[page - 1].width = static_cast<int>(x2 - x1);
        facts[page - 1].height = static_cast<int>(y2 - y1);
      } else if (std::string(box) == "CropBox") {
        // Each crop coordinate is truncated to an integer on its own, giving strings such as "10
        // 20 300 400".
        facts[page - 1].crop =
            std::to_string(static_cast<int>(x1)) + " " + std::to_string(static_cast<int>(y1)) + " " +
            std::to_string(static_cast<int>(x2)) + " " + std::to_string(static_cast<int>(y2));
      }
    }
  }
  return facts;
}

TEST(PdfPageTree, NestedTreeWithSettingsReadsBackInQpdfAndPdfinfo) {
  PdfDoc doc;
  doc.NewDoc();
  PdfPages* root = doc.GetRootPages();
  // Adding a Pages node makes it the current node, so the following AddPage calls land in a; the
  // second AddPages call below moves them into b.
  PdfPages* a = root->AddPages(-1);
  EXPECT_EQ(doc.GetCurrentPages(), a);
  PdfPage* p1 = doc.AddPage();  // default A4 size
  PdfPage* p2 = doc.AddPage();
  p2->SetSize(612, 792);
  p2->SetRotate(90);
  PdfPages* b = root->AddPages(-1);
  b->SetMediaBox(0, 0, 400, 600);
  b->SetRotate(180);
  // p3 sets neither size nor rotation, so it must inherit 400 x 600 and 180 from b.
  PdfPage* p3 = doc.AddPage();  // inherits 400 x 600 and 180 degrees
  p3->SetCropBox(10, 20, 300, 400);
  // Inserting at index 0 puts p0 before p1 and p4 before p3, so the tree order is p0 p1 p2 p4 p3.
  PdfPage* p0 = a->AddPage(0);  // inserted first in a
  p0->SetSize(200, 200);
  PdfPage* p4 = b->AddPage(0);  // inserted first in b
  p4->SetSize(500, 500);
  p4->SetRotate(270);
  // An explicit insert also becomes the current page.
  EXPECT_EQ(doc.GetCurrentPage(), p4);
  EXPECT_EQ(root->GetCount(), 5);
  EXPECT_EQ(p1->IndexInParent(), 1);
  EXPECT_EQ(p3->GetRotate(), 180);
  EXPECT_EQ(p3->GetMediaBox().right, 400);

  PdfCatalog* catalog = doc.GetCatalog();
  // The labels start at page index 0 (lower roman from 1) and at index 3 (decimal from 7 with
  // prefix "A-").
  catalog->AddPageLabel(0, kLabelLowerRoman, 1, nullptr);
  catalog->AddPageLabel(3, kLabelDecimal, 7, "A-");
  catalog->SetPageLayout(kLayoutTwoColumnLeft);
  catalog->SetPageMode(kModeUseOutlines);
  catalog->SetNonFullScreenPageMode(kModeUseThumbs);
  catalog->SetViewerPreference(kViewerHideToolbar | kViewerCenterWindow);
  // Asking for the outlines creates the outline root, which is why the catalog gets an /Outlines
  // entry below.
  doc.GetOutlines();
  auto* open = new PdfDestination(p2, false);
  // An XYZ destination is written as [page /XYZ left top zoom], so item 3 is the top, 792.
  open->SetXYZ(0, 792, 1);
  catalog->SetOpenAction(open);
  // Every page is given a small balanced content stream before writing.
  for (PdfPage* page : {p0, p1, p2, p3, p4}) page->GetContents()->GetData()->Write("q Q\n", 4);

  TempDir dir;
  std::string path = dir.File("tree.pdf");
  doc.WriteToFile(path.c_str());
  auto check = RunCommand("qpdf --check '" + path + "'");
  EXPECT_EQ(check.exitCode, 0) << check.output;

  // pdfinfo: the pages in tree order with their sizes, rotation and crop boxes.
  std::vector<PageFacts> facts = PdfinfoPages(path, 5);
  // Rows follow tree order: p0, p1 at the default 596 x 842, p2, p4 with its own 270 overriding
  // b's 180, and p3 with inherited size and rotation and its own crop. Pages without a CropBox are
  // expected with a crop equal to their media box.
  const PageFacts expected[] = {{200, 200, 0, "0 0 200 200"},
                                {596, 842, 0, "0 0 596 842"},
                                {612, 792, 90, "0 0 612 792"},
                                {500, 500, 270, "0 0 500 500"},
                                {400, 600, 180, "10 20 300 400"}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(facts[i].width, expected[i].width) << "page " << i + 1;
    EXPECT_EQ(facts[i].height, expected[i].height) << "page " << i + 1;
    EXPECT_EQ(facts[i].rotate, expected[i].rotate) << "page " << i + 1;
    EXPECT_EQ(facts[i].crop, expected[i].crop) << "page " << i + 1;
  }

  // qpdf: the catalog settings, the labels and the open action.
  QPDF pdf;
  pdf.processFile(path.c_str());
  QPDFObjectHandle cat = pdf.getRoot();
  EXPECT_EQ(cat.getKey("/PageLayout").getName(), "/TwoColumnLeft");
  EXPECT_EQ(cat.getKey("/PageMode").getName(), "/UseOutlines");
  EXPECT_EQ(cat.getKey("/NonFullScreenPageMode").getName(), "/UseThumbs");
  QPDFObjectHandle prefs = cat.getKey("/ViewerPreferences");
  EXPECT_TRUE(prefs.getKey("/HideToolbar").getBoolValue());
  EXPECT_TRUE(prefs.getKey("/CenterWindow").getBoolValue());
  // Only the two flags that were set are written as keys.
  EXPECT_EQ(prefs.getKeys().size(), 2u);
  EXPECT_EQ(cat.getKey("/Outlines").getKey("/Type").getName(), "/Outlines");
  std::vector<QPDFObjectHandle> pages = pdf.getAllPages();
  ASSERT_EQ(pages.size(), 5u);
  QPDFObjectHandle action = cat.getKey("/OpenAction");
  ASSERT_TRUE(action.isArray());
  // p2 is third in tree order, because p0 was inserted before it.
  EXPECT_EQ(action.getArrayItem(0).getObjGen(), pages[2].getObjGen());
  EXPECT_EQ(action.getArrayItem(1).getName(), "/XYZ");
  EXPECT_EQ(action.getArrayItem(3).getNumericValue(), 792);

  QPDFPageLabelDocumentHelper labels(pdf);
  ASSERT_TRUE(labels.hasPageLabels());
  // qpdf indexes pages from 0 here, so page 1 is the second page: the range starts at 1, which
  // gives /St 2.
  QPDFObjectHandle first = labels.getLabelForPage(1);
  EXPECT_EQ(first.getKey("/S").getName(), "/r");
  EXPECT_EQ(first.getKey("/St").getIntValue(), 2);
  // Index 4 is the fifth page, one past the range that starts at index 3 with 7, so /St becomes 8.
  QPDFObjectHandle fifth = labels.getLabelForPage(4);
  EXPECT_EQ(fifth.getKey("/S").getName(), "/D");
  EXPECT_EQ(fifth.getKey("/P").getStringValue(), "A-");
  EXPECT_EQ(fifth.getKey("/St").getIntValue(), 8);
}

TEST(PdfPageTree, AddingPagesAndNodesFollowsTheKidKind) {
  PdfDoc doc;
  doc.NewDoc();
  PdfPages* root = doc.GetRootPages();
  // The root of a new document starts with empty Kids and a Count of 0.
  EXPECT_EQ(ValueBytes(*root), "<<\r\n/Type /Pages\r\n/Kids []\r\n/Count 0\r\n>>");
  PdfPage* first = doc.AddPage();
  PdfPage* second = doc.AddPage();
  EXPECT_EQ(doc.GetCurrentPage(), second);
  EXPECT_EQ(second->IndexInParent(), 1);
  // The root has no parent, so its index is -1.
  EXPECT_EQ(root->IndexInParent(), -1);
  PdfPage* front = root->AddPage(0);
  EXPECT_EQ(root->IndexOfKid(front), 0);
  EXPECT_EQ(root->IndexOfKid(first), 1);
  // Index 4 is beyond the three kids, and -2 is below the only allowed negative index, so both are
  // refused; index 3 equals the kid count, so it appends.
  ExpectThrow([&] { root->AddPage(4); }, -5, "ERROR: Invalid operation cannot add Page.");
  ExpectThrow([&] { root->AddPage(-2); }, -5, "ERROR: Invalid operation cannot add Page.");
  root->AddPage(3);  // appends
  EXPECT_EQ(root->KidsCount(), 4);
  // The root now holds pages, so a Pages kid is refused: a node holds pages or nodes, never both.
  ExpectThrow([&] { root->AddPages(-1); }, -5, "ERROR: Invalid operation cannot add Pages.");
  EXPECT_EQ(root->GetKidKind(), 2);

  PdfDoc nested;
  nested.NewDoc();
  PdfPages* top = nested.GetRootPages();
  PdfPages* node = top->AddPages(-1);
  // AddPage goes to the current node, and the top's Count includes pages below its direct kids.
  PdfPage* below = nested.AddPage();
  EXPECT_EQ(below->GetParent(), node);
  EXPECT_EQ(top->GetCount(), 1);
  EXPECT_EQ(node->GetFontMgr(), nested.GetFontMgr());
  EXPECT_EQ(node->GetXObjectMgr(), nested.GetXObjectMgr());
  // The top holds a Pages node, so even appending a page directly to it is refused.
  ExpectThrow([&] { top->AddPage(-1); }, -5, "ERROR: Invalid operation cannot add Page.");
  // IndexOfKid looks only at direct kids, and below is a grandchild.
  EXPECT_EQ(top->IndexOfKid(below), -1);
  // The root pages object is object 2 in a new document, the same /Parent 2 0 R seen in the page
  // dictionary test.
  EXPECT_EQ(ValueBytes(*node), "<<\r\n/Type /Pages\r\n/Kids [" + std::to_string(below->GetObjectId()) +
                                   " 0 R ]\r\n/Parent 2 0 R\r\n/Count 1\r\n>>");
  try {
    // A node that already has a parent cannot be given another one; the message embeds the node's
    // id between a fixed prefix and suffix.
    node->SetParent(top);
    ADD_FAILURE();
  } catch (const PdfException& e) {
    EXPECT_EQ(e.GetCode(), -5);
    EXPECT_EQ(std::string(e.what()).rfind("ERROR: this page[", 0), 0u);
    EXPECT_NE(std::string(e.what()).find("] has parent object yet."), std::string::npos);
  }
}

TEST(PdfPageTree, PageDictionaryBoxesAndRotation) {
  PdfDoc doc;
  doc.NewDoc();
  PdfPage* page = doc.AddPage();
  EXPECT_EQ(ValueBytes(*page),
            "<<\r\n/Type /Page\r\n/Parent 2 0 R\r\n/Resources <<\r\n>>\r\n/MediaBox [0 0 596 842 ]\r\n>>");
  page->SetSize(612, 792);
  ExpectThrow([&] { page->SetSize(0, 792); }, -5, "ERROR: invalid page size(0,792).");
  ExpectThrow([&] { page->SetSize(612, -1); }, -5, "ERROR: invalid page size(612,-1).");
  PdfRect media = page->GetMediaBox();
  EXPECT_EQ(media.right, 612);
  EXPECT_EQ(media.top, 792);
  PdfRect crop = page->GetCropBox();
  // Only the sum is checked, on the expectation that a page without a CropBox reads back as an
  // all-zero rect.
  EXPECT_EQ(crop.left + crop.bottom + crop.right + crop.top, 0);
  page->SetCropBox(10, 20, 300, 400);
  crop = page->GetCropBox();
  EXPECT_EQ(crop.left, 10);
  EXPECT_EQ(crop.bottom, 20);
  EXPECT_EQ(crop.right, 300);
  EXPECT_EQ(crop.top, 400);
  // Multiples of 90 from 0 to 360 are accepted, and 360 is kept as it is rather than reduced to 0.
  for (int ok : {0, 90, 180, 270, 360}) {
    page->SetRotate(ok);
    EXPECT_EQ(page->GetRotate(), ok);
  }
  for (int bad : {45, -90, 450}) {
    ExpectThrow([&] { page->SetRotate(bad); }, -5,
                "ERROR: PdfPageBase::SetRotate invarid value[" + std::to_string(bad) + "].");
  }
  // The failed values left the last accepted rotation in place.
  EXPECT_EQ(page->GetRotate(), 360);
}

TEST(PdfPageTree, ResourcesFontsXObjectsAndProcSets) {
  PdfDoc doc;
  doc.NewDoc();
  PdfPage* page = doc.AddPage();
  PdfContents* contents = page->GetContents();
  // The contents stream is made on first request and reused afterwards, and it is tied back to its
  // page.
  EXPECT_EQ(page->GetContents(), contents);
  EXPECT_EQ(contents->GetPage(), page);
  EXPECT_EQ(contents->GetFontMgr(), doc.GetFontMgr());

  auto* helvetica = new pdftest::TestFont(doc.GetXref(), "Helvetica");
  doc.GetXref()->AddObject(helvetica);
  // The first font registered in a new document returns 0.
  EXPECT_EQ(doc.GetFontMgr()->RegisterFont(helvetica), 0);
  auto* courier = new pdftest::TestFont(doc.GetXref(), "Courier");
  doc.GetXref()->AddObject(courier);
  doc.GetFontMgr()->RegisterFont(courier);
  EXPECT_EQ(doc.GetFontMgr()->FindFont("Courier"), courier);
  // FindFont compares names case-sensitively.
  EXPECT_EQ(doc.GetFontMgr()->FindFont("courier"), nullptr);
  ExpectThrow([&] { doc.GetFontMgr()->RegisterFont(courier); }, -5,
              "ERROR: PdfFontMgr::RegisterFont: duplicate font registration[Courier]");
  pdftest::TestFont unnamed(doc.GetXref(), nullptr);
  ExpectThrow([&] { doc.GetFontMgr()->RegisterFont(&unnamed); }, -5,
              "ERROR: PdfFontMgr::RegisterFont: invalid font --name is null.");
  // This font is never added to the xref, so it is not indirect and is refused.
  pdftest::TestFont direct(doc.GetXref(), "Direct");
  ExpectThrow([&] { doc.GetFontMgr()->RegisterFont(&direct); }, -5,
              "ERROR: PdfFontMgr::RegisterFont: font must be indirect object[Direct]");

  EXPECT_EQ(page->FontResourceCount(), 0);
  EXPECT_EQ(page->FontResourceName(helvetica), nullptr);
  page->AddFontResource(helvetica, "F0");
  page->AddFontResource(courier, "F1");
  EXPECT_STREQ(page->FontResourceName(courier), "F1");
  // The resource name F0 is already taken by Helvetica, so it is refused even for another font.
  ExpectThrow([&] { page->AddFontResource(courier, "F0"); }, -5, "ERROR: duplicate font-name[F0].");
  // Adding the Text procedure set also brings in PDF, as the expected list starting with "PDF Text
  // " shows.
  page->AddProcSet(kProcSetText);

  struct ImageCase {
    int kind;
    const char* procSet;
  };
  // Gray images need ImageB, RGB and CMYK need ImageC, and indexed images need ImageI; CalGray is
  // expected to map to ImageB as well.
  const ImageCase images[] = {{kCsDeviceGray, "ImageB"},
                              {kCsDeviceRGB, "ImageC"},
                              {kCsDeviceCMYK, "ImageC"},
                              {kCsIndexed, "ImageI"},
                              {kCsCalGray, "ImageB"}};
  std::string expected = "PDF Text ";
  for (const ImageCase& c : images) {
    auto* image = new pdftest::TestImage(&doc, c.kind);
    doc.AddXObject(image, nullptr);
    page->AddXObjectResource(image, image->GetName());
    // Each procedure set is expected once, in first-use order, giving "PDF Text ImageB ImageC
    // ImageI ".
    if (expected.find(c.procSet) == std::string::npos) expected += std::string(c.procSet) + " ";
    EXPECT_STREQ(page->XObjectResourceName(image), image->GetName());
  }
  // XObject 1 is already registered under the name XOBJ1, so adding it again under that name is
  // refused.
  ExpectThrow([&] { page->AddXObjectResource(doc.GetXObjectMgr()->GetXObject(1), "XOBJ1"); }, -5,
              "ERROR: duplicate XObject-name[XOBJ1].");
  PdfDictionary* resources = page->GetResources();
  EXPECT_EQ(Names(dynamic_cast<PdfArray*>(resources->GetElement("ProcSet"))), expected);

  // Asking for a valid resource category returns a non-null entry even though no pattern was
  // added.
  EXPECT_NE(page->GetResource("Pattern"), nullptr);
  // "Fonts" is not an accepted category name, so it is refused.
  ExpectThrow([&] { page->GetResource("Fonts"); }, -5, "ERROR: Invalid resource element name [Fonts].");
  PdfName notADictionary("x");  // refused: it stays with the caller
  ExpectThrow([&] { page->SetResources(&notADictionary); }, -5,
              "ERROR: PdfPage::SetResources invarid resources");
  // The failed call left the page's own resources unchanged.
  EXPECT_EQ(page->GetResources(), resources);

  TempDir dir;
  doc.WriteToFile(dir.File("res.pdf").c_str());
  auto check = RunCommand("qpdf --check '" + dir.File("res.pdf") + "'");
  EXPECT_EQ(check.exitCode, 0) << check.output;
  QPDF pdf;
  pdf.processFile(dir.File("res.pdf").c_str());
  QPDFObjectHandle read = pdf.getAllPages().at(0);
  QPDFObjectHandle res = read.getKey("/Resources");
  // The font resource F1 must point at the object id assigned to courier.
  EXPECT_EQ(res.getKey("/Font").getKey("/F1").getObjGen().getObj(), courier->GetObjectId());
  EXPECT_EQ(res.getKey("/XObject").getKeys().size(), 5u);
  // The five XObjects share three image sets, which together with PDF and Text make five ProcSet
  // entries.
  EXPECT_EQ(res.getKey("/ProcSet").getArrayNItems(), 5);
}

TEST(PdfPageTree, InheritedResourcesAndRemoval) {
  PdfDoc doc;
  doc.NewDoc();
  PdfPages* root = doc.GetRootPages();
  PdfDictionary* shared = root->GetResources();  // the root had none: it gets its own
  EXPECT_EQ(root->GetResources(), shared);
  PdfPage* page = doc.AddPage();
  EXPECT_NE(page->GetResources(), shared);  // pages get their own when attached
  // Clearing the page's own dictionary makes GetResources fall back to the parent's.
  page->SetResources(nullptr);
  EXPECT_EQ(page->GetResources(), shared);  // now inherited
}

}  // namespace
