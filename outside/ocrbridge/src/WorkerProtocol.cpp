// Encoding and bounds-checked decoding of the bridge's messages to and from its engine workers.
#include "WorkerProtocol.h"

#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "imaging/HugePages.h"

namespace ocrbridge {
namespace {

// Appends little-endian numbers and UTF-16 strings.
class Writer {
 public:
  explicit Writer(std::vector<uint8_t>& out) : out_(out) {}
  void U8(uint8_t value) { out_.push_back(value); }
  void U16(uint16_t value) {
    U8(static_cast<uint8_t>(value));
    U8(static_cast<uint8_t>(value >> 8));
  }
  void U32(uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) U8(static_cast<uint8_t>(value >> shift));
  }
  void U64(uint64_t value) {
    for (int shift = 0; shift < 64; shift += 8) U8(static_cast<uint8_t>(value >> shift));
  }
  void I32(int32_t value) { U32(static_cast<uint32_t>(value)); }
  void Text(const std::u16string& text) {
    U32(static_cast<uint32_t>(text.size()));
    for (char16_t unit : text) U16(unit);
  }

 private:
  std::vector<uint8_t>& out_;
};

// Reads little-endian numbers and UTF-16 strings from a span, never past its end: a read that does not fit
// fails, and so does every read after it.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  bool ok() const { return ok_; }
  bool AtEnd() const { return ok_ && position_ == bytes_.size(); }
  size_t Left() const { return ok_ ? bytes_.size() - position_ : 0; }

  uint64_t Unsigned(int bytes) {
    if (!ok_ || Left() < static_cast<size_t>(bytes)) {
      ok_ = false;
      return 0;
    }
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= uint64_t{bytes_[position_ + i]} << (8 * i);
    position_ += static_cast<size_t>(bytes);
    return value;
  }
  uint8_t U8() { return static_cast<uint8_t>(Unsigned(1)); }
  uint32_t U32() { return static_cast<uint32_t>(Unsigned(4)); }
  int32_t I32() { return static_cast<int32_t>(U32()); }

  // A count of items each at least `itemBytes` long: refused when the bytes left cannot hold them, so that
  // no count makes a caller reserve more than the message holds.
  uint32_t Count(size_t itemBytes) {
    const uint32_t count = U32();
    if (ok_ && count > Left() / itemBytes) ok_ = false;
    return ok_ ? count : 0;
  }
  std::u16string Text() {
    const uint32_t units = Count(2);
    std::u16string text;
    text.reserve(units);
    for (uint32_t i = 0; i < units && ok_; ++i) text.push_back(static_cast<char16_t>(Unsigned(2)));
    return ok_ ? text : std::u16string();
  }
  std::span<const uint8_t> Rest() {
    if (!ok_) return {};
    std::span<const uint8_t> rest = bytes_.subspan(position_);
    position_ = bytes_.size();
    return rest;
  }
  // Flags of which only the bits in `known` may be set.
  std::optional<uint8_t> Flags(uint8_t known) {
    const uint8_t flags = U8();
    if ((flags & ~known) != 0) ok_ = false;
    return ok_ ? std::optional<uint8_t>(flags) : std::nullopt;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t position_ = 0;
  bool ok_ = true;
};

constexpr uint8_t kEndsParagraph = 1;
constexpr uint8_t kPlaced = 2;
constexpr uint8_t kStartsWord = 1;
constexpr uint8_t kVertical = 2;

// The fewest bytes a line and a glyph take: an empty text (its count), the flags and, for a line, the
// glyph count; for a glyph, its five numbers.
constexpr size_t kMinLineBytes = 4 + 1 + 4;
constexpr size_t kMinGlyphBytes = 4 + 5 * 4 + 1;
// The most characters a page's counts of rated characters may say: what PageText's counts hold.
constexpr uint32_t kMaxCharacterCount = std::numeric_limits<int>::max();

// A whole frame: the header for `body`, then `body`.
std::vector<uint8_t> Frame(WorkerMessage kind, const std::vector<uint8_t>& body) {
  std::vector<uint8_t> frame = EncodeFrameHeader(kind, body.size());
  frame.insert(frame.end(), body.begin(), body.end());
  return frame;
}

}  // namespace

std::vector<uint8_t> EncodeFrameHeader(WorkerMessage kind, uint64_t length) {
  std::vector<uint8_t> header;
  header.reserve(kFrameHeaderBytes);
  Writer out(header);
  out.U32(static_cast<uint32_t>(kind));
  out.U64(length);
  return header;
}

std::optional<FrameHeader> DecodeFrameHeader(std::span<const uint8_t> bytes, uint64_t maxLength) {
  if (bytes.size() != kFrameHeaderBytes) return std::nullopt;
  Reader in(bytes);
  const uint32_t kind = in.U32();
  const uint64_t length = in.Unsigned(8);
  if (!in.AtEnd() || length > maxLength) return std::nullopt;
  if (kind != static_cast<uint32_t>(WorkerMessage::kReady) &&
      kind != static_cast<uint32_t>(WorkerMessage::kPage) &&
      kind != static_cast<uint32_t>(WorkerMessage::kText)) {
    return std::nullopt;
  }
  return FrameHeader{static_cast<WorkerMessage>(kind), length};
}

std::vector<uint8_t> EncodeReady(bool started) {
  return Frame(WorkerMessage::kReady, {static_cast<uint8_t>(started ? 1 : 0)});
}

bool DecodeReady(std::span<const uint8_t> body, bool& started) {
  started = false;
  Reader in(body);
  const std::optional<uint8_t> flag = in.Flags(1);
  if (!flag || !in.AtEnd()) return false;
  started = *flag == 1;
  return true;
}

