// CTwain against a scripted data source manager: the transfer loop over pending counts, strip results,
// bounds of the loops a misbehaving source could keep going, the row and palette copies, and the window
// states around a scan.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <tuple>
#include <vector>

#include "CTwain.h"
#include "win/globalmem.h"

namespace vtlocr {
namespace {

// One scripted answer to a DAT_IMAGEMEMXFER call: the return code, the row count and row length it
// reports, and the bytes copied into the caller's buffer, cut to that buffer's Length.
struct FakeStrip {
  TW_UINT16 rc = TWRC_XFERDONE;
  uint32_t rows = 0;
  uint32_t bytesPerRow = 0;
  std::vector<uint8_t> data;
};

struct FakeImage {
  TW_IMAGEINFO info{};
  std::vector<FakeStrip> strips;
  // The count that MSG_ENDXFER reports once this image is done. 0xFFFF is the 16-bit pattern of
  // -1, which keeps the transfer loop reading; 0 ends it.
  TW_UINT16 pendingAfter = 0;
};

// The scripted manager: what the test sets up is what it answers; every call is recorded.
struct FakeDsm {
  std::vector<FakeImage> images;
  // The fake's cursor. Each DAT_PENDINGXFERS call moves image on and sets strip back to 0, and
  // each DAT_IMAGEMEMXFER call moves strip on by one.
  size_t image = 0;
  size_t strip = 0;
  // With false, DAT_CALLBACK fails, so each event's message comes back in the TW_EVENT record for
  // the caller's message filter instead of through the callback.
  bool registerCallback = true;
  bool repeatLastStrip = false;  // the last strip's answer comes again for ever
  // The buffer size that DAT_SETUPMEMXFER answers. The row-copy test sets it to a size that holds
  // no whole number of rows.
  uint32_t preferred = 4096;
  TW_UINT16 paletteCount = 0;
  // Each logged call as (group, dat, msg). DAT_STATUS queries are not logged, so a test that
  // compares calls.size() is not moved by them.
  std::vector<std::tuple<TW_UINT32, TW_UINT16, TW_UINT16>> calls;
  TWAINCALLBACKPROC callback = nullptr;
  std::deque<TW_UINT16> events;
  // CAP_XFERCOUNT as the source keeps it: a count above the largest it takes is answered TWRC_CHECKSTATUS
  // and the largest kept instead.
  TW_INT16 xferCount = -1;
  TW_INT16 largestCount = 5;

