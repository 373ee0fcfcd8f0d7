// CJK fonts: the 36 font definitions against their rules, widths at the range ends, the composite font's
// dictionaries byte for byte, its measurements and refusals, and written pages checked with pdftotext,
// pdffonts and qpdf.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PdfTestUtil.h"
#include "pdflib/Pdf90msRksjHCMap.h"
#include "pdflib/Pdf90msRksjVCMap.h"
#include "pdflib/PdfBatangCheFontDef.h"
#include "pdflib/PdfCIDType2Font.h"
#include "pdflib/PdfContents.h"
#include "pdflib/PdfDotumCheFontDef.h"
#include "pdflib/PdfEtenB5HCMap.h"
#include "pdflib/PdfEtenB5VCMap.h"
#include "pdflib/PdfFontMgr.h"
#include "pdflib/PdfGbEucHCMap.h"
#include "pdflib/PdfGbEucVCMap.h"
#include "pdflib/PdfGothicFontDef.h"
#include "pdflib/PdfKscEucHCMap.h"
#include "pdflib/PdfMincyoFontDef.h"
#include "pdflib/PdfMingFontDef.h"
#include "pdflib/PdfPGothicFontDef.h"
#include "pdflib/PdfPMincyoFontDef.h"
#include "pdflib/PdfPage.h"
#include "pdflib/PdfSimHeiFontDef.h"
#include "pdflib/PdfSimSunFontDef.h"
#include "pdflib/PdfType0Font.h"
#include "pdflib/PdfXref.h"

using pdftest::ExpectThrow;
using pdftest::RunCommand;
using pdftest::TempDir;
using pdftest::ValueBytes;

namespace {

// A definition set by hand, for the writing rules.
class HandDef : public PdfCIDFontDef {
 public:
  explicit HandDef(std::function<void(HandDef&)> fill) : fill_(std::move(fill)) {}
  // Init sets the name first and then runs the stored fill, so the widths a test adds exist only
  // once something calls Init. In these tests AddType0Font is what brings that about, as the width
  // checks made right after it show.
  void Init() override {
    SetName("Hand");
    fill_(*this);
  }

