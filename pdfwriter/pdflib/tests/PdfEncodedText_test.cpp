// Encoded text: UTF-16BE hexadecimal strings through a CMap, the refusal without a conversion, and
// document information entries and outline titles through a CMap as pdfinfo and qpdf read them.
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>

#include <memory>
#include <string>

#include "PdfTestUtil.h"
#include "pdflib/Pdf90msRksjHCMap.h"
#include "pdflib/PdfAutoPtrMgr.h"
#include "pdflib/PdfDictionary.h"
#include "pdflib/PdfDoc.h"
#include "pdflib/PdfEncodedText.h"
#include "pdflib/PdfEtenB5VCMap.h"
#include "pdflib/PdfGbEucHCMap.h"
#include "pdflib/PdfInfo.h"
#include "pdflib/PdfKscEucHCMap.h"
#include "pdflib/PdfOutlineItem.h"
#include "pdflib/PdfOutlineRoot.h"
#include "pdflib/PdfPage.h"
#include "pdflib/PdfPredefinedEncodings.h"
#include "pdflib/PdfXref.h"

using pdftest::ExpectThrow;
using pdftest::RunCommand;
using pdftest::TempDir;
using pdftest::ValueBytes;

namespace {

template <typename T>
std::unique_ptr<PdfCMap> Loaded() {
  auto cmap = std::make_unique<T>();
  cmap->Init();
  return cmap;
}

TEST(PdfEncodedText, HexStringsThroughACMap) {
  auto gb = Loaded<PdfGbEucHCMap>();
  auto sjis = Loaded<Pdf90msRksjHCMap>();
  auto ksc = Loaded<PdfKscEucHCMap>();
  auto big5 = Loaded<PdfEtenB5VCMap>();
  PdfGbEucHCMap uninitialised;
  struct Case {
    PdfCMap* cmap;
    const char* text;
    const char* written;
  };
  const Case cases[] = {
      {gb.get(), "\xB0\xA1", "<FEFF554A>"},
      {sjis.get(), "\x82\xA0\x41", "<FEFF30420041>"},
      {big5.get(), "\xA4\x40\x41", "<FEFF4E000041>"},
      // The Korea1 collection has no Unicode lists.
      {ksc.get(), "\xB0\xA1\x41", "<FEFF25A125A1>"},
      // A lead byte at the end forms its code with the terminating NUL.
      {sjis.get(), "\x41\x82", "<FEFF004125A1>"},
      // A one-byte code beyond the identity range that the Unicode list maps.
      {sjis.get(), "\xFD", "<FEFFF8F1>"},
      // A one-byte code the Unicode table lacks.
      {big5.get(), "\x81", "<FEFF25A1>"},
      {gb.get(), "\x80\x81", "<FEFF008025A1>"},
      {&uninitialised, "\xB0\xA1\x41", "<FEFF25A125A1>"},
      {gb.get(), "", "<FEFF>"},
      {gb.get(), nullptr, "<FEFF>"},
  };
  for (const Case& c : cases) {
    PdfEncodedText text(c.cmap);
    EXPECT_EQ(text.GetType(), 10);
    EXPECT_EQ(text.GetObjectId(), 0);
    text.SetText(c.text);
    EXPECT_EQ(ValueBytes(text), c.written) << (c.text != nullptr ? c.text : "(null)");
  }
}

TEST(PdfEncodedText, HexStringsThroughAnEncoding) {
  PdfWinAnsiEncodingDef winAnsi;
  struct Case {
    const char* text;
    const char* written;
  };
  const Case cases[] = {
      {"\x41\xE9", "<FEFF004100E9>"},
      // Below the encoding's range a byte has no character; 0x80 is the euro sign.
      {"\x0A\x80", "<FEFF000020AC>"},
      {"", "<FEFF>"},
  };
  for (const Case& c : cases) {
    PdfEncodedText text(&winAnsi);
    text.SetText(c.text);
    EXPECT_EQ(ValueBytes(text), c.written) << c.text;
  }
}

TEST(PdfEncodedText, SecondTextReplacesTheFirst) {
  auto gb = Loaded<PdfGbEucHCMap>();
  PdfEncodedText text(gb.get());
  text.SetText("\xB0\xA1\xB0\xA1\xB0\xA1");
  text.SetText("A");
  EXPECT_EQ(ValueBytes(text), "<FEFF0041>");
  EXPECT_EQ(text.GetCount(), 4);
}

TEST(PdfEncodedText, WithoutAConversionNothingIsStored) {
  PdfEncodedText bare;
  EXPECT_EQ(ValueBytes(bare), "<>");
  ExpectThrow([&] { bare.SetText("A"); }, -16, "ERROR: Encoding object is not set or is invalid.");
  EXPECT_EQ(ValueBytes(bare), "<>");

  // The setters add the entry before converting, so a refused conversion leaves an empty string.
  PdfDictionary dictionary(nullptr);
  auto* entry = new PdfEncodedText;
  dictionary.AddElement("Title", entry);
  ExpectThrow([&] { entry->SetText("A"); }, -16, "ERROR: Encoding object is not set or is invalid.");
  EXPECT_EQ(ValueBytes(dictionary), "<<\r\n/Title <>\r\n>>");

  PdfDictionary other(nullptr);
  ExpectThrow([&] { PdfOutlineItem::SetMbText(&other, "Title", "A", nullptr); }, -9,
              "ERROR: PdfOutlineItem::SetMbText --cmap object is null.");
  ExpectThrow([&] { PdfOutlineItem::SetTextAsUnicode(&other, "Title", "A", nullptr); }, -9,
              "ERROR: PdfOutlineItem::SetTextAsUnicode -- encoding object is null.");
  EXPECT_EQ(other.GetCount(), 0);
}

TEST(PdfOutlineItem, SetMbTextHandsTheCMapToTheDocument) {
  PdfDoc doc;
  doc.NewDoc();
  auto* cmap = new PdfGbEucHCMap;  // not initialised yet: the document's registry runs Init
  PdfOutlineItem::SetMbText(doc.GetInfo(), "Title", "\xB0\xA1", cmap);
  EXPECT_TRUE(cmap->IsRegistered());
  EXPECT_EQ(cmap->GetOwner(), doc.GetAutoPtrMgr());
  EXPECT_EQ(ValueBytes(*doc.GetInfo()),
            "<<\r\n/Producer (Tarsel\\040Vo\\040PDF\\040Library)\r\n/Title <FEFF554A>\r\n>>");
  // The same CMap again changes nothing in the registry; the entry is replaced.
  PdfOutlineItem::SetMbText(doc.GetInfo(), "Title", "A", cmap);
  EXPECT_EQ(doc.GetAutoPtrMgr()->GetCount(), 1);
  EXPECT_EQ(ValueBytes(*doc.GetInfo()),
            "<<\r\n/Producer (Tarsel\\040Vo\\040PDF\\040Library)\r\n/Title <FEFF0041>\r\n>>");
}

// The value of a "Name:   value" line of pdfinfo.
std::string Field(const std::string& output, const std::string& name);

// A registered item below the document's outline root.
PdfOutlineItem* AddOutlineItem(PdfDoc& doc) {
  auto* item = new PdfOutlineItem(doc.GetXref());
  doc.GetXref()->AddObject(item);
  doc.GetOutlines()->AddChild(item);
  return item;
}

// Information entries and outline titles through an encoding definition, read back by pdfinfo and qpdf.
TEST(PdfOutlineItem, TextsThroughAnEncodingReadBack) {
  TempDir dir;
  PdfDoc doc;
  doc.NewDoc();
  auto* encoding = new PdfWinAnsiEncodingDef;
  doc.GetInfo()->SetAuthor("Ren\xE9 \x80", encoding);
  PdfOutlineItem::SetTextAsUnicode(AddOutlineItem(doc), "Title", "Caf\xE9", encoding);
  EXPECT_EQ(doc.GetAutoPtrMgr()->GetCount(), 1);
  doc.AddPage()->SetSize(200, 200);
  std::string path = dir.File("encoding.pdf");
  doc.WriteToFile(path.c_str());

  auto check = RunCommand("qpdf --check '" + path + "'");
  EXPECT_EQ(check.exitCode, 0) << check.output;
  auto pdfinfo = RunCommand("pdfinfo -enc UTF-8 '" + path + "'");
  EXPECT_EQ(Field(pdfinfo.output, "Author"), "René €") << pdfinfo.output;
  QPDF pdf;
  pdf.processFile(path.c_str());
  auto top = QPDFOutlineDocumentHelper(pdf).getTopLevelOutlines();
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0].getTitle(), "Café");
}

