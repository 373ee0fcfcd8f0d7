#include "scanner/DataSourceManager.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "SaneApi.h"
#include "SaneSource.h"
#include "scanner/ScannerWindow.h"

namespace scanner {
namespace {

// The preferred strip: whole rows, about this many bytes.
constexpr size_t kPreferredStrip = 64 * 1024;

void CopyName(TW_STR32& field, const std::string& text) {
  std::memset(field, 0, sizeof field);
  std::memcpy(field, text.data(), std::min(text.size(), sizeof field - 1));
}

TW_FIX32 ToFix32(double value) {
  const auto whole = static_cast<TW_INT16>(std::clamp(value, -32768.0, 32767.0));
  const double fraction = std::clamp(value - whole, 0.0, 65535.0 / 65536.0);
  return {whole, static_cast<TW_UINT16>(fraction * 65536.0)};
}

// The manager's state; one per process, as the platform's manager is.
class Manager {
 public:
  TW_UINT16 Entry(pTW_IDENTITY origin, TW_UINT32 group, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data);

 private:
  TW_UINT16 Fail(TW_UINT16 condition) {
    condition_ = condition;
    return TWRC_FAILURE;
  }
  TW_UINT16 Parent(TW_UINT16 msg, TW_MEMREF data);
  TW_UINT16 Identity(TW_UINT16 msg, pTW_IDENTITY identity);
  TW_UINT16 UserInterface(TW_UINT16 msg, TW_USERINTERFACE* ui);
  TW_UINT16 ProcessEvent(pTW_IDENTITY origin, TW_EVENT* event);
  TW_UINT16 PendingTransfers(TW_UINT16 msg, TW_PENDINGXFERS* pending);
  TW_UINT16 ImageInfo(TW_IMAGEINFO* info);
  TW_UINT16 SetupMemory(TW_SETUPMEMXFER* setup);
  TW_UINT16 MemoryTransfer(TW_IMAGEMEMXFER* transfer);
  bool StartSane();
  void RefreshDevices();
  void FillIdentity(size_t index, TW_IDENTITY& identity) const;
  void CloseSource();
  void Post(TW_UINT16 message);
  // Called on the scan's worker thread when a page is ready or the scan ended.
  void SourceChanged();
  // Tells the program what the source has for it: a page ready, or (scan over) the wish to close.
  void AnnounceLocked();

