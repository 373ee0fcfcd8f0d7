/*
 * Provides the one TWAIN entry point over a single Manager that lives for the whole process.
 * DSM_Entry turns any exception into failure and hands the triplet to Manager::Entry. Entry checks
 * the order of calls: DAT_PARENT opens the manager, a source must be open for capability,
 * interface and transfer calls, and a page must be announced before it can be read. Entry then
 * sends each call to one handler per data argument type. The scan's worker thread enters only
 * through SourceChanged, and mutex_ guards the flags, row counter and event queue it shares with
 * the program's calls. Failures store a condition code that DAT_STATUS reports once and then
 * clears.
 */
#include "scanner/DataSourceManager.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "SaneApi.h"
#include "SaneSource.h"
#include "scanner/ScannerWindow.h"
#include "win/globalmem.h"

namespace scanner {
namespace {

// The preferred strip: whole rows, about this many bytes.
constexpr size_t kPreferredStrip = 64 * 1024;

// The field is zeroed first and at most 33 bytes are copied, so the name always ends in a zero
// byte. A 40-character name keeps only its first 33 characters.
void CopyName(TW_STR32& field, const std::string& text) {
  std::memset(field, 0, sizeof field);
  std::memcpy(field, text.data(), std::min(text.size(), sizeof field - 1));
}

// The whole part is truncated and clamped to the INT16 range, and the rest becomes the fraction in
// 1/65536 steps. For example, 300.5 gives {300, 32768}.
TW_FIX32 ToFix32(double value) {
  const auto whole = static_cast<TW_INT16>(std::clamp(value, -32768.0, 32767.0));
  const double fraction = std::clamp(value - whole, 0.0, 65535.0 / 65536.0);
  return {whole, static_cast<TW_UINT16>(fraction * 65536.0)};
}

// The pixel type of a SANE scan mode ("Lineart", "Gray", "Color" and their kin), -1 for another.
int PixelTypeOfMode(const std::string& mode) {
  // A case-insensitive substring search, so "True Gray" and "GRAY" both match "gray".
  auto has = [&](const char* word) {
    const size_t n = std::strlen(word);
    for (size_t i = 0; i + n <= mode.size(); ++i)
      if (strncasecmp(mode.c_str() + i, word, n) == 0) return true;
    return false;
  };
  // Colour is tested first, so a mode name that contains both a colour word and "gray" counts as
  // RGB.
  if (has("color") || has("colour")) return TWPT_RGB;
  if (has("gray") || has("grey")) return TWPT_GRAY;
  if (has("lineart") || has("binary") || has("halftone")) return TWPT_BW;
  return -1;
}

// A one-value item as a number; std::nullopt for an item type a capability cannot hold.
std::optional<double> ItemValue(TW_UINT16 type, TW_UINT32 item) {
  switch (type) {
    case TWTY_INT8:
      return static_cast<TW_INT8>(item & 0xFF);
    case TWTY_UINT8:
      return item & 0xFF;
    case TWTY_INT16:
      return static_cast<TW_INT16>(item & 0xFFFF);
    case TWTY_UINT16:
    case TWTY_BOOL:
      return item & 0xFFFF;
    case TWTY_INT32:
      return static_cast<TW_INT32>(item);
    case TWTY_UINT32:
      return item;
    case TWTY_FIX32: {
      TW_FIX32 fix{};
      // Reverses the memcpy in CurrentCapability: the FIX32 struct is stored in the item's bytes.
      std::memcpy(&fix, &item, sizeof fix);
      return fix.Whole + fix.Frac / 65536.0;
    }
    default:
      return std::nullopt;
  }
}

// The manager's state; one per process, as the platform's manager is.
class Manager {
 public:
  TW_UINT16 Entry(pTW_IDENTITY origin, TW_UINT32 group, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data);