  // Counts the logged calls with this dat and msg, in any group.
  size_t Count(TW_UINT16 dat, TW_UINT16 msg) const {
    size_t n = 0;
    for (const auto& [g, d, m] : calls) n += d == dat && m == msg;
    return n;
  }
};

// FakeEntry is a plain function with no context. It reaches the running test's script through this
// pointer, which SetUp sets and TearDown clears.
FakeDsm* fake = nullptr;
constexpr TW_UINT32 kSourceId = 7;

TW_UINT16 FakeEntry(pTW_IDENTITY origin, pTW_IDENTITY, TW_UINT32 group, TW_UINT16 dat, TW_UINT16 msg,
                    TW_MEMREF data) {
  FakeDsm& f = *fake;
  if (dat == DAT_STATUS) {
    // Every status query reports TWCC_BUMMER and succeeds, and it is answered before the call is
    // logged.
    static_cast<TW_STATUS*>(data)->ConditionCode = TWCC_BUMMER;
    return TWRC_SUCCESS;
  }
  f.calls.emplace_back(group, dat, msg);
  switch (dat) {
    case DAT_PARENT:
      return TWRC_SUCCESS;
    case DAT_IDENTITY:
      // Opening a source and asking for the default both hand back kSourceId. Closing leaves the
      // identity as it was given.
      if (msg != MSG_CLOSEDS) static_cast<TW_IDENTITY*>(data)->Id = kSourceId;
      return TWRC_SUCCESS;
    case DAT_CALLBACK:
      if (!f.registerCallback) return TWRC_FAILURE;
      f.callback = reinterpret_cast<TWAINCALLBACKPROC>(static_cast<TW_CALLBACK*>(data)->CallBackProc);
      return TWRC_SUCCESS;
    case DAT_USERINTERFACE:
      if (msg == MSG_ENABLEDS) {
        // Enabling queues a transfer-ready and then a close request. It also reports the source's
        // UI as not modal, which the first test reads back through ModalUi().
        f.events = {MSG_XFERREADY, MSG_CLOSEDSREQ};
        static_cast<TW_USERINTERFACE*>(data)->ModalUI = 0;
      }
      return TWRC_SUCCESS;
    case DAT_EVENT: {
      auto* event = static_cast<TW_EVENT*>(data);
      event->TWMessage = MSG_NULL;
      if (f.events.empty()) return TWRC_NOTDSEVENT;
      const TW_UINT16 message = f.events.front();
      f.events.pop_front();
      // With a registered callback the message goes through the callback and TWMessage stays
      // MSG_NULL. Without one the message is put in TWMessage. Both cases return TWRC_DSEVENT.
      if (f.callback != nullptr) {
        TW_IDENTITY source{};
        source.Id = kSourceId;
        f.callback(&source, origin, DG_CONTROL, DAT_NULL, message, nullptr);
      } else {
        event->TWMessage = message;
      }
      return TWRC_DSEVENT;
    }
    case DAT_IMAGEINFO:
      // An info read past the scripted images fails. With an empty script the very first read
      // fails.
      if (f.image >= f.images.size()) return TWRC_FAILURE;
      *static_cast<TW_IMAGEINFO*>(data) = f.images[f.image].info;
      return TWRC_SUCCESS;
    case DAT_SETUPMEMXFER:
      static_cast<TW_SETUPMEMXFER*>(data)->Preferred = f.preferred;
      return TWRC_SUCCESS;
    case DAT_PALETTE8: {
      auto* palette = static_cast<TW_PALETTE8*>(data);
      palette->NumColors = f.paletteCount;
      for (int i = 0; i < 256; ++i)
        palette->Colors[i] = {static_cast<TW_UINT8>(i), static_cast<TW_UINT8>(i), 0, 200};
      return TWRC_SUCCESS;
    }
    case DAT_IMAGEMEMXFER: {
      const auto& strips = f.images.at(f.image).strips;
      // Past the last strip the call fails, or, with repeatLastStrip, the last strip is answered
      // again on every call. The loop-bound test relies on this to keep a source going for ever.
      if (f.strip >= strips.size()) {
        if (!f.repeatLastStrip) return TWRC_FAILURE;
        f.strip = strips.size() - 1;
      }
      const FakeStrip& s = strips[f.strip++];
      auto* transfer = static_cast<TW_IMAGEMEMXFER*>(data);
      // Copies no more than the buffer's Length. For example, 128 bytes sent into a 188-byte
      // buffer leave the last 60 bytes untouched.
      std::copy_n(s.data.begin(), std::min<size_t>(s.data.size(), transfer->Memory.Length),
                  static_cast<uint8_t*>(transfer->Memory.TheMem));
      transfer->Rows = s.rows;
      transfer->BytesPerRow = s.bytesPerRow;
      return s.rc;
    }
    case DAT_PENDINGXFERS: {
      auto* pending = static_cast<TW_PENDINGXFERS*>(data);
      // Only MSG_ENDXFER reports the image's pendingAfter. MSG_RESET, and any call past the
      // script, report 0. Both kinds of call move on to the next image.
      pending->Count = msg == MSG_ENDXFER && f.image < f.images.size() ? f.images[f.image].pendingAfter : 0;
      ++f.image;
      f.strip = 0;
      return TWRC_SUCCESS;
    }
    case DAT_CAPABILITY: {
      auto* capability = static_cast<TW_CAPABILITY*>(data);
      if (capability->Cap != CAP_XFERCOUNT) return TWRC_FAILURE;
      if (msg == MSG_GET) {
        capability->ConType = TWON_ONEVALUE;
        // The GET container is allocated here and left to the caller. The image-count test checks
        // through GlobalLiveBlocks that it is released.
        capability->hContainer = win::GlobalAlloc(win::GHND, sizeof(TW_ONEVALUE));
        auto* one = static_cast<TW_ONEVALUE*>(win::GlobalLock(capability->hContainer));
        *one = {TWTY_INT16, static_cast<TW_UINT16>(f.xferCount)};
        win::GlobalUnlock(capability->hContainer);
        return TWRC_SUCCESS;
      }
      const auto* one = static_cast<const TW_ONEVALUE*>(win::GlobalLock(capability->hContainer));
      // The value set is read back as a signed 16-bit number, so 0xFFFF arrives as -1.
      const auto wanted = static_cast<TW_INT16>(one->Item & 0xFFFF);
      win::GlobalUnlock(capability->hContainer);
      // Keeps at most largestCount and answers TWRC_CHECKSTATUS when it cuts the value. Setting 9
      // with largestCount 5 keeps 5.
      f.xferCount = std::min(wanted, f.largestCount);
      return wanted > f.largestCount ? TWRC_CHECKSTATUS : TWRC_SUCCESS;
    }
    default:
      return TWRC_FAILURE;
  }
}

// A host that picks the first device and accepts the settings. It records each EnableWindow state
// and hands out messagesLeft messages before it reports that the queue has ended.
class FakeWindow : public TwainWindowHost {
 public:
  std::optional<size_t> ChooseDevice(const std::vector<scanner::DeviceEntry>&, size_t) override { return 0; }
  bool AskScanSettings(const scanner::DeviceEntry&, scanner::ScanSettings&) override { return true; }
  void PostSourceEvent() override {}
  void EnableWindow(bool enable) override { enabledStates.push_back(enable); }
  bool NextMessage(void*& message) override {
    message = this;
    // Post-decrement: with messagesLeft at 0 the very first call already returns false.
    return messagesLeft-- > 0;
  }
  std::vector<bool> enabledStates;
  int messagesLeft = 1000;
};

// Keeps a copy of each image the transfer hands over and counts the OnTransferDone calls.
class RecordingTwain : public CTwain {
 public:
  explicit RecordingTwain(TwainDriver driver) : CTwain(std::move(driver)) {}
  void CopyImage(const imaging::Image& image, const TW_IMAGEINFO&) override { pages.push_back(image); }
  bool OnTransferDone() override {
    ++transferDone;
    return true;
  }
  std::vector<imaging::Image> pages;
  int transferDone = 0;
};

TwainDriver FakeDriver() {
  // The loader hands back FakeEntry as the manager's entry point and reports it loaded. The second
  // callable does nothing.
  return {[](DSMENTRYPROC& entry, int&) {
            entry = &FakeEntry;
            return scanner::LoadResult::kLoaded;
          },
          [] {}};
}

// A grey image of `width` x `height` sent in one strip per row, the last with XFERDONE.
FakeImage GreyImage(int width, int height, TW_UINT16 pendingAfter) {
  FakeImage image;
  image.info.ImageWidth = width;
  image.info.ImageLength = height;
  image.info.BitsPerPixel = 8;
  image.info.SamplesPerPixel = 1;
  image.info.PixelType = TWPT_GRAY;
  image.info.XResolution = {300, 0};
  image.info.YResolution = {300, 0};
  for (int y = 0; y < height; ++y)
    image.strips.push_back({y + 1 == height ? TWRC_XFERDONE : TWRC_SUCCESS, 1, static_cast<uint32_t>(width),
                            std::vector<uint8_t>(static_cast<size_t>(width), static_cast<uint8_t>(10 * y))});
  image.pendingAfter = pendingAfter;
  return image;
}

class CTwainTest : public ::testing::Test {
 protected:
  // Points FakeEntry at this test's dsm_.
  void SetUp() override { fake = &dsm_; }
  void TearDown() override {
    // The object is destroyed first, so any manager call it makes on the way out still finds the
    // fake before the pointer is cleared.
    twain_.reset();
    fake = nullptr;
  }
  void Start() {
    twain_ = std::make_unique<RecordingTwain>(FakeDriver());
    ASSERT_TRUE(twain_->InitTwain(&window_));
    ASSERT_TRUE(twain_->IsManagerOpen());
  }
  FakeDsm dsm_;
  FakeWindow window_;
  std::unique_ptr<RecordingTwain> twain_;
};

TEST_F(CTwainTest, PendingCountMinusOneKeepsTheLoopGoingUntilZero) {
  // Pending counts of 0xFFFF, 0xFFFF and 0: the loop reads three images and stops at the third
  // one's 0, and OnTransferDone runs once for the whole batch.
  dsm_.images = {GreyImage(4, 3, 0xFFFF), GreyImage(5, 2, 0xFFFF), GreyImage(6, 1, 0)};
  Start();
  twain_->Acquire(-1);
  ASSERT_EQ(twain_->pages.size(), 3u);
  EXPECT_EQ(twain_->pages[1].Width(), 5);
  EXPECT_EQ(dsm_.Count(DAT_PENDINGXFERS, MSG_ENDXFER), 3u);
  EXPECT_EQ(twain_->transferDone, 1);
  EXPECT_FALSE(twain_->IsSourceOpen());  // the close request closed the source
  EXPECT_EQ(twain_->ModalUi(), 0);       // as the source left it
  // Rows arrive top first and land in the kit's bottom-up rows.
  const imaging::Image& first = twain_->pages[0];
  // GreyImage fills row y with 10*y. The values 0, 10 and 20 from the top therefore land at kit
  // rows 2, 1 and 0.
  EXPECT_EQ(first.Row(2)[0], 0);   // top row
  EXPECT_EQ(first.Row(0)[0], 20);  // bottom row
  EXPECT_EQ(first.XDpi(), 300);
  // Only the disable at the start of the scan is recorded in this run.
  EXPECT_EQ(window_.enabledStates, std::vector<bool>{false});
}

TEST_F(CTwainTest, CancelledStripSkipsItsImageAndReadsTheNext) {
  FakeImage cancelled = GreyImage(4, 2, 0xFFFF);
  // The first image's second strip is cancelled. That image still gets its MSG_ENDXFER but yields
  // no page, and the next image is read as usual.
  cancelled.strips[1].rc = TWRC_CANCEL;
  dsm_.images = {cancelled, GreyImage(3, 1, 0)};
  Start();
  twain_->Acquire(-1);
  ASSERT_EQ(twain_->pages.size(), 1u);
  EXPECT_EQ(twain_->pages[0].Width(), 3);
  EXPECT_EQ(dsm_.Count(DAT_PENDINGXFERS, MSG_ENDXFER), 2u);
  EXPECT_EQ(dsm_.Count(DAT_PENDINGXFERS, MSG_RESET), 0u);
}

TEST_F(CTwainTest, FailedStripCancelsThePendingImages) {
  FakeImage failing = GreyImage(4, 3, 0xFFFF);
  // A failed strip ends the batch with one MSG_RESET and no MSG_ENDXFER, so the second image is
  // never read.
  failing.strips[1].rc = TWRC_FAILURE;
  dsm_.images = {failing, GreyImage(3, 1, 0)};
  Start();
  twain_->Acquire(-1);
  EXPECT_TRUE(twain_->pages.empty());
  EXPECT_EQ(dsm_.Count(DAT_PENDINGXFERS, MSG_RESET), 1u);
  EXPECT_EQ(dsm_.Count(DAT_PENDINGXFERS, MSG_ENDXFER), 0u);
}

TEST_F(CTwainTest, LoopsEndOnUnknownCodesEmptyStripsAndUnreadableInfo) {
  // Two strips that repeat for ever: code 99, which is no code the loop handles, and a success
  // that carries no rows. Each must end in one reset, well within 100 transfer calls.
  for (auto [rc, rows] : {std::pair<TW_UINT16, uint32_t>{99, 0}, {TWRC_SUCCESS, 0}}) {
    SCOPED_TRACE(rc);
    // Assignment keeps dsm_ at the same address, so fake still points at it.
    dsm_ = FakeDsm{};
    FakeImage stuck = GreyImage(4, 2, 0);
    stuck.strips = {{rc, rows, 4, {}}};
    dsm_.images = {stuck};
    dsm_.repeatLastStrip = true;
    Start();
    twain_->Acquire(-1);
    EXPECT_TRUE(twain_->pages.empty());
    EXPECT_EQ(dsm_.Count(DAT_PENDINGXFERS, MSG_RESET), 1u);
    EXPECT_LT(dsm_.Count(DAT_IMAGEMEMXFER, MSG_GET), 100u);
    // Destroys the object before the script is replaced, so whatever it does on the way out meets
    // the old script.
    twain_.reset();
  }
  // An image info that cannot be read is not asked for again and again.
  dsm_ = FakeDsm{};
  Start();
  twain_->Acquire(-1);
  EXPECT_EQ(dsm_.Count(DAT_IMAGEINFO, MSG_GET), 1u);
  EXPECT_EQ(dsm_.Count(DAT_PENDINGXFERS, MSG_RESET), 1u);
}

TEST_F(CTwainTest, SecondEnableIsRefusedWithoutAskingTheManager) {
  dsm_.registerCallback = false;  // no loop: the source stays enabled after the first enable
  Start();
  ASSERT_TRUE(twain_->OpenSource());
  EXPECT_FALSE(twain_->InCallbackMode());
  ASSERT_TRUE(twain_->EnableSource(true));
  // The log size before the second enable, to show that the refusal asks the manager nothing.
  const size_t calls = dsm_.calls.size();
  EXPECT_FALSE(twain_->EnableSource(true));
  EXPECT_EQ(dsm_.calls.size(), calls);
}

TEST_F(CTwainTest, WithoutCallbackTheMessageFilterDeliversTheSourcesEvents) {
  dsm_.registerCallback = false;
  dsm_.images = {GreyImage(2, 2, 0)};
  Start();
  // Without a callback, Acquire returns with the source enabled, and the queued events wait for
  // ProcessSourceMessage.
  ASSERT_TRUE(twain_->Acquire(-1));
  EXPECT_TRUE(twain_->ProcessSourceMessage(&window_));   // MSG_XFERREADY
  EXPECT_TRUE(twain_->ProcessSourceMessage(&window_));   // MSG_CLOSEDSREQ
  EXPECT_FALSE(twain_->ProcessSourceMessage(&window_));  // the source is closed: not its message
  EXPECT_EQ(twain_->pages.size(), 1u);
  EXPECT_EQ(twain_->transferDone, 1);
}

TEST_F(CTwainTest, WindowIsEnabledAgainWhenTheEventQueueEnds) {
  Start();
  dsm_.images = {GreyImage(2, 2, 0)};
  // NextMessage reports the end of the queue at once, and the window is enabled again on the way
  // out.
  window_.messagesLeft = 0;
  twain_->Acquire(-1);
  EXPECT_EQ(window_.enabledStates, (std::vector<bool>{false, true}));
}

TEST_F(CTwainTest, RowCopiesStayInsideTheBufferAndTheImage) {
  // A strip that claims more rows than its buffer holds, rows longer than the image's, and a palette
  // count beyond the record: only what lies inside is taken.
  FakeImage image;
  image.info.ImageWidth = 10;
  image.info.ImageLength = 4;
  image.info.BitsPerPixel = 8;
  image.info.PixelType = TWPT_PALETTE;
  // A TW_FIX32 whose fraction is 0x8000/65536, that is one half. XDpi keeps the whole part, 299.
  image.info.XResolution = {299, 0x8000};
  image.info.YResolution = {150, 0};
  // The strip claims 1000 rows of 64 bytes each but sends only 128 bytes. The image's own rows are
  // 10 bytes long at 8 bits per pixel.
  image.strips = {{TWRC_XFERDONE, 1000, 64, std::vector<uint8_t>(128, 5)}};
  dsm_.images = {image};
  dsm_.preferred = 128 + 60;  // two whole rows of 64 bytes and a part of a third
  dsm_.paletteCount = 0xFFFF;
  Start();
  twain_->Acquire(-1);
  ASSERT_EQ(twain_->pages.size(), 1u);
  const imaging::Image& page = twain_->pages[0];
  EXPECT_EQ(page.XDpi(), 299);
  EXPECT_EQ(page.YDpi(), 150);
  // The two whole rows in the buffer are the top two, which become kit rows 3 and 2. Only the
  // first 10 of each row's 64 bytes go into the image.
  EXPECT_EQ(page.Row(3)[9], 5);
  EXPECT_EQ(page.Row(2)[9], 5);
  EXPECT_EQ(page.Row(1)[0], 0);  // the partial third row is not taken
  // The fake fills all 256 entries with blue 200. The count of 0xFFFF is more than the record
  // holds, yet index 255 still reads back.
  EXPECT_EQ(page.GetPaletteColor(255).blue, 200);
}

TEST_F(CTwainTest, BlackAndWhiteKeepsIndexZeroBlackAndColourSwapsToTheKitsOrder) {
  FakeImage bw;
  bw.info.ImageWidth = 8;
  bw.info.ImageLength = 1;
  bw.info.BitsPerPixel = 1;
  bw.info.PixelType = TWPT_BW;
  // 0x0F leaves pixels 0 to 3 clear and sets pixels 4 to 7, most significant bit first. Index 0
  // must stay black.
  bw.strips = {{TWRC_XFERDONE, 1, 1, {0x0F}}};
  // The 0xFFFF pending count keeps the loop going, so the RGB image is read as well.
  bw.pendingAfter = 0xFFFF;
  FakeImage rgb;
  rgb.info.ImageWidth = 1;
  rgb.info.ImageLength = 1;
  rgb.info.BitsPerPixel = 24;
  rgb.info.PixelType = TWPT_RGB;
  // The bytes are sent as red, green, blue. Read back by colour, they must come out as sent,
  // whatever order the kit stores them in.
  rgb.strips = {{TWRC_XFERDONE, 1, 3, {200, 100, 50}}};
  dsm_.images = {bw, rgb};
  Start();
  twain_->Acquire(-1);
  ASSERT_EQ(twain_->pages.size(), 2u);
  EXPECT_EQ(twain_->pages[0].GetPaletteColor(0).red, 0);
  EXPECT_EQ(twain_->pages[0].GetPixelIndex(0, 0), 0);
  EXPECT_EQ(twain_->pages[0].GetPixelIndex(7, 0), 1);
  const imaging::Rgb colour = twain_->pages[1].GetPixelColor(0, 0);
  EXPECT_EQ(colour.red, 200);
  EXPECT_EQ(colour.green, 100);
  EXPECT_EQ(colour.blue, 50);
}

TEST_F(CTwainTest, ImageOfUnknownHeightIsSkipped) {
  FakeImage unknown = GreyImage(4, 1, 0xFFFF);
  // With a height of -1 the image yields no page. Its 0xFFFF pending count still makes the next
  // image get read.
  unknown.info.ImageLength = -1;
  dsm_.images = {unknown, GreyImage(2, 1, 0)};
  Start();
  twain_->Acquire(-1);
  ASSERT_EQ(twain_->pages.size(), 1u);
  EXPECT_EQ(twain_->pages[0].Width(), 2);
}

TEST_F(CTwainTest, MissingManagerMakesEveryCallFail) {
  for (scanner::LoadResult result :
       {scanner::LoadResult::kLibraryMissing, scanner::LoadResult::kEntryMissing}) {
    // A loader that fails in two ways, with no entry point and with error 2. Every call after it
    // fails, and the last return code is TWRC_FAILURE.
    RecordingTwain twain({[result](DSMENTRYPROC& entry, int& error) {
                            entry = nullptr;
                            error = 2;
                            return result;
                          },
                          [] {}});
    EXPECT_FALSE(twain.InitTwain(&window_));
    EXPECT_FALSE(twain.IsDriverLoaded());
    EXPECT_FALSE(twain.Acquire(-1));
    EXPECT_FALSE(twain.SelectSource());
    EXPECT_EQ(twain.LastReturnCode(), TWRC_FAILURE);
  }
  RecordingTwain noWindow(FakeDriver());
  // Even a working driver fails to start when there is no host window.
  EXPECT_FALSE(noWindow.InitTwain(nullptr));
}

TEST_F(CTwainTest, IdentityIsTheProgramsAndOpenSourceAsksForTheDefault) {
  Start();
  const TW_IDENTITY& app = twain_->AppIdentity();
  EXPECT_STREQ(app.Manufacturer, "Vantrel");
  EXPECT_STREQ(app.ProductFamily, "Generic");
  EXPECT_STREQ(app.ProductName, "Lumedoc");
  EXPECT_EQ(app.Version.Language, 48);
  EXPECT_EQ(app.Version.Country, 2);
  const TW_UINT32 groups = app.SupportedGroups;  // a packed field: read by value
  EXPECT_EQ(groups, DG_CONTROL | DG_IMAGE);
  TW_IDENTITY given{};
  // The given Id is not used. OpenSource asks the manager for the default source and takes
  // kSourceId.
  given.Id = 99;
  ASSERT_TRUE(twain_->OpenSource(&given));
  const TW_UINT32 id = twain_->SourceIdentity().Id;
  EXPECT_EQ(id, kSourceId);
  EXPECT_EQ(dsm_.Count(DAT_IDENTITY, MSG_GETDEFAULT), 1u);
}

// The image count: a count the source takes is set once; one it does not take (TWRC_CHECKSTATUS) is read
// back and that value set. No container is left behind.
TEST_F(CTwainTest, ImageCountTakesTheSourcesAnswerOnCheckStatus) {
  Start();
  ASSERT_TRUE(twain_->OpenSource());
  // The count of live global blocks before the loop. Seeing the same number afterwards shows that
  // every container was released, including those the fake allocates on GET.
  const size_t blocks = win::GlobalLiveBlocks();
  const struct {
    int count;
    int kept;
    size_t sets;
  } cases[] = {{3, 3, 1}, {-1, -1, 1}, {9, 5, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    // The log is cleared for each case, so the counts below cover only SetImageCount. The GET made
    // by GetCapability comes after them.
    dsm_.calls.clear();
    EXPECT_TRUE(twain_->SetImageCount(c.count));
    EXPECT_EQ(twain_->ImageCount(), c.kept);
    EXPECT_EQ(dsm_.xferCount, c.kept);
    EXPECT_EQ(dsm_.Count(DAT_CAPABILITY, MSG_SET), c.sets);
    EXPECT_EQ(dsm_.Count(DAT_CAPABILITY, MSG_GET), c.sets - 1);
    TW_UINT32 value = 0;
    EXPECT_TRUE(twain_->GetCapability(CAP_XFERCOUNT, value));
    EXPECT_EQ(static_cast<TW_INT16>(value & 0xFFFF), c.kept);
  }
  EXPECT_EQ(win::GlobalLiveBlocks(), blocks);
}

}  // namespace
}  // namespace vtlocr
