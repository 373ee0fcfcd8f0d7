// PdfDoc: one PDF document under construction. It owns the cross-reference table (and through it every
// indirect object), the trailer, the font and XObject registries and the registry of shared definitions;
// it builds the catalog, the page-tree root and the information dictionary, adds pages and XObjects, and
// writes the whole file: header, objects in number order, cross-reference section, trailer.
#pragma once

#include <cstdint>
#include <memory>

class PdfAutoPtrMgr;
class PdfAutoPtrObject;
class PdfCatalog;
class PdfCIDFontDef;
class PdfCMap;
class PdfEncodingDef;
class PdfFontMgr;
class PdfInfo;
class PdfOutlineRoot;
class PdfOutputStream;
class PdfPage;
class PdfPages;
class PdfTrailer;
class PdfType0Font;
class PdfType1Font;
class PdfType1FontDef;
class PdfXObject;
class PdfXObjectMgr;
class PdfXref;

class PdfDoc {
 public:
  // No document: every part null.
  PdfDoc();
  PdfDoc(const PdfDoc&) = delete;
  PdfDoc& operator=(const PdfDoc&) = delete;
  // FreeDoc(true).
  ~PdfDoc();

  // Frees any previous document (keeping the definition registry) and builds an empty one: catalog 1,
  // page-tree root 2, information dictionary 3 with Producer "Tarsel Vo PDF Library". Failures pass on
  // with HasDoc false; the next NewDoc or FreeDoc frees what was made.
  void NewDoc();
  // Frees the document and every object it holds; with all true the definition registry goes too. May
  // run any number of times.
  void FreeDoc(bool all);
  // True from the end of a successful NewDoc until the next FreeDoc.
  bool HasDoc() const { return hasDoc_; }

  // Writes the whole file to out, which must be fresh (the offsets are its byte count). Without a
  // document throws code -5 "ERROR: PdfDoc::WriteToStream no document to save." and writes nothing.
  // Output errors pass on; the document is unchanged and can be written again.
  void WriteToStream(PdfOutputStream& out);
  // Writes the file to path. The bytes go to a new file beside it that replaces path only once it is
  // complete, flushed and closed, so a failed write leaves an existing file as it was and no partial file
  // behind. A target that is not a regular file (a device such as /dev/full) is written in place. Without
  // a document throws code -5 as WriteToStream; a file that cannot be created, written, flushed, closed or
  // moved into place throws code -3 "ERROR: cannot write to stream(%d)." with the error number.
  void WriteToFile(const char* path);
  // The 16-byte header: "%PDF-1.4\n%", the bytes B7 BE AD AA, "\r\n".
  void WriteHeader(PdfOutputStream& out);

  // Adds a page below the current page-tree node (PdfPages::AddPage with -1); null without a document.
  PdfPage* AddPage();
  // The node that receives the next page, and the page added last; the page tree sets them.
  void SetCurrentPages(PdfPages* node) { currentPages_ = node; }
  void SetCurrentPage(PdfPage* page) { currentPage_ = page; }
  PdfPages* GetCurrentPages() const { return currentPages_; }
  PdfPage* GetCurrentPage() const { return currentPage_; }
  // The page-tree root, or null without a document.
  PdfPages* GetRootPages() const { return root_; }

  // The information dictionary; the first call creates and registers it and names it in the trailer.
  // Null without a document.
  PdfInfo* GetInfo();
  // The catalog, or null without a document.
  PdfCatalog* GetCatalog() const { return catalog_; }
  // The catalog's outline root (created on first request); null without a document.
  PdfOutlineRoot* GetOutlines();

  // Hands a shared definition to the definition registry (created on first use), which owns it from then
  // on; one it owns already changes nothing. A null object, or one another registry owns, throws code -5
  // (PdfAutoPtrMgr::RegisterObject).
  void RegisterObject(PdfAutoPtrObject* object);
  // The definition registry, or null before the first registration.
  PdfAutoPtrMgr* GetAutoPtrMgr() const { return autoPtrMgr_.get(); }

