// Outline items (links, counts, titles, destinations), annotations and border styles, and page labels in
// order. Written files are read back with the qpdf library, the parser behind qpdf --json.
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "PdfTestUtil.h"
#include "pdflib/PdfAnnotation.h"
#include "pdflib/PdfArray.h"
#include "pdflib/PdfBorderStyle.h"
#include "pdflib/PdfCatalog.h"
#include "pdflib/PdfDestination.h"
#include "pdflib/PdfLinkAnnot.h"
#include "pdflib/PdfOutlineItem.h"
#include "pdflib/PdfOutlineRoot.h"
#include "pdflib/PdfPage.h"
#include "pdflib/PdfTextAnnot.h"

namespace {

using pdftest::ExpectThrow;
using pdftest::ValueBytes;

std::string Ref(const PdfObject* o) { return std::to_string(o->GetObjectId()) + " 0 R"; }

TEST(PdfOutlineItem, CountFollowsOpenAndClosedNesting) {
  PdfDoc doc;
  doc.NewDoc();
  PdfOutlineRoot* root = doc.GetOutlines();
  EXPECT_EQ(ValueBytes(*root), "<<\r\n/Type /Outlines\r\n>>");
  PdfOutlineItem* a = PdfOutlineItem::Create(root);
  PdfOutlineItem* b = PdfOutlineItem::Create(root);
  PdfOutlineItem::Create(root);
  // Three childless items hang directly under the root, so the root's Count is simply the number
  // of direct children.
  EXPECT_NE(ValueBytes(*root).find("/Count 3"), std::string::npos);
  PdfOutlineItem::Create(a);
  PdfOutlineItem::Create(a);
  // Item a is closed by default, so its Count is the negative of its two children.
  EXPECT_NE(ValueBytes(*a).find("/Count -2"), std::string::npos);  // closed: minus its count
  a->SetOpen(true);
  EXPECT_NE(ValueBytes(*a).find("/Count 2"), std::string::npos);
  // Once a is open, its two children count as visible, so the root's Count becomes 3 direct items
  // plus 2 grandchildren, which is 5.
  EXPECT_NE(ValueBytes(*root).find("/Count 5"), std::string::npos);
  EXPECT_EQ(ValueBytes(*b).find("/Count"), std::string::npos);  // no children: no Count
  // Create appends at the end of the parent's list: the first item created becomes First, and
  // later ones are chained through Next in creation order.
  EXPECT_EQ(root->GetFirst(), a);
  EXPECT_EQ(a->GetNext(), b);
}

TEST(PdfOutlineItem, LinksTitlesAndDestinationsReadBack) {
  pdftest::TempDir dir;
  PdfDoc doc;
  doc.NewDoc();
  PdfPage* page = doc.AddPage();
  PdfOutlineRoot* root = doc.GetOutlines();
  PdfOutlineItem* first = PdfOutlineItem::Create(root);
  PdfOutlineItem* second = PdfOutlineItem::Create(root);
  first->SetTitle("One", nullptr);
  // A null title is stored as an empty string rather than left unset, as the next checks show.
  second->SetTitle(nullptr, nullptr);
  EXPECT_EQ(first->GetTitle(), std::optional<std::string>("One"));
  EXPECT_EQ(second->GetTitle(), std::optional<std::string>(""));
  // An item built without an xref has no Title entry, so GetTitle yields nullopt instead of an
  // empty string.
  EXPECT_EQ(PdfOutlineItem(nullptr).GetTitle(), std::nullopt);

  auto* dest = new PdfDestination(page, true);
  first->SetDestination(dest);  // no kind yet: Fit, registered
  EXPECT_GT(dest->GetObjectId(), 0);
  // The destination is written as an array that holds the page reference followed by its kind.
  EXPECT_EQ(ValueBytes(*dest), "[" + Ref(page) + " /Fit ]");

  PdfDestination nowhere(nullptr, true);
  // A destination whose page is null is refused with code -5, and the item keeps no Dest entry.
  ExpectThrow([&] { second->SetDestination(&nowhere); }, -5,
              "ERROR: PdfOutlineItem::SetDestination --Invalid destination.");
  // The multi-byte setter checks the CMap before changing anything, so the earlier title survives
  // the failure.
  ExpectThrow([&] { first->SetTitleMb("x", nullptr); }, -9,
              "ERROR: PdfOutlineItem::SetTitleMb --cmap object is null.");
  EXPECT_EQ(first->GetTitle(), std::optional<std::string>("One"));
  EXPECT_EQ(second->GetElement("Dest"), nullptr);

  const std::string path = dir.File("outline.pdf");
  doc.WriteToFile(path.c_str());
  QPDF pdf;
  pdf.processFile(path.c_str());
  QPDFObjectHandle outlines = pdf.getRoot().getKey("/Outlines");
  // With two items, /First and /Last of the outline root name them directly, so their Next, Prev
  // and Parent links can be checked against each other.
  QPDFObjectHandle one = outlines.getKey("/First");
  QPDFObjectHandle two = outlines.getKey("/Last");
  EXPECT_EQ(outlines.getKey("/Count").getIntValue(), 2);
  EXPECT_EQ(one.getKey("/Title").getUTF8Value(), "One");
  EXPECT_EQ(one.getKey("/Next").getObjGen(), two.getObjGen());
  EXPECT_EQ(two.getKey("/Prev").getObjGen(), one.getObjGen());
  EXPECT_EQ(two.getKey("/Parent").getObjGen(), outlines.getObjGen());
  // The destination was registered in the xref, so /Dest reads back as an indirect object rather
  // than an inline array.
  EXPECT_TRUE(one.getKey("/Dest").isIndirect());
  EXPECT_EQ(one.getKey("/Dest").getArrayItem(0).getObjGen(), pdf.getAllPages()[0].getObjGen());
  EXPECT_EQ(pdftest::RunCommand("qpdf --check " + path).exitCode, 0);
}

TEST(PdfAnnotation, LinkAnnotationsAndHighlightModes) {
  PdfDoc doc;
  doc.NewDoc();
  PdfPage* page = doc.AddPage();
  auto* dest = new PdfDestination(page, true);
  // The link is added to the page's Annots array, and with mode 4 its dictionary carries no /H
  // key, as the exact bytes below show.
  PdfLinkAnnot* link = page->AddLink(72, 700, 200, 720, dest, 4);
  auto* annots = dynamic_cast<PdfArray*>(page->GetElement("Annots"));
  ASSERT_NE(annots, nullptr);
  EXPECT_EQ(ValueBytes(*annots), "[" + Ref(link) + " ]");
  EXPECT_EQ(ValueBytes(*link), "<<\r\n/Type /Annot\r\n/Subtype /Link\r\n/Rect [72 700 200 720 ]\r\n/Dest " +
                                   Ref(dest) + "\r\n>>");
  struct Mode {
    int mode;
    const char* h;
  } modes[] = {{0, "/H /N"}, {1, nullptr}, {2, "/H /O"}, {3, "/H /P"}};
  for (const Mode& m : modes) {
    PdfLinkAnnot* other = page->AddLink(1, 1, 2, 2, dest, m.mode);
    const std::string bytes = ValueBytes(*other);
    // Both sides are npos when no /H is expected, and otherwise both give the position of the
    // expected entry.
    EXPECT_EQ(bytes.find("/H "), m.h ? bytes.find(m.h) : std::string::npos) << m.mode;
  }
  const int listed = annots->GetCount();
  // Mode 5 is rejected only after the link and its Dest were set up, so Annots still grows by one.
  ExpectThrow([&] { page->AddLink(1, 1, 2, 2, dest, 5); }, -5, "Invalid AnnotationHighlightMode[5].");
  EXPECT_EQ(annots->GetCount(), listed + 1);  // listed, with its Dest, before the mode failed

  PdfDestination nowhere(nullptr, false);
  // Setting a destination with a null page throws -9 and leaves the old destination in place.
  ExpectThrow([&] { link->SetDest(&nowhere); }, -9, "PdfLinkAnnot::SetDest");
  EXPECT_EQ(link->GetDest(), dest);
  // A rect with equal left and right coordinates has zero width and is refused.
  ExpectThrow([&] { link->SetRect(100, 100, 100, 200); }, -5,
              "ERROR: Invalid rect values (100.000000,100.000000,100.000000,200.000000).");

  // This annotation is built directly and never given a Rect.
  auto* sound = new PdfAnnotation(doc.GetXref(), kAnnotSound);
  page->AddAnnotation(sound);
  EXPECT_NE(ValueBytes(*annots).find(Ref(sound)), std::string::npos);
  // A listed annotation without Rect stops the document's write.
  ExpectThrow([&] { pdftest::WriteToString(doc); }, -5,
              "ERROR: PdfAnnotation::WriteToStream Rect element must be set.");
}

TEST(PdfAnnotation, BordersAndBorderStyles) {
  PdfDoc doc;
  doc.NewDoc();
  PdfLinkAnnot link(doc.GetXref());
  link.SetRect(0, 0, 10, 10);
  // A width of 2 differs from what the writer treats as default, so /Border is written; (0, 0, 1)
  // below writes no /Border at all.
  link.SetBorder(0, 0, 2);
  double h = -1, v = -1, w = -1;
  link.GetBorder(&h, &v, &w);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(w, 2);
  EXPECT_NE(ValueBytes(link).find("/Border [0 0 2 ]"), std::string::npos);
  link.SetBorder(0, 0, 1);
  EXPECT_EQ(ValueBytes(link).find("/Border"), std::string::npos);
  ExpectThrow([&] { link.SetBorder(-1, 0, 1); }, -5,
              "PdfLinkAnnot::SetBorder --invalid value [-1.000000,0.000000,1.000000]");

  // The border style is made on first request and the same object is returned afterwards, which
  // also adds a /BS dictionary holding only its Type.
  PdfBorderStyle* style = link.GetBorderStyle();
  EXPECT_EQ(link.GetBorderStyle(), style);
  EXPECT_NE(ValueBytes(link).find("/BS <<\r\n/Type /Border\r\n>>"), std::string::npos);
  struct Dash {
    int a, b, c;
    const char* written;
  } dashes[] = {{3, 0, 0, nullptr},
                {2, 0, 0, "/D [2 ]"},
                {3, 2, 0, "/D [3 ]"},
                {3, 0, 1, "/D [3 1 ]"},
                {3, 2, 1, "/D [3 2 1 ]"}};
  for (const Dash& d : dashes) {
    style->SetDash(d.a, d.b, d.c);
    const std::string bytes = ValueBytes(*style);
    if (d.written) {
      EXPECT_NE(bytes.find(d.written), std::string::npos) << d.written;
    } else {
      EXPECT_EQ(bytes.find("/D"), std::string::npos);
    }
  }
  style->SetStyle(kBorderDashed);
  style->SetWidth(2);
  const std::string bytes = ValueBytes(*style);
  EXPECT_NE(bytes.find("/S /D"), std::string::npos);
  EXPECT_NE(bytes.find("/W 2"), std::string::npos);
}

TEST(PdfAnnotation, TextAnnotations) {
  PdfDoc doc;
  doc.NewDoc();
  PdfPage* page = doc.AddPage();
  PdfTextAnnot* note = page->AddTextAnnot(10, 10, 30, 30);
  note->SetContents("Hello", nullptr);
  // A new text annotation writes /Open false even though Open was never set.
  EXPECT_EQ(ValueBytes(*note),
            "<<\r\n/Type /Annot\r\n/Subtype /Text\r\n/Rect [10 10 30 30 ]\r\n"
            "/Contents (Hello)\r\n/Open false\r\n>>");
  // Without a CMap nothing changes; an empty text removes Contents.
  ExpectThrow([&] { note->SetContentsMb("x", nullptr); }, -16,
              "ERROR: PdfTextAnnot::SetContentsMb --cmap object is null.");
  // The failed call threw before touching the text, so Contents is still present.
  EXPECT_NE(note->GetText("Contents"), nullptr);
  // An empty text removes Contents even with no CMap given.
  note->SetContentsMb("", nullptr);
  EXPECT_EQ(note->GetElement("Contents"), nullptr);
  note->SetIcon(kIconHelp);
  EXPECT_NE(ValueBytes(*note).find("/Name /Help"), std::string::npos);
  // kIconNone removes /Name instead of writing an icon name.
  note->SetIcon(kIconNone);
  EXPECT_EQ(ValueBytes(*note).find("/Name"), std::string::npos);
}

TEST(PdfCatalog, PageLabelsAreKeptInPageOrder) {
  PdfDoc doc;
  doc.NewDoc();
  PdfCatalog* catalog = doc.GetCatalog();
  // The labels are added out of page order on purpose.
  catalog->AddPageLabel(4, 0, 1, nullptr);
  catalog->AddPageLabel(0, 0, 1, nullptr);
  catalog->AddPageLabel(2, 0, 1, nullptr);
  catalog->AddPageLabel(9, 0, 1, nullptr);
  auto* labels = dynamic_cast<PdfDictionary*>(catalog->GetElement("PageLabels"));
  ASSERT_NE(labels, nullptr);
  auto* nums = dynamic_cast<PdfArray*>(labels->GetElement("Nums"));
  ASSERT_NE(nums, nullptr);
  std::vector<int> keys;
  // Nums holds pairs of a page index and a label dictionary, so stepping by 2 visits only the
  // keys, which come out sorted whatever the insertion order.
  for (int i = 0; i < nums->GetCount(); i += 2) keys.push_back(nums->GetInt(i));
  EXPECT_EQ(keys, (std::vector<int>{0, 2, 4, 9}));
}

}  // namespace
