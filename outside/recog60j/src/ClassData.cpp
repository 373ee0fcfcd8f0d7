// Reading and writing the class data file.
#include "recog60j/ClassData.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace recog60j {
namespace {

constexpr char kMagic[8] = {'R', '6', '0', 'J', 'C', 'L', 'S', '2'};
// Magic 8, two uint16 layout sizes 4, template count 4, three calibration words 12 and the float
// factor 4: 32 bytes.
constexpr size_t kHeaderBytes = 8 + 2 + 2 + 4 + 3 * 4 + 4;
// 256 means plus 64 rows of 256 make 16640 floats, stored at 4 bytes each.
constexpr size_t kProjectionFloats = kRawFeatures + static_cast<size_t>(kComponents) * kRawFeatures;
// Each template record is a uint16 class followed by 64 signed component bytes, 66 bytes in all.
constexpr size_t kRecordBytes = 2 + kComponents;

// Bytes are combined low first, so the file reads the same whatever the host's byte order.
uint32_t Read16(const uint8_t* p) { return p[0] | p[1] << 8; }
uint32_t Read32(const uint8_t* p) { return Read16(p) | Read16(p + 2) << 16; }
float ReadFloat(const uint8_t* p) { return std::bit_cast<float>(Read32(p)); }
void Write16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Write32(std::vector<uint8_t>& out, uint32_t v) {
  Write16(out, v & 0xFFFF);
  Write16(out, v >> 16);
}
void WriteFloat(std::vector<uint8_t>& out, float v) { Write32(out, std::bit_cast<uint32_t>(v)); }

}  // namespace

// With scale = kScaleOne, knee 100, upperScale 2 * kScaleOne and e = 150: d = 150 exceeds 100, so
// d = 100 + (150 - 100) * 2 = 200. knee * kScaleOne / scale is the e at which the knee is reached,
// which keeps the curve continuous. The result is rounded half up and capped at 9999.
int Calibration::Distance(double e) const {
  double d = e * scale / kScaleOne;
  if (d > knee) d = knee + (e - static_cast<double>(knee) * kScaleOne / scale) * upperScale / kScaleOne;
  return static_cast<int>(std::min<double>(d + 0.5, kMaxDistance));
}

std::optional<ClassData> ParseClassData(std::span<const uint8_t> bytes, std::string& error) {
  if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
    error = "not a recog60j class data file";
    return std::nullopt;
  }
  const uint8_t* p = bytes.data() + sizeof kMagic;
  // The two layout counts must equal the compiled kRawFeatures and kComponents, so data for
  // another layout is refused before any sizes are trusted.
  if (Read16(p) != kRawFeatures || Read16(p + 2) != kComponents) {
    error = "class data made for another feature layout";
    return std::nullopt;
  }
  const uint32_t count = Read32(p + 4);
  ClassData data;
  Calibration& calibration = data.calibration;
  calibration.scale = Read32(p + 8);
  calibration.upperScale = Read32(p + 12);
  calibration.knee = Read32(p + 16);
  data.projection.factor = ReadFloat(p + 20);
  // Scales must lie in (0, 64.0] in fixed point. A zero scale would divide by zero in
  // Calibration::Distance.
  const auto sane = [](uint32_t scale) { return scale > 0 && scale <= 64 * kScaleOne; };
  if (count == 0 || count > kMaxTemplates || !sane(calibration.scale) || !sane(calibration.upperScale) ||
      calibration.knee > kMaxDistance) {
    error = "class data with a bad template count or scale";
    return std::nullopt;
  }
  // The length must be exact. For one template that is 32 + 66560 + 66 = 66658 bytes. count is
  // already bounded, so the product cannot overflow.
  if (bytes.size() != kHeaderBytes + 4 * kProjectionFloats + count * kRecordBytes) {
    error = "class data of the wrong length";
    return std::nullopt;
  }
  const uint8_t* at = bytes.data() + kHeaderBytes;
  for (size_t i = 0; i < kProjectionFloats; ++i, at += 4)
    (i < kRawFeatures ? data.projection.mean : data.projection.matrix).push_back(ReadFloat(at));
  if (!data.projection.Valid()) {
    error = "class data with a bad projection";
    return std::nullopt;
  }
  data.classes.reserve(count);
  data.templates.reserve(static_cast<size_t>(count) * kComponents);
  // The exact-length check makes the rest a whole number of records, so this loop runs exactly
  // count times.
  for (; at < bytes.data() + bytes.size(); at += kRecordBytes) {
    const uint32_t code = Read16(at);
    if (code >= kClassCount) {
      error = "class data naming a class outside 0 ... 6797";
      return std::nullopt;
    }
    data.classes.push_back(static_cast<uint16_t>(code));
    // Each stored byte is reinterpreted as signed, so 0xFF reads as -1.
    for (int k = 0; k < kComponents; ++k) data.templates.push_back(static_cast<int8_t>(at[2 + k]));
  }
  return data;
}

// Writes the layout ParseClassData reads, without checking it. templates must hold kComponents
// bytes per entry of classes, and the projection must have the right sizes, or the output will not
// parse back.
std::vector<uint8_t> SerializeClassData(const ClassData& data) {
  std::vector<uint8_t> out(std::begin(kMagic), std::end(kMagic));
  Write16(out, kRawFeatures);
  Write16(out, kComponents);
  Write32(out, static_cast<uint32_t>(data.classes.size()));
  Write32(out, data.calibration.scale);
  Write32(out, data.calibration.upperScale);
  Write32(out, data.calibration.knee);
  WriteFloat(out, data.projection.factor);
  for (float v : data.projection.mean) WriteFloat(out, v);
  for (float v : data.projection.matrix) WriteFloat(out, v);
  for (size_t t = 0; t < data.classes.size(); ++t) {
    Write16(out, data.classes[t]);
    for (int k = 0; k < kComponents; ++k)
      out.push_back(static_cast<uint8_t>(data.templates[t * kComponents + k]));
  }
  return out;
}

}  // namespace recog60j