std::vector<uint8_t> EncodePage(const imaging::Image& page) {
  const size_t dibBytes = page.PackedDibSize();
  const uint64_t length = 8 + uint64_t{dibBytes};
  if (dibBytes == 0 || length > kMaxPageBytes) return {};
  std::vector<uint8_t> frame = EncodeFrameHeader(WorkerMessage::kPage, length);
  Writer out(frame);
  // The packed DIB holds the resolution in pixels per metre, which need not give back the same dots per
  // inch; the page's own values go first.
  out.I32(page.XDpi());
  out.I32(page.YDpi());
  const size_t start = frame.size();
  // Taken, then advised before the page is written into it: its first touch.
  frame.reserve(start + dibBytes);
  imaging::AdviseHugePages(frame.data(), start + dibBytes);
  frame.resize(start + dibBytes);
  if (!page.WritePackedDib(std::span<uint8_t>(frame).subspan(start))) return {};
  return frame;
}

namespace {

// The page's resolution at the front of a page's body; none when it is not whole and positive.
std::optional<std::pair<int32_t, int32_t>> PageDpiOf(std::span<const uint8_t> body) {
  Reader in(body);
  const int32_t xDpi = in.I32();
  const int32_t yDpi = in.I32();
  if (!in.ok() || xDpi < 1 || yDpi < 1) return std::nullopt;
  return std::pair{xDpi, yDpi};
}

// The bytes of a page's resolution, before its packed DIB.
constexpr size_t kPageDpiBytes = 8;

}  // namespace

bool DecodePage(std::span<const uint8_t> body, imaging::Image& page) {
  page.Destroy();
  const auto dpi = PageDpiOf(body);
  if (!dpi) return false;
  imaging::Image decoded;
  if (!decoded.ReadPackedDib(body.subspan(kPageDpiBytes))) return false;
  decoded.SetXDpi(dpi->first);
  decoded.SetYDpi(dpi->second);
  page = std::move(decoded);
  return true;
}

bool DecodePage(std::vector<uint8_t>&& body, imaging::Image& page) {
  page.Destroy();
  const auto dpi = PageDpiOf(body);
  if (!dpi) return false;
  imaging::Image decoded;
  if (!decoded.ReadPackedDib(std::move(body), kPageDpiBytes)) return false;
  decoded.SetXDpi(dpi->first);
  decoded.SetYDpi(dpi->second);
  page = std::move(decoded);
  return true;
}

std::vector<uint8_t> EncodeText(bool recognised, const PageText& text) {
  std::vector<uint8_t> body;
  Writer out(body);
  out.U8(recognised ? 1 : 0);
  if (recognised) {
    out.U32(static_cast<uint32_t>(text.lines.size()));
    for (const TextLine& line : text.lines) {
      out.Text(line.text);
      out.U8(static_cast<uint8_t>((line.endsParagraph ? kEndsParagraph : 0) | (line.placed ? kPlaced : 0)));
      out.U32(static_cast<uint32_t>(line.glyphs.size()));
      for (const Glyph& glyph : line.glyphs) {
        out.Text(glyph.text);
        for (int value : {glyph.left, glyph.top, glyph.right, glyph.bottom, glyph.baseline}) out.I32(value);
        out.U8(static_cast<uint8_t>((glyph.startsWord ? kStartsWord : 0) | (glyph.vertical ? kVertical : 0)));
      }
    }
    for (int count : {text.ratedCharacters, text.sureCharacters}) out.U32(static_cast<uint32_t>(count));
  }
  return Frame(WorkerMessage::kText, body);
}

bool DecodeText(std::span<const uint8_t> body, bool& recognised, PageText& text) {
  recognised = false;
  text.lines.clear();
  text.ratedCharacters = text.sureCharacters = 0;
  uint32_t rated = 0, sure = 0;
  Reader in(body);
  const std::optional<uint8_t> flag = in.Flags(1);
  if (!flag) return false;
  std::vector<TextLine> lines;
  if (*flag == 1) {
    const uint32_t lineCount = in.Count(kMinLineBytes);
    lines.reserve(lineCount);
    for (uint32_t l = 0; l < lineCount && in.ok(); ++l) {
      TextLine& line = lines.emplace_back();
      line.text = in.Text();
      const std::optional<uint8_t> lineFlags = in.Flags(kEndsParagraph | kPlaced);
      if (!lineFlags) return false;
      line.endsParagraph = (*lineFlags & kEndsParagraph) != 0;
      line.placed = (*lineFlags & kPlaced) != 0;
      const uint32_t glyphCount = in.Count(kMinGlyphBytes);
      line.glyphs.reserve(glyphCount);
      for (uint32_t g = 0; g < glyphCount && in.ok(); ++g) {
        Glyph& glyph = line.glyphs.emplace_back();
        glyph.text = in.Text();
        for (int* value : {&glyph.left, &glyph.top, &glyph.right, &glyph.bottom, &glyph.baseline})
          *value = in.I32();
        const std::optional<uint8_t> glyphFlags = in.Flags(kStartsWord | kVertical);
        if (!glyphFlags) return false;
        glyph.startsWord = (*glyphFlags & kStartsWord) != 0;
        glyph.vertical = (*glyphFlags & kVertical) != 0;
      }
    }
    rated = in.U32();
    sure = in.U32();
  }
  if (!in.AtEnd() || rated > kMaxCharacterCount || sure > rated) return false;
  recognised = *flag == 1;
  text.lines = std::move(lines);
  text.ratedCharacters = static_cast<int>(rated);
  text.sureCharacters = static_cast<int>(sure);
  return true;
}

}  // namespace ocrbridge
