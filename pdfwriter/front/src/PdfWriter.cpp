// PdfWriter: the document, its pages, image pages and the operators forwarded to the content stream.
#include "PdfWriter.h"

#include <strings.h>

#include <cstring>
#include <memory>

#include "pdfcore/ReaderSettings.h"
#include "pdflib/PdfContents.h"
#include "pdflib/PdfDoc.h"
#include "pdflib/PdfException.h"
#include "pdflib/PdfJpeg2000Image.h"
#include "pdflib/PdfJpegImage.h"
#include "pdflib/PdfOutputStream.h"
#include "pdflib/PdfPage.h"
#include "pdflib/PdfPngImage.h"
#include "pdflib/PdfTiffImage.h"

// Only the text after the last dot counts, compared without regard to case: "scan.JPG" is JPEG,
// while "noext" and "dir.v2/file" give kImageNone.
int ImageTypeFromExtension(const char* path) {
  if (path == nullptr) return kImageNone;
  const char* dot = std::strrchr(path, '.');
  if (dot == nullptr) return kImageNone;
  static const struct {
    const char* extension;
    int kind;
  } kExtensions[] = {{"jpg", kImageJpeg},     {"jpeg", kImageJpeg}, {"j2k", kImageJpeg2000},
                     {"jp2", kImageJpeg2000}, {"png", kImagePng},   {"tif", kImageTiff},
                     {"tiff", kImageTiff}};
  for (const auto& entry : kExtensions) {
    if (strcasecmp(dot + 1, entry.extension) == 0) return entry.kind;
  }
  return kImageNone;
}

PdfWriter::PdfWriter() = default;

PdfWriter::~PdfWriter() {
  if (document_ != nullptr) document_->FreeDoc(true);
}

// Keeps an existing document and drops the pointers to its pages, contents and bookmarks before
// NewDoc, so none of them point into the old document.
void PdfWriter::Init() {
  if (document_ == nullptr) document_ = std::make_unique<PdfDoc>();
  page_ = nullptr;
  contents_ = nullptr;
  pages_.clear();
  bookmarkRoot_ = nullptr;
  bookmarks_.clear();
  document_->NewDoc();
}

void PdfWriter::NewPage(bool compress) {
  // The first page creates the document if Init was never called.
  if (document_ == nullptr) Init();
  PdfPage* page = document_->AddPage();
  if (page == nullptr) throw PdfException(kPdfErrInvalid, "ERROR: PdfWriter::NewPage no document.");
  page_ = page;
  contents_ = nullptr;
  pages_.push_back(page);
  // Every new page starts at this default size until SetSize changes it.
  pageW_ = 596;
  pageH_ = 842;
  contents_ = page->GetContents();
  if (compress) contents_->SetFilter(kPdfFilterFlateEncode);
}

void PdfWriter::SetSize(int width, int height) {
  // Without a current page the call is ignored.
  if (page_ == nullptr) return;
  pageW_ = width;
  pageH_ = height;
  page_->SetSize(width, height);
}

// Returns a new image owned by the caller, or null for an unknown kind; exceptions from the
// loaders pass on.
PdfImage* PdfWriter::LoadImage(PdfDoc* document, const char* path, int kind) {
  switch (kind) {
    case kImageJpeg: {
      auto image = std::make_unique<PdfJpegImage>(document);
      image->LoadFromFile(path);
      return image.release();
    }
    case kImagePng: {
      auto image = std::make_unique<PdfPngImage>(document);
      image->LoadFromFile(path);
      image->SetFilter(kPdfFilterFlateEncode);
      return image.release();
    }
    case kImageTiff: {
      auto image = std::make_unique<PdfTiffImage>(document);
      image->LoadFromFile(path);
      // Sets the filter that the loader itself reported.
      image->SetFilter(image->GetFilter());
      return image.release();
    }
    case kImageJpeg2000: {
      auto image = std::make_unique<PdfJpeg2000Image>(document);
      // The JP2 flag is set before loading.
      image->SetJp2(true);
      image->LoadFromFile(path);
      image->SetFilter(kPdfFilterJpx);
      return image.release();
    }
    default:
      return nullptr;
  }
}

