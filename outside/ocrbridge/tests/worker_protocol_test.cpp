// The messages between the bridge and its engine workers: a page and a text come through whole, and
// anything cut short, overlong or out of range is refused; the socket's reads keep to their deadline and
// tell a worker that went from one that is late; a worker takes the caller's environment, without GnuTLS's
// start.
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "WorkerProcess.h"
#include "WorkerProtocol.h"
#include "imaging/HugePages.h"
#include "imaging/Image.h"
#include "leptpix/LeptonicaPix.h"

namespace ocrbridge {
namespace {

PageText SampleText() {
  PageText text;
  TextLine placed;
  placed.text = u"日本 \U0001F600";
  placed.placed = true;
  placed.glyphs = {{u"日", 10, 20, 40, 52, 50, true, false},
                   {u"本", 44, 20, 74, 52, 50, false, false},
                   {u"\U0001F600", -3, 2147483647, -2147483647 - 1, 0, -1, true, true}};
  TextLine bare;
  bare.text = u"rules ─┼─ alone";
  bare.endsParagraph = true;
  text.lines = {placed, bare, TextLine{}};
  text.ratedCharacters = 2;
  text.sureCharacters = 1;
  return text;
}

std::span<const uint8_t> BodyOf(const std::vector<uint8_t>& frame) {
  return std::span<const uint8_t>(frame).subspan(kFrameHeaderBytes);
}

void ExpectSameText(const PageText& actual, const PageText& expected) {
  ASSERT_EQ(actual.lines.size(), expected.lines.size());
  for (size_t l = 0; l < expected.lines.size(); ++l) {
    const TextLine& a = actual.lines[l];
    const TextLine& e = expected.lines[l];
    EXPECT_TRUE(a.text == e.text) << l;
    EXPECT_EQ(a.placed, e.placed);
    EXPECT_EQ(a.endsParagraph, e.endsParagraph);
    ASSERT_EQ(a.glyphs.size(), e.glyphs.size());
    for (size_t g = 0; g < e.glyphs.size(); ++g) {
      const Glyph& ag = a.glyphs[g];
      const Glyph& eg = e.glyphs[g];
      EXPECT_TRUE(ag.text == eg.text);
      EXPECT_EQ(std::vector<int>({ag.left, ag.top, ag.right, ag.bottom, ag.baseline}),
                std::vector<int>({eg.left, eg.top, eg.right, eg.bottom, eg.baseline}));
      EXPECT_EQ(ag.startsWord, eg.startsWord);
      EXPECT_EQ(ag.vertical, eg.vertical);
    }
  }
  EXPECT_EQ(actual.ratedCharacters, expected.ratedCharacters);
  EXPECT_EQ(actual.sureCharacters, expected.sureCharacters);
}

TEST(WorkerProtocol, TextComesThroughWhole) {
  const PageText sent = SampleText();
  const std::vector<uint8_t> frame = EncodeText(true, sent);
  const std::optional<FrameHeader> header =
      DecodeFrameHeader(std::span<const uint8_t>(frame).first(kFrameHeaderBytes), kMaxAnswerBytes);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->kind, WorkerMessage::kText);
  EXPECT_EQ(header->length, frame.size() - kFrameHeaderBytes);
  bool recognised = false;
  PageText received;
  ASSERT_TRUE(DecodeText(BodyOf(frame), recognised, received));
  EXPECT_TRUE(recognised);
  ExpectSameText(received, sent);
  // A page the engine failed carries no lines.
  ASSERT_TRUE(DecodeText(BodyOf(EncodeText(false, sent)), recognised, received));
  EXPECT_FALSE(recognised);
  EXPECT_TRUE(received.lines.empty());
}

TEST(WorkerProtocol, APageComesThroughWithItsPaletteAndResolution) {
  imaging::Image grey;
  ASSERT_TRUE(grey.Create(301, 7, 8));
  for (size_t i = 0; i < grey.Bits().size(); ++i) grey.Bits()[i] = static_cast<uint8_t>(i * 7);
  imaging::Image inverted;  // black and white with white at index 0
  ASSERT_TRUE(inverted.Create(33, 5, 1));
  inverted.SetPaletteColor(0, 255, 255, 255);
  inverted.SetPaletteColor(1, 0, 0, 0);
  inverted.Bits()[0] = 0xA5;
  imaging::Image colour;
  ASSERT_TRUE(colour.Create(3, 3, 24));
  colour.Bits()[4] = 200;
  struct Case {
    imaging::Image* page;
    int xDpi, yDpi;
  };
  for (const Case& c : {Case{&grey, 300, 300}, Case{&inverted, 72, 600}, Case{&colour, 299, 301}}) {
    SCOPED_TRACE(c.page->BitsPerPixel());
    c.page->SetXDpi(c.xDpi);
    c.page->SetYDpi(c.yDpi);
    const std::vector<uint8_t> frame = EncodePage(*c.page);
    ASSERT_FALSE(frame.empty());
    imaging::Image received;
    ASSERT_TRUE(DecodePage(BodyOf(frame), received));
    EXPECT_EQ(received.Width(), c.page->Width());
    EXPECT_EQ(received.Height(), c.page->Height());
    EXPECT_EQ(received.BitsPerPixel(), c.page->BitsPerPixel());
    EXPECT_EQ(received.XDpi(), c.xDpi);
    EXPECT_EQ(received.YDpi(), c.yDpi);
    EXPECT_TRUE(std::equal(received.Bits().begin(), received.Bits().end(), c.page->Bits().begin(),
                           c.page->Bits().end()));
    ASSERT_EQ(received.PaletteSize(), c.page->PaletteSize());
    for (int i = 0; i < received.PaletteSize(); ++i)
      EXPECT_EQ(received.GetPaletteColor(i), c.page->GetPaletteColor(i));
    // The worker's way: the page keeps the body's bytes for its pixels, and is the same page.
    std::vector<uint8_t> body(BodyOf(frame).begin(), BodyOf(frame).end());
    const uint8_t* const bytes = body.data();
    imaging::Image kept;
    ASSERT_TRUE(DecodePage(std::move(body), kept));
    EXPECT_EQ(kept.Bits().data(), bytes);
    EXPECT_EQ(kept.XDpi(), c.xDpi);
    EXPECT_EQ(kept.YDpi(), c.yDpi);
    EXPECT_TRUE(
        std::equal(kept.Bits().begin(), kept.Bits().end(), c.page->Bits().begin(), c.page->Bits().end()));
    ASSERT_EQ(kept.PaletteSize(), c.page->PaletteSize());
    for (int i = 0; i < kept.PaletteSize(); ++i)
      EXPECT_EQ(kept.GetPaletteColor(i), c.page->GetPaletteColor(i));
  }
  EXPECT_TRUE(EncodePage(imaging::Image()).empty());
}

TEST(WorkerProtocol, WhatIsCutShortOverlongOrOutOfRangeIsRefused) {
  const std::vector<uint8_t> frame = EncodeText(true, SampleText());
  const std::span<const uint8_t> body = BodyOf(frame);
  bool recognised = true;
  PageText text;
  // Every cut of the body.
  for (size_t length = 0; length < body.size(); ++length) {
    EXPECT_FALSE(DecodeText(body.first(length), recognised, text)) << length;
    EXPECT_FALSE(recognised);
    EXPECT_TRUE(text.lines.empty());
  }
  // A byte too many, flags no encoder sets, and counts the bytes cannot hold.
  std::vector<uint8_t> longer(body.begin(), body.end());
  longer.push_back(0);
  EXPECT_FALSE(DecodeText(longer, recognised, text));
  std::vector<uint8_t> flagged(body.begin(), body.end());
  flagged[0] = 3;
  EXPECT_FALSE(DecodeText(flagged, recognised, text));
  for (const std::vector<uint8_t>& hostile : std::vector<std::vector<uint8_t>>{
           {1, 0xFF, 0xFF, 0xFF, 0xFF},                             // four billion lines
           {1, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 'a', 0},         // a line of two billion units
           {1, 1, 0, 0, 0, 0, 0, 0, 0, 4, 0xFF, 0xFF, 0xFF, 0xFF},  // unknown line flag
           {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF},  // four billion glyphs
           {1, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0},                 // more characters sure than rated
           {1, 0, 0, 0, 0, 0, 0, 0, 0x80, 0, 0, 0, 0},              // more rated than a count holds
       }) {
    EXPECT_FALSE(DecodeText(hostile, recognised, text));
  }
  bool started = true;
  EXPECT_FALSE(DecodeReady(std::vector<uint8_t>{2}, started));
  EXPECT_FALSE(DecodeReady(std::vector<uint8_t>{1, 1}, started));
  EXPECT_FALSE(DecodeReady({}, started));
  EXPECT_FALSE(started);
  imaging::Image page;
  const std::vector<uint8_t> pageFrame = EncodePage([] {
    imaging::Image small;
    EXPECT_TRUE(small.Create(20, 20, 8));
    return small;
  }());
  const std::span<const uint8_t> pageBody = BodyOf(pageFrame);
  for (size_t length : {size_t{0}, size_t{7}, size_t{8}, size_t{48}, pageBody.size() - 1}) {
    EXPECT_FALSE(DecodePage(pageBody.first(length), page)) << length;
    EXPECT_FALSE(DecodePage(std::vector<uint8_t>(pageBody.begin(), pageBody.begin() + length), page))
        << length;
  }
  std::vector<uint8_t> noDpi(pageBody.begin(), pageBody.end());
  noDpi[0] = noDpi[1] = noDpi[2] = noDpi[3] = 0;
  EXPECT_FALSE(DecodePage(noDpi, page));
  EXPECT_FALSE(DecodePage(std::move(noDpi), page));
  EXPECT_FALSE(page.IsValid());
  // Headers: unknown kinds, a body over the limit, a wrong size.
  EXPECT_FALSE(DecodeFrameHeader(EncodeFrameHeader(static_cast<WorkerMessage>(0), 1), 10));
  EXPECT_FALSE(DecodeFrameHeader(EncodeFrameHeader(static_cast<WorkerMessage>(4), 1), 10));
  EXPECT_FALSE(DecodeFrameHeader(EncodeFrameHeader(WorkerMessage::kText, 11), 10));
  EXPECT_TRUE(DecodeFrameHeader(EncodeFrameHeader(WorkerMessage::kText, 10), 10));
  EXPECT_FALSE(
      DecodeFrameHeader(std::span<const uint8_t>(frame).first(kFrameHeaderBytes - 1), kMaxAnswerBytes));
}

// Both ends of a socket, as the bridge and a worker hold them.
struct SocketPair {
  WorkerChannel bridge, worker;
  SocketPair() {
    int ends[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    bridge = WorkerChannel(ends[0]);
    worker = WorkerChannel(ends[1]);
  }
};

TEST(WorkerChannel, ReadsTellAWholeFrameALateOneAndAWorkerThatWent) {
  using std::chrono::milliseconds;
  const auto soon = [] { return WorkerClock::now() + milliseconds(200); };
  {
    SocketPair pair;
    const std::vector<uint8_t> frame = EncodeText(true, SampleText());
    ASSERT_TRUE(pair.worker.Send(frame, soon()));
    WorkerChannel::Frame received = pair.bridge.Receive(kMaxAnswerBytes, soon());
    ASSERT_EQ(received.status, WorkerChannel::Status::kOk);
    EXPECT_EQ(received.header.kind, WorkerMessage::kText);
    EXPECT_TRUE(std::equal(received.body.begin(), received.body.end(), frame.begin() + kFrameHeaderBytes,
                           frame.end()));
    // Nothing more comes: the read ends at its deadline.
    const auto start = WorkerClock::now();
    EXPECT_EQ(pair.bridge.Receive(kMaxAnswerBytes, soon()).status, WorkerChannel::Status::kLate);
    EXPECT_GE(WorkerClock::now() - start, milliseconds(150));
    // Half a frame, then the worker goes; then a worker that goes between frames.
    ASSERT_TRUE(pair.worker.Send(std::span<const uint8_t>(frame).first(frame.size() / 2)));
    pair.worker.Close();
    EXPECT_EQ(pair.bridge.Receive(kMaxAnswerBytes, soon()).status, WorkerChannel::Status::kCut);
    EXPECT_EQ(pair.bridge.Receive(kMaxAnswerBytes, soon()).status, WorkerChannel::Status::kClosed);
    // Writing to a worker that went fails without a signal.
    EXPECT_FALSE(pair.bridge.Send(frame, soon()));
  }
  {
    SocketPair pair;
    ASSERT_TRUE(pair.worker.Send(EncodeFrameHeader(WorkerMessage::kText, kMaxAnswerBytes + 1)));
    EXPECT_EQ(pair.bridge.Receive(kMaxAnswerBytes, soon()).status, WorkerChannel::Status::kGarbled);
  }
}

// What a started process sees of GnuTLS's start setting, of glibc's settings and of a variable of the
// caller's own, as "<setting> <glibc settings> <variable>" ("unset" for one it lacks).
std::string SeenByWorker() {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("ocrbridge_environment_" + std::to_string(getpid()));
  WorkerProcess worker;
  std::string error;
  const std::string script =
      "printf '%s %s %s' \"${GNUTLS_NO_IMPLICIT_INIT-unset}\" \"${GLIBC_TUNABLES-unset}\" "
      "\"${OCRBRIDGE_TEST_MARK-unset}\" > " +
      file.string();
  if (!worker.Start("/bin/sh", {"-c", script}, error)) return "not started: " + error;
  worker.Stop(std::chrono::seconds(10));
  std::ifstream in(file);
  std::string seen;
  std::getline(in, seen);
  std::filesystem::remove(file);
  return seen;
}

// A worker gets the caller's environment; GnuTLS (which Tesseract links, a worker never uses) is told not
// to start itself, unless the caller says otherwise; and glibc's allocator is asked for huge pages beside
// the caller's own glibc settings, unless these name huge pages themselves.
TEST(WorkerProcess, TakesTheCallersEnvironmentWithoutGnutlsStartingItselfAndWithHugePages) {
  struct Case {
    const char* gnutls;    // the caller's GNUTLS_NO_IMPLICIT_INIT, nullptr for none
    const char* tunables;  // the caller's GLIBC_TUNABLES, nullptr for none
    const char* seen;
  };
  const Case cases[] = {
      {nullptr, nullptr, "1 glibc.malloc.hugetlb=1 kept"},
      {"0", nullptr, "0 glibc.malloc.hugetlb=1 kept"},
      {nullptr, "", "1 glibc.malloc.hugetlb=1 kept"},
      {nullptr, "glibc.malloc.arena_max=2", "1 glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1 kept"},
      {nullptr, "glibc.malloc.hugetlb=0", "1 glibc.malloc.hugetlb=0 kept"},
      {"1", "glibc.malloc.hugetlb=2:glibc.malloc.arena_max=2",
       "1 glibc.malloc.hugetlb=2:glibc.malloc.arena_max=2 kept"},
  };
  ASSERT_EQ(setenv("OCRBRIDGE_TEST_MARK", "kept", 1), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.gnutls ? c.gnutls : "(none)") + " / " + (c.tunables ? c.tunables : "(none)"));
    ASSERT_EQ(c.gnutls ? setenv("GNUTLS_NO_IMPLICIT_INIT", c.gnutls, 1) : unsetenv("GNUTLS_NO_IMPLICIT_INIT"),
              0);
    ASSERT_EQ(c.tunables ? setenv("GLIBC_TUNABLES", c.tunables, 1) : unsetenv("GLIBC_TUNABLES"), 0);
    EXPECT_EQ(SeenByWorker(), c.seen);
  }
  unsetenv("GNUTLS_NO_IMPLICIT_INIT");
  unsetenv("GLIBC_TUNABLES");
  unsetenv("OCRBRIDGE_TEST_MARK");
}

