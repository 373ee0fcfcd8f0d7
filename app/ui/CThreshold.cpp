#include "CThreshold.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QSlider>
#include <algorithm>

#include "DialogUnits.h"
#include "ImageCommands.h"

namespace vtlocr {

namespace {

// The template's margin right of its widest control (the Recommend value button ends at 167 of 176).
constexpr int kRightMarginDlu = 9;

template <typename Widget>
Widget* Control(QWidget* parent, int id, const QRect& place, const QString& text = {}) {
  auto* widget = new Widget(parent);
  widget->setObjectName(QString::number(id));
  widget->setGeometry(place);
  if constexpr (!std::is_same_v<Widget, QSlider>) widget->setText(text);
  return widget;
}

}  // namespace

CThreshold::CThreshold(ImageCommands& commands, int value)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), commands_(commands) {
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(DluX(176), DluY(111));
  setWindowTitle(QStringLiteral("Threshold"));
  recommend_ = Control<QPushButton>(this, 1, DluRect(100, 17, 67, 14), QStringLiteral("Recommend value"));
  edit_ = Control<QLineEdit>(this, 1001, DluRect(60, 17, 29, 14));
  Control<QLabel>(this, -1, DluRect(16, 20, 39, 8), QStringLiteral("Threshold:"));
  slider_ = Control<QSlider>(this, 1016, DluRect(21, 42, 126, 15));
  slider_->setOrientation(Qt::Horizontal);
  slider_->setTickPosition(QSlider::NoTicks);
  Control<QLabel>(this, 1017, DluRect(27, 57, 8, 8), QStringLiteral("0"));
  Control<QLabel>(this, 1018, DluRect(134, 57, 13, 8), QStringLiteral("255"));
  cancel_ = Control<QPushButton>(this, 1021, DluRect(33, 80, 50, 14), QStringLiteral("Cancel"));
  ok_ = Control<QPushButton>(this, 1020, DluRect(92, 80, 50, 14), QStringLiteral("OK"));
  for (QPushButton* button : {recommend_, cancel_, ok_}) button->setAutoDefault(false);
  // Digits only when typed, and no context menu on the edit; pasted text is read as it stands.
  edit_->installEventFilter(this);
  edit_->setContextMenuPolicy(Qt::NoContextMenu);

  slider_->setRange(0, 255);
  edit_->setText(QString::number(value));
  slider_->setValue(value);
  commands_.PreviewThreshold(value);

  connect(edit_, &QLineEdit::textChanged, this, [this] { OnValueChange(); });
  connect(slider_, &QSlider::valueChanged, this, [this](int position) { OnHScroll(position); });
  connect(recommend_, &QPushButton::clicked, this, [this] { OnRecommend(); });
  connect(ok_, &QPushButton::clicked, this, [this] { OnOkButton(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { OnCancel(); });
}

void CThreshold::OnValueChange() {
  const ThresholdEditLevel level = ThresholdLevelOfEdit(edit_->text().toStdU16String());
  if (level.rewritten) {
    edit_->setText(QStringLiteral("255"));  // comes back here with 255
    return;
  }
  const QSignalBlocker quiet(slider_);
  slider_->setValue(level.level);
  commands_.PreviewThreshold(level.level);
}

void CThreshold::OnHScroll(int position) { edit_->setText(QString::number(position)); }

void CThreshold::OnRecommend() { edit_->setText(QString::number(commands_.RecommendedFromBackup())); }

void CThreshold::OnOkButton() {
  if (!commands_.ApplyThreshold(edit_->text().toStdU16String())) return;  // "0-255": the dialog stays
  CloseDialog();
}

void CThreshold::OnCancel() {
  commands_.CancelThreshold();
  CloseDialog();
}

void CThreshold::CloseDialog() {
  closing_ = true;
  close();
}

void CThreshold::showEvent(QShowEvent* event) {
  // The texts of the UI language (and the desktop's font) may be longer than the template's boxes: a box
  // grows to the right rather than cut its text, and the dialog widens to keep its right margin.
  int right = width() - DluX(kRightMarginDlu);
  for (QWidget* control : findChildren<QWidget*>()) {
    if (!qobject_cast<QPushButton*>(control) && !qobject_cast<QLabel*>(control)) continue;
    const int needed = control->sizeHint().width();
    if (needed > control->width()) control->resize(needed, control->height());
    right = std::max(right, control->geometry().right() + 1);
  }
  setFixedSize(right + DluX(kRightMarginDlu), height());
  QDialog::showEvent(event);
}

void CThreshold::closeEvent(QCloseEvent* event) {
  // The close box ends the dialog as Cancel does.
  if (!closing_) commands_.CancelThreshold();
  closing_ = true;
  event->accept();
}

void CThreshold::keyPressEvent(QKeyEvent* event) {
  // No dialog keys: Enter and Esc press no button.
  event->ignore();
}

bool CThreshold::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    if ((key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0 && !text.isEmpty() &&
        text.at(0).isPrint() && !text.at(0).isDigit())
      return true;
  }
  if (watched == edit_ && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
    return true;
  return QDialog::eventFilter(watched, event);
}

}  // namespace vtlocr
