/*
 * Builds the main window from fixed tables of command ids. MakeAction gives each id a single
 * QAction, shared by its menu item and tool-bar button, and each trigger goes out as
 * commandTriggered. Menus are built with empty titles and named later by ApplyMenuTexts, which the
 * constructor calls last. The sliders, the combo and the lock-key panes are plain widgets kept in
 * members, so later calls can set their values. An event filter installed on the whole application
 * routes F1 and slider or combo tips.
 */
#include "CMainFrame.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSlider>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "CExportView.h"
#include "CVTLOCRView.h"
#include "CommandIds.h"
#include "InstanceChannel.h"
#include "ToolbarIcons.h"
#include "UiTextTables.h"

namespace vtlocr {
namespace {

// Besides marking separators, this value in the Setting popup marks where the UI-language submenu
// goes.
constexpr uint32_t kSeparator = 0;

// The status bar's lock-key panes, in their order; a pane shows its name while its key is locked.
constexpr const char* kLockKeyNames[] = {"CAP", "NUM", "SCRL"};

// The menu template: seven popups of command ids, 0 a separator; the Setting popup's nested popup at
// position 2 holds the UI languages.
const std::vector<std::vector<uint32_t>>& MenuTemplate() {
  static const std::vector<std::vector<uint32_t>> menus = {
      {kCmdOpen, kCmdOpenPdf, kCmdScan, kCmdSelectScanner, kSeparator, kCmdSave, kCmdSaveAs, kSeparator,
       kCmdExit},
      {kCmdUndo, kCmdRedo, kSeparator, kCmdEditCrop, kCmdEditClearSelection, kCmdEditCut, kCmdEditCopy,
       kCmdEditPaste},
      {kCmdBackgroundRemove, kCmdRedDrop, kCmdGreenDrop, kCmdBlueDrop, kSeparator, kCmdThreshold,
       kCmdAutoThreshold},
      {kCmdFormRemoveToggle, kCmdDeskewToggle, kCmdOrientationToggle, kSeparator, kCmdOcrMenu, kCmdAutoOcr},
      {kCmdExportText, kCmdExportRtf, kCmdExportPdf, kCmdExportXls},
      {kCmdOcrLanguage, kCmdOcrLanguageFolder, kSeparator /* the UI-language popup */, kCmdShowInfo},
      {kCmdAbout, kCmdHelp},
  };
  return menus;
}

// The order of the entries in the UI-language submenu.
constexpr uint32_t kUiLanguages[] = {kCmdUiEnglish, kCmdUiTChinese, kCmdUiSChinese, kCmdUiKorean,
                                     kCmdUiJapanese};

// MakeAction makes these ids checkable whatever checkable flag it is given.
bool IsCheckable(uint32_t id) {
  switch (id) {
    case kCmdAddTextBox:
    case kCmdMove:
    case kCmdThreshold:
    case kCmdShowInfo:
    case kCmdFormRemoveToggle:
    case kCmdDeskewToggle:
    case kCmdOrientationToggle:
      return true;
    default:
      return false;
  }
}

QString Q(const std::u16string& text) { return QString::fromStdU16String(text); }

}  // namespace

// BuildMenus and BuildToolBars must run before ApplyMenuTexts, which names the popups, actions,
// sliders and combo they create.
CMainFrame::CMainFrame(const UiTexts& texts, CVTLOCRView* view, CExportView* pane, QWidget* parent)
    : QMainWindow(parent), texts_(texts) {
  setObjectName(QString::fromLatin1(kFrameClassName));
  setWindowTitle(QString::fromLatin1(kFrameClassName));
  setWindowIcon(ProgramIcon());
  if (QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->availableGeometry());
  BuildMenus();
  BuildToolBars();

  message_ = new QLabel(this);
  message_->setMinimumWidth(100);
  statusBar()->addWidget(message_, 1);
  for (int i = 0; i < 3; ++i) {
    auto* label = new QLabel(this);
    // Each pane's width is fixed to its own name plus 12 pixels, so blanking the text does not
    // resize it.
    label->setFixedWidth(label->fontMetrics().horizontalAdvance(QString::fromLatin1(kLockKeyNames[i])) + 12);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    statusBar()->addPermanentWidget(label);
    lockPanes_[i] = label;
  }
  // The lock keys change outside the program too: the panes look at them as the window idles.
  auto* lockTimer = new QTimer(this);
  connect(lockTimer, &QTimer::timeout, this, &CMainFrame::UpdateLockKeyPanes);
  lockTimer->start(250);
  // Fills the panes at once instead of waiting for the first tick.
  UpdateLockKeyPanes();

  splitter_ = new QSplitter(Qt::Horizontal, this);
  splitter_->setChildrenCollapsible(false);
  splitter_->addWidget(view);
  splitter_->addWidget(pane);
  const int screenWidth =
      QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry().width() : 1024;
  // A 1920-pixel screen gives the page view 944 and the text pane 960; without a screen the 1024
  // fallback gives 496 and 512.
  splitter_->setSizes({screenWidth / 2 - 16, screenWidth / 2});
  setCentralWidget(splitter_);
  connect(view, &CVTLOCRView::statusText, this, &CMainFrame::SetStatusMessage);
  ApplyMenuTexts();
  // A key goes to the focused control first, which may keep F1 to itself: the frame looks at every key of
  // its window on the way in.
  QCoreApplication::instance()->installEventFilter(this);
}

QAction* CMainFrame::Action(uint32_t id) const {
  auto it = actions_.find(id);
  return it == actions_.end() ? nullptr : it->second;
}

QAction* CMainFrame::MakeAction(uint32_t id, bool checkable) {
  // A repeated id returns the first action unchanged, so a later checkable flag for it is ignored.
  if (QAction* existing = Action(id)) return existing;
  auto* action = new QAction(this);
  action->setData(id);
  action->setCheckable(checkable || IsCheckable(id));
  action->setIcon(ToolbarIcon(id));
  action->setIconVisibleInMenu(false);
  connect(action, &QAction::triggered, this, [this, id] { emit commandTriggered(id); });
  // The tip is looked up on each hover, so it follows the UI language; ToolTipFor also writes it
  // into the status bar.
  connect(action, &QAction::hovered, this, [this, id, action] { action->setToolTip(ToolTipFor(id)); });
  actions_[id] = action;
  return action;
}

void CMainFrame::BuildMenus() {
  const auto& menus = MenuTemplate();
  for (size_t position = 0; position < menus.size(); ++position) {
    // Titles stay empty until ApplyMenuTexts runs.
    QMenu* popup = menuBar()->addMenu(QString());
    popups_.push_back(popup);
    for (uint32_t id : menus[position]) {
      if (id != kSeparator) {
        popup->addAction(MakeAction(id));
      } else if (static_cast<int>(position) == kSettingPopupPosition && popup->actions().size() == 2) {
        uiLanguagePopup_ = popup->addMenu(QString());
        for (uint32_t language : kUiLanguages) uiLanguagePopup_->addAction(MakeAction(language));
      } else {
        popup->addSeparator();
      }
    }
  }
}

// The slider action is stored in actions_ directly, not through MakeAction, so it never emits
// commandTriggered. Its value label changes only when a value is applied, not while dragging.
QSlider* CMainFrame::AddSlider(QToolBar* bar, uint32_t id, QLabel*& valueLabel, bool brightness) {
  auto* slider = new QSlider(Qt::Horizontal, bar);
  slider->setObjectName(QString::number(id));
  slider->setFixedWidth(100);
  // Range -100 to 100, with a tick every 20, gives 11 tick marks.
  slider->setRange(-100, 100);
  slider->setValue(0);
  slider->setTickPosition(QSlider::TicksBelow);
  slider->setTickInterval(20);
  QAction* action = bar->addWidget(slider);
  action->setData(id);
  actions_[id] = action;
  valueLabel = new QLabel(QStringLiteral("0"), bar);
  valueLabel->setFixedWidth(32);
  valueLabel->setAlignment(Qt::AlignCenter);
  bar->addWidget(valueLabel);
  auto release = [this, brightness](int position) {
    (brightness ? brightnessValue_ : contrastValue_)->setText(QString::number(position));
    emit sliderReleased(brightness, position);
  };
  // A drag is applied when the thumb is let go; a click in the groove, a key or the wheel moves the slider
  // in one step, which is applied at once, as a release is.
  connect(slider, &QSlider::sliderReleased, this, [slider, release] { release(slider->value()); });
  // When actionTriggered comes, the slider position already holds the new place but value() does
  // not yet, so the position is what gets applied.
  connect(slider, &QSlider::actionTriggered, this, [slider, release](int action) {
    if (action == QAbstractSlider::SliderNoAction) return;
    // A move while the thumb is held is a drag, left to the sliderReleased connection.
    if (action == QAbstractSlider::SliderMove && slider->isSliderDown()) return;
    release(slider->sliderPosition());
  });
  return slider;
}

void CMainFrame::BuildToolBars() {
  auto makeBar = [this](const char* name, int size, Qt::ToolBarArea area, bool movable) {
    auto* bar = new QToolBar(QString::fromLatin1(name), this);
    bar->setObjectName(QString::fromLatin1(name));
    // Size 64 gives 64 by 32 icons; other sizes give square icons.
    bar->setIconSize(size == 64 ? QSize(64, 32) : QSize(size, size));
    bar->setMovable(movable);
    bar->setFloatable(movable);
    addToolBar(area, bar);
    return bar;
  };
  bar129_ = makeBar("129", 32, Qt::TopToolBarArea, true);
  for (uint32_t id : std::initializer_list<uint32_t>{
           kCmdScan, kCmdOpen, kCmdOpenPdf, kSeparator, kCmdPrevPage, kCmdNextPage, kSeparator, kCmdZoomIn,
           kCmdZoomOut, kSeparator, kCmdUndo, kCmdRedo, kSeparator}) {
    if (id == kSeparator)
      bar129_->addSeparator();
    else
      bar129_->addAction(MakeAction(id));
  }
  bar129_->addAction(MakeAction(kCmdBrightnessButton));
  brightness_ = AddSlider(bar129_, kCmdBrightnessSlider, brightnessValue_, true);
  bar129_->addSeparator();
  bar129_->addAction(MakeAction(kCmdContrastButton));
  contrast_ = AddSlider(bar129_, kCmdContrastSlider, contrastValue_, false);

  bar191_ = makeBar("191", 64, Qt::TopToolBarArea, true);
  bar191_->addAction(MakeAction(kCmdOcr));
  combo_ = new QComboBox(bar191_);
  combo_->setFixedWidth(150);
  combo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  // The drop-down list is wider than the 150-pixel box, so longer names fit.
  combo_->view()->setMinimumWidth(180);
  // The languages' names (Chinese among them) in the Song face at the desktop font's size; where SimSun is
  // missing a CJK serif face of the system takes its place.
  QFont comboFont = QApplication::font();
  comboFont.setFamilies({QString::fromUtf8("宋体"), QStringLiteral("SimSun"),
                         QStringLiteral("Noto Serif CJK SC"), QStringLiteral("AR PL UMing CN")});
  combo_->setFont(comboFont);
  QAction* comboAction = bar191_->addWidget(combo_);
  comboAction->setData(kCmdOcrLanguageCombo);
  actions_[kCmdOcrLanguageCombo] = comboAction;
  // activated comes only from the user's choice, not from SetComboEntries setting the index.
  connect(combo_, qOverload<int>(&QComboBox::activated), this, &CMainFrame::ocrLanguageChosen);

  bar131_ = makeBar("131", 24, Qt::LeftToolBarArea, false);
  for (uint32_t id : std::initializer_list<uint32_t>{
           kCmdClearAllImages,   kSeparator,        kCmdMove,         kCmdZoomAll,    kCmdRotateRight,
           kCmdRotateLeft,       kSeparator,        kCmdRedDrop,      kCmdGreenDrop,  kCmdBlueDrop,
           kCmdBackgroundRemove, kCmdThreshold,     kSeparator,       kCmdFormRemove, kCmdDeskew,
           kCmdOrientation,      kCmdNeAsiaTextBox, kCmdLatinTextBox, kCmdAddTextBox, kCmdNoHandler32911}) {
    if (id == kSeparator)
      bar131_->addSeparator();
    else
      bar131_->addAction(MakeAction(id));
  }
  bar133_ = makeBar("133", 24, Qt::RightToolBarArea, false);
  for (uint32_t id : std::initializer_list<uint32_t>{kCmdClearAllText, kCmdCopyAllText, kCmdExportText,
                                                     kCmdExportPdf, kCmdExportRtf, kCmdExportXls})
    bar133_->addAction(MakeAction(id));
}

QString CMainFrame::ToolTipFor(uint32_t id) {
  // Besides answering the tip, this writes it into the status bar's first pane; the null check
  // covers any call before that pane exists.
  const QString tip = Q(GetToolTipText(texts_, id));
  if (message_ != nullptr) message_->setText(tip);
  return tip;
}

void CMainFrame::SetLockKeyReader(LockKeyReader reader) {
  lockKeys_ = std::move(reader);
  // Refreshes the panes at once so the new reader shows without waiting for the timer.
  UpdateLockKeyPanes();
}

void CMainFrame::UpdateLockKeyPanes() {
  // With no reader, or a reader answering nothing, all three panes are blank.
  const std::optional<LockKeyState> state = lockKeys_ ? lockKeys_() : std::nullopt;
  const bool lit[3] = {state && state->caps, state && state->num, state && state->scroll};
  for (int i = 0; i < 3; ++i) {
    const QString text = lit[i] ? QString::fromLatin1(kLockKeyNames[i]) : QString();
    // Sets the text only when it changes, not on every 250 ms tick.
    if (lockPanes_[i]->text() != text) lockPanes_[i]->setText(text);
  }
}

void CMainFrame::ApplyMenuTexts() {
  auto table = MenuTextTable();
  // Stops at the shorter of the text table and the built popups.
  for (size_t position = 0; position < table.size() && position < popups_.size(); ++position) {
    popups_[position]->setTitle(Q(texts_.LoadUiString(table[position].titleKey)));
    for (const MenuItemKey& item : table[position].items) {
      // Keys for ids that have no action are skipped.
      if (QAction* action = Action(item.commandId)) action->setText(Q(texts_.LoadUiString(item.key)));
    }
  }
  if (uiLanguagePopup_ != nullptr) uiLanguagePopup_->setTitle(Q(texts_.LoadUiString(kUiLanguagePopupKey)));
  // Buttons that are not menu items still need a name for their accessible text and tips.
  for (auto& [id, action] : actions_) {
    // Only actions still without text get the tip as their text; every action's tip is refreshed.
    if (action->text().isEmpty()) action->setText(Q(GetToolTipText(texts_, id)));
    action->setToolTip(Q(GetToolTipText(texts_, id)));
  }
  // The sliders and the combo show their own tips, not their tool-bar actions'.
  for (QWidget* control : {static_cast<QWidget*>(brightness_), static_cast<QWidget*>(contrast_),
                           static_cast<QWidget*>(combo_)}) {
    if (control != nullptr) control->setToolTip(Q(GetToolTipText(texts_, ControlTipId(control))));
  }
}

// A zero result means no tip control, which the event filter treats as false.
uint32_t CMainFrame::ControlTipId(const QObject* object) const {
  if (object == nullptr) return 0;
  if (object == brightness_) return kCmdBrightnessSlider;
  if (object == contrast_) return kCmdContrastSlider;
  if (object == combo_) return kCmdOcrLanguageCombo;
  return 0;
}

void CMainFrame::ResetSliders() {
  SetSlider(true, 0);
  SetSlider(false, 0);
}

// setValue by itself triggers no slider action and no release, so sliderReleased is not emitted
// here.
void CMainFrame::SetSlider(bool brightness, int value) {
  (brightness ? brightness_ : contrast_)->setValue(value);
  (brightness ? brightnessValue_ : contrastValue_)->setText(QString::number(value));
}

void CMainFrame::SetComboEntries(const std::vector<std::u16string>& entries, int selection) {
  combo_->clear();
  for (const auto& entry : entries) combo_->addItem(Q(entry));
  // An out-of-range selection leaves no entry chosen; with three entries, selection 3 becomes -1.
  combo_->setCurrentIndex(selection >= 0 && selection < combo_->count() ? selection : -1);
}

void CMainFrame::SetStatusMessage(const QString& text) { message_->setText(text); }

// Installed on the application, so it sees events for every object; only the three tip controls
// and key presses are acted on.
bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
  // Pointing at a slider or the combo puts its tip into the status bar, as a tool-bar button's does; the
  // tip is looked up anew, in the UI language in force.
  if (event->type() == QEvent::Enter || event->type() == QEvent::ToolTip) {
    if (const uint32_t id = ControlTipId(watched)) static_cast<QWidget*>(watched)->setToolTip(ToolTipFor(id));
  }
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only a plain, non-repeated F1 counts, on a widget whose top-level window is this frame; keys
    // in other top-level windows pass on.
    if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier && !key->isAutoRepeat() &&
        widget != nullptr && widget->window() == this) {
      OnHelpInfo();
      // Returning true keeps F1 from the focused control.
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::OnHelpInfo() { emit helpRequested(); }

void CMainFrame::closeEvent(QCloseEvent* event) {
  // The close is always accepted; listeners to closing run after that.
  event->accept();
  emit closing();
}

}  // namespace vtlocr
