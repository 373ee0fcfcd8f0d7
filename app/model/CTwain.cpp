/*
 * Drives a TWAIN data source through the manager's entry point. InitTwain loads the manager and
 * opens it for the parent window, then SelectSource and OpenSource pick and open a source and try
 * to register a callback. EnableSource shows the source; in callback mode it runs its own message
 * wait until a transfer-ready or close message, and otherwise the window's pump passes messages to
 * ProcessSourceMessage. TransferImage pulls each image by memory strips or as a native DIB until
 * none are pending. The flags managerOpen_, sourceOpen_ and sourceEnabled_ let closing step back
 * down: disable, close the source, then close the manager.
 */
#include "CTwain.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "LogScope.h"
#include "LogSystem.h"
#include "win/globalmem.h"

namespace vtlocr {
namespace {

// The one CTwain of the program, for the callback, and whether the open source calls back.
std::atomic<CTwain*> theTwain{nullptr};
std::atomic<bool> callbackMode{false};

// Bounds of the loops a misbehaving source could keep going: strips in a row that bring no row (or an
// unexpected return code), and the largest strip buffer taken.
constexpr int kMaxIdleStrips = 64;
// 256 << 20 is 256 MiB. A preferred strip size above it, or of 0, makes PrepareStripBuffer refuse
// the transfer.
constexpr uint32_t kMaxStripBuffer = 256u << 20;

// The field is zeroed first and at most sizeof - 1 characters are copied, so its last byte stays
// NUL even for a long text.
void CopyText(TW_STR32& field, const char* text) {
  std::memset(field, 0, sizeof field);
  std::strncpy(field, text, sizeof field - 1);
}

}  // namespace

TwainDriver SaneTwainDriver() { return {scanner::LoadDataSourceManager, scanner::FreeDataSourceManager}; }

// With a null parent nothing is loaded, and a later InitTwain call with a window does the work.
CTwain::CTwain(TwainDriver driver, TwainWindowHost* parent) : driver_(std::move(driver)) {
  if (parent != nullptr) InitTwain(parent);
}

CTwain::~CTwain() { ReleaseTwain(); }

bool CTwain::InCallbackMode() const { return callbackMode.load(); }

bool CTwain::InitTwain(TwainWindowHost* parent) {
  CLogScope scope(u"CTwain::InitTwain");
  // The instance is registered before the early return, so SourceCallback finds whichever CTwain
  // called last.
  theTwain = this;
  // entry_ is set only after a successful load, so a second call reports success without
  // reloading.
  if (entry_ != nullptr) return true;
  std::memset(&appIdentity_, 0, sizeof appIdentity_);
  if (parent == nullptr) return false;
  parent_ = parent;
  int error = 0;
  DSMENTRYPROC entry = nullptr;
  const scanner::LoadResult result =
      driver_.load ? driver_.load(entry, error) : scanner::LoadResult::kLibraryMissing;
  if (result == scanner::LoadResult::kEntryMissing) {
    LogWriteA(kLogError, "GetProcAddress error:%d", error);
  } else if (result == scanner::LoadResult::kLibraryMissing || entry == nullptr) {
    LogWriteA(kLogError, "load TWAIN_32.dll error:%d", error);
  }
  // On failure entry_ stays null, so every later TWAIN call fails at CallTwainProc's null check.
  if (result != scanner::LoadResult::kLoaded || entry == nullptr) return false;
  entry_ = entry;
  GetIdentity();
  // InitTwain answers true even when MSG_OPENDSM fails. In that case managerOpen_ stays 0,
  // OpenSource does nothing and Acquire returns false.
  managerOpen_ = CallTwainProc(&appIdentity_, nullptr, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, ParentHandle());
  return true;
}

void CTwain::ReleaseTwain() {
  CLogScope scope(u"CTwain::ReleaseTwain");
  // The manager, and through it the source, is closed before the library is freed.
  if (entry_ != nullptr) {
    CloseDSM();
    if (driver_.free) driver_.free();
    entry_ = nullptr;
  }
  CTwain* self = this;
  // The global is cleared only while it still points here, so releasing an older instance leaves a
  // newer one registered.
  theTwain.compare_exchange_strong(self, nullptr);
}

void CTwain::GetIdentity() {
  CLogScope scope(u"CTwain::GetIdentity");
  std::memset(&appIdentity_, 0, sizeof appIdentity_);
  // An Id of 0 leaves the application's Id to be filled in when the manager is opened.
  appIdentity_.Id = 0;
  appIdentity_.Version.MajorNum = 1;
  appIdentity_.Version.MinorNum = 0;
  appIdentity_.Version.Language = 48;
  appIdentity_.Version.Country = 2;
  appIdentity_.ProtocolMajor = 2;
  appIdentity_.ProtocolMinor = 0;
  // Only the control and image groups are claimed.
  appIdentity_.SupportedGroups = DG_CONTROL | DG_IMAGE;
  CopyText(appIdentity_.Manufacturer, "Vantrel");
  CopyText(appIdentity_.ProductFamily, "Generic");
  CopyText(appIdentity_.ProductName, "Lumedoc");
}

bool CTwain::SelectSource() {
  CLogScope scope(u"CTwain::SelectSource");
  std::memset(&sourceIdentity_, 0, sizeof sourceIdentity_);
  // When no source has been chosen yet, the default is fetched into sourceIdentity_ first.
  // MSG_USERSELECT then replaces it with the user's pick.
  if (!sourceSelected_) SelectDefaultSource();
  // A cancelled or failed dialog returns false and leaves sourceSelected_ as it was.
  if (!CallTwainProc(&appIdentity_, nullptr, DG_CONTROL, DAT_IDENTITY, MSG_USERSELECT, &sourceIdentity_))
    return false;
  const TW_IDENTITY& s = sourceIdentity_;
  // The %.33s widths bound how far each name field is read.
  LogWriteA(kLogTrace, "source info:ver%d.%d %d; protocol:%d.%d %d;%.33s,%.33s,%.33s", s.Version.MajorNum,
            s.Version.MinorNum, s.Version.Language, s.ProtocolMajor, s.ProtocolMinor,
            static_cast<int>(s.SupportedGroups), s.Manufacturer, s.ProductFamily, s.ProductName);
  sourceSelected_ = 1;
  return true;
}

bool CTwain::SelectDefaultSource() {
  CLogScope scope(u"CTwain::SelectDefaultSource");
  sourceSelected_ =
      CallTwainProc(&appIdentity_, nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETDEFAULT, &sourceIdentity_);
  return sourceSelected_ != 0;
}

bool CTwain::OpenSource(const TW_IDENTITY* identity) {
  CLogScope scope(u"CTwain::OpenSource");
  if (identity != nullptr) sourceIdentity_ = *identity;
  // With the manager not open, nothing is tried and the earlier sourceOpen_ is answered.
  if (managerOpen_) {
    if (!sourceSelected_) SelectDefaultSource();
    // The manager opens its default source: the identity is cleared first.
    std::memset(&sourceIdentity_, 0, sizeof sourceIdentity_);
    sourceOpen_ =
        CallTwainProc(&appIdentity_, nullptr, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &sourceIdentity_);
    TW_CALLBACK callback{};
    // The callback is static and finds its instance through theTwain.
    callback.CallBackProc = reinterpret_cast<TW_MEMREF>(&CTwain::SourceCallback);
    if (CallTwainProc(&appIdentity_, &sourceIdentity_, DG_CONTROL, DAT_CALLBACK, MSG_REGISTER_CALLBACK,
                      &callback)) {
      // callbackMode is shared by the whole program. While it is set, ProcessSourceMessage ignores
      // window messages and EnableSource waits in RunSourceLoop instead.
      callbackMode = true;
    } else {
      callbackMode = false;
      LogWriteA(kLogError, "DG_CONTROL / DAT_CALLBACK / MSG_REGISTER_CALLBACK Failed: %d\n", lastReturnCode_);
    }
  }
  return sourceOpen_ != 0;
}

// The base takes every image. TransferImage treats 1 as skipping this image and any other value as
// cancelling all pending ones.
int CTwain::ChooseTransfer(const TW_IMAGEINFO&) { return 0; }

bool CTwain::EnableSource(bool showUi) {
  CLogScope scope(u"CTwain::EnableSource");
  // Refused when no source is open or it is already enabled.
  if (!sourceOpen_ || sourceEnabled_) return false;
  TW_USERINTERFACE ui{};
  ui.ShowUI = showUi ? 1 : 0;
  ui.ModalUI = 1;
  ui.hParent = ParentHandle();
  if (CallTwainProc(&appIdentity_, &sourceIdentity_, DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui)) {
    sourceEnabled_ = 1;
    // Whatever ModalUI value the call leaves in the record is kept.
    modalUi_ = ui.ModalUI;
    // The parent window is disabled while the source is enabled.
    if (parent_ != nullptr) parent_->EnableWindow(false);
    // In callback mode this does not return until a transfer or close message has been handled.
    if (callbackMode) RunSourceLoop();
  } else {
    sourceEnabled_ = 0;
    modalUi_ = 1;
  }
  return sourceEnabled_ != 0;
}

bool CTwain::Acquire(int /*imageCount*/) {
  CLogScope scope(u"CTwain::Acquire");
  if (!sourceOpen_) OpenSource(nullptr);
  if (!sourceOpen_) return false;
  EnableSource(true);
  // In callback mode the scan may already have finished and closed the source inside EnableSource,
  // and then this answers false.
  return sourceOpen_ && sourceEnabled_;
}

void CTwain::RunSourceLoop() {
  for (;;) {
    // 0xFFFF marks that no message has arrived yet, and SourceCallback overwrites it.
    sourceMessage_ = 0xFFFF;
    while (sourceMessage_ == 0xFFFF) {
      void* message = nullptr;
      if (parent_ == nullptr || !parent_->NextMessage(message)) {
        // The program is closing: its window must not stay disabled behind a source that never finished.
        LogWriteA(kLogWarning, "the event queue ended while a scanner was enabled");
        if (parent_ != nullptr) parent_->EnableWindow(true);
        return;
      }
      TW_EVENT event{message, MSG_NULL};
      // The window events were dispatched by NextMessage; here the manager only looks for its own.
      CallDSMEntry(&appIdentity_, &sourceIdentity_, DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event);
    }
    // The message is copied first because the transfer it starts can bring new callbacks that
    // overwrite sourceMessage_.
    const TW_UINT16 message = sourceMessage_;
    HandleSourceMessage(message);
    // Only a transfer-ready message keeps the wait going. A close request, MSG_CLOSEDSOK or
    // MSG_NULL ends it once handled.
    if (message != MSG_XFERREADY) return;
  }
}

TW_UINT16 CTwain::SourceCallback(pTW_IDENTITY origin, pTW_IDENTITY, TW_UINT32, TW_UINT16, TW_UINT16 msg,
                                 TW_MEMREF) {
  CTwain* twain = theTwain.load();
  // Messages from anything other than the open source, or when no instance is registered, are
  // refused.
  if (origin == nullptr || twain == nullptr || origin->Id != twain->sourceIdentity_.Id) return TWRC_FAILURE;
  switch (msg) {
    case MSG_NULL:
    case MSG_XFERREADY:
    case MSG_CLOSEDSREQ:
    case MSG_CLOSEDSOK:
      twain->sourceMessage_ = msg;
      return TWRC_SUCCESS;
    default:
      LogWriteA(kLogError, "Error - Unknown message in callback routine");
      // MSG_NULL ends RunSourceLoop's wait, and since HandleSourceMessage ignores it, the loop
      // returns.
      twain->sourceMessage_ = MSG_NULL;
      return TWRC_FAILURE;
  }
}

// For a source without a callback the window's message pump hands every message here. True means
// the source used the message, following TWAIN's TWRC_DSEVENT.
bool CTwain::ProcessSourceMessage(void* message) {
  if (callbackMode || !sourceEnabled_) return false;
  TW_EVENT event{message, MSG_NULL};
  const TW_UINT16 rc =
      CallDSMEntry(&appIdentity_, &sourceIdentity_, DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event);
  // When the source did not use the message, TWMessage is still MSG_NULL, which
  // HandleSourceMessage ignores.
  HandleSourceMessage(event.TWMessage);
  return rc == TWRC_DSEVENT;
}

void CTwain::HandleSourceMessage(TW_UINT16 message) {
  if (message == MSG_XFERREADY) {
    TransferImage();
  } else if (message == MSG_CLOSEDSREQ) {
    // Returning false from OnTransferDone keeps the source open despite its close request.
    if (OnTransferDone()) CloseDS();
  }
}

bool CTwain::OnTransferDone() { return true; }

void CTwain::TransferImage() {
  CLogScope scope(u"CTwain::TransferImage");
  // more comes from EndTransfer and friends: it stays true while the source still reports pending
  // images.
  bool more = true;
  while (more) {
    TW_IMAGEINFO info{};
    if (!GetImageInfo(info)) {
      // Asking again would ask for ever: the pending images are dropped instead.
      LogWriteA(kLogError, "the image info cannot be read; the pending images are cancelled");
      CancelTransfer();
      return;
    }
    switch (ChooseTransfer(info)) {
      case 0:
        // The memory transfer unless the source was told to hand over whole images.
        more = transferMechanism_ == TWSX_NATIVE ? GetImageUseNativeMode(info) : GetImageUseMemoryMode(info);
        break;
      case 1:
        more = EndTransfer();
        break;
      default:
        CancelTransfer();
        return;
    }
  }
}

bool CTwain::GetImageInfo(TW_IMAGEINFO& info) {
  CLogScope scope(u"CTwain::GetImageInfo");
  if (!sourceEnabled_) return false;
  return CallTwainProc(&appIdentity_, &sourceIdentity_, DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info);
}

bool CTwain::GetImageUseMemoryMode(const TW_IMAGEINFO& info) {
  CLogScope scope(u"CTwain::GetImageUseMemoryMode");
  std::vector<uint8_t> buffer;
  // The buffer is set up before the image. Without it every pending transfer is reset and the loop
  // ends.
  if (!PrepareStripBuffer(buffer)) {
    CancelTransfer();
    return false;
  }
  imaging::Image image;
  // Ending the transfer without reading any strip drops this image, and the answer says whether
  // another is pending.
  if (!CreateTransferImage(info, image)) return EndTransfer();
  LogWriteA(kLogTrace, "app: starting the memory transfer...");
  switch (ReceiveStrips(info, buffer, image)) {
    case StripsEnd::kDone:
      if (info.PixelType == TWPT_RGB) image.SwapRedBlue();
      CopyImage(image, info);
      break;
    // A cancelled image stores nothing but still goes to EndTransfer, so the next one can come.
    case StripsEnd::kCancelled:
      break;
    case StripsEnd::kFailed:
      // A failed strip resets all pending transfers, and false ends TransferImage's loop.
      CancelTransfer();
      return false;
  }
  return EndTransfer();
}

bool CTwain::PrepareStripBuffer(std::vector<uint8_t>& buffer) {
  TW_SETUPMEMXFER setup{};
  if (!CallTwainProc(&appIdentity_, &sourceIdentity_, DG_CONTROL, DAT_SETUPMEMXFER, MSG_GET, &setup)) {
    LogWriteA(kLogError, "Error while trying to get the buffer sizes from the source!");
    return false;
  }
  if (setup.Preferred == 0 || setup.Preferred > kMaxStripBuffer) {
    LogWriteA(kLogError, "Error allocating memory");
    return false;
  }
  try {
    buffer.resize(setup.Preferred);
  } catch (const std::bad_alloc&) {
    LogWriteA(kLogError, "Error allocating memory");
    return false;
  }
  return true;
}

bool CTwain::CreateTransferImage(const TW_IMAGEINFO& info, imaging::Image& image) {
  // Computed in 64 bits so a large width cannot wrap. 24 bits × 2550 pixels gives 7650 bytes, 1
  // bit × 2550 gives 319, and 0 bits gives 0, which is refused.
  const int64_t rowLength = (static_cast<int64_t>(info.BitsPerPixel) * info.ImageWidth + 7) / 8;
  if (info.ImageWidth <= 0 || info.ImageLength <= 0 || rowLength <= 0 ||
      !image.Create(info.ImageWidth, info.ImageLength, info.BitsPerPixel)) {
    // A height still unknown (-1) or a form the kit cannot hold: this image is dropped, the next one read.
    LogWriteA(kLogError, "the scanned image (%d x %d, %d bits) cannot be taken; it is skipped",
              static_cast<int>(info.ImageWidth), static_cast<int>(info.ImageLength), info.BitsPerPixel);
    return false;
  }
  switch (info.PixelType) {
    case TWPT_BW:
    case TWPT_GRAY:
      image.SetGreyPalette();
      break;
    case TWPT_PALETTE: {
      TW_PALETTE8 palette{};
      if (CallTwainProc(&appIdentity_, &sourceIdentity_, DG_IMAGE, DAT_PALETTE8, MSG_GET, &palette)) {
        // The source's count is not trusted: no more entries than the record and the image hold.
        const int count = std::min({static_cast<int>(palette.NumColors), 256, image.PaletteSize()});
        for (int i = 0; i < count; ++i)
          image.SetPaletteColor(i, palette.Colors[i].Channel1, palette.Colors[i].Channel2,
                                palette.Colors[i].Channel3);
      }
      break;
    }
    default:
      break;
  }
  // Only the whole part of each resolution is kept; the fraction is dropped.
  image.SetXDpi(info.XResolution.Whole);
  image.SetYDpi(info.YResolution.Whole);
  return true;
}

CTwain::StripsEnd CTwain::ReceiveStrips(const TW_IMAGEINFO& info, std::vector<uint8_t>& buffer,
                                        imaging::Image& image) {
  // The request is built once and copied for each strip at the loop's head, because the source
  // writes its answers into the record.
  TW_IMAGEMEMXFER pattern{};
  pattern.Compression = TWON_DONTCARE16;
  pattern.BytesPerRow = pattern.Columns = pattern.Rows = TWON_DONTCARE32;
  pattern.XOffset = pattern.YOffset = pattern.BytesWritten = TWON_DONTCARE32;
  pattern.Memory.Flags = TWMF_APPOWNS | TWMF_POINTER;
  pattern.Memory.Length = static_cast<TW_UINT32>(buffer.size());
  pattern.Memory.TheMem = buffer.data();
  const size_t rowLength =
      (static_cast<size_t>(info.BitsPerPixel) * static_cast<size_t>(info.ImageWidth) + 7) / 8;
  int row = image.Height() - 1;  // the kit counts rows from the bottom; the source sends the top row first
  int idle = 0;
  for (;;) {
    TW_IMAGEMEMXFER transfer = pattern;
    // Zeroing before each strip means bytes the source leaves unwritten are copied as 0.
    std::fill(buffer.begin(), buffer.end(), 0);
    LogWriteA(kLogTrace, " get the row data");
    CallTwainProc(&appIdentity_, &sourceIdentity_, DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &transfer);
    // The return code is read directly because TWRC_XFERDONE also carries data but is not
    // TWRC_SUCCESS.
    const TW_UINT16 rc = lastReturnCode_;
    if (rc == TWRC_SUCCESS || rc == TWRC_XFERDONE) {
      // Whole rows that lie inside the buffer only, each no longer than the image's row or the source's.
      const size_t step = transfer.BytesPerRow;
      // Example: a 65536-byte buffer with 7650 bytes per row and 10 rows reported takes min(10,
      // 65536 / 7650 = 8) = 8 rows.
      const size_t rows = step == 0 ? 0 : std::min<size_t>(transfer.Rows, buffer.size() / step);
      // If the source pads rows to 7652 bytes, only the image's 7650 are copied. A shorter source
      // row copies only its own bytes.
      const size_t copy = std::min(rowLength, step);
      size_t stored = 0;
      // The row >= 0 test stops at the image's bottom row even if the source sends more rows.
      for (size_t r = 0; r < rows && row >= 0; ++r, --row, ++stored)
        std::memcpy(image.Row(row), buffer.data() + r * step, copy);
      if (rc == TWRC_XFERDONE) return StripsEnd::kDone;
      // idle counts strips in a row that stored nothing and resets once any row lands.
      idle = stored > 0 ? 0 : idle + 1;
    } else if (rc == TWRC_CANCEL) {
      LogWriteA(kLogError, "Canceled transfer while trying to get a strip of data from the source!");
      return StripsEnd::kCancelled;
    } else if (rc == TWRC_FAILURE) {
      LogWriteA(kLogError, "Error while trying to get a strip of data from the source!");
      return StripsEnd::kFailed;
    } else {
      LogWriteA(kLogError, "get the row data error:%d", rc);
      ++idle;
    }
    // The 64th such strip in a row fails the image, so TransferImage's caller cancels the rest.
    if (idle >= kMaxIdleStrips) {
      LogWriteA(kLogError, "the source sent %d strips without rows; the scan is cancelled", idle);
      return StripsEnd::kFailed;
    }
  }
}

bool CTwain::GetImageUseNativeMode(const TW_IMAGEINFO& info) {
  CLogScope scope(u"CTwain::GetImageUseNativeMode");
  TW_HANDLE dib = nullptr;
  CallTwainProc(&appIdentity_, &sourceIdentity_, DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &dib);
  const TW_UINT16 rc = lastReturnCode_;
  if (rc == TWRC_XFERDONE) {
    // The handle is the program's now: a packed DIB in a global-memory block, freed once it is read.
    imaging::Image image;
    const auto* bytes = static_cast<const uint8_t*>(win::GlobalLock(dib));
    // The DIB is read only within the block's reported size.
    const bool read = bytes != nullptr && image.ReadPackedDib({bytes, win::GlobalSize(dib)});
    win::GlobalUnlock(dib);
    // The block is freed whether or not it could be read.
    win::GlobalFree(dib);
    if (read)
      CopyImage(image, info);
    else
      LogWriteA(kLogError, "the native transfer gave no readable image: %s", image.LastError().c_str());
  } else if (rc == TWRC_CANCEL) {
    // A cancelled image falls through to EndTransfer, so the next pending one can still come.
    LogWriteA(kLogError, "Canceled the native transfer of an image");
  } else {
    LogWriteA(kLogError, "Error while trying to get an image by native transfer: %d", rc);
    // Any other return resets all pending transfers, and false ends the loop.
    CancelTransfer();
    return false;
  }
  return EndTransfer();
}

bool CTwain::GetCapability(TW_CAPABILITY& capability) {
  CLogScope scope(u"CTwain::GetCapability");
  // Cleared first so a failed call leaves no stale handle in the record.
  capability.hContainer = nullptr;
  return CallTwainProc(&appIdentity_, &sourceIdentity_, DG_CONTROL, DAT_CAPABILITY, MSG_GET, &capability);
}

bool CTwain::GetCapability(TW_UINT16 cap, TW_UINT32& value) {
  // TWON_DONTCARE16 lets the source choose the container type.
  TW_CAPABILITY capability{cap, TWON_DONTCARE16, nullptr};
  if (!GetCapability(capability)) return false;
  bool read = false;
  // Only a one-value container is read; any other type answers false. The container is freed in
  // every case.
  if (capability.ConType == TWON_ONEVALUE) {
    const auto* one = static_cast<const TW_ONEVALUE*>(win::GlobalLock(capability.hContainer));
    // The size is checked before Item is read.
    if (one != nullptr && win::GlobalSize(capability.hContainer) >= sizeof(TW_ONEVALUE)) {
      value = one->Item;
      read = true;
    }
    win::GlobalUnlock(capability.hContainer);
  }
  win::GlobalFree(capability.hContainer);
  return read;
}

bool CTwain::SetCapability(TW_UINT16 cap, TW_UINT16 value, bool isSigned) {
  CLogScope scope(u"CTwain::SetCapability");
  TW_CAPABILITY capability{cap, TWON_ONEVALUE, win::GlobalAlloc(win::GHND, sizeof(TW_ONEVALUE))};
  auto* one = static_cast<TW_ONEVALUE*>(win::GlobalLock(capability.hContainer));
  if (one == nullptr) {
    LogWriteA(kLogError, "Error allocating memory");
    win::GlobalFree(capability.hContainer);
    return false;
  }
  one->ItemType = isSigned ? TWTY_INT16 : TWTY_UINT16;
  // A signed value is sign-extended: SetImageCount(-1) passes 0xFFFF, which becomes TW_INT16 -1
  // and is stored as 0xFFFFFFFF. An unsigned value is stored as given.
  one->Item = isSigned ? static_cast<TW_UINT32>(static_cast<TW_INT32>(static_cast<TW_INT16>(value))) : value;
  win::GlobalUnlock(capability.hContainer);
  const bool set =
      CallTwainProc(&appIdentity_, &sourceIdentity_, DG_CONTROL, DAT_CAPABILITY, MSG_SET, &capability);
  win::GlobalFree(capability.hContainer);
  // Remembered only on success. TransferImage uses native transfer only when this holds
  // TWSX_NATIVE.
  if (set && cap == ICAP_XFERMECH) transferMechanism_ = value;
  return set;
}

bool CTwain::SetImageCount(int count) {
  CLogScope scope(u"CTwain::SetImageCount");
  imageCount_ = count;
  if (SetCapability(CAP_XFERCOUNT, static_cast<TW_UINT16>(static_cast<TW_INT16>(count)), true)) return true;
  // TWRC_CHECKSTATUS means the source took a different count than the one asked for.
  if (lastReturnCode_ != TWRC_CHECKSTATUS) return false;
  // The source took another count: that one is read and set.
  TW_UINT32 current = 0;
  if (!GetCapability(CAP_XFERCOUNT, current)) return false;
  // The low 16 bits are read as signed, so 0x0000FFFF becomes -1.
  imageCount_ = static_cast<TW_INT16>(current & 0xFFFF);
  return SetCapability(CAP_XFERCOUNT, static_cast<TW_UINT16>(current & 0xFFFF), true);
}

bool CTwain::EndTransfer() {
  CLogScope scope(u"CTwain::EndTransfer");
  TW_PENDINGXFERS pending{};
  if (!CallTwainProc(&appIdentity_, &sourceIdentity_, DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending))
    return false;
  // A nonzero count means more images are pending. Both a failed call and 0 end TransferImage's
  // loop.
  return pending.Count != 0;
}

void CTwain::CancelTransfer() {
  CLogScope scope(u"CTwain::CancelTransfer");
  TW_PENDINGXFERS pending{};
  // MSG_RESET drops every pending transfer, and its result is not checked.
  CallTwainProc(&appIdentity_, &sourceIdentity_, DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, &pending);
}

bool CTwain::DisableSource() {
  CLogScope scope(u"CTwain::DisableSource");
  if (!sourceEnabled_) return false;
  TW_USERINTERFACE ui{};
  ui.hParent = ParentHandle();
  if (!CallTwainProc(&appIdentity_, &sourceIdentity_, DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui))
    return false;
  // The enabled flag is cleared only if the source accepted the request.
  sourceEnabled_ = 0;
  return true;
}

void CTwain::CloseDS() {
  CLogScope scope(u"CTwain::CloseDS");
  if (!sourceOpen_) return;
  // The source is disabled before it is closed, as TWAIN's states require.
  DisableSource();
  CallTwainProc(&appIdentity_, &sourceIdentity_, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &sourceIdentity_);
  sourceOpen_ = 0;
  transferMechanism_ = TWSX_MEMORY;  // a closed source forgets what was negotiated
}

void CTwain::CloseDSM() {
  CLogScope scope(u"CTwain::CloseDSM");
  if (!managerOpen_) return;
  // Any open source is closed before the manager.
  CloseDS();
  CallTwainProc(&appIdentity_, nullptr, DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, ParentHandle());
  managerOpen_ = 0;
}

TW_UINT16 CTwain::CallDSMEntry(pTW_IDENTITY origin, pTW_IDENTITY destination, TW_UINT32 group, TW_UINT16 dat,
                               TW_UINT16 msg, TW_MEMREF data) {
  if (entry_ == nullptr) return TWRC_FAILURE;
  const TW_UINT16 rc = entry_(origin, destination, group, dat, msg, data);
  // Failures of DAT_EVENT are not reported, since most window messages are not the source's.
  // Unlike CallTwainProc, this leaves lastReturnCode_ untouched.
  if (rc != TWRC_SUCCESS && dat != DAT_EVENT) {
    entry_(origin, destination, DG_CONTROL, DAT_STATUS, MSG_GET, &status_);
    LogWriteA(kLogError, "CallDSMEntry function: call failed with RC = %d, CC = %d.\n", rc,
              status_.ConditionCode);
  }
  return rc;
}

bool CTwain::CallTwainProc(pTW_IDENTITY origin, pTW_IDENTITY destination, TW_UINT32 group, TW_UINT16 dat,
                           TW_UINT16 msg, TW_MEMREF data) {
  if (entry_ == nullptr) {
    lastReturnCode_ = TWRC_FAILURE;
    return false;
  }
  lastReturnCode_ = entry_(origin, destination, group, dat, msg, data);
  if (lastReturnCode_ != TWRC_SUCCESS) {
    // On any failure the condition code is fetched into status_ for the log. lastReturnCode_ keeps
    // the failing call's code for callers that need to tell codes apart.
    entry_(origin, destination, DG_CONTROL, DAT_STATUS, MSG_GET, &status_);
    LogWriteA(kLogTrace, "call dsm ,dg:%d,dat:%d,msg:%d,status:%d", static_cast<int>(group), dat, msg,
              status_.ConditionCode);
  }
  return lastReturnCode_ == TWRC_SUCCESS;
}

}  // namespace vtlocr
