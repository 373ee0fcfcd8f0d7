/*
 * Implements the text pane, whose accessors for text and modified flag pass their work to
 * GuiThread::Call and read the result once Call returns. ShowPageStart finds page markers line by
 * line. The context menu is rebuilt on each right-click and deleted after use. Caret moves reach
 * OnSelChange, which scrolls the page view only while a view is set and the document has exactly
 * one page. It uses the program-wide CaretMemory to skip an unchanged line or column. Horizontal
 * scroll actions reach OnHScroll, which maps the pane's scroll state onto the page view's.
 */
#include "CExportView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

#include "CVTLOCRView.h"
#include "CommandIds.h"
#include "GuiThread.h"

namespace vtlocr {

// A function-local static, so one instance for the whole program, made on first use and never
// reset.
CaretSyncMemory& CaretMemory() {
  static CaretSyncMemory memory;
  return memory;
}

CExportView::CExportView(const UiTexts& texts, std::function<int()> pageCount, QWidget* parent)
    : QPlainTextEdit(parent), texts_(texts), pageCount_(std::move(pageCount)) {
  setLineWrapMode(QPlainTextEdit::NoWrap);
  connect(this, &QPlainTextEdit::cursorPositionChanged, this, &CExportView::OnSelChange);
  // Only the user's scrolling counts (a caret that scrolls the pane sends nothing), and the signal comes
  // before the new value is taken, so value() is the position before this scroll.
  connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this, &CExportView::OnHScroll);
}

bool CExportView::IsModified() const {
  bool modified = false;
  GuiThread::Call([&] { modified = document()->isModified(); });
  return modified;
}

std::u16string CExportView::Text() const {
  std::u16string text;
  GuiThread::Call([&] { text = toPlainText().toStdU16String(); });
  return text;
}

void CExportView::SetModified(bool modified) {
  GuiThread::Call([&] { document()->setModified(modified); });
}

void CExportView::SetWholeText(const std::u16string& text) {
  GuiThread::Call([&] { setPlainText(QString::fromStdU16String(text)); });
}

void CExportView::ClearAll() {
  GuiThread::Call([&] {
    selectAll();
    clear();
    // Set after the clear so the pane always ends up reported unmodified, whatever clearing did to
    // the flag.
    document()->setModified(false);
  });
}

// Answers the block number of the first line holding page's marker, or -1 when no line has it.
int CExportView::FindMarkerLine(int page) const {
  // The marker is a whole word, matched with case: 15 asterisks, the number, 15 asterisks. Asterisks are
  // not word characters, so the marker may stand inside a longer run of them.
  const QString marker = QString(15, u'*') + QString::number(page) + QString(15, u'*');
  auto wordChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
    const QString line = block.text();
    // Searching again from at + 1 catches a later occurrence on the same line, when an earlier one
    // failed the word-boundary check.
    for (qsizetype at = line.indexOf(marker); at >= 0; at = line.indexOf(marker, at + 1)) {
      const qsizetype end = at + marker.size();
      const bool startOk = at == 0 || !wordChar(line[at - 1]);
      const bool endOk = end == line.size() || !wordChar(line[end]);
      if (startOk && endOk) return block.blockNumber();
    }
  }
  return -1;
}

void CExportView::ShowPageStart(int page) {
  moveCursor(QTextCursor::Start);
  // Pages 0 and below are treated as page 1.
  if (page <= 1) {
    ensureCursorVisible();
    return;
  }
  const int line = FindMarkerLine(page - 1);
  if (line < 0) return;
  // Scroll so that the line after the marker is the first visible line.
  verticalScrollBar()->setValue(line + 1);
}

// Crop and Clear Selection are always shown disabled here. Cut and Copy follow the current
// selection, and Paste needs both canPaste() and text on the clipboard. Each action's data carries
// its command id.
QMenu* CExportView::BuildContextMenu() {
  auto* menu = new QMenu(this);
  auto add = [&](uint32_t id, const char16_t* key, bool enabled) {
    QAction* action = menu->addAction(QString::fromStdU16String(texts_.LoadUiString(key)));
    action->setData(id);
    action->setEnabled(enabled);
    return action;
  };
  add(kCmdPaneCrop, u"IDS_RIGHT_CROP", false);
  add(kCmdPaneClearSelection, u"IDS_RIGHT_CLEARSELECTION", false);
  menu->addSeparator();
  const bool selection = textCursor().hasSelection();
  connect(add(kCmdPaneCut, u"IDS_RIGHT_CUT", selection), &QAction::triggered, this, &QPlainTextEdit::cut);
  connect(add(kCmdPaneCopy, u"IDS_RIGHT_COPY", selection), &QAction::triggered, this, &QPlainTextEdit::copy);
  const QMimeData* data = QApplication::clipboard()->mimeData();
  const bool text = canPaste() && data != nullptr && data->hasText();
  connect(add(kCmdPanePaste, u"IDS_RIGHT_PASTE", text), &QAction::triggered, this, &QPlainTextEdit::paste);
  menu->addSeparator();
  return menu;
}

void CExportView::contextMenuEvent(QContextMenuEvent* event) {
  setFocus();
  QMenu* menu = BuildContextMenu();
  menu->exec(event->globalPos());
  // The menu is deleted as soon as exec returns, which is why BuildContextMenu leaves ownership to
  // its caller.
  delete menu;
}

void CExportView::OnSelChange() {
  // Returns without scrolling unless a page view is set, a page-count source is given and it
  // answers exactly 1.
  if (view_ == nullptr || !pageCount_ || pageCount_() != 1) return;
  const QTextCursor cursor = textCursor();
  const int64_t lines = document()->blockCount();
  const int64_t line = cursor.blockNumber();
  // The column is taken from the selection start, not the caret. A block at position 40 with the
  // selection starting at 47 gives column 7.
  const int64_t column = cursor.selectionStart() - cursor.block().position();
  int64_t longest = 0;
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
    longest = std::max<int64_t>(longest, block.length() - 1);
  CaretSyncMemory& memory = CaretMemory();
  if (line != memory.line) {
    // The memory is updated even when no position comes back, so the same line does not try again.
    if (auto position = CaretLinePosition(view_->VerticalScrollInfo(), line, lines))
      view_->ScrollTo(Qt::Vertical, *position);
    memory.line = line;
  }
  if (column != memory.column) {
    if (auto position = CaretColumnPosition(view_->HorizontalScrollInfo(), column, longest))
      view_->ScrollTo(Qt::Horizontal, *position);
    memory.column = column;
  }
}

void CExportView::OnHScroll(int) {
  if (view_ == nullptr) return;
  const QScrollBar* bar = horizontalScrollBar();
  // Built as (maximum + page step, page step, value), summed in 64 bits. A bar with maximum 300,
  // page step 200 and value 50 gives (500, 200, 50).
  const ScrollInfo pane{int64_t{bar->maximum()} + bar->pageStep(), bar->pageStep(), bar->value()};
  if (auto position = PaneScrollPosition(view_->HorizontalScrollInfo(), pane))
    view_->ScrollTo(Qt::Horizontal, *position);
}

}  // namespace vtlocr
