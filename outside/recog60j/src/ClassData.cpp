// Reading and writing the class data file.
#include "ClassData.h"

#include <cstring>

#include "Features.h"

namespace recog60j {
namespace {

constexpr char kMagic[8] = {'R', '6', '0', 'J', 'C', 'L', 'S', '1'};
constexpr size_t kHeaderBytes = 8 + 2 + 2 + 4 + 4;
constexpr size_t kRecordBytes = 2 + kFeatureValues;

uint32_t Read16(const uint8_t* p) { return p[0] | p[1] << 8; }
uint32_t Read32(const uint8_t* p) { return Read16(p) | Read16(p + 2) << 16; }
void Write16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Write32(std::vector<uint8_t>& out, uint32_t v) {
  Write16(out, v & 0xFFFF);
  Write16(out, v >> 16);
}

}  // namespace

std::optional<ClassData> ParseClassData(std::span<const uint8_t> bytes, std::string& error) {
  if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
    error = "not a recog60j class data file";
    return std::nullopt;
  }
  const uint8_t* p = bytes.data() + sizeof kMagic;
  if (Read16(p) != kFeatureValues || Read16(p + 2) != 0) {
    error = "class data made for another feature layout";
    return std::nullopt;
  }
  const uint32_t count = Read32(p + 4);
  ClassData data;
  data.scale = Read32(p + 8);
  if (count == 0 || count > kMaxTemplates || data.scale == 0 || data.scale > 64 * kScaleOne) {
    error = "class data with a bad template count or scale";
    return std::nullopt;
  }
  if (bytes.size() != kHeaderBytes + count * kRecordBytes) {
    error = "class data of the wrong length";
    return std::nullopt;
  }
  data.classes.reserve(count);
  data.templates.reserve(static_cast<size_t>(count) * kFeatureValues);
  for (const uint8_t* record = bytes.data() + kHeaderBytes; record < bytes.data() + bytes.size();
       record += kRecordBytes) {
    const uint32_t code = Read16(record);
    if (code >= kClassCount) {
      error = "class data naming a class outside 0 ... 6797";
      return std::nullopt;
    }
    data.classes.push_back(static_cast<uint16_t>(code));
    data.templates.insert(data.templates.end(), record + 2, record + kRecordBytes);
  }
  return data;
}

std::vector<uint8_t> SerializeClassData(const ClassData& data) {
  std::vector<uint8_t> out(std::begin(kMagic), std::end(kMagic));
  Write16(out, kFeatureValues);
  Write16(out, 0);
  Write32(out, static_cast<uint32_t>(data.classes.size()));
  Write32(out, data.scale);
  for (size_t t = 0; t < data.classes.size(); ++t) {
    Write16(out, data.classes[t]);
    const uint8_t* values = data.templates.data() + t * kFeatureValues;
    out.insert(out.end(), values, values + kFeatureValues);
  }
  return out;
}

}  // namespace recog60j
