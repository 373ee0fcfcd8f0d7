// PdfTextAnnot: a text (note) annotation (Subtype /Text) with its Contents, open flag and icon.
#pragma once

#include "pdflib/PdfAnnotation.h"

class PdfCMap;
class PdfEncodingDef;

// Icons and the Name written for each; kIconNone, and any value outside 0 to 6, writes no Name.
enum AnnotationIcon {
  kIconComment = 0,
  kIconKey = 1,
  kIconNote = 2,
  kIconHelp = 3,
  kIconNewParagraph = 4,
  kIconParagraph = 5,
  kIconInsert = 6,
  kIconNone = 7,
};

class PdfTextAnnot : public PdfAnnotation {
 public:
  // Closed, no icon.
  explicit PdfTextAnnot(PdfXref* owner);
  ~PdfTextAnnot() override;

  void SetOpen(bool open) { open_ = open; }
  bool IsOpen() const { return open_; }
  void SetIcon(int icon) { icon_ = icon; }
  int GetIcon() const { return icon_; }

  // Contents as a text string (null counts as empty), or with an encoding as UTF-16BE through it (the
  // encoding is handed to the document when no registry holds it).
  void SetContents(const char* text, PdfEncodingDef* encoding);
  // Contents as UTF-16BE of multibyte text through the CMap, which stays the caller's and must outlive the
  // document's write. A null or empty text removes Contents. A null CMap throws code -16
  // "ERROR: PdfTextAnnot::SetContentsMb --cmap object is null." before Contents is touched.
  void SetContentsMb(const char* text, PdfCMap* cmap);

  // Open from the flag, Name from the icon (behind the entries set before), then the annotation.
  void WriteValue(PdfOutputStream& out, PdfEncrypt* encrypt) override;

 private:
  bool open_ = false;
  int icon_ = kIconNone;
};
