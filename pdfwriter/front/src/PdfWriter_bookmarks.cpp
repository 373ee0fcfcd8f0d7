// PdfWriter: bookmarks, the outline items below one bookmark root, and their destinations at each save.
#include "PdfWriter.h"
#include "pdflib/PdfCatalog.h"
#include "pdflib/PdfDestination.h"
#include "pdflib/PdfDoc.h"
#include "pdflib/PdfException.h"
#include "pdflib/PdfOutlineItem.h"
#include "pdflib/PdfOutlineRoot.h"

PdfDoc& PdfWriter::Document() {
  if (document_ == nullptr) throw PdfException(kPdfErrInvalid, "ERROR: PdfWriter has no document.");
  return *document_;
}

void PdfWriter::EnsureBookmarkRoot() {
  if (bookmarkRoot_ != nullptr) return;
  PdfDoc& doc = Document();
  // The catalog's page mode is set before the root item exists, so it stays UseOutlines even if
  // creating the root fails.
  doc.GetCatalog()->SetPageMode(kModeUseOutlines);
  PdfOutlineItem* root = PdfOutlineItem::Create(doc.GetOutlines());
  // The root is recorded before it is opened and titled, so if either of those throws, the next
  // call reuses this item instead of creating a second root.
  bookmarkRoot_ = root;
  root->SetOpen(true);
  root->SetTitle("List", nullptr);
}

void PdfWriter::SetBookmarkRootTitle(const char* title) {
  EnsureBookmarkRoot();
  bookmarkRoot_->SetTitle(title, nullptr);
}

void PdfWriter::AppendBookmark(int page, const char* title) {
  PdfOutlineItem* item = PdfOutlineItem::Create(bookmarkRoot_);
  // The record is stored before the title is set, so if setting the title throws, the item stays
  // listed and a later call retitles it.
  bookmarks_.push_back({item, page});
  item->SetTitle(title, nullptr);
}

void PdfWriter::AddBookmarkForLastPage(const char* title) {
  EnsureBookmarkRoot();
  // Pages count from 1, so the list size is the last page's number: with 3 pages the bookmark
  // refers to page 3, and with none it refers to 0, which ApplyBookmarks skips.
  const int last = static_cast<int>(pages_.size());
  if (!bookmarks_.empty() && bookmarks_.back().page == last) {
    bookmarks_.back().item->SetTitle(title, nullptr);
    return;
  }
  AppendBookmark(last, title);
}

void PdfWriter::AddBookmarkForPage(int page, const char* title) {
  if (page < 1) return;
  EnsureBookmarkRoot();
  // Only the first record of the page is retitled.
  for (BookmarkRecord& record : bookmarks_) {
    if (record.page == page) {
      record.item->SetTitle(title, nullptr);
      return;
    }
  }
  AppendBookmark(page, title);
}

void PdfWriter::ApplyBookmarks() {
  PdfDoc& doc = Document();
  const int count = static_cast<int>(pages_.size());
  for (const BookmarkRecord& record : bookmarks_) {
    // Pages not added yet are skipped; a later save can still place them.
    if (record.page < 1 || record.page > count) continue;
    // Page numbers count from 1: page 1 is pages_[0].
    auto* destination = new PdfDestination(pages_[static_cast<size_t>(record.page) - 1], true);
    try {
      record.item->SetDestination(destination);
    } catch (...) {
      // Not registered: nobody else holds it.
      if (destination->GetObjectClass() == 0 && !destination->IsOwned()) delete destination;
      throw;
    }
    doc.GetCatalog()->SetOpenAction(destination);
  }
}
