// The main window: four tool bars (129 and 191 on top, 131 on the left, 133 on the right) with the
// brightness and contrast sliders and the OCR-language combo, the menus, the status bar, and the splitter
// holding the page view and the text pane. It owns no document state: every command goes out as
// commandTriggered(id) and the application decides; the window shows what it is told.
#pragma once

#include <QMainWindow>

#include <cstdint>
#include <map>
#include <vector>

#include "LockKeys.h"
#include "UiTexts.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QSlider;
class QSplitter;
class QToolBar;

namespace vtlocr {

class CVTLOCRView;
class CExportView;

class CMainFrame : public QMainWindow {
  Q_OBJECT
 public:
  // Builds the window around the two panes, which it takes as children of its splitter.
  CMainFrame(const UiTexts& texts, CVTLOCRView* view, CExportView* pane, QWidget* parent = nullptr);

  // The action of a command id (menu item and tool-bar button share it), or nullptr.
  QAction* Action(uint32_t id) const;
  const std::map<uint32_t, QAction*>& Actions() const { return actions_; }

  // The tool bars in the order 129, 191, 131, 133.
  std::vector<QToolBar*> ToolBars() const { return {bar129_, bar191_, bar131_, bar133_}; }

  QSlider* BrightnessSlider() const { return brightness_; }
  QSlider* ContrastSlider() const { return contrast_; }
  QLabel* BrightnessValue() const { return brightnessValue_; }
  QLabel* ContrastValue() const { return contrastValue_; }
  QComboBox* OcrLanguageCombo() const { return combo_; }
  QLabel* MessagePane() const { return message_; }
  QSplitter* Splitter() const { return splitter_; }

  // Menu titles and item texts, and the tips of the tool-bar buttons, sliders and combo, from the current
  // UI text file.
  void ApplyMenuTexts();
  // Both sliders to 0 and their labels to "0"; one slider and its label to a value.
  void ResetSliders();
  void SetSlider(bool brightness, int value);
  // The OCR-language combo's entries and selection (-1 none).
  void SetComboEntries(const std::vector<std::u16string>& entries, int selection);
  // The first pane of the status bar.
  void SetStatusMessage(const QString& text);
  // The tip of a command id, also put into the status bar's first pane.
  QString ToolTipFor(uint32_t id);
  // The CAP, NUM and SCRL panes of the status bar, and where they read the lock keys (the X server's
  // indicators unless a test gives its own reader). The panes follow the keys while the window runs.
  QLabel* LockKeyPane(int index) const { return lockPanes_[index]; }
  void SetLockKeyReader(LockKeyReader reader);
  void UpdateLockKeyPanes();

 signals:
  void commandTriggered(uint32_t id);
  // A slider was let go at its position, or moved there in one step by a click in its groove, a key or
  // the wheel (the value label already shows it).
  void sliderReleased(bool brightness, int position);
  // An entry of the OCR-language combo was chosen.
  void ocrLanguageChosen(int position);
  void closing();
  // F1 was pressed in the window: the application opens its help.
  void helpRequested();

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Sees F1 pressed anywhere in the window (OnHelpInfo), and the pointer entering a slider or the combo.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // F1 in the window asks for the help, as the Help command does.
  void OnHelpInfo();
  QAction* MakeAction(uint32_t id, bool checkable = false);
  void BuildMenus();
  void BuildToolBars();
  QSlider* AddSlider(QToolBar* bar, uint32_t id, QLabel*& valueLabel, bool brightness);
  // The control id whose tip `object` shows (a slider or the combo), else 0.
  uint32_t ControlTipId(const QObject* object) const;

  const UiTexts& texts_;
  std::map<uint32_t, QAction*> actions_;
  std::vector<QMenu*> popups_;
  QMenu* uiLanguagePopup_ = nullptr;
  QToolBar* bar129_ = nullptr;
  QToolBar* bar191_ = nullptr;
  QToolBar* bar131_ = nullptr;
  QToolBar* bar133_ = nullptr;
  QSlider* brightness_ = nullptr;
  QSlider* contrast_ = nullptr;
  QLabel* brightnessValue_ = nullptr;
  QLabel* contrastValue_ = nullptr;
  QComboBox* combo_ = nullptr;
  QLabel* message_ = nullptr;
  QLabel* lockPanes_[3] = {};
  LockKeyReader lockKeys_ = ReadX11LockKeys;
  QSplitter* splitter_ = nullptr;
};

}  // namespace vtlocr
