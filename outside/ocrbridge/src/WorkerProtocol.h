// The messages between the bridge and its engine workers (the program ocrbridge-worker), over a stream
// socket. Every message is a frame: a header of 12 bytes (its kind, 4 bytes, and the length of its body, 8
// bytes, both little-endian), then the body. The worker answers its start with kReady, and each kPage with
// one kText. The decoders read only within the bytes they are given: a frame that is short, too long, of
// another kind or holding values out of range is refused as a whole, since a worker that crashed or lost
// its way may have sent anything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "PageText.h"
#include "imaging/Image.h"

namespace ocrbridge {

enum class WorkerMessage : uint32_t {
  kReady = 1,  // worker to bridge, once: 1 byte, 1 when its engine started, 0 when it did not
  kPage = 2,   // bridge to worker: the page to recognise (its resolution, then its packed DIB)
  kText = 3,   // worker to bridge: 1 byte, 1 when the engine recognised the page, then the page's lines
};

inline constexpr size_t kFrameHeaderBytes = 12;

// The longest body the bridge takes from a worker: the text of a page, which is far shorter.
inline constexpr uint64_t kMaxAnswerBytes = uint64_t{256} << 20;
// The longest body a worker takes from the bridge: a page of the imaging kit's largest size in colour.
inline constexpr uint64_t kMaxPageBytes = uint64_t{4} << 30;

struct FrameHeader {
  WorkerMessage kind = WorkerMessage::kReady;
  uint64_t length = 0;
};

// The header of a frame of `length` body bytes.
std::vector<uint8_t> EncodeFrameHeader(WorkerMessage kind, uint64_t length);

// The header in `bytes` (kFrameHeaderBytes long), or nothing for an unknown kind or a body longer than
// `maxLength`.
std::optional<FrameHeader> DecodeFrameHeader(std::span<const uint8_t> bytes, uint64_t maxLength);

// Whole frames, header and body.
std::vector<uint8_t> EncodeReady(bool started);
// The page as a frame; empty when the page holds no pixels or is too large for a worker.
std::vector<uint8_t> EncodePage(const imaging::Image& page);
// `recognised` false sends no lines.
std::vector<uint8_t> EncodeText(bool recognised, const PageText& text);

// Bodies (without their header). Each returns false for a body that is not a whole, valid message of its
// kind, leaving its outputs empty.
bool DecodeReady(std::span<const uint8_t> body, bool& started);
// The page with its pixels, palette and resolution as the bridge held them.
bool DecodePage(std::span<const uint8_t> body, imaging::Image& page);
// As DecodePage, keeping the body's bytes for the page's pixels (imaging::Image::ReadPackedDib of a block):
// no second copy of the page stands beside the body. The body is left empty on success.
bool DecodePage(std::vector<uint8_t>&& body, imaging::Image& page);
// The lines of the page (its size and resolution are not carried: the bridge keeps its own page's).
bool DecodeText(std::span<const uint8_t> body, bool& recognised, PageText& text);

}  // namespace ocrbridge
