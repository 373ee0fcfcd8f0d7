// The OCR and export commands of the program: OCR, Auto OCR, Export to text, RTF, PDF and XLS, and Copy
// all texts. Each command that recognises starts its worker on a thread of its own; the workers reach the
// windows through GuiThread. It keeps the state the save dialog and the PDF security dialog share with the
// workers (open-after-save, the PDF security settings) and the launcher that opens a written file.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ExportWorkers.h"

namespace vtlocr {

class CVTLOCRApp;

class OcrCommands : public OcrWorkerHosts {
 public:
  // What the save dialog answers: the chosen path and whether "Open after save" was ticked.
  struct SaveChoice {
    std::u16string path;
    bool openAfterSave = true;
  };
  // Shows the export save dialog for `kind` (the PDF one with its Setting button, editing `security`);
  // std::nullopt on Cancel. Tests give their own.
  using SaveDialog = std::function<std::optional<SaveChoice>(ExportKind kind, PdfSecuritySettings& security)>;
  // Opens a written file with the desktop's handler; returns false when nothing could open it.
  using Launcher = std::function<bool(const std::string& path)>;

  explicit OcrCommands(CVTLOCRApp& app);
  ~OcrCommands() override;  // waits for running workers
  OcrCommands(const OcrCommands&) = delete;
  OcrCommands& operator=(const OcrCommands&) = delete;

  // Registers the command handlers with the application.
  void Register();

  void OnOcr();
  void OnAutoOcr();
  void OnExport(ExportKind kind);
  void OnCopyAllText();

  void SetSaveDialog(SaveDialog dialog) { saveDialog_ = std::move(dialog); }
  void SetLauncher(Launcher launcher) { launcher_ = std::move(launcher); }
  // The default launcher: xdg-open, started detached.
  static bool XdgOpen(const std::string& path);

  PdfSecuritySettings& security() { return security_; }
  // Runs `work` on a worker thread of its own, joined by WaitForWorkers (the recognition and export
  // workers, and the Orientation command's).
  void Start(std::function<void()> work);
  // Waits until every worker started so far has ended (GUI thread: events keep running meanwhile).
  void WaitForWorkers();

  // OcrWorkerHosts, from the workers' threads.
  void SetPaneText(const std::u16string& text) override;
  void PostSkew(int32_t skewMilliDegrees, int32_t orientation) override;
  void ResultInfo(std::u16string_view kindWord, int pageCount) override;
  void TurnPage(double degrees, bool turnOverlay) override;
  void RepaintView() override;
  // Hands the file to the launcher: 0 when it was handed over, -3 (after a message) when the file is
  // missing or empty, -4 (after a message) when the launcher could not start.
  int OpenAfterSave(const std::u16string& path) override;

 private:
  OcrRoad Road();

  CVTLOCRApp& app_;
  PdfSecuritySettings security_;
  SaveDialog saveDialog_;
  Launcher launcher_ = XdgOpen;
  // A worker's thread and whether its work has ended; Start joins the ended ones before it adds one.
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> ended;
  };
  std::mutex threadsMutex_;
  std::vector<Worker> threads_;
  std::atomic<int> running_{0};
};

}  // namespace vtlocr