 private:
  // Called on every Init with the definition itself, which lets each test add its own ranges
  // through the public Add calls.
  std::function<void(HandDef&)> fill_;
};

// Returns a fresh, uninitialised definition. As a plain function template it decays to the
// function pointer the Family table stores, one per style.
template <typename T>
std::unique_ptr<PdfCIDFontDef> Make() {
  return std::make_unique<T>();
}

struct Family {
  const char* name;       // the plain definition's name
  const char* styleBase;  // the styles' names start with it
  // The descriptor flags of the plain and italic styles; the bold styles add 0x40000, so
  // Ming,BoldItalic gives 5 + 0x40000 = 262149.
  int flags;
  std::vector<std::pair<int, int>> halfWidth;   // kind-0 ranges of width 500; empty for the proportional
  std::unique_ptr<PdfCIDFontDef> (*make[4])();  // plain, Bold, Italic, BoldItalic
};

// Nine families of four styles make the 36 definitions. A family with half-width ranges must list
// exactly those kind-0 ranges, in this order; the two with none are the proportional ones.
const Family kFamilies[] = {
    {"SimSun",
     "SimSun",
     7,
     {{666, 699}, {814, 939}, {7716, 7716}},
     {Make<PdfSimSunFontDef>, Make<PdfSimSunBoldFontDef>, Make<PdfSimSunItalicFontDef>,
      Make<PdfSimSunBoldItalicFontDef>}},
    {"SimHei",
     "SimHei",
     5,
     {{666, 699}, {814, 939}, {7716, 7716}},
     {Make<PdfSimHeiFontDef>, Make<PdfSimHeiBoldFontDef>, Make<PdfSimHeiItalicFontDef>,
      Make<PdfSimHeiBoldItalicFontDef>}},
    {"Ming",
     "Ming",
     5,
     {{13648, 13742}},
     {Make<PdfMingFontDef>, Make<PdfMingBoldFontDef>, Make<PdfMingItalicFontDef>,
      Make<PdfMingBoldItalicFontDef>}},
    {"Gothic",
     "Gothic",
     5,
     {{231, 631}},
     {Make<PdfGothicFontDef>, Make<PdfGothicBoldFontDef>, Make<PdfGothicItalicFontDef>,
      Make<PdfGothicBoldItalicFontDef>}},
    {"Mincyo",
     "Mincyo",
     7,
     {{231, 631}},
     {Make<PdfMincyoFontDef>, Make<PdfMincyoBoldFontDef>, Make<PdfMincyoItalicFontDef>,
      Make<PdfMincyoBoldItalicFontDef>}},
    {"BatangChe",
     "BatangChe",
     7,
     {{8094, 8189}},
     {Make<PdfBatangCheFontDef>, Make<PdfBatangCheBoldFontDef>, Make<PdfBatangCheItalicFontDef>,
      Make<PdfBatangCheBoldItalicFontDef>}},
    {"DotumChe",
     "DotumChe",
     5,
     {{8094, 8189}},
     {Make<PdfDotumCheFontDef>, Make<PdfDotumCheBoldFontDef>, Make<PdfDotumCheItalicFontDef>,
      Make<PdfDotumCheBoldItalicFontDef>}},
    {"PGothic",
     "PGothic",
     4,
     {},
     {Make<PdfPGothicFontDef>, Make<PdfPGothicBoldFontDef>, Make<PdfPGothicItalicFontDef>,
      Make<PdfPGothicBoldItalicFontDef>}},
    {"PMincyo-Medium",
     "PMincyo",
     6,
     {},
     {Make<PdfPMincyoFontDef>, Make<PdfPMincyoBoldFontDef>, Make<PdfPMincyoItalicFontDef>,
      Make<PdfPMincyoBoldItalicFontDef>}},
};

// The proportional families' ten CID ranges.
const std::pair<int, int> kProportionalRanges[] = {{1, 95},    {326, 389}, {633, 695}, {771, 778},
                                                   {780, 789}, {790, 815}, {816, 841}, {842, 924},
                                                   {925, 987}, {988, 1010}};

TEST(PdfCJKFontDef, ThirtySixDefinitionsFollowTheirRules) {
  const char* const suffix[] = {"", ",Bold", ",Italic", ",BoldItalic"};
  for (const Family& family : kFamilies) {
    for (int style = 0; style < 4; ++style) {
      std::unique_ptr<PdfCIDFontDef> def = family.make[style]();
      // Nothing is set before a registry initialises the definition.
      EXPECT_EQ(def->GetName(), nullptr);
      EXPECT_EQ(def->GetFlags(), 0);
      EXPECT_EQ(def->GetWidthRangeCount(), 0);
      // DW is 1000 even before Init. Any CID outside the listed ranges gets it later, as the
      // checks just outside each range show.
      EXPECT_EQ(def->GetDW(), 1000);
      def->Init();

      bool bold = style == 1 || style == 3;
      bool italic = style >= 2;
      // The plain style keeps the family name, which for PMincyo differs from the style base:
      // PMincyo-Medium, but PMincyo,Bold.
      std::string name = style == 0 ? family.name : std::string(family.styleBase) + suffix[style];
      SCOPED_TRACE(name);
      EXPECT_STREQ(def->GetName(), name.c_str());
      // Italic never changes the flags; only bold adds 0x40000.
      EXPECT_EQ(def->GetFlags(), family.flags + (bold ? 0x40000 : 0));
      EXPECT_EQ(def->GetItalicAngle(), italic ? -11 : 0);
      EXPECT_EQ(def->GetStemV(), bold ? 156 : 78);
      EXPECT_EQ(def->GetAscent(), 859);
      EXPECT_EQ(def->GetDescent(), -141);
      EXPECT_EQ(def->GetCapHeight(), 859);
      EXPECT_EQ(def->GetMissingWidth(), 500);
      const int* box = def->GetFontBBox();
      EXPECT_EQ(std::vector<int>(box, box + 4), (std::vector<int>{0, -141, 1000, 859}));
      EXPECT_EQ(def->GetDW(), 1000);
      // The vertical default pair, written as /DW2 [880 -1000 ] in the descendant dictionary.
      EXPECT_EQ(def->GetDW2(0), 880);
      EXPECT_EQ(def->GetDW2(1), -1000);
      if (!family.halfWidth.empty()) {
        ASSERT_EQ(def->GetWidthRangeCount(), static_cast<int>(family.halfWidth.size()));
        for (int i = 0; i < def->GetWidthRangeCount(); ++i) {
          const PdfCIDWidthRange* range = def->GetWidthRange(i);
          EXPECT_EQ(range->kind, 0);
          EXPECT_EQ(range->first, family.halfWidth[i].first);
          EXPECT_EQ(range->last, family.halfWidth[i].second);
          EXPECT_EQ(range->widths, std::vector<int>{500});
          // The width at both ends and just outside.
          EXPECT_EQ(def->GetWidth(range->first), 500);
          EXPECT_EQ(def->GetWidth(range->last), 500);
          // One CID below and one above each range fall back to DW; for SimSun's {666, 699} these
          // are CIDs 665 and 700.
          EXPECT_EQ(def->GetWidth(range->first - 1), 1000);
          EXPECT_EQ(def->GetWidth(range->last + 1), 1000);
        }
      } else {
        // Proportional families hold exactly the ten kind-1 ranges of kProportionalRanges, with
        // one width per CID in each.
        ASSERT_EQ(def->GetWidthRangeCount(), 10);
        int total = 0;
        // The narrowest width allowed: 203 for PGothic and 219 for PMincyo.
        int low = std::string(family.styleBase) == "PGothic" ? 203 : 219;
        for (int i = 0; i < 10; ++i) {
          const PdfCIDWidthRange* range = def->GetWidthRange(i);
          EXPECT_EQ(range->kind, 1);
          EXPECT_EQ(range->first, kProportionalRanges[i].first);
          EXPECT_EQ(range->last, kProportionalRanges[i].second);
          EXPECT_EQ(static_cast<int>(range->widths.size()), range->last - range->first + 1);
          total += static_cast<int>(range->widths.size());
          for (int w : range->widths) {
            EXPECT_GE(w, low);
            EXPECT_LE(w, 1000);
          }
          EXPECT_EQ(def->GetWidth(range->first), range->widths.front());
          EXPECT_EQ(def->GetWidth(range->last), range->widths.back());
        }
        // The ten ranges cover 95 + 64 + 63 + 8 + 10 + 26 + 26 + 83 + 63 + 23 = 461 CIDs.
        EXPECT_EQ(total, 461);
      }
    }
  }
}

TEST(PdfCJKFontDef, ProportionalWidthsThatArePinned) {
  auto gothic = Make<PdfPGothicFontDef>();
  auto mincyo = Make<PdfPMincyoFontDef>();
  gothic->Init();
  mincyo->Init();
  struct Case {
    int cid;
    int gothic;
    int mincyo;
  };
  // A width of -1 leaves that font's CID unchecked. CIDs 0, 96, 779 and 1011 fall outside all ten
  // ranges and read DW, 1000. CID 695 lies inside 633-695 and reads 1000 from its listed width.
  const Case cases[] = {
      {1, 305, 305},      {2, 219, 305},    {3, -1, 461},      {34, 633, 664},    {66, 477, 453},
      {95, 414, 500},     {96, 1000, 1000}, {326, 500, 500},   {327, 441, 441},   {389, 230, 230},
      {633, 664, 664},    {634, 664, -1},   {695, 1000, 1000}, {771, 1000, 1000}, {778, 500, 500},
      {779, 1000, 1000},  {780, 684, 621},  {785, 684, 621},   {789, 684, 621},   {790, 715, 805},
      {815, 648, 656},    {816, 574, 531},  {841, 508, 500},   {842, 746, 754},   {843, 941, 883},
      {924, 961, 945},    {925, 758, 750},  {987, 668, 609},   {988, 977, 863},   {1010, 777, 766},
      {1011, 1000, 1000}, {0, 1000, 1000},
  };
  for (const Case& c : cases) {
    if (c.gothic >= 0) {
      EXPECT_EQ(gothic->GetWidth(c.cid), c.gothic) << c.cid;
    }
    if (c.mincyo >= 0) {
      EXPECT_EQ(mincyo->GetWidth(c.cid), c.mincyo) << c.cid;
    }
  }
  // PMincyo shares PGothic's tables of the half-width katakana and of the symbols.
  for (int cid : {326, 350, 389, 771, 775, 778})
    EXPECT_EQ(mincyo->GetWidth(cid), gothic->GetWidth(cid)) << cid;
}

TEST(PdfCJKFontDef, WidthRangesAreWrittenAndLookedUpInListOrder) {
  PdfDoc doc;
  doc.NewDoc();
  // The lambda runs inside Init, once AddType0Font has handed the definition to the document.
  auto* mixed = new HandDef([](HandDef& d) {
    const int widths[] = {305, 219, 500};
    // A kind-1 array gives CIDs 1, 2 and 3 the widths 305, 219 and 500.
    EXPECT_TRUE(d.AddWidthArray(1, 3, widths));
    EXPECT_TRUE(d.AddWidthRange(633, 695, 500));
    EXPECT_TRUE(d.AddWidthRange(2, 2, 999));  // shadowed by the first range
    // Ranges with first above last are refused, and so is an array with no widths; none of the
    // three refused calls reaches /W.
    EXPECT_FALSE(d.AddWidthRange(9, 8, 500));
    EXPECT_FALSE(d.AddWidthArray(9, 8, widths));
    EXPECT_FALSE(d.AddWidthArray(1, 3, nullptr));
  });
  PdfType0Font* font = doc.AddType0Font(mixed, "F1", new PdfGbEucHCMap);
  // Lookup takes the first range in list order that holds the CID. CID 2 therefore reads 219 from
  // the array, and the later 2 2 999 range is not used. CID 4 is in no range and reads DW.
  EXPECT_EQ(mixed->GetWidth(2), 219);
  EXPECT_EQ(mixed->GetWidth(640), 500);
  EXPECT_EQ(mixed->GetWidth(4), 1000);
  auto* descendant = font->GetDescendant();
  // /W lists the ranges in the order they were added, including the shadowed one.
  EXPECT_NE(ValueBytes(*descendant).find("/W [1 [305 219 500 ] 633 695 500 2 2 999 ]\r\n"),
            std::string::npos);

  auto* empty = new HandDef([](HandDef&) {});
  PdfType0Font* plain = doc.AddType0Font(empty, "F2", new PdfGbEucHCMap);
  // A definition with no ranges still writes an empty /W array, and every CID reads 1000,
  // including the highest, 65535.
  EXPECT_NE(ValueBytes(*plain->GetDescendant()).find("/W []\r\n"), std::string::npos);
  EXPECT_EQ(empty->GetWidth(0), 1000);
  EXPECT_EQ(empty->GetWidth(65535), 1000);
}

TEST(PdfType0Font, DictionariesOfOneFontOfEachFamily) {
  struct Case {
    std::unique_ptr<PdfCIDFontDef> def;
    std::unique_ptr<PdfCMap> cmap;
    // The expected /W body and /Flags come from the definition; the ordering and supplement come
    // from the CMap.
    std::string name, cmapName, w, flags, ordering, supplement;
  };
  Case cases[] = {
      {Make<PdfSimSunFontDef>(), std::make_unique<PdfGbEucHCMap>(), "SimSun", "GB-EUC-H",
       "666 699 500 814 939 500 7716 7716 500", "7", "GB1", "0"},
      {Make<PdfMingBoldItalicFontDef>(), std::make_unique<PdfEtenB5VCMap>(), "Ming,BoldItalic", "ETen-B5-V",
       "13648 13742 500", "262149", "CNS1", "0"},
      {Make<PdfGothicFontDef>(), std::make_unique<Pdf90msRksjHCMap>(), "Gothic", "90ms-RKSJ-H", "231 631 500",
       "5", "Japan1", "2"},
      {Make<PdfBatangCheItalicFontDef>(), std::make_unique<PdfKscEucHCMap>(), "BatangChe,Italic", "KSC-EUC-H",
       "8094 8189 500", "7", "Korea1", "0"},
  };
  for (Case& c : cases) {
    // Bold and italic are read from the name and decide the expected /StemV and /ItalicAngle.
    bool bold = c.name.find("Bold") != std::string::npos;
    bool italic = c.name.find("Italic") != std::string::npos;
    PdfDoc doc;
    doc.NewDoc();
    // release() passes both raw pointers on to the document.
    PdfType0Font* font = doc.AddType0Font(c.def.release(), "F1", c.cmap.release());
    // In a fresh document the Type0 font takes object 4, and its descendant and descriptor follow
    // as 5 and 6. The expected references 5 0 R and 6 0 R depend on this.
    ASSERT_EQ(font->GetObjectId(), 4);
    EXPECT_EQ(doc.GetFontMgr()->FindFont("F1"), font);
    EXPECT_EQ(ValueBytes(*font), "<<\r\n/Type /Font\r\n/Subtype /Type0\r\n/Encoding /" + c.cmapName +
                                     "\r\n/BaseFont /" + c.name + "\r\n/DescendantFonts [5 0 R ]\r\n>>");
    // The descendant is a CIDFontType0. Its /W comes from the definition's half-width ranges and
    // its CIDSystemInfo from the CMap.
    EXPECT_EQ(ValueBytes(*doc.GetXref()->GetObject(5)),
              "<<\r\n/Type /Font\r\n/Subtype /CIDFontType0\r\n/BaseFont /" + c.name +
                  "\r\n/DW 1000\r\n/DW2 [880 -1000 ]\r\n/W [" + c.w +
                  " ]\r\n/FontDescriptor 6 0 R\r\n/CIDSystemInfo <<\r\n/Registry (Adobe)\r\n/Ordering (" +
                  c.ordering + ")\r\n/Supplement " + c.supplement + "\r\n>>\r\n>>");
    EXPECT_EQ(ValueBytes(*doc.GetXref()->GetObject(6)),
              "<<\r\n/Type /FontDescriptor\r\n/FontName /" + c.name +
                  "\r\n/Ascent 859\r\n/Descent -141\r\n/CapHeight 859\r\n/MissingWidth 500\r\n/Flags " +
                  c.flags + "\r\n/FontBBox [0 -141 1000 859 ]\r\n/ItalicAngle " + (italic ? "-11" : "0") +
                  "\r\n/StemV " + (bold ? "156" : "78") + "\r\n>>");
    EXPECT_EQ(font->GetAscent(), 859);
    EXPECT_EQ(font->GetDescent(), -141);
  }
}

TEST(PdfType0Font, ProportionalDefinitionWritesTenWidthArrays) {
  PdfDoc doc;
  doc.NewDoc();
  PdfType0Font* font = doc.AddType0Font(new PdfPMincyoFontDef, "F1", new Pdf90msRksjHCMap);
  // Only the descendant holds the widths. Each of the ten ranges' first CIDs must open an array,
  // after a space or, for the first, right after /W [.
  std::string bytes = ValueBytes(*font->GetDescendant());
  EXPECT_NE(bytes.find("/BaseFont /PMincyo-Medium\r\n"), std::string::npos);
  // The first three PMincyo widths, 305 305 461, are the values pinned in
  // ProportionalWidthsThatArePinned.
  EXPECT_NE(bytes.find("/W [1 [305 305 461 "), std::string::npos);
  std::string w = bytes.substr(bytes.find("/W ["));
  for (const auto& range : kProportionalRanges) {
    std::string item = std::to_string(range.first) + " [";
    EXPECT_TRUE(w.find(" " + item) != std::string::npos || w.find("[" + item) != std::string::npos)
        << range.first;
  }
}

TEST(PdfType0Font, MeasuresCharactersThroughTheCMap) {
  PdfDoc doc;
  doc.NewDoc();
  PdfType0Font* gbH = doc.AddType0Font(new PdfSimSunFontDef, "F1", new PdfGbEucHCMap);
  PdfType0Font* gbV = doc.AddType0Font(new PdfSimSunFontDef, "F2", new PdfGbEucVCMap);
  PdfType0Font* sjis = doc.AddType0Font(new PdfGothicFontDef, "F3", new Pdf90msRksjHCMap);
  PdfType0Font* sjisV = doc.AddType0Font(new PdfGothicFontDef, "F4", new Pdf90msRksjVCMap);
  PdfType0Font* pgothic = doc.AddType0Font(new PdfPGothicFontDef, "F5", new Pdf90msRksjHCMap);
  // bare never gets SetAttributes, so it has neither a definition nor a CMap.
  PdfType0Font bare(doc.GetXref());
  struct Case {
    PdfType0Font* font;
    const char* text;
    TextMetrics metrics;
    std::vector<int> widths;
  };
  // GB-EUC-H maps 0x41 to CID 846, inside SimSun's 814-939 half-width range, so it measures 500.
  // 0xB0A1 is one two-byte code at 1000, and the trail byte's slot gets 0. That gives 3 bytes, 2
  // characters and 1500. Under 90ms-RKSJ, 0x41, 0x20 and 0xA1 reach CIDs 264, 231 and 327, all
  // inside Gothic's 231-631, so each measures 500. In vertical mode the one-byte code measures
  // 1000 too.
  const Case cases[] = {
      {gbH, "\x41\xB0\xA1", {3, 2, 1500}, {500, 1000, 0}},
      {gbV, "\x41\xB0\xA1", {3, 2, 2000}, {1000, 1000, 0}},
      // The lead byte forms 0x827F (CID 0); 0x7F, no trail byte, is a character of its own (CID 0).
      {sjis, "\x82\x7F", {2, 2, 2000}, {1000, 1000}},
      {sjis, "\x41\x20\xA1", {3, 3, 1500}, {500, 500, 500}},
      {sjisV, "\x82\xA0\x41", {3, 2, 2000}, {1000, 0, 1000}},
      // A lead byte at the end forms its code with the terminating NUL.
      {gbH, "\x41\xB0", {2, 2, 1500}, {500, 1000}},
      // The half-width Latin of 90ms-RKSJ reach CIDs 231-631, not the proportional ones.
      {pgothic, "\x41", {1, 1, 1000}, {1000}},
      {gbH, "", {0, 0, 0}, {}},
      {&bare, "\x41\xB0\xA1", {0, 0, 0}, {-7, -7, -7}},
  };
  for (const Case& c : cases) {
    // Slots start at -7, so the expectations show which ones MeasureChars writes; for bare it
    // writes none.
    std::vector<int> widths(c.widths.size(), -7);
    TextMetrics m = c.font->MeasureChars(c.text, widths.data());
    EXPECT_EQ(m.byteCount, c.metrics.byteCount) << c.text;
    EXPECT_EQ(m.count, c.metrics.count) << c.text;
    EXPECT_EQ(m.widthSum, c.metrics.widthSum) << c.text;
    EXPECT_EQ(widths, c.widths) << c.text;
    // TextWidth gives the same sum as MeasureChars without taking a width array.
    TextMetrics plain = c.font->TextWidth(c.text);
    EXPECT_EQ(plain.widthSum, c.metrics.widthSum);
    double real = 5;
    // For every case, with text or without, the test expects MeasureText to return 0 and to write
    // 0 to the real width.
    EXPECT_EQ(c.font->MeasureText(c.text, 1e6, 12, 0, 0, &real), 0);
    EXPECT_EQ(real, 0);
  }
  // Null text with a null width array measures as zero bytes.
  EXPECT_EQ(gbH->MeasureChars(nullptr, nullptr).byteCount, 0);
  EXPECT_EQ(gbH->GetWritingMode(), 0);
  EXPECT_EQ(gbV->GetWritingMode(), 1);
  // A font without a CMap reports horizontal mode and zero ascent and descent.
  EXPECT_EQ(bare.GetWritingMode(), 0);
  EXPECT_EQ(bare.GetAscent(), 0);
  EXPECT_EQ(bare.GetDescent(), 0);
}

TEST(PdfType0Font, RefusalsWriteNothing) {
  PdfDoc doc;
  doc.NewDoc();
  PdfXref* xref = doc.GetXref();
  auto* def = new PdfSimSunFontDef;
  auto* cmap = new PdfGbEucHCMap;
  // Both are registered with the document directly, because the fonts below are built by hand
  // rather than through AddType0Font.
  doc.RegisterObject(def);
  doc.RegisterObject(cmap);

  PdfCIDType2Font empty(xref);
  // A null definition throws -9 and leaves the CID font with no entries and zero ascent.
  ExpectThrow([&] { empty.SetAttributes(nullptr); }, -9, "error: PdfCIDType2Font::SetAttributes().");
  EXPECT_EQ(empty.GetCount(), 0);
  EXPECT_EQ(empty.GetAscent(), 0);

  auto* registered = new PdfCIDType2Font(xref);
  // Adding to the xref makes registered and unset indirect objects. Only registered gets
  // attributes, so unset serves as a descendant with nothing set.
  xref->AddObject(registered);
  auto* unset = new PdfCIDType2Font(xref);
  xref->AddObject(unset);
  registered->SetAttributes(def);
  PdfCIDType2Font direct(xref);
  direct.SetAttributes(def);  // its descriptor goes to the table

  auto* font = new PdfType0Font(xref);
  xref->AddObject(font);
  // A null descendant, a null CMap and a descendant without attributes each throw -9. A descendant
  // never added to the xref throws -11.
  ExpectThrow([&] { font->SetAttributes("F1", nullptr, cmap); }, -9, "error: PdfType0Font::SetAttributes().");
  ExpectThrow([&] { font->SetAttributes("F1", registered, nullptr); }, -9,
              "error: PdfType0Font::SetAttributes().");
  ExpectThrow([&] { font->SetAttributes("F1", unset, cmap); }, -9, "error: PdfType0Font::SetAttributes().");
  ExpectThrow([&] { font->SetAttributes("F1", &direct, cmap); }, -11,
              "error: PdfType0Font::SetAttributes() --font must be indirect object.");
  // After the four refusals the font still has no entries and no name.
  EXPECT_EQ(font->GetCount(), 0);
  EXPECT_EQ(font->GetName(), nullptr);
  font->SetAttributes("F1", registered, cmap);
  std::string written = ValueBytes(*font);
  PdfGbEucVCMap other;
  // Once the font is set, a second SetAttributes throws -13. The written bytes, the name F1 and
  // the first CMap's horizontal mode stay as they were.
  ExpectThrow([&] { font->SetAttributes("F9", registered, &other); }, -13,
              "error: PdfType0Font::SetAttributes() -- cannot set cmap.");
  EXPECT_EQ(ValueBytes(*font), written);
  EXPECT_STREQ(font->GetName(), "F1");
  EXPECT_EQ(font->GetWritingMode(), 0);
}

TEST(PdfDoc, AddType0FontRefusals) {
  PdfDoc doc;
  // The checks run in this order: definition, then CMap, then document. A document exists only
  // after NewDoc, and the failed call leaves the definition unregistered.
  ExpectThrow([&] { doc.AddType0Font(nullptr, "F1", nullptr); }, -5, "PdfDoc::AddType0Font fontdef is null.");
  PdfSimSunFontDef def;
  ExpectThrow([&] { doc.AddType0Font(&def, "F1", nullptr); }, -5, "PdfDoc::AddType0Font cmap is null.");
  PdfGbEucHCMap cmap;
  ExpectThrow([&] { doc.AddType0Font(&def, "F1", &cmap); }, -5, "ERROR: PdfDoc::AddType0Font no document.");
  EXPECT_FALSE(def.IsRegistered());

  doc.NewDoc();
  auto* shared = new PdfSimSunFontDef;
  doc.AddType0Font(shared, "F1", new PdfGbEucHCMap);
  // One definition serves several fonts; a second font under a used name is refused by the registry.
  doc.AddType0Font(shared, "F2", new PdfGbEucVCMap);
  ExpectThrow([&] { doc.AddType0Font(shared, "F2", new PdfGbEucHCMap); }, -5,
              "ERROR: PdfFontMgr::RegisterFont: duplicate font registration[F2]");
  // The refused third call adds nothing, so only F1 and F2 remain.
  EXPECT_EQ(doc.GetFontMgr()->GetCount(), 2);
}

// A page of text in each family and direction, read back by poppler (with poppler-data) and qpdf.
TEST(PdfType0Font, PagesReadBackByPopplerAndQpdf) {
  struct Case {
    const char* label;
    std::function<PdfCIDFontDef*()> def;
    std::function<PdfCMap*()> cmap;
    std::string text;      // in the code page's bytes
    std::string expected;  // UTF-8
  };
  const Case cases[] = {
      {"GB horizontal", [] { return new PdfSimSunFontDef; }, [] { return new PdfGbEucHCMap; },
       // poppler-data reads the GB1 glyphs of the one-byte codes (CIDs 814-907) as full-width forms.
       "\xD6\xD0\xCE\xC4\xB2\xE2\xCA\xD4\x41\x42\x43", "中文测试ＡＢＣ"},
      {"GB vertical", [] { return new PdfSimHeiBoldFontDef; }, [] { return new PdfGbEucVCMap; },
       "\xD6\xD0\xCE\xC4\xB2\xE2\xCA\xD4", "中文测试"},
      {"Big5 horizontal", [] { return new PdfMingFontDef; }, [] { return new PdfEtenB5HCMap; },
       "\xA4\xA4\xA4\xE5\xB4\xFA\xB8\xD5\x41\x42\x43", "中文測試ABC"},
      {"Big5 vertical", [] { return new PdfMingFontDef; }, [] { return new PdfEtenB5VCMap; },
       "\xA4\xA4\xA4\xE5\xB4\xFA\xB8\xD5", "中文測試"},
      {"Japanese horizontal", [] { return new PdfGothicFontDef; }, [] { return new Pdf90msRksjHCMap; },
       "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x65\x83\x4C\x83\x58\x83\x67\x41\x42\x43", "日本語のテキストABC"},
      {"Japanese vertical", [] { return new PdfMincyoItalicFontDef; }, [] { return new Pdf90msRksjVCMap; },
       "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x65\x83\x4C\x83\x58\x83\x67", "日本語のテキスト"},
      {"Korean horizontal", [] { return new PdfBatangCheFontDef; }, [] { return new PdfKscEucHCMap; },
       "\xC7\xD1\xB1\xB9\xBE\xEE\x41\x42\x43", "한국어ABC"},
      {"Korean styled", [] { return new PdfDotumCheBoldFontDef; }, [] { return new PdfKscEucHCMap; },
       "\xC7\xD1\xB1\xB9\xBE\xEE", "한국어"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    PdfDoc doc;
    doc.NewDoc();
    // The definition and the CMap are kept as raw pointers so their names can be read once the
    // file is written.
    PdfCIDFontDef* def = c.def();
    PdfCMap* cmap = c.cmap();
    PdfType0Font* font = doc.AddType0Font(def, "F1", cmap);
    PdfPage* page = doc.AddPage();
    page->SetSize(612, 792);
    // The text goes into the content stream in its code page's bytes, through the text operators.
    bool vertical = cmap->GetWritingMode() == 1;
    PdfContents* contents = page->GetContents();
    contents->BeginText();
    contents->SetFontAndSize(font, 24);
    // Vertical text starts near the top of the 612 by 792 page at x 300 and runs downward;
    // horizontal text starts at 72, 700.
    contents->MoveTextPos(vertical ? 300 : 72, vertical ? 740 : 700);
    contents->ShowText(c.text.c_str());
    contents->EndText();
    // The text position moved along the writing direction by the measured width.
    double advance = 24.0 * font->TextWidth(c.text.c_str()).widthSum / 1000;
    // For GB horizontal, four two-byte codes at 1000 plus A, B and C at 500 give 5500. The
    // position then moves 24 * 5500 / 1000 = 132 points to the right; vertical text moves y down
    // by the same rule.
    EXPECT_DOUBLE_EQ(vertical ? 740 - contents->GetTextPos().y : contents->GetTextPos().x - 72, advance);
    // Every case writes to the same path, replacing the file of the case before.
    std::string path = dir.File("cjk.pdf");
    doc.WriteToFile(path.c_str());

    // qpdf --check must exit with 0 for the file's structure to pass.
    auto check = RunCommand("qpdf --check '" + path + "'");
    EXPECT_EQ(check.exitCode, 0) << check.output;
    auto fonts = RunCommand("pdffonts '" + path + "'");
    EXPECT_EQ(fonts.exitCode, 0) << fonts.output;
    // The font row is the last line of the pdffonts output; the newline search starts before the
    // final newline. The row must begin with the BaseFont name and carry CID Type 0, the CMap name
    // as its encoding, and no in the embedded column.
    std::string fontLine = fonts.output.substr(fonts.output.rfind('\n', fonts.output.size() - 2) + 1);
    EXPECT_EQ(fontLine.rfind(std::string(def->GetName()) + " ", 0), 0u) << fonts.output;
    EXPECT_NE(fontLine.find("CID Type 0"), std::string::npos) << fonts.output;
    EXPECT_NE(fontLine.find(std::string(" ") + cmap->GetName() + " "), std::string::npos) << fonts.output;
    EXPECT_NE(fontLine.find(" no "), std::string::npos) << "not embedded: " << fonts.output;

    auto text = RunCommand("pdftotext -enc UTF-8 '" + path + "' -");
    std::string extracted;
    // pdftotext's spaces, line breaks and form feeds are dropped, so only the characters are
    // compared.
    for (char ch : text.output) {
      if (ch != ' ' && ch != '\n' && ch != '\f' && ch != '\r') extracted += ch;
    }
    EXPECT_EQ(extracted, c.expected) << text.output;
  }
}

}  // namespace