// The value of a "Name:   value" line of pdfinfo.
std::string Field(const std::string& output, const std::string& name) {
  std::size_t at = output.find(name + ":");
  if (at == std::string::npos) return "(missing)";
  at = output.find_first_not_of(' ', at + name.size() + 1);
  return output.substr(at, output.find('\n', at) - at);
}

// Information entries and outline titles through each family's CMap, read back by pdfinfo and qpdf.
TEST(PdfOutlineItem, InformationAndOutlineTitlesReadBack) {
  struct Case {
    const char* label;
    PdfCMap* (*cmap)();
    const char* text;
    std::string expected;  // UTF-8
  };
  const Case cases[] = {
      {"GB", []() -> PdfCMap* { return new PdfGbEucHCMap; }, "\xD6\xD0\xCE\xC4\xB2\xE2\xCA\xD4 ABC",
       "中文测试 ABC"},
      {"Big5", []() -> PdfCMap* { return new PdfEtenB5VCMap; }, "\xA4\xA4\xA4\xE5\xB4\xFA\xB8\xD5",
       "中文測試"},
      {"Japanese", []() -> PdfCMap* { return new Pdf90msRksjHCMap; },
       "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x65\x83\x4C\x83\x58\x83\x67\xB1", "日本語のテキストｱ"},
      // Without Unicode lists every Korean character is a white square.
      {"Korean", []() -> PdfCMap* { return new PdfKscEucHCMap; }, "\xC7\xD1\xB1\xB9", "□□"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    PdfDoc doc;
    doc.NewDoc();
    PdfCMap* cmap = c.cmap();
    PdfInfo* info = doc.GetInfo();
    PdfOutlineItem::SetMbText(info, "Title", c.text, cmap);
    PdfOutlineItem::SetMbText(info, "Author", c.text, cmap);
    PdfOutlineItem::SetMbText(AddOutlineItem(doc), "Title", c.text, cmap);
    doc.AddPage()->SetSize(200, 200);
    std::string path = dir.File("info.pdf");
    doc.WriteToFile(path.c_str());

    auto check = RunCommand("qpdf --check '" + path + "'");
    EXPECT_EQ(check.exitCode, 0) << check.output;
    auto pdfinfo = RunCommand("pdfinfo -enc UTF-8 '" + path + "'");
    EXPECT_EQ(Field(pdfinfo.output, "Title"), c.expected) << pdfinfo.output;
    EXPECT_EQ(Field(pdfinfo.output, "Author"), c.expected) << pdfinfo.output;

    QPDF pdf;
    pdf.processFile(path.c_str());
    QPDFOutlineDocumentHelper outlines(pdf);
    auto top = outlines.getTopLevelOutlines();
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].getTitle(), c.expected);
  }
}

}  // namespace
