/*
 * Binds the Image menu's command ids and the main frame's brightness and contrast sliders to
 * handlers, most of which forward to one ImageCommands. That ImageCommands is built once from the
 * application's document, view model, boxes and a tintpeel remover. The colour and Form Remove
 * handlers run their work synchronously between showing and hiding the processing notice.
 * Threshold opens a modeless CThreshold held through a QPointer, which reads null once Qt has
 * destroyed the dialog. Nothing reaches these handlers until Register is called.
 */
#include "ImageProcessingCommands.h"

#include "CDlgShowInfo.h"
#include "CMainFrame.h"
#include "CProcessingDlg.h"
#include "CThreshold.h"
#include "CVTLOCRApp.h"
#include "CommandIds.h"
#include "FormRemoval.h"
#include "TintpeelRemover.h"
#include "win/systemfolders.h"

namespace vtlocr {

namespace {

QString Q(const std::u16string& text) { return QString::fromStdU16String(text); }

}  // namespace

ImageProcessingCommands::ImageProcessingCommands(CVTLOCRApp& app)
    : app_(app),
      commands_(std::make_unique<ImageCommands>(app.document(), app.viewModel(), app, app.boxes(),
                                                MakeTintpeelRemover(app.tools(), app.paths().tempFolder))) {}

// Only a dialog that still exists is deleted: the QPointer's data() is null after Qt destroyed it,
// and deleting a null pointer does nothing.
ImageProcessingCommands::~ImageProcessingCommands() { delete threshold_.data(); }

void ImageProcessingCommands::Register() {
  // Every lambda captures this, so this object must outlive the application's command table.
  app_.RegisterCommand(kCmdBackgroundRemove, [this] { OnColorProcess(ColourOperation::kBackgroundRemove); });
  app_.RegisterCommand(kCmdRedDrop, [this] { OnColorProcess(ColourOperation::kRedDrop); });
  app_.RegisterCommand(kCmdGreenDrop, [this] { OnColorProcess(ColourOperation::kGreenDrop); });
  app_.RegisterCommand(kCmdBlueDrop, [this] { OnColorProcess(ColourOperation::kBlueDrop); });
  app_.RegisterCommand(kCmdFormRemove, [this] { OnFormRemove(); });
  app_.RegisterCommand(kCmdThreshold, [this] { OnThreshold(); });
  app_.RegisterCommand(kCmdAutoThreshold, [this] { commands_->OnAutoThreshold(); });
  app_.RegisterCommand(kCmdRotateRight, [this] { commands_->OnRotate(true); });
  app_.RegisterCommand(kCmdRotateLeft, [this] { commands_->OnRotate(false); });
  // Without a main frame no slider connection is made; the frame is also the context object, so Qt
  // drops the connection when the frame is destroyed.
  if (CMainFrame* frame = app_.frame())
    QObject::connect(frame, &CMainFrame::sliderReleased, frame, [this](bool brightness, int position) {
      if (brightness)
        commands_->OnBrightnessReleased(position);
      else
        commands_->OnContrastReleased(position);
    });
}

void ImageProcessingCommands::OnColorProcess(ColourOperation operation) {
  // Any page that is not a colour page leaves the command at once, with no notice, report or state
  // update.
  if (!IsColourPage(app_.document().Lock()->page)) return;
  CProcessingDlg* notice = app_.processingNotice();
  if (notice) notice->show();
  const std::optional<ColourReport> report = commands_->OnColorProcess(operation);
  if (notice) notice->hide();
  // With no report, the handler stops before the report and before the command states are updated.
  if (!report) return;
  UiTexts& texts = app_.texts();
  // The report is the label's text, a CR LF, then the time label, a colon and the duration; for
  // durationMs 120 the second line reads "<time label>:120ms".
  const QString text =
      QStringLiteral("%1 \r\n%2:%3ms")
          .arg(Q(texts.LoadUiString(report->labelKey)), Q(texts.LoadUiString(u"IDS_DLG_TIME")))
          .arg(report->durationMs);
  app_.ShowReport(text.toStdU16String());
  app_.UpdateCommandStates();
}

void ImageProcessingCommands::OnFormRemove() {
  CProcessingDlg* notice = app_.processingNotice();
  if (notice) notice->show();
  const bool done = RemoveFormOfPage(app_.document(), app_.tools(), win::GetTempPath() + "/", app_.boxes());
  if (notice) notice->hide();
  // Only a successful removal repaints the view.
  if (done) app_.RepaintView();
}

void ImageProcessingCommands::OnThreshold() {
  const std::optional<int> value = commands_->BeginThreshold();
  // Without a starting value from BeginThreshold, no dialog is opened.
  if (!value) return;
  auto* dialog = new CThreshold(*commands_, *value);
  // Command states are refreshed once when the dialog opens and again when it is destroyed.
  QObject::connect(dialog, &QObject::destroyed, [this] { app_.UpdateCommandStates(); });
  threshold_ = dialog;
  app_.ApplyDialogTexts(dialog, 135);
  dialog->move(200, 300);
  dialog->show();
  app_.UpdateCommandStates();
}

}  // namespace vtlocr