  std::mutex mutex_;
  bool open_ = false;
  bool saneStarted_ = false;  // sane_init ran; it waits for the first look at the devices
  ScannerWindow* window_ = nullptr;
  std::vector<DeviceEntry> devices_;
  size_t defaultDevice_ = 0;
  std::unique_ptr<SaneSource> source_;
  size_t sourceIndex_ = 0;
  TW_IDENTITY sourceIdentity_{};
  TWAINCALLBACKPROC callback_ = nullptr;
  bool enabled_ = false;
  bool announced_ = false;  // MSG_XFERREADY given for the pages now waiting
  bool closeRequested_ = false;
  bool scanning_ = false;
  int nextRow_ = 0;
  std::deque<TW_UINT16> events_;
  TW_UINT16 condition_ = TWCC_SUCCESS;
};

Manager& TheManager() {
  static Manager* manager = new Manager;  // lives for the process: the worker may call it up to the end
  return *manager;
}

TW_UINT16 Manager::Entry(pTW_IDENTITY origin, TW_UINT32 group, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data) {
  if (group == DG_CONTROL && dat == DAT_STATUS && msg == MSG_GET) {
    if (data == nullptr) return TWRC_FAILURE;
    auto* status = static_cast<TW_STATUS*>(data);
    status->ConditionCode = condition_;
    status->Reserved = 0;
    condition_ = TWCC_SUCCESS;
    return TWRC_SUCCESS;
  }
  if (origin == nullptr) return Fail(TWCC_BADVALUE);
  if (group == DG_CONTROL && dat == DAT_PARENT) return Parent(msg, data);
  if (!open_) return Fail(TWCC_SEQERROR);
  if (data == nullptr && !(dat == DAT_USERINTERFACE && msg == MSG_DISABLEDS)) return Fail(TWCC_BADVALUE);
  if (group == DG_CONTROL) {
    switch (dat) {
      case DAT_IDENTITY:
        return Identity(msg, static_cast<pTW_IDENTITY>(data));
      case DAT_CALLBACK:
        if (msg != MSG_REGISTER_CALLBACK || !source_) return Fail(TWCC_SEQERROR);
        callback_ = reinterpret_cast<TWAINCALLBACKPROC>(static_cast<TW_CALLBACK*>(data)->CallBackProc);
        return TWRC_SUCCESS;
      case DAT_USERINTERFACE:
        return UserInterface(msg, static_cast<TW_USERINTERFACE*>(data));
      case DAT_EVENT:
        if (msg != MSG_PROCESSEVENT) return Fail(TWCC_BADPROTOCOL);
        return ProcessEvent(origin, static_cast<TW_EVENT*>(data));
      case DAT_PENDINGXFERS:
        return PendingTransfers(msg, static_cast<TW_PENDINGXFERS*>(data));
      case DAT_SETUPMEMXFER:
        if (msg != MSG_GET) return Fail(TWCC_BADPROTOCOL);
        return SetupMemory(static_cast<TW_SETUPMEMXFER*>(data));
      default:
        return Fail(TWCC_BADPROTOCOL);
    }
  }
  if (group == DG_IMAGE && msg == MSG_GET) {
    if (dat == DAT_IMAGEINFO) return ImageInfo(static_cast<TW_IMAGEINFO*>(data));
    if (dat == DAT_IMAGEMEMXFER) return MemoryTransfer(static_cast<TW_IMAGEMEMXFER*>(data));
  }
  // Palettes, native transfers and capabilities: this manager's sources deliver none of them.
  return Fail(TWCC_BADPROTOCOL);
}

TW_UINT16 Manager::Parent(TW_UINT16 msg, TW_MEMREF data) {
  if (msg == MSG_OPENDSM) {
    if (open_) return Fail(TWCC_SEQERROR);
    if (data == nullptr) return Fail(TWCC_BADVALUE);
    if (Sane().init == nullptr) return Fail(TWCC_BUMMER);
    window_ = static_cast<ScannerWindow*>(data);
    open_ = true;
    devices_.clear();
    return TWRC_SUCCESS;
  }
  if (msg == MSG_CLOSEDSM) {
    if (!open_) return Fail(TWCC_SEQERROR);
    CloseSource();
    if (saneStarted_) Sane().exit();
    saneStarted_ = false;
    open_ = false;
    window_ = nullptr;
    devices_.clear();
    return TWRC_SUCCESS;
  }
  return Fail(TWCC_BADPROTOCOL);
}

bool Manager::StartSane() {
  SANE_Int version = 0;
  if (!saneStarted_) saneStarted_ = Sane().init(&version, nullptr) == SANE_STATUS_GOOD;
  return saneStarted_;
}

void Manager::RefreshDevices() {
  devices_.clear();
  if (!StartSane()) return;
  const SANE_Device** list = nullptr;
  if (Sane().get_devices(&list, SANE_FALSE) != SANE_STATUS_GOOD || list == nullptr) return;
  for (const SANE_Device** d = list; *d != nullptr; ++d) {
    auto text = [](SANE_String_Const s) { return std::string(s != nullptr ? s : ""); };
    devices_.push_back({text((*d)->name), text((*d)->vendor), text((*d)->model), text((*d)->type)});
  }
  if (defaultDevice_ >= devices_.size()) defaultDevice_ = 0;
}

void Manager::FillIdentity(size_t index, TW_IDENTITY& identity) const {
  const DeviceEntry& device = devices_[index];
  std::memset(&identity, 0, sizeof identity);
  identity.Id = static_cast<TW_UINT32>(index + 1);
  identity.Version.MajorNum = 1;
  CopyName(identity.Version.Info, device.name);
  identity.ProtocolMajor = 2;
  identity.SupportedGroups = DG_CONTROL | DG_IMAGE;
  CopyName(identity.Manufacturer, device.vendor);
  CopyName(identity.ProductFamily, device.type);
  CopyName(identity.ProductName, device.model);
}

TW_UINT16 Manager::Identity(TW_UINT16 msg, pTW_IDENTITY identity) {
  switch (msg) {
    case MSG_GETDEFAULT:
      if (devices_.empty()) RefreshDevices();
      if (devices_.empty()) return Fail(TWCC_NODS);
      FillIdentity(defaultDevice_, *identity);
      return TWRC_SUCCESS;
    case MSG_USERSELECT: {
      RefreshDevices();
      const std::optional<size_t> chosen =
          window_ != nullptr ? window_->ChooseDevice(devices_, defaultDevice_) : std::nullopt;
      if (devices_.empty()) return Fail(TWCC_NODS);
      if (!chosen || *chosen >= devices_.size()) return TWRC_CANCEL;
      defaultDevice_ = *chosen;
      FillIdentity(defaultDevice_, *identity);
      return TWRC_SUCCESS;
    }
    case MSG_OPENDS: {
      if (source_) return Fail(TWCC_SEQERROR);
      if (devices_.empty()) RefreshDevices();
      if (devices_.empty()) return Fail(TWCC_NODS);
      // A given identity names its device by Id or product name; an empty one opens the default.
      size_t index = defaultDevice_;
      if (identity->Id > 0 && identity->Id <= devices_.size()) {
        index = identity->Id - 1;
      } else if (identity->ProductName[0] != '\0') {
        const std::string name(identity->ProductName,
                               strnlen(identity->ProductName, sizeof identity->ProductName));
        auto found = std::find_if(devices_.begin(), devices_.end(),
                                  [&](const DeviceEntry& d) { return d.model == name; });
        if (found == devices_.end()) return Fail(TWCC_NODS);
        index = static_cast<size_t>(found - devices_.begin());
      }
      SANE_Status status = SANE_STATUS_GOOD;
      if (!StartSane()) return Fail(TWCC_BUMMER);
      source_ = SaneSource::Open(devices_[index].name, status);
      if (!source_) return Fail(status == SANE_STATUS_NO_MEM ? TWCC_LOWMEMORY : TWCC_OPERATIONERROR);
      sourceIndex_ = index;
      FillIdentity(index, *identity);
      sourceIdentity_ = *identity;
      callback_ = nullptr;
      return TWRC_SUCCESS;
    }
    case MSG_CLOSEDS:
      if (!source_) return Fail(TWCC_SEQERROR);
      CloseSource();
      return TWRC_SUCCESS;
    default:
      return Fail(TWCC_BADPROTOCOL);
  }
}

void Manager::CloseSource() {
  if (source_) source_->Cancel();
  source_.reset();
  std::lock_guard lock(mutex_);
  enabled_ = false;
  scanning_ = false;
  announced_ = false;
  closeRequested_ = false;
  events_.clear();
  callback_ = nullptr;
}

TW_UINT16 Manager::UserInterface(TW_UINT16 msg, TW_USERINTERFACE* ui) {
  if (!source_) return Fail(TWCC_SEQERROR);
  if (msg == MSG_DISABLEDS) {
    source_->Cancel();
    std::lock_guard lock(mutex_);
    enabled_ = scanning_ = announced_ = closeRequested_ = false;
    events_.clear();
    return TWRC_SUCCESS;
  }
  if (msg != MSG_ENABLEDS) return Fail(TWCC_BADPROTOCOL);
  {
    std::lock_guard lock(mutex_);
    if (enabled_) return Fail(TWCC_SEQERROR);
    enabled_ = true;
    announced_ = closeRequested_ = false;
    events_.clear();
    nextRow_ = 0;
  }
  if (ui->ShowUI) {
    ScanSettings settings = source_->ReadSettings();
    if (window_ == nullptr || !window_->AskScanSettings(devices_[sourceIndex_], settings)) {
      // The user closed the source's dialog: the source asks to be closed.
      std::lock_guard lock(mutex_);
      closeRequested_ = true;
      Post(MSG_CLOSEDSREQ);
      return TWRC_SUCCESS;
    }
    source_->ApplySettings(settings);
  }
  {
    std::lock_guard lock(mutex_);
    scanning_ = true;
  }
  source_->Start([this] { SourceChanged(); });
  return TWRC_SUCCESS;
}

void Manager::Post(TW_UINT16 message) {
  events_.push_back(message);
  if (window_ != nullptr) window_->PostSourceEvent();
}

void Manager::SourceChanged() {
  std::lock_guard lock(mutex_);
  AnnounceLocked();
}

void Manager::AnnounceLocked() {
  if (!enabled_ || !scanning_ || announced_ || closeRequested_ || !source_) return;
  if (source_->PagesWaiting() > 0) {
    announced_ = true;
    nextRow_ = 0;
    Post(MSG_XFERREADY);
  } else if (source_->Finished()) {
    closeRequested_ = true;
    Post(MSG_CLOSEDSREQ);
  }
}

TW_UINT16 Manager::ProcessEvent(pTW_IDENTITY origin, TW_EVENT* event) {
  TW_UINT16 message = MSG_NULL;
  TWAINCALLBACKPROC callback = nullptr;
  {
    std::lock_guard lock(mutex_);
    event->TWMessage = MSG_NULL;
    if (!source_ || events_.empty()) return TWRC_NOTDSEVENT;
    message = events_.front();
    events_.pop_front();
    // One wake may have been used up for several events: ask for another round for the rest.
    if (!events_.empty() && window_ != nullptr) window_->PostSourceEvent();
    callback = callback_;
  }
  if (callback != nullptr) {
    TW_IDENTITY source = sourceIdentity_;
    callback(&source, origin, DG_CONTROL, DAT_NULL, message, nullptr);
  } else {
    event->TWMessage = message;
  }
  return TWRC_DSEVENT;
}

TW_UINT16 Manager::ImageInfo(TW_IMAGEINFO* info) {
  std::lock_guard lock(mutex_);
  const ScannedPage* page = announced_ && source_ ? source_->FrontPage() : nullptr;
  if (page == nullptr) return Fail(TWCC_SEQERROR);
  std::memset(info, 0, sizeof *info);
  info->XResolution = ToFix32(page->xResolution);
  info->YResolution = ToFix32(page->yResolution);
  info->ImageWidth = page->width;
  info->ImageLength = page->height;
  info->SamplesPerPixel = page->pixelType == TWPT_RGB ? 3 : 1;
  for (int i = 0; i < info->SamplesPerPixel; ++i) info->BitsPerSample[i] = page->bitsPerPixel == 1 ? 1 : 8;
  info->BitsPerPixel = static_cast<TW_INT16>(page->bitsPerPixel);
  info->PixelType = page->pixelType;
  info->Compression = TWCP_NONE;
  return TWRC_SUCCESS;
}

TW_UINT16 Manager::SetupMemory(TW_SETUPMEMXFER* setup) {
  std::lock_guard lock(mutex_);
  const ScannedPage* page = announced_ && source_ ? source_->FrontPage() : nullptr;
  if (page == nullptr) return Fail(TWCC_SEQERROR);
  const size_t row = page->bytesPerRow;
  const size_t preferred = std::max<size_t>(row, kPreferredStrip / row * row);
  if (preferred > UINT32_MAX) return Fail(TWCC_LOWMEMORY);
  setup->MinBufSize = static_cast<TW_UINT32>(row);
  setup->MaxBufSize = static_cast<TW_UINT32>(preferred);
  setup->Preferred = static_cast<TW_UINT32>(preferred);
  return TWRC_SUCCESS;
}

TW_UINT16 Manager::MemoryTransfer(TW_IMAGEMEMXFER* transfer) {
  std::lock_guard lock(mutex_);
  const ScannedPage* page = announced_ && source_ ? source_->FrontPage() : nullptr;
  if (page == nullptr) return Fail(TWCC_SEQERROR);
  if (!(transfer->Memory.Flags & TWMF_POINTER) || transfer->Memory.TheMem == nullptr)
    return Fail(TWCC_BADVALUE);
  const size_t row = page->bytesPerRow;
  const size_t fit = transfer->Memory.Length / row;
  if (fit == 0) return Fail(TWCC_BADVALUE);
  const size_t rows = std::min(fit, static_cast<size_t>(page->height - nextRow_));
  std::memcpy(transfer->Memory.TheMem, page->rows.data() + static_cast<size_t>(nextRow_) * row, rows * row);
  transfer->Compression = TWCP_NONE;
  transfer->BytesPerRow = static_cast<TW_UINT32>(row);
  transfer->Columns = static_cast<TW_UINT32>(page->width);
  transfer->Rows = static_cast<TW_UINT32>(rows);
  transfer->XOffset = 0;
  transfer->YOffset = static_cast<TW_UINT32>(nextRow_);
  transfer->BytesWritten = static_cast<TW_UINT32>(rows * row);
  nextRow_ += static_cast<int>(rows);
  return nextRow_ >= page->height ? TWRC_XFERDONE : TWRC_SUCCESS;
}

TW_UINT16 Manager::PendingTransfers(TW_UINT16 msg, TW_PENDINGXFERS* pending) {
  {
    std::lock_guard lock(mutex_);
    if (!source_ || !announced_) return Fail(TWCC_SEQERROR);
  }
  pending->EOJ = 0;
  if (msg == MSG_RESET) {
    source_->Cancel();
    std::lock_guard lock(mutex_);
    pending->Count = 0;
    announced_ = false;
    scanning_ = false;
    if (!closeRequested_) {
      closeRequested_ = true;
      Post(MSG_CLOSEDSREQ);
    }
    return TWRC_SUCCESS;
  }
  if (msg != MSG_ENDXFER) return Fail(TWCC_BADPROTOCOL);
  source_->PopPage();
  std::lock_guard lock(mutex_);
  nextRow_ = 0;
  if (source_->PagesWaiting() > 0) {
    // A page already read waits; how many more the feeder holds is not known.
    pending->Count = 0xFFFF;
    return TWRC_SUCCESS;
  }
  pending->Count = 0;
  announced_ = false;
  AnnounceLocked();
  return TWRC_SUCCESS;
}

}  // namespace

LoadResult LoadDataSourceManager(DSMENTRYPROC& entry, int& systemError) {
  entry = nullptr;
  const int result = LoadSane(systemError);
  if (result == 1) return LoadResult::kLibraryMissing;
  if (result == 2) return LoadResult::kEntryMissing;
  entry = &DSM_Entry;
  return LoadResult::kLoaded;
}

void FreeDataSourceManager() { UnloadSane(); }

}  // namespace scanner

extern "C" TW_UINT16 DSM_Entry(pTW_IDENTITY origin, pTW_IDENTITY /*destination*/, TW_UINT32 group,
                               TW_UINT16 argumentType, TW_UINT16 message, TW_MEMREF data) {
  try {
    return scanner::TheManager().Entry(origin, group, argumentType, message, data);
  } catch (...) {
    return TWRC_FAILURE;
  }
}