 private:
  // Stores the condition for the next DAT_STATUS query and returns the failure code for the
  // caller.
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
  TW_UINT16 NativeTransfer(TW_HANDLE* dib);
  TW_UINT16 Capability(TW_UINT16 msg, TW_CAPABILITY* capability);
  std::optional<TW_ONEVALUE> CurrentCapability(TW_UINT16 cap);
  TW_UINT16 SetCapability(TW_UINT16 cap, double value);
  TW_UINT16 SetResolution(double value);
  bool StartSane();
  void RefreshDevices();
  void FillIdentity(size_t index, TW_IDENTITY& identity) const;
  void CloseSource();
  void Post(TW_UINT16 message);
  // Called on the scan's worker thread when a page is ready or the scan ended.
  void SourceChanged();
  // Tells the program what the source has for it: a page ready, or (scan over) the wish to close.
  void AnnounceLocked();

  // Guards enabled_, scanning_, announced_, closeRequested_, events_ and nextRow_, which the
  // worker's SourceChanged path reads and writes too.
  std::mutex mutex_;
  bool open_ = false;
  bool saneStarted_ = false;  // sane_init ran; it waits for the first look at the devices
  // The ScannerWindow passed with MSG_OPENDSM; null again after MSG_CLOSEDSM.
  ScannerWindow* window_ = nullptr;
  std::vector<DeviceEntry> devices_;
  // An index into devices_. RefreshDevices sets it back to 0 when the new list is too short for
  // it.
  size_t defaultDevice_ = 0;
  std::unique_ptr<SaneSource> source_;
  size_t sourceIndex_ = 0;
  // The open source's identity, copied so it can be passed as the origin of each callback.
  TW_IDENTITY sourceIdentity_{};
  TWAINCALLBACKPROC callback_ = nullptr;
  bool enabled_ = false;
  bool announced_ = false;  // MSG_XFERREADY given for the pages now waiting
  bool closeRequested_ = false;
  bool scanning_ = false;
  // The next row of the front page to deliver. A native transfer sets it to the page height.
  int nextRow_ = 0;
  // Negotiated for the open source: the images to deliver (-1 all) and the transfer mechanism.
  int xferCount_ = -1;
  TW_UINT16 xferMech_ = TWSX_MEMORY;
  std::deque<TW_UINT16> events_;
  TW_UINT16 condition_ = TWCC_SUCCESS;
};

Manager& TheManager() {
  static Manager* manager = new Manager;  // lives for the process: the worker may call it up to the end
  return *manager;
}

TW_UINT16 Manager::Entry(pTW_IDENTITY origin, TW_UINT32 group, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data) {
  // Answered before any other check, even with a null origin or before MSG_OPENDSM, so the reason
  // for a failure can always be fetched. Reading the code clears it.
  if (group == DG_CONTROL && dat == DAT_STATUS && msg == MSG_GET) {
    if (data == nullptr) return TWRC_FAILURE;
    auto* status = static_cast<TW_STATUS*>(data);
    status->ConditionCode = condition_;
    status->Reserved = 0;
    condition_ = TWCC_SUCCESS;
    return TWRC_SUCCESS;
  }
  if (origin == nullptr) return Fail(TWCC_BADVALUE);
  // DAT_PARENT comes before the open_ check because it is the call that opens the manager.
  if (group == DG_CONTROL && dat == DAT_PARENT) return Parent(msg, data);
  if (!open_) return Fail(TWCC_SEQERROR);
  // Null data is accepted only for MSG_DISABLEDS, which reads nothing from it.
  if (data == nullptr && !(dat == DAT_USERINTERFACE && msg == MSG_DISABLEDS)) return Fail(TWCC_BADVALUE);
  if (group == DG_CONTROL) {
    switch (dat) {
      case DAT_IDENTITY:
        return Identity(msg, static_cast<pTW_IDENTITY>(data));
      case DAT_CALLBACK:
        if (msg != MSG_REGISTER_CALLBACK || !source_) return Fail(TWCC_SEQERROR);
        // MSG_OPENDS and CloseSource both clear the callback, so it has to be registered after the
        // source is opened.
        callback_ = reinterpret_cast<TWAINCALLBACKPROC>(static_cast<TW_CALLBACK*>(data)->CallBackProc);
        return TWRC_SUCCESS;
      case DAT_USERINTERFACE:
        return UserInterface(msg, static_cast<TW_USERINTERFACE*>(data));
      case DAT_EVENT:
        if (msg != MSG_PROCESSEVENT) return Fail(TWCC_BADPROTOCOL);
        return ProcessEvent(origin, static_cast<TW_EVENT*>(data));
      case DAT_PENDINGXFERS:
        return PendingTransfers(msg, static_cast<TW_PENDINGXFERS*>(data));
      case DAT_CAPABILITY:
        return Capability(msg, static_cast<TW_CAPABILITY*>(data));
      case DAT_SETUPMEMXFER:
        if (msg != MSG_GET) return Fail(TWCC_BADPROTOCOL);
        return SetupMemory(static_cast<TW_SETUPMEMXFER*>(data));
      default:
        return Fail(TWCC_BADPROTOCOL);
    }
  }
  // Image triplets are answered only for MSG_GET. Anything else falls through to a protocol
  // failure.
  if (group == DG_IMAGE && msg == MSG_GET) {
    if (dat == DAT_IMAGEINFO) return ImageInfo(static_cast<TW_IMAGEINFO*>(data));
    if (dat == DAT_IMAGEMEMXFER) return MemoryTransfer(static_cast<TW_IMAGEMEMXFER*>(data));
    if (dat == DAT_IMAGENATIVEXFER) return NativeTransfer(static_cast<TW_HANDLE*>(data));
  }
  // Palettes: no SANE device delivers a palette image.
  return Fail(TWCC_BADPROTOCOL);
}

TW_UINT16 Manager::Parent(TW_UINT16 msg, TW_MEMREF data) {
  if (msg == MSG_OPENDSM) {
    if (open_) return Fail(TWCC_SEQERROR);
    if (data == nullptr) return Fail(TWCC_BADVALUE);
    // A null init entry means SANE is not loaded, so opening fails before any state changes.
    if (Sane().init == nullptr) return Fail(TWCC_BUMMER);
    window_ = static_cast<ScannerWindow*>(data);
    open_ = true;
    // Clearing the list makes the first MSG_GETDEFAULT or MSG_OPENDS ask SANE for devices again.
    devices_.clear();
    return TWRC_SUCCESS;
  }
  if (msg == MSG_CLOSEDSM) {
    if (!open_) return Fail(TWCC_SEQERROR);
    CloseSource();
    // sane_exit runs only after a successful sane_init.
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
  // A failed init is tried again on a later call. Once it has succeeded, it is not repeated.
  if (!saneStarted_) saneStarted_ = Sane().init(&version, nullptr) == SANE_STATUS_GOOD;
  return saneStarted_;
}

void Manager::RefreshDevices() {
  std::vector<DeviceEntry> devices;
  // The probe fills a local list that replaces devices_ only afterwards. A failed init or device
  // query therefore leaves devices_ empty.
  auto probe = [this, &devices] {
    if (!StartSane()) return;
    const SANE_Device** list = nullptr;
    if (Sane().get_devices(&list, SANE_FALSE) != SANE_STATUS_GOOD || list == nullptr) return;
    for (const SANE_Device** d = list; *d != nullptr; ++d) {
      // A null string from SANE becomes an empty string.
      auto text = [](SANE_String_Const s) { return std::string(s != nullptr ? s : ""); };
      devices.push_back({text((*d)->name), text((*d)->vendor), text((*d)->model), text((*d)->type)});
    }
  };
  // Device lookup goes through the window, if there is one, so the window keeps drawing while a
  // slow backend searches.
  if (window_ != nullptr)
    window_->RunWhileDrawn(probe);
  else
    probe();
  devices_ = std::move(devices);
  // For example, a default of 3 with a new list of 2 devices becomes 0.
  if (defaultDevice_ >= devices_.size()) defaultDevice_ = 0;
}

// index must be below devices_.size(). Id is index + 1, so 0 never names a device.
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
      // MSG_GETDEFAULT lists devices only when there is no list yet. MSG_USERSELECT always lists
      // them again.
      if (devices_.empty()) RefreshDevices();
      if (devices_.empty()) return Fail(TWCC_NODS);
      FillIdentity(defaultDevice_, *identity);
      return TWRC_SUCCESS;
    case MSG_USERSELECT: {
      RefreshDevices();
      // The dialog is asked before the empty check, so the user sees even an empty list. An empty
      // list then fails with TWCC_NODS rather than returning cancel.
      const std::optional<size_t> chosen =
          window_ != nullptr ? window_->ChooseDevice(devices_, defaultDevice_) : std::nullopt;
      if (devices_.empty()) return Fail(TWCC_NODS);
      // An index beyond the list is treated like a cancel.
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
      // The Id wins when it is in range; for example, Id 2 opens index 1. An out-of-range Id falls
      // through to the product-name search.
      if (identity->Id > 0 && identity->Id <= devices_.size()) {
        index = identity->Id - 1;
      } else if (identity->ProductName[0] != '\0') {
        // strnlen stops at the field's 34 bytes, so an unterminated name is never read past its
        // field.
        const std::string name(identity->ProductName,
                               strnlen(identity->ProductName, sizeof identity->ProductName));
        auto found = std::find_if(devices_.begin(), devices_.end(),
                                  [&](const DeviceEntry& d) { return d.model == name; });
        // A product name that matches no model fails; it does not fall back to the default device.
        if (found == devices_.end()) return Fail(TWCC_NODS);
        index = static_cast<size_t>(found - devices_.begin());
      }
      SANE_Status status = SANE_STATUS_GOOD;
      if (!StartSane()) return Fail(TWCC_BUMMER);
      source_ = SaneSource::Open(devices_[index].name, status);
      // Open's status picks the condition: out of memory becomes TWCC_LOWMEMORY, and any other
      // failure TWCC_OPERATIONERROR.
      if (!source_) return Fail(status == SANE_STATUS_NO_MEM ? TWCC_LOWMEMORY : TWCC_OPERATIONERROR);
      sourceIndex_ = index;
      // The caller's identity is overwritten with the device's own fields, and that copy becomes
      // sourceIdentity_.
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

// Cancels the scan before the source is destroyed. Negotiated values go back to their defaults,
// and the shared flags are cleared under the lock because the worker path reads them.
void Manager::CloseSource() {
  if (source_) source_->Cancel();
  source_.reset();
  xferCount_ = -1;
  xferMech_ = TWSX_MEMORY;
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
    // Cancel runs outside the lock. The flags are then cleared together, so a later SourceChanged
    // finds enabled_ false and posts nothing.
    source_->Cancel();
    std::lock_guard lock(mutex_);
    enabled_ = scanning_ = announced_ = closeRequested_ = false;
    events_.clear();
    return TWRC_SUCCESS;
  }
  if (msg != MSG_ENABLEDS) return Fail(TWCC_BADPROTOCOL);
  {
    std::lock_guard lock(mutex_);
    // A second MSG_ENABLEDS without MSG_DISABLEDS in between fails.
    if (enabled_) return Fail(TWCC_SEQERROR);
    enabled_ = true;
    announced_ = closeRequested_ = false;
    events_.clear();
    nextRow_ = 0;
  }
  if (ui->ShowUI) {
    ScanSettings settings = source_->ReadSettings();
    // With no window, or when the dialog is cancelled, no scan starts. enabled_ stays true until
    // the program sends MSG_DISABLEDS.
    if (window_ == nullptr || !window_->AskScanSettings(devices_[sourceIndex_], settings)) {
      // The user closed the source's dialog: the source asks to be closed.
      std::lock_guard lock(mutex_);
      closeRequested_ = true;
      Post(MSG_CLOSEDSREQ);
      return TWRC_SUCCESS;
    }
    // Changes are applied only when the dialog is accepted. Without ShowUI, the scan uses the
    // device's current settings.
    source_->ApplySettings(settings);
  }
  {
    std::lock_guard lock(mutex_);
    // scanning_ is set before Start, so a SourceChanged that comes at once is not ignored by
    // AnnounceLocked.
    scanning_ = true;
  }
  // A count of -1 (all images) is passed as 0. A count such as 3 is passed unchanged.
  source_->Start([this] { SourceChanged(); }, xferCount_ > 0 ? xferCount_ : 0);
  return TWRC_SUCCESS;
}

// Every caller holds mutex_, because events_ is shared with the worker's path.
void Manager::Post(TW_UINT16 message) {
  events_.push_back(message);
  if (window_ != nullptr) window_->PostSourceEvent();
}

void Manager::SourceChanged() {
  std::lock_guard lock(mutex_);
  AnnounceLocked();
}

void Manager::AnnounceLocked() {
  // Announces at most once until MSG_ENDXFER clears announced_, and never after the source has
  // asked to be closed.
  if (!enabled_ || !scanning_ || announced_ || closeRequested_ || !source_) return;
  // Waiting pages are checked before Finished, so a scan that has ended still announces its last
  // pages before it asks to close.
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
    // Set first so that TWMessage is defined on every return.
    event->TWMessage = MSG_NULL;
    if (!source_ || events_.empty()) return TWRC_NOTDSEVENT;
    message = events_.front();
    events_.pop_front();
    // One wake may have been used up for several events: ask for another round for the rest.
    if (!events_.empty() && window_ != nullptr) window_->PostSourceEvent();
    // The callback is copied under the lock and called after the lock is released. A callback that
    // calls DSM_Entry again therefore does not lock the non-recursive mutex_ a second time.
    callback = callback_;
  }
  if (callback != nullptr) {
    // The callback gets a copy, so it cannot change sourceIdentity_.
    TW_IDENTITY source = sourceIdentity_;
    callback(&source, origin, DG_CONTROL, DAT_NULL, message, nullptr);
  } else {
    event->TWMessage = message;
  }
  return TWRC_DSEVENT;
}

TW_UINT16 Manager::ImageInfo(TW_IMAGEINFO* info) {
  std::lock_guard lock(mutex_);
  // A page can be described only after MSG_XFERREADY announced it.
  const ScannedPage* page = announced_ && source_ ? source_->FrontPage() : nullptr;
  if (page == nullptr) return Fail(TWCC_SEQERROR);
  std::memset(info, 0, sizeof *info);
  info->XResolution = ToFix32(page->xResolution);
  info->YResolution = ToFix32(page->yResolution);
  info->ImageWidth = page->width;
  info->ImageLength = page->height;
  info->SamplesPerPixel = page->pixelType == TWPT_RGB ? 3 : 1;
  // RGB has three samples and any other type has one. Each sample is 1 bit for 1-bit pages and 8
  // otherwise, so 24-bit RGB gives three 8s.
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
  // The largest multiple of the row size that is not over 64 KiB, but at least one row. A
  // 2550-byte row gives 25 rows (63750 bytes); a 100000-byte row gives 100000.
  const size_t preferred = std::max<size_t>(row, kPreferredStrip / row * row);
  // preferred is never less than row, so this check also covers a single row that does not fit in
  // 32 bits.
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
  // Only whole rows are copied. For example, Length 10000 with 2550-byte rows fits 3 rows, or 7650
  // bytes.
  const size_t fit = transfer->Memory.Length / row;
  if (fit == 0) return Fail(TWCC_BADVALUE);
  // Near the end of the page fewer rows are sent: height 100 with nextRow_ 98 and fit 3 sends 2.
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
  // XFERDONE marks the page's last strip. The program then sends MSG_ENDXFER.
  return nextRow_ >= page->height ? TWRC_XFERDONE : TWRC_SUCCESS;
}

TW_UINT16 Manager::NativeTransfer(TW_HANDLE* dib) {
  std::lock_guard lock(mutex_);
  const ScannedPage* page = announced_ && source_ ? source_->FrontPage() : nullptr;
  // The whole page goes at once: not one that has begun to go in strips.
  if (page == nullptr || nextRow_ != 0) return Fail(TWCC_SEQERROR);
  void* block = NewPackedDib(*page);
  if (block == nullptr) return Fail(TWCC_LOWMEMORY);
  *dib = block;
  // Marks the page as fully sent, so a strip request after this copies no rows and returns
  // TWRC_XFERDONE.
  nextRow_ = page->height;
  return TWRC_XFERDONE;
}

std::optional<TW_ONEVALUE> Manager::CurrentCapability(TW_UINT16 cap) {
  // The settings are read from the device on every call, so values reflect what the device reports
  // now.
  const ScanSettings settings = source_->ReadSettings();
  switch (cap) {
    case CAP_XFERCOUNT:
      // -1 goes out as 0xFFFF in the low 16 bits, and ItemValue with TWTY_INT16 reads it back as
      // -1.
      return TW_ONEVALUE{TWTY_INT16, static_cast<TW_UINT16>(static_cast<TW_INT16>(xferCount_))};
    case ICAP_XFERMECH:
      return TW_ONEVALUE{TWTY_UINT16, xferMech_};
    case ICAP_PIXELTYPE: {
      const int type = PixelTypeOfMode(settings.mode);
      if (type < 0) return std::nullopt;
      return TW_ONEVALUE{TWTY_UINT16, static_cast<TW_UINT32>(type)};
    }
    case ICAP_XRESOLUTION:
    case ICAP_YRESOLUTION: {
      // A device without a resolution option reports this capability as unsupported.
      if (settings.resolution <= 0) return std::nullopt;
      const TW_FIX32 fix = ToFix32(settings.resolution);
      TW_UINT32 item = 0;
      std::memcpy(&item, &fix, sizeof fix);  // the whole part in the low 16 bits
      return TW_ONEVALUE{TWTY_FIX32, item};
    }
    case CAP_FEEDERENABLED:
      if (settings.sources.empty()) return std::nullopt;
      return TW_ONEVALUE{TWTY_BOOL, IsFeederSource(settings.source) ? 1u : 0u};
    default:
      return std::nullopt;
  }
}

TW_UINT16 Manager::Capability(TW_UINT16 msg, TW_CAPABILITY* capability) {
  if (!source_) return Fail(TWCC_SEQERROR);
  if (msg == MSG_GET || msg == MSG_GETCURRENT) {
    const std::optional<TW_ONEVALUE> item = CurrentCapability(capability->Cap);
    if (!item) return Fail(TWCC_CAPUNSUPPORTED);
    win::HGLOBAL block = win::GlobalAlloc(win::GHND, sizeof(TW_ONEVALUE));
    auto* one = static_cast<TW_ONEVALUE*>(win::GlobalLock(block));
    // A block that cannot be locked fails as low memory.
    if (one == nullptr) return Fail(TWCC_LOWMEMORY);
    *one = *item;
    win::GlobalUnlock(block);
    capability->ConType = TWON_ONEVALUE;
    capability->hContainer = block;
    return TWRC_SUCCESS;
  }
  if (msg != MSG_SET) return Fail(TWCC_CAPBADOPERATION);
  {
    std::lock_guard lock(mutex_);
    // Negotiation is refused while the source is enabled.
    if (enabled_) return Fail(TWCC_CAPSEQERROR);  // negotiation ends when the source is enabled
  }
  if (capability->ConType != TWON_ONEVALUE) return Fail(TWCC_BADVALUE);
  const auto* one = static_cast<const TW_ONEVALUE*>(win::GlobalLock(capability->hContainer));
  std::optional<double> value;
  // The block's size is checked before its 6 bytes are read.
  if (one != nullptr && win::GlobalSize(capability->hContainer) >= sizeof(TW_ONEVALUE))
    value = ItemValue(one->ItemType, one->Item);
  win::GlobalUnlock(capability->hContainer);
  if (!value) return Fail(TWCC_BADVALUE);
  return SetCapability(capability->Cap, *value);
}

TW_UINT16 Manager::SetCapability(TW_UINT16 cap, double value) {
  ScanSettings settings = source_->ReadSettings();
  switch (cap) {
    case CAP_XFERCOUNT:
      // Accepts -1 or 1..32767. A value of 0 is rejected.
      if (value != -1 && (value < 1 || value > 32767)) return Fail(TWCC_BADVALUE);
      xferCount_ = static_cast<int>(value);
      return TWRC_SUCCESS;
    case ICAP_XFERMECH:
      if (value != TWSX_NATIVE && value != TWSX_MEMORY) return Fail(TWCC_BADVALUE);
      xferMech_ = static_cast<TW_UINT16>(value);
      return TWRC_SUCCESS;
    case ICAP_PIXELTYPE: {
      auto mode = std::find_if(settings.modes.begin(), settings.modes.end(),
                               [&](const std::string& m) { return PixelTypeOfMode(m) == value; });
      if (mode == settings.modes.end()) return Fail(TWCC_BADVALUE);
      settings.mode = *mode;
      source_->ApplySettings(settings);
      // The mode is read back to confirm the device accepted it.
      return source_->ReadSettings().mode == *mode ? TWRC_SUCCESS : Fail(TWCC_BADVALUE);
    }
    case ICAP_XRESOLUTION:
    case ICAP_YRESOLUTION:
      return SetResolution(value);
    case CAP_FEEDERENABLED: {
      auto source = std::find_if(settings.sources.begin(), settings.sources.end(),
                                 [&](const std::string& s) { return IsFeederSource(s) == (value != 0); });
      if (source == settings.sources.end()) return Fail(TWCC_BADVALUE);
      settings.source = *source;
      source_->ApplySettings(settings);
      return source_->ReadSettings().source == *source ? TWRC_SUCCESS : Fail(TWCC_BADVALUE);
    }
    default:
      return Fail(TWCC_CAPUNSUPPORTED);
  }
}

TW_UINT16 Manager::SetResolution(double value) {
  ScanSettings settings = source_->ReadSettings();
  if (settings.resolution <= 0 || value <= 0)
    return Fail(settings.resolution <= 0 ? TWCC_CAPUNSUPPORTED : TWCC_BADVALUE);
  // A value the device does not offer becomes the nearest one it does, and the caller is told to look.
  int wanted = static_cast<int>(std::lround(value));
  if (!settings.resolutionList.empty()) {
    wanted = *std::min_element(settings.resolutionList.begin(), settings.resolutionList.end(),
                               [&](int a, int b) { return std::abs(a - wanted) < std::abs(b - wanted); });
  } else {
    wanted = std::clamp(wanted, settings.resolutionMin, settings.resolutionMax);
    const int step = std::max(1, settings.resolutionStep);
    // Rounds down to the step grid that starts at the minimum. Min 50, max 1200 and step 25 with
    // 310 give 50 + 260 / 25 x 25 = 300.
    wanted = settings.resolutionMin + (wanted - settings.resolutionMin) / step * step;
  }
  settings.resolution = wanted;
  source_->ApplySettings(settings);
  const int now = source_->ReadSettings().resolution;
  if (now != wanted) return Fail(TWCC_BADVALUE);
  // CHECKSTATUS tells the caller the value was rounded; for example, 400 was asked for and 300 was
  // set.
  return now == value ? TWRC_SUCCESS : TWRC_CHECKSTATUS;
}

TW_UINT16 Manager::PendingTransfers(TW_UINT16 msg, TW_PENDINGXFERS* pending) {
  {
    std::lock_guard lock(mutex_);
    // Allowed only while a page is announced.
    if (!source_ || !announced_) return Fail(TWCC_SEQERROR);
  }
  pending->EOJ = 0;
  if (msg == MSG_RESET) {
    // Cancels the scan and posts the close request only once, even if it was already requested.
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
  // Drops the front page, outside the lock.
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
  // If a page arrived meanwhile, it is announced now; if the scan has finished, the source asks to
  // close. Otherwise the worker's next SourceChanged announces.
  AnnounceLocked();
  return TWRC_SUCCESS;
}

}  // namespace

LoadResult LoadDataSourceManager(DSMENTRYPROC& entry, int& systemError) {
  entry = nullptr;
  const int result = LoadSane(systemError);
  // LoadSane returns 1 for a missing library and 2 for a missing function. Any other result counts
  // as loaded.
  if (result == 1) return LoadResult::kLibraryMissing;
  if (result == 2) return LoadResult::kEntryMissing;
  entry = &DSM_Entry;
  return LoadResult::kLoaded;
}

void FreeDataSourceManager() { UnloadSane(); }

}  // namespace scanner

// The destination is ignored: the manager serves the one source it has open.
extern "C" TW_UINT16 DSM_Entry(pTW_IDENTITY origin, pTW_IDENTITY /*destination*/, TW_UINT32 group,
                               TW_UINT16 argumentType, TW_UINT16 message, TW_MEMREF data) {
  try {
    return scanner::TheManager().Entry(origin, group, argumentType, message, data);
  } catch (...) {
    // An exception returns failure without changing the stored condition code.
    return TWRC_FAILURE;
  }
}
