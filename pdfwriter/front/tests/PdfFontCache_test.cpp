// The font factory: standard and CJK names, fallbacks by script, caching by the name as asked, shared
// definitions, vertical fonts under their fixed names, and horizontal Big5 fonts.
#include <gtest/gtest.h>

#include <string>

#include "PdfFontCache.h"
#include "PdfTestUtil.h"
#include "pdflib/PdfCIDType2Font.h"
#include "pdflib/PdfCMap.h"
#include "pdflib/PdfDoc.h"
#include "pdflib/PdfFontMgr.h"
#include "pdflib/PdfType0Font.h"
#include "pdflib/PdfType1Font.h"

namespace {

class FontCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { doc.NewDoc(); }
  PdfFont* Get(const char* name, int kind, bool vertical) {
    return cache.GetFont(&doc, name, kind, vertical);
  }
  int FontCount() const { return doc.GetFontMgr()->GetCount(); }

  PdfDoc doc;
  PdfFontCache cache;
};

std::string NameOf(PdfFont* font) {
  return font != nullptr && font->GetName() != nullptr ? font->GetName() : "(none)";
}

const char* EncodingOf(PdfFont* font) { return font->PdfDictionary::GetName("Encoding"); }

}  // namespace

TEST_F(FontCacheTest, StandardNamesMakeType1FontsNamedAsAsked) {
  PdfFont* lower = Get("helvetica", 0, false);
  EXPECT_EQ(Get("helvetica", 0, false), lower);  // asked twice, made once
  PdfFont* upper = Get("Helvetica", 0, false);
  EXPECT_NE(upper, lower);
  EXPECT_EQ(NameOf(lower), "helvetica");
  EXPECT_EQ(NameOf(upper), "Helvetica");
  EXPECT_NE(dynamic_cast<PdfType1Font*>(lower), nullptr);
  EXPECT_STREQ(lower->PdfDictionary::GetName("BaseFont"), "Helvetica");
  EXPECT_STREQ(Get("COURIER-BOLDOBLIQUE", 3, false)->PdfDictionary::GetName("BaseFont"),
               "Courier-BoldOblique");
  EXPECT_EQ(FontCount(), 3);
}

TEST_F(FontCacheTest, UnknownNamesFallBackByScript) {
  const struct {
    int kind;
    std::string font;
  } cases[] = {{0, "Helvetica"}, {5, "Helvetica"}, {-1, "Helvetica"}, {1, "SimSun"},
               {2, "Ming"},      {3, "Gothic"},    {4, "BatangChe"}};
  for (const auto& c : cases) {
    // A name of its own per kind: the cache keys by name.
    std::string name = "No Such Font " + std::to_string(c.kind);
    EXPECT_EQ(NameOf(Get(name.c_str(), c.kind, false)), c.font) << c.kind;
  }
  // Japanese: "MS Mincho" and "Gothic" give one object, listed under both names.
  PdfFont* gothic = Get("Gothic", 3, false);
  EXPECT_EQ(Get("MS Mincho", 3, false), gothic);
  // An empty name is never listed: the fallback runs again and returns the cached font.
  PdfFont* helvetica = Get("Helvetica", 0, false);
  EXPECT_EQ(Get("", 0, false), helvetica);
  EXPECT_EQ(Get(nullptr, 0, false), helvetica);
}

TEST_F(FontCacheTest, CjkNamesMakeCompositeFontsOnTheirCMaps) {
  const struct {
    const char* name;
    bool vertical;
    std::string resource, baseFont, encoding;
    int writingMode;
  } cases[] = {
      {"simsun,bold", false, "simsun,bold", "SimSun,Bold", "GBK-EUC-H", 0},
      {"simsun,bold", true, "SimSun,Bold_v", "SimSun,Bold", "GB-EUC-V", 1},
      {"Mincyo,Italic", false, "Mincyo,Italic", "Mincyo,Italic", "90ms-RKSJ-H", 0},
      {"Gothic,BoldItalic", true, "Gothic,BoldItalic_v", "Gothic,BoldItalic", "90ms-RKSJ-V", 1},
      {"DotumChe", false, "DotumChe", "DotumChe", "KSCms-UHC-H", 0},
      {"SimHei", false, "SimHei", "SimHei", "GBK-EUC-H", 0},
      // Big5 text set horizontally on the horizontal CMap of the CNS1 collection.
      {"Ming", false, "Ming", "Ming", "ETen-B5-H", 0},
      {"Ming,Bold", true, "Ming,Bold_v", "Ming,Bold", "ETen-B5-V", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* font = dynamic_cast<PdfType0Font*>(Get(c.name, 0, c.vertical));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(NameOf(font), c.resource);
    EXPECT_EQ(std::string(font->PdfDictionary::GetName("BaseFont")), c.baseFont);
    EXPECT_EQ(std::string(EncodingOf(font)), c.encoding);
    EXPECT_EQ(font->GetWritingMode(), c.writingMode);
  }
  // Writing the document with every font passes qpdf.
  pdftest::TempDir dir;
  std::string pdf = dir.File("fonts.pdf");
  doc.WriteToFile(pdf.c_str());
  EXPECT_EQ(pdftest::RunCommand("qpdf --check '" + pdf + "'").exitCode, 0);
}

TEST_F(FontCacheTest, DefinitionsSharedPerNameAsAsked) {
  auto definitionOf = [](PdfFont* font) {
    return static_cast<const void*>(static_cast<PdfType0Font*>(font)->GetDescendant()->GetFontDef());
  };
  PdfFont* horizontal = Get("SimSun", 0, false);
  PdfFont* vertical = Get("SimSun", 0, true);
  EXPECT_EQ(definitionOf(horizontal), definitionOf(vertical));
  PdfFont* otherCase = Get("SIMSUN", 0, false);
  EXPECT_NE(definitionOf(otherCase), definitionOf(horizontal));
  // Korean families: a new definition for every font.
  EXPECT_NE(definitionOf(Get("BatangChe", 0, false)), definitionOf(Get("batangche", 0, false)));
}

TEST_F(FontCacheTest, VerticalRequests) {
  PdfFont* simsunV = Get("SimSun", 1, true);
  EXPECT_EQ(NameOf(simsunV), "SimSun_v");
  // Latin and Korean names, and standard names, get vertical SimSun.
  EXPECT_EQ(Get("No Such Font", 4, true), simsunV);
  EXPECT_EQ(Get("Helvetica", 0, true), simsunV);
  EXPECT_EQ(NameOf(Get("Other 3", 3, true)), "Gothic_v");
  EXPECT_EQ(NameOf(Get("Other 2", 2, true)), "Ming_v");
  // DotumChe: cached horizontally, the fallback by script vertically, never a DotumChe font.
  PdfFont* dotum = Get("DotumChe", 4, false);
  EXPECT_EQ(Get("DotumChe", 4, false), dotum);
  EXPECT_EQ(Get("DotumChe", 4, true), simsunV);
  // Names differing only in case reach the font already registered under the fixed name.
  int before = FontCount();
  EXPECT_EQ(Get("simsun", 1, true), simsunV);
  EXPECT_EQ(Get("SIMSUN", 1, true), simsunV);
  EXPECT_EQ(FontCount(), before);
}
