// PdfCatalog: the document catalog (Type /Catalog), object 1 of every document: the page tree, the
// outline root, page labels, the open action, page layout and modes, and viewer preferences. The entries
// written from the settings are brought up to date at every write.
#pragma once

#include "pdflib/PdfDictionary.h"

class PdfDestination;
class PdfPageLabel;

// PageLayout names: 0 SinglePage (the PDF default, never written), 1 OneColumn, 2 TwoColumnLeft,
// 3 TwoColumnRight.
enum PageLayoutKind {
  kLayoutSinglePage = 0,
  kLayoutOneColumn = 1,
  kLayoutTwoColumnLeft = 2,
  kLayoutTwoColumnRight = 3
};
// PageMode and NonFullScreenPageMode names: 0 UseNone (the default, never written), 1 UseOutlines,
// 2 UseThumbs, 3 FullScreen.
enum PageModeKind { kModeUseNone = 0, kModeUseOutlines = 1, kModeUseThumbs = 2, kModeFullScreen = 3 };
// Viewer preference bits and the key each sets to true in ViewerPreferences.
enum ViewerPreferenceFlags {
  kViewerHideToolbar = 1,
  kViewerHideMenubar = 2,
  kViewerHideWindowUI = 4,
  kViewerFitWindow = 8,
  kViewerCenterWindow = 16,
};

class PdfOutlineRoot;

class PdfCatalog : public PdfDictionary {
 public:
  // An empty catalog on the table, all settings 0.
  explicit PdfCatalog(PdfXref* owner);
  // The same, starting with the given object number.
  PdfCatalog(int objectId, PdfXref* owner);
  // Deletes a direct open action, which the catalog owns; an indirect one stays with the table.
  ~PdfCatalog() override;

  // Registers the catalog in its table, then sets Type /Catalog. Errors of the table pass on (a catalog
  // the table could not take is deleted).
  void Init();
  // The Pages entry, resolved; without one throws code -5 "ERROR: Pages element not found.".
  PdfObject* GetPages() const;
  // The outline root: the Outlines entry, or a new registered root that becomes Outlines.
  PdfOutlineRoot* GetOutlines();
  // Sets the destination shown when the file is opened; null clears it. A destination that is not valid
  // (no page) throws code -5 "ERROR: PdfCatalog::SetOpenAction --Invalid destination."; a direct one that
  // another container owns throws code -5 "this object(id=%d) is owned by another object."; either way
  // the previous open action stays. A direct destination is taken over by the catalog (a replaced one is
  // deleted); an indirect one stays with the table.
  void SetOpenAction(PdfDestination* destination);
  PdfDestination* GetOpenAction() const { return openAction_; }

  // The page mode (PageModeKind), the non-full-screen page mode and the page layout (PageLayoutKind);
  // values outside the tables are written as nothing.
  void SetPageMode(int mode) { pageMode_ = mode; }
  void SetNonFullScreenPageMode(int mode) { nonFullScreenPageMode_ = mode; }
  void SetPageLayout(int layout) { pageLayout_ = layout; }
  int GetPageMode() const { return pageMode_; }
  int GetNonFullScreenPageMode() const { return nonFullScreenPageMode_; }
  int GetPageLayout() const { return pageLayout_; }
  // The viewer preference bits (ViewerPreferenceFlags), replacing the previous ones.
  void SetViewerPreference(int flags) { viewerPreferences_ = flags; }
  int GetViewerPreference() const { return viewerPreferences_; }
  // True when every bit of flag is set.
  bool HasViewerPreference(int flag) const { return (viewerPreferences_ & flag) == flag; }

  // Adds a label for the range of pages that starts at pageIndex (counted from 0): style, start (1 writes
  // no St) and prefix (null for none).
  void AddPageLabel(int pageIndex, int style, int start, const char* prefix);
  // Puts pageIndex and the label (taken over) into PageLabels' Nums, keeping the page indexes in ascending
  // order (a pair goes in after those of the same index); a null label changes nothing.
  void AddPageLabel(int pageIndex, PdfPageLabel* label);
  // Removes PageLabels with everything in it.
  void ClearPageLabels();

  // Sets or removes PageLayout, PageMode, NonFullScreenPageMode, OpenAction and ViewerPreferences from
  // the settings, in that order, then writes the dictionary.
  void WriteValue(PdfOutputStream& out, PdfEncrypt* encrypt) override;

 private:
  int pageLayout_ = 0;
  int pageMode_ = 0;
  int nonFullScreenPageMode_ = 0;
  PdfDestination* openAction_ = nullptr;  // owned when direct
  int viewerPreferences_ = 0;
};
