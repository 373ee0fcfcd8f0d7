// The catalog's written entries (modes, layout, viewer preferences, page labels, open action), the
// outline root and destinations, and the document information with its date conversions.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "PdfTestUtil.h"
#include "pdflib/PdfCatalog.h"
#include "pdflib/PdfDestination.h"
#include "pdflib/PdfDoc.h"
#include "pdflib/PdfException.h"
#include "pdflib/PdfInfo.h"
#include "pdflib/PdfOutlineRoot.h"
#include "pdflib/PdfPage.h"
#include "pdflib/PdfPageLabel.h"
#include "pdflib/PdfPredefinedEncodings.h"
#include "pdflib/PdfXref.h"

using pdftest::ExpectThrow;
using pdftest::StringOut;
using pdftest::ValueBytes;

namespace {

const std::string kHead = "<<\r\n/Type /Catalog\r\n/Pages 2 0 R\r\n";

// Each setting is applied to its own fresh document, so no case can see entries left by an earlier
// one; the shared catalog is used only at the end, to check that cleared settings disappear.
TEST(PdfCatalog, SettingsAreWrittenAfterTheFixedEntries) {
  PdfDoc doc;
  doc.NewDoc();
  PdfCatalog* catalog = doc.GetCatalog();
  EXPECT_EQ(ValueBytes(*catalog), kHead + ">>");

  // Each case pairs a label for failure output with a setter and the exact entries expected
  // between the fixed head and the closing ">>".
  struct Case {
    const char* label;
    void (*set)(PdfCatalog*);
    std::string entries;
  };
  // The cases show the writer's rules: a zero layout and mode 9 write nothing, viewer preferences
  // come out in a fixed order whatever bits are set, and a label with start 1 and no prefix writes
  // only /S. A prefix or another start adds /P and /St, and a style outside the table leaves the
  // label dictionary empty.
  const Case cases[] = {
      {"layout", [](PdfCatalog* c) { c->SetPageLayout(kLayoutTwoColumnLeft); },
       "/PageLayout /TwoColumnLeft\r\n"},
      {"full screen", [](PdfCatalog* c) { c->SetPageMode(kModeFullScreen); }, "/PageMode /FullScreen\r\n"},
      {"non-full-screen", [](PdfCatalog* c) { c->SetNonFullScreenPageMode(kModeUseOutlines); },
       "/NonFullScreenPageMode /UseOutlines\r\n"},
      {"defaults are never written", [](PdfCatalog* c) { c->SetPageLayout(0); }, ""},
      {"unknown values are not written", [](PdfCatalog* c) { c->SetPageMode(9); }, ""},
      {"viewer preferences",
       [](PdfCatalog* c) { c->SetViewerPreference(kViewerHideToolbar | kViewerCenterWindow); },
       "/ViewerPreferences <<\r\n/HideToolbar true\r\n/CenterWindow true\r\n>>\r\n"},
      {"all preferences", [](PdfCatalog* c) { c->SetViewerPreference(31); },
       "/ViewerPreferences <<\r\n/HideToolbar true\r\n/HideMenubar true\r\n/HideWindowUI true\r\n/FitWindow "
       "true\r\n"
       "/CenterWindow true\r\n>>\r\n"},
      {"label", [](PdfCatalog* c) { c->AddPageLabel(0, kLabelDecimal, 1, nullptr); },
       "/PageLabels <<\r\n/Nums [0 <<\r\n/S /D\r\n>> ]\r\n>>\r\n"},
      {"label with prefix and start", [](PdfCatalog* c) { c->AddPageLabel(4, kLabelUpperRoman, 3, "A-"); },
       "/PageLabels <<\r\n/Nums [4 <<\r\n/S /R\r\n/P (A-)\r\n/St 3\r\n>> ]\r\n>>\r\n"},
      {"label style outside the table", [](PdfCatalog* c) { c->AddPageLabel(0, 7, 1, nullptr); },
       "/PageLabels <<\r\n/Nums [0 <<\r\n>> ]\r\n>>\r\n"},
  };
  // A new PdfDoc per case keeps object numbers, and so the "/Pages 2 0 R" head, the same for every
  // expectation.
  for (const Case& c : cases) {
    PdfDoc fresh;
    fresh.NewDoc();
    c.set(fresh.GetCatalog());
    EXPECT_EQ(ValueBytes(*fresh.GetCatalog()), kHead + c.entries + ">>") << c.label;
  }

  // Preferences back to 0 and cleared labels vanish at the next write.
  catalog->SetViewerPreference(kViewerFitWindow);
  // The write here emits both entries once, so the check below proves that clearing removes
  // entries that were already written, not merely entries that were never set.
  catalog->AddPageLabel(0, kLabelLowerAlpha, 1, nullptr);
  ValueBytes(*catalog);
  EXPECT_TRUE(catalog->HasViewerPreference(kViewerFitWindow));
  // HasViewerPreference needs every bit of the mask to be set, so adding HideMenubar, which was
  // never set, makes it false.
  EXPECT_FALSE(catalog->HasViewerPreference(kViewerFitWindow | kViewerHideMenubar));
  catalog->SetViewerPreference(0);
  catalog->ClearPageLabels();
  EXPECT_EQ(ValueBytes(*catalog), kHead + ">>");
}

// Objects are numbered in registration order, so the page gets 4, the outline root 5 and the first
// registered destination 6, as the reference strings below expect.
TEST(PdfCatalog, OutlinesAndOpenActionInWrittenOrder) {
  PdfDoc doc;
  doc.NewDoc();
  PdfCatalog* catalog = doc.GetCatalog();
  PdfPage* page = doc.AddPage();                 // 4
  PdfOutlineRoot* outlines = doc.GetOutlines();  // 5
  // The outline root is created on the first call only, and later calls return the same object.
  EXPECT_EQ(doc.GetOutlines(), outlines);
  EXPECT_EQ(ValueBytes(*outlines), "<<\r\n/Type /Outlines\r\n>>");
  catalog->SetPageMode(kModeUseOutlines);
  // Passing true makes the destination indirect: the catalog writes a "6 0 R" reference to it,
  // while one built with false is written inline.
  auto* indirect = new PdfDestination(page, true);
  catalog->SetOpenAction(indirect);  // registered by IsValid: 6
  EXPECT_EQ(indirect->GetObjectId(), 6);
  // No kind was set, and a destination of unknown kind is written as /Fit.
  EXPECT_EQ(ValueBytes(*indirect), "[4 0 R /Fit ]");
  // Catalog entries follow the fixed head in the order Outlines, PageMode, OpenAction, whatever
  // order they were set in.
  EXPECT_EQ(ValueBytes(*catalog),
            kHead + "/Outlines 5 0 R\r\n/PageMode /UseOutlines\r\n/OpenAction 6 0 R\r\n>>");
  catalog->SetOpenAction(indirect);  // the one it holds: nothing changes
  EXPECT_EQ(catalog->GetOpenAction(), indirect);

  // A direct destination is the catalog's own; replacing it frees it, and writing twice is safe.
  auto* direct = new PdfDestination(page, false);
  // A zoom of 12 lies outside what the writer keeps, so it is written as 1; the destination test
  // lists more zoom cases.
  direct->SetXYZ(0, 792, 12);
  catalog->SetOpenAction(direct);
  std::string once = ValueBytes(*catalog);
  EXPECT_EQ(once,
            kHead + "/Outlines 5 0 R\r\n/PageMode /UseOutlines\r\n/OpenAction [4 0 R /XYZ 0 792 1 ]\r\n>>");
  // Writing leaves the inline destination in place, so a second write gives the same bytes.
  EXPECT_EQ(ValueBytes(*catalog), once);
  PdfDictionary other(nullptr);
  // The catalog still owns the direct destination, so a dictionary without an xref refuses it with
  // code -5.
  ExpectThrow([&] { other.AddElement("Dest", direct); }, -5, "this object(id=0) is owned by another object.");
  auto* replacement = new PdfDestination(page, false);
  replacement->SetFitH(500);
  // The catalog frees the direct destination it held, so `direct` must not be touched after this
  // call.
  catalog->SetOpenAction(replacement);
  EXPECT_EQ(ValueBytes(*catalog),
            kHead + "/Outlines 5 0 R\r\n/PageMode /UseOutlines\r\n/OpenAction [4 0 R /FitH 500 ]\r\n>>");
  // A null open action removes the entry from the next write.
  catalog->SetOpenAction(nullptr);
  EXPECT_EQ(ValueBytes(*catalog), kHead + "/Outlines 5 0 R\r\n/PageMode /UseOutlines\r\n>>");

  // A destination without a page lives on the stack, so the catalog has to refuse it before taking
  // ownership.
  PdfDestination nowhere(nullptr, false);
  catalog->SetOpenAction(indirect);
  ExpectThrow([&] { catalog->SetOpenAction(&nowhere); }, -5,
              "ERROR: PdfCatalog::SetOpenAction --Invalid destination.");
  // The failed call leaves the previously held indirect action in place.
  EXPECT_EQ(catalog->GetOpenAction(), indirect);
  catalog->SetOpenAction(new PdfDestination(page, false));  // freed with the catalog
}

TEST(PdfDestination, KindsAndParameters) {
  PdfDoc doc;
  doc.NewDoc();
  PdfPage* page = doc.AddPage();
  PdfDestination d(page, false);
  // A fresh destination has no kind until one of the Set calls picks it.
  EXPECT_EQ(d.GetKind(), kDestUnknown);
  d.SetFitBH(500);
  EXPECT_EQ(d.GetKind(), kDestFitBH);
  EXPECT_EQ(d.GetParam(0), 500);
  // A parameter that was never set reads back as 2 to the power -126, not as zero.
  EXPECT_EQ(d.GetParam(1), std::ldexp(1.0, -126));
  struct Zoom {
    double zoom;
    const char* written;
  };
  // Zooms of 0 and 10 are written as given, while 12, -1 and NaN all come out as 1.
  for (Zoom z : {Zoom{12, "1"}, Zoom{0, "0"}, Zoom{10, "10"}, Zoom{-1, "1"}, Zoom{NAN, "1"}}) {
    d.SetXYZ(0, 792, z.zoom);
    EXPECT_EQ(ValueBytes(d),
              "[" + std::to_string(page->GetObjectId()) + " 0 R /XYZ 0 792 " + std::string(z.written) + " ]");
  }
  // FitR writes its four parameters in call order after the page reference; the page is object 4
  // here.
  d.SetFitR(1, 2, 3, 4);
  EXPECT_EQ(ValueBytes(d), "[4 0 R /FitR 1 2 3 4 ]");
  // Name lookup is case-sensitive: "fit" is unknown, while "FitBV" matches.
  EXPECT_EQ(DestinationKindFromName("fit"), kDestUnknown);
  EXPECT_EQ(DestinationKindFromName("FitBV"), kDestFitBV);
  // An index past the kind table gives null, and index 0 names XYZ.
  EXPECT_EQ(DestinationKindName(8), nullptr);
  EXPECT_STREQ(DestinationKindName(0), "XYZ");
}

// Entries are written in the order they are first set, and a null text is written as an empty
// string instead of being skipped.
TEST(PdfInfo, TextEntriesReplaceAndMoveLast) {
  PdfDoc doc;
  doc.NewDoc();
  PdfInfo* info = doc.GetInfo();
  EXPECT_EQ(doc.GetInfo(), info);
  info->SetAuthor("Ann");
  info->SetProducer("P2");
  info->SetTitle(nullptr);
  EXPECT_EQ(ValueBytes(*info), "<<\r\n/Author (Ann)\r\n/Producer (P2)\r\n/Title ()\r\n>>");
  info->SetCreator("c");
  info->SetSubject("s");
  info->SetKeywords("k");
  // The base dictionary's count shows six distinct keys, one per setter.
  EXPECT_EQ(info->PdfDictionary::GetCount(), 6);
  // Through an encoding the entry is a UTF-16BE hexadecimal string, and the document keeps the encoding.
  auto* encoding = new PdfWinAnsiEncodingDef;
  // The written value starts with the FEFF mark, followed by one 16-bit unit per input byte.
  info->SetTitle("t\xE9", encoding);
  // Ownership of the encoding passes to the document's pointer manager, so the test never deletes
  // it.
  EXPECT_EQ(encoding->GetOwner(), doc.GetAutoPtrMgr());
  std::string bytes = ValueBytes(*info);
  // The tail is the last 25 bytes; setting Title again moved it behind Keywords, so it is now the
  // final entry.
  EXPECT_EQ(bytes.substr(bytes.size() - 25), "/Title <FEFF007400E9>\r\n>>");
}

TEST(PdfInfo, DateConversions) {
  PdfDate date;
  date.year = 2005;
  date.month = 3;
  date.day = 14;
  date.hour = 9;
  date.minutes = 26;
  date.seconds = 53;
  date.zone = '+';
  date.zoneHours = 9;
  // 23 characters ("D:", 14 digits and "+09'00'") plus the terminator need exactly 24 bytes.
  char text[24];
  EXPECT_TRUE(PdfInfo::PdfDateToStr(date, text, sizeof text));
  EXPECT_STREQ(text, "D:20050314092653+09'00'");

  PdfDoc doc;
  doc.NewDoc();
  PdfInfo* info = doc.GetInfo();
  // An unset creation date reads back as year 0, month 1 and zone '-'.
  PdfDate none = info->GetCreationDate();
  EXPECT_EQ(none.year, 0);
  EXPECT_EQ(none.month, 1);
  EXPECT_EQ(none.zone, '-');
  info->SetCreationDate(date);
  PdfDate back = info->GetCreationDate();
  EXPECT_EQ(back.year, 2005);
  EXPECT_EQ(back.seconds, 53);
  EXPECT_EQ(back.zone, '+');
  EXPECT_EQ(back.zoneHours, 9);
  // The date is stored as a text entry in the same "D:" form that PdfDateToStr produces.
  EXPECT_STREQ(info->GetText("CreationDate"), "D:20050314092653+09'00'");

  info->SetModDate(date);
  PdfDate tooLate = date;
  // A five-digit year fails the conversion with code -9, and ModDate keeps the value set just
  // before.
  tooLate.year = 10000;
  ExpectThrow([&] { info->SetModDate(tooLate); }, -9,
              "error: PdfInfo::PdfDateToStr --invalid date[D:100000314092653+09'00:24].");
  EXPECT_STREQ(info->GetText("ModDate"), "D:20050314092653+09'00'");

  struct Parse {
    const char* text;
    bool ok;
    char zone;
  };
  // Parsing rules: a missing zone reads as '-', 'Z' is kept, and the day is not checked against
  // the month. Fewer than 16 characters, month 13, hour 24, an unknown zone sign or a prefix other
  // than "D:" all fail.
  const Parse parses[] = {
      {"D:20050314092653", true, '-'},
      {"D:20050314092653Z00'00'", true, 'Z'},
      {"D:20050231000000", true, '-'},  // 31 February passes
      {"D:2005031409", false, 0},       // shorter than 16 characters
      {"D:20051314092653", false, 0},   // month 13
      {"D:20050314246000", false, 0},   // hour 24
      {"D:20050314092653x00'00'", false, 0},
      {"X:20050314092653+01'00'", false, 0},
  };
  // Each text must either parse and be marked ok with the expected zone, or throw -9 with the text
  // quoted in the message.
  for (const Parse& p : parses) {
    try {
      PdfDate d = PdfInfo::StrToPdfDate(p.text);
      EXPECT_TRUE(p.ok) << p.text;
      EXPECT_EQ(d.zone, p.zone) << p.text;
    } catch (const PdfException& e) {
      EXPECT_FALSE(p.ok) << p.text;
      EXPECT_EQ(e.GetCode(), -9);
      EXPECT_EQ(std::string(e.what()),
                std::string("error: PdfInfo::StrToPdfDate --invalid value[") + p.text + "]");
    }
  }
}

// A catalog built straight on an xref takes object number 1 in Init, but it has no Pages entry, so
// GetPages throws -5.
TEST(PdfCatalog, PagesEntryIsRequired) {
  PdfXref xref(nullptr);
  auto* catalog = new PdfCatalog(&xref);
  catalog->Init();
  EXPECT_EQ(catalog->GetObjectId(), 1);
  ExpectThrow([&] { catalog->GetPages(); }, -5, "ERROR: Pages element not found.");
}

}  // namespace
