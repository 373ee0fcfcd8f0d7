// Small concrete kinds for tests of the registries: an image that counts as loaded, a font with a name,
// and a shared definition that records its set-up and deletion.
#pragma once

#include <string>

#include "pdflib/PdfAutoPtrObject.h"
#include "pdflib/PdfFont.h"
#include "pdflib/PdfImage.h"

namespace pdftest {

class TestImage : public PdfImage {
 public:
  TestImage(PdfDoc* doc, int kind, bool loaded = true) : PdfImage(doc), loaded_(loaded) {
    SetColorSpaceKind(kind);
    SetWidth(2);
    SetHeight(1);
    SetBitsPerComponent(8);
    if (loaded) {
      int bytes = kind == kCsDeviceGray || kind == kCsIndexed ? 2 : kind == kCsDeviceCMYK ? 8 : 6;
      std::string samples(static_cast<std::size_t>(bytes), '\x80');
      GetData()->Write(samples.data(), bytes);
    }
  }
  bool IsLoaded() const override { return loaded_; }

 private:
  bool loaded_;
};

class TestFont : public PdfFont {
 public:
  TestFont(PdfXref* xref, const char* name) : PdfFont(xref) {
    SetFontName(name);
    SetType("Font");
    AddElement("Subtype", new PdfName("Type1"));
    AddElement("BaseFont", new PdfName("Helvetica"));
  }
  int GetAscent() const override { return 718; }
  int GetDescent() const override { return -207; }
};

struct DefinitionLog {
  int inits = 0;
  int deleted = 0;
};

class TestDefinition : public PdfAutoPtrObject {
 public:
  explicit TestDefinition(DefinitionLog* log) : log_(log) {}
  ~TestDefinition() override { ++log_->deleted; }
  void Init() override { ++log_->inits; }

 private:
  DefinitionLog* log_;
};

}  // namespace pdftest