// Whether the kernel was asked to back the memory at `address` with huge pages: the "hg" flag of the
// mapping holding it, as /proc/self/smaps lists it.
bool HugePagesAsked(const void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream maps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  while (std::getline(maps, line)) {
    std::uintptr_t start = 0, end = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> start >> dash >> end && dash == '-' && line.find(':') > line.find(' ')) {
      inside = start <= at && at < end;
    } else if (inside && line.starts_with("VmFlags:")) {
      return (line + " ").find(" hg ") != std::string::npos;
    }
  }
  return false;
}

// The first whole huge page of a block of `bytes` at `data`, nullptr when it holds none.
const void* FirstHugePageOf(const void* data, size_t bytes) {
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (start + imaging::kHugePageBytes - 1) & ~(imaging::kHugePageBytes - 1);
  return first + imaging::kHugePageBytes <= start + bytes ? reinterpret_cast<const void*>(first) : nullptr;
}

// The copies of a page the program makes on its way to the engine (the page itself, its Leptonica grey
// copy for the skew, the message it goes over in) are each written for the first time once huge pages are
// asked for them: mapped 4 KiB at a time, a grey A4 page at 300 dpi took some 2 100 page faults per copy.
TEST(WorkerProtocol, PageCopiesAskForHugePages) {
  imaging::Image page;
  ASSERT_TRUE(page.Create(2480, 3508, 8));
  page.SetXDpi(300);
  page.SetYDpi(300);
  const leptpix::PixPtr grey = leptpix::GreyPixOf(page);
  ASSERT_TRUE(grey);
  const std::vector<uint8_t> frame = EncodePage(page);
  ASSERT_FALSE(frame.empty());
  struct Copy {
    const char* name;
    const void* data;
    size_t bytes;
  };
  const Copy copies[] = {
      {"the page", page.Row(0), page.PackedDibSize() - 40 - 256 * 4},
      {"its grey copy", pixGetData(grey.get()), static_cast<size_t>(pixGetWpl(grey.get())) * 4 * 3508},
      {"its message", frame.data(), frame.size()},
  };
  for (const Copy& copy : copies) {
    SCOPED_TRACE(copy.name);
    const void* huge = FirstHugePageOf(copy.data, copy.bytes);
    ASSERT_NE(huge, nullptr);
    EXPECT_TRUE(HugePagesAsked(huge));
  }
}

}  // namespace
}  // namespace ocrbridge
