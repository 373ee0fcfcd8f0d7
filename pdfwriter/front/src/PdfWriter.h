// PdfWriter: the document facade through which the exports build a PDF. It owns one PdfDoc, keeps the
// page being drawn and its content stream, the list of its pages, the font cache, the current page size
// in points and the exclusion rectangles; it turns an image file into a page showing the image, forwards
// the text and drawing operators to the current content stream, saves the document and installs the PDF
// reader's settings. Also here: the image kinds of file extensions and the loading of an image file.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "PdfFontCache.h"

namespace pdfcore {
class ReaderSettingsGuard;
}
class PdfContents;
class PdfDoc;
class PdfImage;
class PdfOutlineItem;
class PdfPage;

// A rectangle in points, y growing upward: left, right, bottom and top edges, stored in that order.
struct ExclusionRect {
  ExclusionRect(double left, double bottom, double right, double top)
      : x1(left), x2(right), y1(bottom), y2(top) {}
  double x1;
  double x2;
  double y1;
  double y2;
};

// The reader's settings file of the exports: pdf.cfg in the process's current folder.
inline constexpr const char* kReaderSettingsFile = "./pdf.cfg";

// One bookmark of the facade: its outline item (owned by the document's table) and the page number it
// refers to, counted from 1.
struct BookmarkRecord {
  PdfOutlineItem* item = nullptr;
  int page = 0;
};

// Image kinds of file extensions.
enum ImageKind { kImageNone = 0, kImageJpeg = 1, kImagePng = 2, kImageTiff = 3, kImageJpeg2000 = 4 };

// The image kind of the path's extension, the text after the path's last '.', compared without regard to
// case: "jpg" and "jpeg" 1, "j2k" and "jp2" 4, "png" 2, "tif" and "tiff" 3; 0 for any other extension, no
// '.' or a null path.
int ImageTypeFromExtension(const char* path);

class PdfWriter {
 public:
  // No document, page or content stream; empty lists and font cache.
  PdfWriter();
  PdfWriter(const PdfWriter&) = delete;
  PdfWriter& operator=(const PdfWriter&) = delete;
  // Frees the document with everything in it.
  ~PdfWriter();

  // Creates the document when there is none and starts it afresh (PdfDoc::NewDoc): no current page or
  // content stream, no pages listed. The font cache is kept, so a facade is initialised once. Failures of
  // NewDoc pass on.
  void Init();
  // Appends a page (Init first when there is no document), lists it, sets the size to 596 x 842 and makes
  // its content stream current; with compress the stream is compressed with Flate when written. Failures
  // of the page tree pass on.
  void NewPage(bool compress);
  // Without a current page nothing; otherwise pageW and pageH take the values, then the page's MediaBox is
  // set (a value below 1 throws code -5 there).
  void SetSize(int width, int height);

  // Makes a page of the image's size in points (pixels x 72 / resolution, rounded half up) showing the
  // image file: "q", "cm" with the unrounded size, "Do", "Q" on a content stream compressed with Flate. Needs
  // a document (Init). Returns false, passing no exception on, for an unknown extension, an image that cannot
  // be loaded or registered, a page size below 1 point, or a content-stream failure; the image is deleted
  // unless the document took it, and a page added stays in the document.
  bool ImagePageFromFile(const char* path);
  // Registers the image (taking it over; it is deleted when the registration fails) and draws it with
  // "q", "cm" with the matrix, "Do", "Q" when there is a content stream. Null: nothing. Failures are not
  // passed on.
  void DrawImageWithMatrix(PdfImage* image, const double matrix[6]);
  // The same with the matrix width, 0, 0, height, x, y (one point per pixel).
  void DrawImageAt(double x, double y, PdfImage* image);
  // Loads the image file and draws it as DrawImageAt does. False for an unknown extension or a failure
  // while drawing; a loader's exception passes on.
  bool DrawImageFileAt(double x, double y, const char* path);

  // A new image object of the kind loaded from the file, with its filter set, owned by the caller until
  // the document registers it; null for an unknown kind. A loader's failure passes on as its exception
  // (PdfException, or PdfTiffImage::UnsupportedCompression); the object is deleted then.
  static PdfImage* LoadImage(PdfDoc* document, const char* path, int kind);

  // The font of the cache for name, script and direction becomes the current font at size ("Tf").
  // Failures of the cache and of the content stream pass on.
  void SetFont(const char* name, double size, int kind, bool vertical);

