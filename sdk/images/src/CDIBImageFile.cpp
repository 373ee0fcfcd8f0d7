// CDIBImageFile: BMP files in (plain ones read straight, others through convert); the working image out as a
// 1-bit BMP.
#include "images/CDIBImageFile.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "PageInternal.h"
#include "images/PlainBmp.h"
#include "win/safe_output_file.h"

namespace kvsdk {
namespace {

void PutU16(std::vector<uint8_t>& out, uint16_t v) { out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8)}); }
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

int CDIBImageFile::Load(CPageImage* page, int, int) {
  if (page == nullptr) return 0;
  // A plain file gives the block convert would, in one read and without the decoded copy beside it; the
  // page may then set its source aside and read it back.
  if (std::optional<PlainBmp> plain = ReadPlainBmp(path().c_str())) {
    win::HGLOBAL block = NormalizeDibBlock(plain->dib);
    if (block == nullptr || page->LoadDIB(block) != 0) return 0;
    page->SetSourceFile(path(), plain->stamp);
    return 1;
  }
  return LoadThroughConvert(page);
}

int CDIBImageFile::Save(CPageImage* page, int) {
  if (page == nullptr || page->GetDepth() == 0) return 0;
  const auto [width, height] = page->GetSize();
  if (width <= 0 || height <= 0) return 0;
  const size_t rowBytes = (static_cast<size_t>(width) + 31) / 32 * 4;
  const size_t workRow = static_cast<size_t>(page->RowBytes());
  const uint64_t fileSize = 62 + uint64_t{rowBytes} * height;
  if (fileSize > UINT32_MAX) return 0;
  std::vector<uint8_t> file;
  file.reserve(static_cast<size_t>(fileSize));
  file.push_back('B');
  file.push_back('M');
  PutU32(file, static_cast<uint32_t>(fileSize));
  PutU16(file, 0);
  PutU16(file, 0);
  PutU32(file, 62);
  PutU32(file, 40);
  PutU32(file, static_cast<uint32_t>(width));
  PutU32(file, static_cast<uint32_t>(height));
  PutU16(file, 1);
  PutU16(file, 1);
  for (int i = 0; i < 6; ++i) PutU32(file, 0);
  // Entry 0 white, entry 1 black: a set bit of the working image shows black.
  file.insert(file.end(), {0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0});
  file.resize(static_cast<size_t>(fileSize), 0);
  {
    LockedBlock bits(page->GetBitsHandle());
    if (!bits || bits.size() < workRow * height) return 0;
    for (int i = 0; i < height; ++i) {
      std::memcpy(file.data() + 62 + rowBytes * i, bits.data() + workRow * (height - 1 - i), workRow);
    }
  }
  win::SafeOutputFile out;
  if (!out.Open(path()) || !out.Write(file.data(), file.size()) || !out.Commit()) {
    out.Abandon();
    return 0;
  }
  return 1;
}

}  // namespace kvsdk
