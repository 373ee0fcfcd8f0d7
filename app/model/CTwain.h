// The program's TWAIN client: it loads the data source manager, identifies the program to it, lets the
// user choose a scanner, opens and enables the scanner with its user interface, receives the scanner's
// events and pulls each scanned image in memory strips into an image of the kit, which it hands to the
// page sink CopyImage. The main window's scanning part derives from it and supplies the sink, the
// end-of-scan hook and the window (TwainWindowHost). GUI thread, except the source callback.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "imaging/Image.h"
#include "scanner/DataSourceManager.h"
#include "scanner/ScannerWindow.h"
#include "scanner/twain.h"

namespace vtlocr {

// The window a scan belongs to, as CTwain needs it: the manager's view of it (dialogs, waking), and
// disabling it while a source is enabled and pumping its events in the source-event loop.
class TwainWindowHost : public scanner::ScannerWindow {
 public:
  virtual void EnableWindow(bool enable) = 0;
  // Waits for the next window events and dispatches them; `message` is what the manager is given for
  // them. Returns false when the program's event queue has ended (the program is closing).
  virtual bool NextMessage(void*& message) = 0;
};

// How CTwain finds the data source manager: the manager over SANE, or a scripted fake in tests.
struct TwainDriver {
  std::function<scanner::LoadResult(DSMENTRYPROC&, int&)> load;
  std::function<void()> free;
};
TwainDriver SaneTwainDriver();

class CTwain {
 public:
  // Clears the state; with a window, runs InitTwain at once.
  explicit CTwain(TwainDriver driver = SaneTwainDriver(), TwainWindowHost* parent = nullptr);
  // Releases TWAIN.
  virtual ~CTwain();
  CTwain(const CTwain&) = delete;
  CTwain& operator=(const CTwain&) = delete;

  // Loads the manager, fills the identity and opens the manager. True when the manager was loaded (also
  // when it did not open); false without a window or without the manager.
  bool InitTwain(TwainWindowHost* parent);
  // Closes source and manager and frees the manager.
  void ReleaseTwain();

  virtual void GetIdentity();
  // The manager's device list dialog; true when the user chose a source.
  virtual bool SelectSource();
  // True when the manager knows a default source.
  bool SelectDefaultSource();
  // Opens the manager's default source (a given identity is cleared first) and registers the callback.
  virtual bool OpenSource(const TW_IDENTITY* identity = nullptr);
  // 0 transfer this image, 1 skip it, 2 cancel all pending images.
  virtual int ChooseTransfer(const TW_IMAGEINFO& info);
  virtual bool DisableSource();
  // Asked when the source requests to close; a true answer lets it close.
  virtual bool OnTransferDone();
  // The page sink: once per completed image, before its transfer ends. The image is released afterwards.
  virtual void CopyImage(const imaging::Image& image, const TW_IMAGEINFO& info) = 0;

  // Enables the source with its user interface (showUi); in callback mode runs the source-event loop.
  bool EnableSource(bool showUi);
  // The scan: opens the source when none is open and enables it. The image count is not used.
  bool Acquire(int imageCount);
  void CloseDS();
  void CloseDSM();
  // The event filter while a source is enabled without callback: true when the message was the source's.
  bool ProcessSourceMessage(void* message);
  // All pending images of one ready event.
  void TransferImage();
  bool GetImageInfo(TW_IMAGEINFO& info);
  // One image in memory strips; true when more images are pending.
  bool GetImageUseMemoryMode(const TW_IMAGEINFO& info);
  // One image by native transfer: the source hands over a packed DIB in a global-memory block, which is
  // read into an image for CopyImage and freed; true when more images are pending. TransferImage uses it
  // once ICAP_XFERMECH was set to TWSX_NATIVE.
  bool GetImageUseNativeMode(const TW_IMAGEINFO& info);

  // Capabilities, negotiated while a source is open and not enabled. MSG_GET of capability.Cap into the
  // container the source chooses (the caller frees capability.hContainer with win::GlobalFree).
  bool GetCapability(TW_CAPABILITY& capability);
  // The item of a one-value capability as the container holds it (a TW_FIX32 in its low 16 bits the
  // whole part); the container is freed. False when the source answers with another container.
  bool GetCapability(TW_UINT16 cap, TW_UINT32& value);
  // MSG_SET of a one-value container of TWTY_INT16 (isSigned) or TWTY_UINT16.
  bool SetCapability(TW_UINT16 cap, TW_UINT16 value, bool isSigned = false);
  // CAP_XFERCOUNT: the number of images the source is to deliver (-1 all it has); when the source answers
  // TWRC_CHECKSTATUS, the count it keeps is read and set.
  bool SetImageCount(int count);
  int32_t ImageCount() const { return imageCount_; }
  bool EndTransfer();
  void CancelTransfer();

  TW_UINT16 CallDSMEntry(pTW_IDENTITY origin, pTW_IDENTITY destination, TW_UINT32 group, TW_UINT16 dat,
                         TW_UINT16 msg, TW_MEMREF data);
  bool CallTwainProc(pTW_IDENTITY origin, pTW_IDENTITY destination, TW_UINT32 group, TW_UINT16 dat,
                     TW_UINT16 msg, TW_MEMREF data);

  bool IsSourceEnabled() const { return sourceEnabled_; }
  bool IsSourceOpen() const { return sourceOpen_; }
  bool IsManagerOpen() const { return managerOpen_; }
  bool IsSourceSelected() const { return sourceSelected_; }
  bool IsDriverLoaded() const { return entry_ != nullptr; }
  bool InCallbackMode() const;
  int32_t ModalUi() const { return modalUi_; }
  TW_UINT16 LastReturnCode() const { return lastReturnCode_; }
  const TW_IDENTITY& AppIdentity() const { return appIdentity_; }
  const TW_IDENTITY& SourceIdentity() const { return sourceIdentity_; }

 private:
  enum class StripsEnd { kDone, kCancelled, kFailed };
  // The steps of a memory transfer: the strip buffer of the source's preferred size, the image of the
  // image info (palette and resolution), and the strips copied row by row into it.
  bool PrepareStripBuffer(std::vector<uint8_t>& buffer);
  bool CreateTransferImage(const TW_IMAGEINFO& info, imaging::Image& image);
  StripsEnd ReceiveStrips(const TW_IMAGEINFO& info, std::vector<uint8_t>& buffer, imaging::Image& image);
  static TW_UINT16 SourceCallback(pTW_IDENTITY origin, pTW_IDENTITY destination, TW_UINT32 group,
                                  TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data);
  void RunSourceLoop();
  void HandleSourceMessage(TW_UINT16 message);
  void* ParentHandle() const { return static_cast<scanner::ScannerWindow*>(parent_); }

  TwainDriver driver_;
  DSMENTRYPROC entry_ = nullptr;
  TW_IDENTITY appIdentity_{};
  TW_STATUS status_{};
  TW_UINT16 lastReturnCode_ = TWRC_SUCCESS;
  TwainWindowHost* parent_ = nullptr;
  int32_t sourceSelected_ = 0;
  int32_t managerOpen_ = 0;
  int32_t sourceOpen_ = 0;
  int32_t sourceEnabled_ = 0;
  int32_t modalUi_ = 1;
  int32_t imageCount_ = -1;
  TW_UINT16 transferMechanism_ = TWSX_MEMORY;
  std::atomic<TW_UINT16> sourceMessage_{0};
  TW_IDENTITY sourceIdentity_{};
};

}  // namespace vtlocr