void PdfWriter::Register(PdfImage* image) {
  try {
    document_->AddXObject(image, nullptr);
  } catch (...) {
    // A refused image is still ours; one the table took before failing is the table's.
    if (image->GetObjectClass() != 1) delete image;
    throw;
  }
}

bool PdfWriter::ImagePageFromFile(const char* path) {
  int kind = ImageTypeFromExtension(path);
  // Returns false, never throwing, for an unknown extension, a missing document or any failure
  // below.
  if (kind == kImageNone || document_ == nullptr) return false;
  std::unique_ptr<PdfImage> image;
  try {
    image.reset(LoadImage(document_.get(), path, kind));
  } catch (...) {
    return false;
  }
  if (!image) return false;
  try {
    // Pixels are converted to points through the resolution: 1200 pixels at 300 dpi give 288
    // points.
    double wPt = image->GetWidth() * 72.0 / image->GetXResolution();
    double hPt = image->GetHeight() * 72.0 / image->GetYResolution();
    // The content stream is compressed: a text layer's thousands of small moves shrink to a fraction.
    NewPage(true);
    // A size beyond the int range is refused like one below 1.
    SetSize(wPt + 0.5 < 2147483647.0 ? static_cast<int>(wPt + 0.5) : 0,
            hPt + 0.5 < 2147483647.0 ? static_cast<int>(hPt + 0.5) : 0);
    // Released before Register, which frees the image itself or leaves it to the table if it
    // fails.
    PdfImage* shown = image.release();
    Register(shown);
    contents_->GSave();
    // Scales the unit square of the image to the page size, so the image fills the page.
    contents_->Concat(wPt, 0, 0, hPt, 0, 0);
    contents_->ExecuteXObject(shown);
    contents_->GRestore();
    return true;
  } catch (...) {
    return false;
  }
}

// Failures drop the image silently; without a current page the image is registered but not drawn.
void PdfWriter::DrawImageWithMatrix(PdfImage* image, const double matrix[6]) {
  if (image == nullptr) return;
  try {
    Register(image);
    if (contents_ != nullptr) {
      contents_->GSave();
      contents_->Concat(matrix[0], matrix[1], matrix[2], matrix[3], matrix[4], matrix[5]);
      contents_->ExecuteXObject(image);
      contents_->GRestore();
    }
  } catch (...) {
    // Dropped: the caller goes on with the rest of the page.
  }
}

void PdfWriter::DrawImageAt(double x, double y, PdfImage* image) {
  if (image == nullptr) return;
  // Draws one point per pixel, with the lower-left corner at x, y.
  const double matrix[6] = {static_cast<double>(image->GetWidth()),  0, 0,
                            static_cast<double>(image->GetHeight()), x, y};
  DrawImageWithMatrix(image, matrix);
}

bool PdfWriter::DrawImageFileAt(double x, double y, const char* path) {
  int kind = ImageTypeFromExtension(path);
  if (kind == kImageNone) return false;
  PdfImage* image = LoadImage(document_.get(), path, kind);  // a loader's exception passes on
  if (image == nullptr) return false;
  // Draws like DrawImageAt, but reports success, or false on a failure after loading.
  try {
    Register(image);
    if (contents_ != nullptr) {
      contents_->GSave();
      contents_->Concat(image->GetWidth(), 0, 0, image->GetHeight(), x, y);
      contents_->ExecuteXObject(image);
      contents_->GRestore();
    }
    return true;
  } catch (...) {
    return false;
  }
}

void PdfWriter::SetFont(const char* name, double size, int kind, bool vertical) {
  // The font comes from the cache; Contents throws when there is no current page, after the font
  // is made.
  PdfFont* font = fonts_.GetFont(document_.get(), name, kind, vertical);
  Contents().SetFontAndSize(font, size);
}

PdfContents& PdfWriter::Contents() {
  if (contents_ == nullptr) throw PdfException(kPdfErrInvalid, "ERROR: PdfWriter has no current page.");
  return *contents_;
}

