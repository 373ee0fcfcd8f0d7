// The text pane: the right pane of the main window, a plain-text editor without line wrap holding the
// recognised text. Its context menu offers Cut, Copy and Paste. While a single-page document is open,
// moving the caret scrolls the page view to the matching place, and scrolling the pane sideways scrolls the
// page view sideways.
#pragma once

#include <QPlainTextEdit>

#include <cstdint>
#include <functional>

#include "DocumentHosts.h"
#include "ScrollSync.h"
#include "TextPaneState.h"
#include "UiTexts.h"

class QMenu;

namespace vtlocr {

class CVTLOCRView;

class CExportView : public QPlainTextEdit, public TextPaneState {
  Q_OBJECT
 public:
  // `pageCount` gives the open document's page count; `view` is the page view kept in step.
  CExportView(const UiTexts& texts, std::function<int()> pageCount, QWidget* parent = nullptr);
  void SetPageView(CVTLOCRView* view) { view_ = view; }

  // TextPaneState.
  bool IsModified() const override;
  std::u16string Text() const override;
  void SetModified(bool modified) override;

  // Replaces the whole text (the OCR worker's result), from any thread.
  void SetWholeText(const std::u16string& text);
  // Selects all, clears, and marks the pane unmodified.
  void ClearAll();
  // Shows the start of `page`'s text: for page 1 the start of the text, for a later page the line after
  // the marker of the page before it at the top.
  void ShowPageStart(int page);

  // The context menu as the pane builds it (tests look at its states); the caller owns it.
  QMenu* BuildContextMenu();

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void OnSelChange();
  void OnHScroll(int action);
  int FindMarkerLine(int page) const;

  const UiTexts& texts_;
  std::function<int()> pageCount_;
  CVTLOCRView* view_ = nullptr;
};

// The last synchronised line and column, program-wide, 0 at start, never reset.
struct CaretSyncMemory {
  int64_t line = 0;
  int64_t column = 0;
};
CaretSyncMemory& CaretMemory();

}  // namespace vtlocr
