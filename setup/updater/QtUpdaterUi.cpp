// Qt dialogs of the updater: message boxes, the confirmation (101), copy progress (104), restart (105)
// and action progress (106) dialogs.
#include "QtUpdaterUi.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QThread>
#include <QVBoxLayout>

namespace setup {
namespace {

// Texts use CR LF for their line breaks; Qt wants LF.
QString ToQt(const std::string& text) { return QString::fromUtf8(text).replace("\r\n", "\n"); }

// Information is the fallback after the switch, so an Icon value not handled in the switch also
// shows Information.
QMessageBox::Icon ToQt(UpdaterUi::Icon icon) {
  switch (icon) {
    case UpdaterUi::Icon::kError:
      return QMessageBox::Critical;
    case UpdaterUi::Icon::kWarning:
      return QMessageBox::Warning;
    case UpdaterUi::Icon::kInformation:
      break;
  }
  return QMessageBox::Information;
}

// Brings a window to the front and centres it on the screen, when that puts it at non-negative coordinates.
void CenterWindow(QWidget* window) {
  // adjustSize comes first, so the width and height used for centring are the laid-out size.
  window->adjustSize();
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect area = screen->availableGeometry();
    int x = area.x() + (area.width() - window->width()) / 2;
    int y = area.y() + (area.height() - window->height()) / 2;
    // When the window is larger than the area, x or y can come out negative, and the window then
    // stays where Qt puts it.
    if (x >= 0 && y >= 0) window->move(x, y);
  }
  window->raise();
  window->activateWindow();
}

QLabel* IconLabel(QStyle::StandardPixmap which, QWidget* parent) {
  auto* label = new QLabel(parent);
  // The icon comes from the parent's style at 32 by 32 pixels, so `parent` must not be null.
  label->setPixmap(parent->style()->standardIcon(which).pixmap(32, 32));
  label->setAlignment(Qt::AlignTop);
  return label;
}

// The dialog's title, and a row of its icon and word-wrapped text.
QHBoxLayout* IconAndText(QDialog* dialog, QStyle::StandardPixmap icon, const std::string& caption,
                         const std::string& text) {
  dialog->setWindowTitle(ToQt(caption));
  auto* row = new QHBoxLayout;
  row->addWidget(IconLabel(icon, dialog));
  auto* label = new QLabel(ToQt(text));
  label->setWordWrap(true);
  row->addWidget(label, 1);
  return row;
}

// The two buttons that accept (the default) and reject the dialog.
QDialogButtonBox* AcceptRejectButtons(QDialog* dialog, const std::string& accept, const std::string& reject) {
  auto* buttons = new QDialogButtonBox;
  // The accept button is the default, so pressing Enter accepts the dialog.
  buttons->addButton(ToQt(accept), QDialogButtonBox::AcceptRole)->setDefault(true);
  buttons->addButton(ToQt(reject), QDialogButtonBox::RejectRole);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

// repaint and processEvents paint the window now. A dialog opened right before a blocking copy or
// command would otherwise stay blank until the event loop runs again.
void ShowNow(QWidget* window) {
  window->show();
  window->repaint();
  QCoreApplication::processEvents();
}

}  // namespace

QtUpdaterUi::QtUpdaterUi() = default;
QtUpdaterUi::~QtUpdaterUi() = default;

void QtUpdaterUi::ShowMessage(const std::string& text, const std::string& caption, Icon icon) {
  QMessageBox box(ToQt(icon), ToQt(caption), ToQt(text), QMessageBox::Ok);
  box.exec();
}

bool QtUpdaterUi::AskRetry(const std::string& text, const std::string& caption) {
  QMessageBox box(QMessageBox::Warning, ToQt(caption), ToQt(text), QMessageBox::Retry | QMessageBox::Cancel);
  // Only Retry gives true; Cancel, or closing the box, gives false.
  return box.exec() == QMessageBox::Retry;
}

bool QtUpdaterUi::Confirm(const ConfirmTexts& texts) {
  QDialog dialog;
  auto* layout = new QVBoxLayout(&dialog);
  layout->addLayout(IconAndText(&dialog, QStyle::SP_MessageBoxQuestion, texts.caption, texts.text));
  layout->addWidget(AcceptRejectButtons(&dialog, texts.yes, texts.no));
  CenterWindow(&dialog);
  return dialog.exec() == QDialog::Accepted;
}

bool QtUpdaterUi::AskRestart(const RebootTexts& texts) {
  QDialog dialog;
  auto* layout = new QVBoxLayout(&dialog);
  layout->addLayout(IconAndText(&dialog, QStyle::SP_MessageBoxInformation, texts.caption, texts.text));
  auto* now = new QRadioButton(ToQt(texts.restartNow));
  now->setChecked(true);
  layout->addWidget(now);
  layout->addWidget(new QRadioButton(ToQt(texts.restartLater)));
  layout->addWidget(AcceptRejectButtons(&dialog, texts.ok, texts.cancel));
  CenterWindow(&dialog);
  // Restart only when the dialog is accepted with "now" still chosen. Both radio buttons are in
  // the same dialog, so Qt lets only one of them be checked; "later" or cancel gives false.
  return dialog.exec() == QDialog::Accepted && now->isChecked();
}

void QtUpdaterUi::OpenCopyProgress(const std::string& caption, const std::string& toWord) {
  // Replacing progress_ destroys any progress dialog still open, together with its labels.
  progress_ = std::make_unique<QDialog>();
  progress_->setWindowTitle(ToQt(caption));
  progress_->setMinimumWidth(420);
  auto* row = new QHBoxLayout(progress_.get());
  row->addWidget(IconLabel(QStyle::SP_FileDialogContentsView, progress_.get()));
  auto* column = new QVBoxLayout;
  // These pointers do not own the labels; the dialog does. They are valid only while progress_
  // holds this copy dialog.
  copyWhat_ = new QLabel;
  copyDestination_ = new QLabel;
  column->addWidget(copyWhat_);
  column->addWidget(new QLabel(ToQt(toWord)));
  column->addWidget(copyDestination_);
  row->addLayout(column, 1);
  CenterWindow(progress_.get());
  ShowNow(progress_.get());
}

void QtUpdaterUi::ShowCopy(const std::string& what, const std::string& destination) {
  // Does nothing when no copy dialog is open, and also after OpenActionProgress, which clears the
  // labels.
  if (!progress_ || copyWhat_ == nullptr) return;
  copyWhat_->setText(ToQt(what));
  copyDestination_->setText(ToQt(destination));
  ShowNow(progress_.get());
}

void QtUpdaterUi::OpenActionProgress(const std::string& caption, const std::string& text) {
  progress_ = std::make_unique<QDialog>();
  // The old dialog, with any copy labels, was destroyed by the assignment above, so the pointers
  // must not keep pointing at it.
  copyWhat_ = copyDestination_ = nullptr;
  progress_->setWindowTitle(ToQt(caption));
  progress_->setMinimumWidth(360);
  auto* row = new QHBoxLayout(progress_.get());
  row->addWidget(IconLabel(QStyle::SP_MessageBoxInformation, progress_.get()));
  auto* label = new QLabel(ToQt(text));
  label->setAlignment(Qt::AlignCenter);
  row->addWidget(label, 1);
  CenterWindow(progress_.get());
  ShowNow(progress_.get());
}

void QtUpdaterUi::CloseProgress() {
  progress_.reset();
  // The labels were destroyed with the dialog.
  copyWhat_ = copyDestination_ = nullptr;
}

void QtUpdaterUi::Pause(int milliseconds) {
  if (progress_) ShowNow(progress_.get());
  QElapsedTimer timer;
  timer.start();
  // Events are handled for at most 50 ms at a time, with 20 ms sleeps between, so windows stay
  // responsive while the wait leaves the CPU mostly idle. Pause(0) returns right after the
  // optional repaint.
  while (timer.elapsed() < milliseconds) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(20);
  }
}

}  // namespace setup