void PdfWriter::BeginText() { Contents().BeginText(); }
void PdfWriter::EndText() { Contents().EndText(); }
void PdfWriter::SetCharSpace(double spacing) { Contents().SetCharSpace(spacing); }
void PdfWriter::SetWordSpace(double spacing) { Contents().SetWordSpace(spacing); }
void PdfWriter::SetHorizontalScalling(double scaling) { Contents().SetHorizontalScalling(scaling); }
void PdfWriter::SetTextRenderingMode(int mode) { Contents().SetTextRenderingMode(mode); }
void PdfWriter::SetTextRaise(double rise) { Contents().SetTextRaise(rise); }
void PdfWriter::MoveTextPos(double tx, double ty) { Contents().MoveTextPos(tx, ty); }
void PdfWriter::SetTextMatrix(double a, double b, double c, double d, double e, double f) {
  Contents().SetTextMatrix(a, b, c, d, e, f);
}
void PdfWriter::ShowText(const char* text) { Contents().ShowText(text); }
void PdfWriter::SetLineWidth(double width) { Contents().SetLineWidth(width); }
void PdfWriter::SetRGBStroke(double red, double green, double blue) {
  Contents().SetRGBStroke(red, green, blue);
}
void PdfWriter::Rectangle(double x, double y, double width, double height) {
  Contents().Rectangle(x, y, width, height);
}
void PdfWriter::Stroke() { Contents().Stroke(); }
void PdfWriter::SetTextLeading(double leading) { Contents().SetTextLeading(leading); }
void PdfWriter::MoveTextPos2(double tx, double ty) { Contents().MoveTextPos2(tx, ty); }
void PdfWriter::MoveToNextLine() { Contents().MoveToNextLine(); }
void PdfWriter::ShowTextNextLine(const char* text) { Contents().ShowTextNextLine(text); }
void PdfWriter::ShowTextNextLine(double wordSpace, double charSpace, const char* text) {
  Contents().ShowTextNextLine(wordSpace, charSpace, text);
}
void PdfWriter::SetGrayFill(double gray) { Contents().SetGrayFill(gray); }
void PdfWriter::SetRGBFill(double red, double green, double blue) { Contents().SetRGBFill(red, green, blue); }
void PdfWriter::SetRGBFill(int red, int green, int blue) { Contents().SetRGBFill(red, green, blue); }
void PdfWriter::SetCMYKFill(double cyan, double magenta, double yellow, double black) {
  Contents().SetCMYKFill(cyan, magenta, yellow, black);
}

// Bookmarks are applied at each save; only a PdfException gives false, and other exceptions pass
// on.
bool PdfWriter::Save(const char* path) {
  if (document_ == nullptr) return false;
  try {
    if (bookmarkRoot_ != nullptr) ApplyBookmarks();
    document_->WriteToFile(path);
    return true;
  } catch (const PdfException&) {
    return false;
  }
}

bool PdfWriter::SaveToBytes(std::string& bytes) {
  if (document_ == nullptr) return false;
  // Collects the file in memory.
  class StringStream : public PdfOutputStream {
   public:
    explicit StringStream(std::string& out) : out_(out) {}
    int Write(const char* data, int count) override {
      // A zero or negative count appends nothing and adds nothing to the total.
      if (count <= 0) return 0;
      out_.append(data, static_cast<size_t>(count));
      // Keeps the stream's running total in step with the bytes appended.
      AddTotal(count);
      return count;
    }

   private:
    std::string& out_;
  };
  try {
    if (bookmarkRoot_ != nullptr) ApplyBookmarks();
    // Cleared after the bookmarks are applied; a failed write can leave part of the file in bytes.
    bytes.clear();
    StringStream out(bytes);
    document_->WriteToStream(out);
    return true;
  } catch (const PdfException&) {
    return false;
  }
}

void PdfWriter::AddExclusionRect(double x, double y, double width, double height) {
  // Stored as corners: (x, y) and (x + width, y + height).
  exclusions_.emplace_back(x, y, x + width, y + height);
}

bool PdfWriter::IntersectsExclusionRect(double x1, double y1, double x2, double y2) const {
  for (const ExclusionRect& r : exclusions_) {
    // The comparisons are strict, so rectangles that only share an edge do not intersect:
    // (0,0)-(10,10) and (10,0)-(20,5) fail on 10 < 10.
    if (r.x1 < x2 && x1 < r.x2 && r.y1 < y2 && y1 < r.y2) return true;
  }
  return false;
}