  // Operators forwarded to the current content stream; its checks and exceptions apply. Without a
  // content stream they throw code -5 "ERROR: PdfWriter has no current page.".
  void BeginText();
  void EndText();
  void SetCharSpace(double spacing);
  void SetWordSpace(double spacing);
  void SetHorizontalScalling(double scaling);
  void SetTextRenderingMode(int mode);
  void SetTextRaise(double rise);
  void MoveTextPos(double tx, double ty);
  void SetTextMatrix(double a, double b, double c, double d, double e, double f);
  void ShowText(const char* text);
  void SetLineWidth(double width);
  void SetRGBStroke(double red, double green, double blue);
  void Rectangle(double x, double y, double width, double height);
  void Stroke();
  void SetTextLeading(double leading);
  void MoveTextPos2(double tx, double ty);
  void MoveToNextLine();
  void ShowTextNextLine(const char* text);
  void ShowTextNextLine(double wordSpace, double charSpace, const char* text);
  void SetGrayFill(double gray);
  void SetRGBFill(double red, double green, double blue);
  void SetRGBFill(int red, int green, int blue);
  void SetCMYKFill(double cyan, double magenta, double yellow, double black);

  // Installs the PDF reader's settings from the xpdfrc-syntax file at path (a missing file: the reader's
  // defaults) with error messages switched off, for as long as the facade lives or until the next call;
  // then the settings from before are put back.
  void LoadReaderSettings(const char* path);

  // The page importer. The reader's settings must be installed (LoadReaderSettings). Files are opened
  // without a password; one whose last 1024 bytes hold no "%%EOF" is refused.
  // The crop-box size of the page (from 1) of an existing PDF, each side truncated to whole points. False,
  // leaving width and height as they were, for a null argument, a file that does not open or a page that
  // does not exist.
  bool PageSizeOfExisting(const char* path, int page, int* width, int* height);
  // Replays the page into a new page of the facade (PdfImportOutputDev). False when the file does not
  // open, the page does not exist, or the facade failed during the replay (the page is then incomplete).
  bool ImportPage(const char* path, int page);
  // Replays pages first..last (first below 1: 1; last below 1 or beyond the document: the last page),
  // each into a new page; first above last adds none. False as for ImportPage.
  bool ImportPages(const char* path, int first, int last);

  // Writes the document to path (created or replaced only once complete), after giving the bookmarks their
  // destinations (ApplyBookmarks). False without a document or when that or the writing fails.
  bool Save(const char* path);
  // The same into bytes (replaced, not appended to).
  bool SaveToBytes(std::string& bytes);

  // Bookmarks: outline items below one open item, the bookmark root ("List" unless retitled), which is the
  // first child of the document's outline root. They need a document; without one they throw code -5
  // "ERROR: PdfWriter has no document.". Titles are stored as text strings. Failures of the outline items,
  // destinations and catalog pass on.
  // Creates the bookmark root when there is none, and sets the catalog's page mode to UseOutlines.
  void EnsureBookmarkRoot();
  void SetBookmarkRootTitle(const char* title);
  // A bookmark for the last page added so far; when the last bookmark already refers to that page, it is
  // retitled instead.
  void AddBookmarkForLastPage(const char* title);
  // A bookmark for page (from 1; below 1 nothing happens); a bookmark of that page is retitled instead.
  // The page may be added later: only the save decides whether it exists.
  void AddBookmarkForPage(int page, const char* title);
  // Gives every bookmark whose page exists a new indirect destination [page /Fit], which also becomes the
  // catalog's open action (so the last one handled is the one written).
  void ApplyBookmarks();
  const std::vector<BookmarkRecord>& GetBookmarks() const { return bookmarks_; }

  // Exclusion rectangles, in points with y upward.
  void AddExclusionRect(double x, double y, double width, double height);
  void ClearExclusionRects() { exclusions_.clear(); }
  bool HasExclusionRects() const { return !exclusions_.empty(); }
  // True when a rectangle overlaps the box (x1, y1)-(x2, y2) with a non-empty area: every comparison is
  // strict, so a box that only touches an edge is no hit.
  bool IntersectsExclusionRect(double x1, double y1, double x2, double y2) const;

  PdfDoc* GetDoc() const { return document_.get(); }
  PdfPage* GetPage() const { return page_; }
  PdfContents* GetContents() const { return contents_; }
  const std::vector<PdfPage*>& GetPages() const { return pages_; }
  int GetPageWidth() const { return pageW_; }
  int GetPageHeight() const { return pageH_; }

 private:
  PdfContents& Contents();
  PdfDoc& Document();
  // A new bookmark for page, titled, below the bookmark root.
  void AppendBookmark(int page, const char* title);
  // Registers the image without a name; on a refusal deletes it and passes the exception on.
  void Register(PdfImage* image);

  std::unique_ptr<PdfDoc> document_;
  PdfPage* page_ = nullptr;                 // owned by the document's table
  PdfContents* contents_ = nullptr;         // owned by the document's table
  std::vector<PdfPage*> pages_;             // owned by the document's table
  PdfOutlineItem* bookmarkRoot_ = nullptr;  // owned by the document's table
  std::vector<BookmarkRecord> bookmarks_;
  PdfFontCache fonts_;
  int pageW_ = 0;
  int pageH_ = 0;
  std::vector<ExclusionRect> exclusions_;
  std::unique_ptr<pdfcore::ReaderSettingsGuard> readerSettings_;
};