  // Puts a composite font together and returns it (owned by the table): hands the definition and then the
  // CMap to the definition registry (which runs their Init at the first hand-over), registers a new
  // PdfType0Font and its PdfCIDType2Font descendant, sets their attributes, writes the CMap's
  // CIDSystemInfo into the descendant and registers the font under name in the font registry. Throws
  // code -5 "PdfDoc::AddType0Font fontdef is null." or "PdfDoc::AddType0Font cmap is null." (nothing
  // taken over), code -5 "ERROR: PdfDoc::AddType0Font no document." without a document; errors of the
  // registries, the fonts and the font registry pass on.
  PdfType0Font* AddType0Font(PdfCIDFontDef* definition, const char* name, PdfCMap* cmap);

  // Registers a loaded XObject in the document's XObject registry under name; a null name gives
  // "XOBJ" and a per-document counter in up to eight upper-case hexadecimal digits (XOBJ1, XOBJ2, ...),
  // skipping names in use. An XObject made on another document's table (or without a document) throws
  // code -5 "PdfDoc::AddXObject:: cannot add xobject. this object is owned by other PdfDoc object.";
  // refusals of the registry pass on. A refused XObject stays with its creator.
  void AddXObject(PdfXObject* xobject, const char* name);

  // Creates a Type 1 font: the definition and the encoding go to the definition registry (which owns them
  // from then on); a null name becomes the definition's font name, a null encoding one made by the
  // definition's encoding kind (0 StandardEncoding, 1 MacRomanEncoding, 2 and 4 WinAnsiEncoding, 3 none).
  // The font becomes an indirect object of the table (which owns it), gets its attributes and is
  // registered by name. A null definition throws code -5 "PdfDoc::AddType1Font fontdef is null." before
  // anything is made; without a document code -5 "ERROR: PdfDoc::AddType1Font no document."; failures of
  // the registries and the font pass on (a font made so far stays with the table).
  PdfType1Font* AddType1Font(PdfType1FontDef* definition, const char* name, PdfEncodingDef* encoding);

  // The document's parts, null without a document.
  PdfXref* GetXref() const { return xref_.get(); }
  PdfTrailer* GetTrailer() const { return trailer_.get(); }
  PdfFontMgr* GetFontMgr() const { return fontMgr_.get(); }
  PdfXObjectMgr* GetXObjectMgr() const { return xobjectMgr_.get(); }

  // A value kept for whoever sets it; it changes nothing in the file. 0 after FreeDoc.
  void SetReserved(unsigned int value) { reserved_ = value; }
  unsigned int GetReserved() const { return reserved_; }

  // The library writes no encrypted file: both always throw code -17 "ERROR: encryption is not
  // supported." and change nothing.
  void SetEncryption(const char* ownerPassword, const char* userPassword);
  void SetEncryptionOptions(int permissions, int keyLength);

 private:
  // Makes the font definitions forget the font descriptors of the table about to be freed, so that a
  // later document writes descriptors of its own.
  void ForgetFontDescriptors();

  std::unique_ptr<PdfXref> xref_;
  std::unique_ptr<PdfTrailer> trailer_;
  PdfCatalog* catalog_ = nullptr;  // owned by the table
  PdfInfo* info_ = nullptr;        // owned by the table
  std::unique_ptr<PdfFontMgr> fontMgr_;
  std::unique_ptr<PdfXObjectMgr> xobjectMgr_;
  std::unique_ptr<PdfAutoPtrMgr> autoPtrMgr_;
  PdfPages* root_ = nullptr;          // owned by the table
  PdfPages* currentPages_ = nullptr;  // owned by the table
  PdfPage* currentPage_ = nullptr;    // owned by the table
  bool hasDoc_ = false;
  unsigned int reserved_ = 0;
  uint32_t xobjectCounter_ = 0;
};
