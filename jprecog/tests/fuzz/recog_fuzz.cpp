// Runs KV_GLYPHJP32_RecogIdx over an arbitrary page and segmentation list, with a recog60j that derives
// its answers from the input. Input: page width and height (one byte each, + 1), the candidates every
// recognition answers (count byte, then class and distance words), then regions: a line count byte and
// per line a box count byte and boxes of five int16 (x1, y1, x2, y2, attribute); the page bits follow.
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "glyphjp32.h"
#include "recog60j.h"

namespace {

struct Reader {
  const uint8_t* data;
  size_t size;
  int Byte() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
  int Word() { return Byte() | (Byte() << 8); }
};

std::vector<std::pair<int, int>> g_candidates;

// A data folder with a small pair dictionary, made once.
const std::string& DataFolder() {
  static const std::string folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "glyphjp32-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) abort();
    std::ofstream out(pattern + "/glyphpost.db", std::ios::binary);
    const uint16_t pool[] = {0xA982, 0xAB82, 0};  // か, き
    std::vector<uint16_t> words = {3, pool[0], pool[1], pool[2]};
    std::vector<uint16_t> index(32768, 0xFFFF);
    index[0x02A9] = 0;  // the key of か
    index[0x02AB] = 1;
    words.insert(words.end(), index.begin(), index.end());
    out.write(reinterpret_cast<const char*>(words.data()), static_cast<std::streamsize>(words.size() * 2));
    return pattern;
  }();
  return folder;
}

}  // namespace

int NXKV_RECOG60J_Initial(char*) { return 1; }
void NXKV_RECOG60J_EXTRACTFTR(unsigned char* grid, unsigned char* features) {
  for (int r = 0; r < recog60j::kFeatureBytes; ++r) {
    features[r] = static_cast<unsigned char>(std::count(grid + r * 64, grid + r * 64 + 64, 1));
  }
}
int NXKV_RECOG61J_NORMAL_RECG(unsigned char*, short, short, unsigned short* context, int) {
  const int n = std::min<int>(static_cast<int>(g_candidates.size()), recog60j::kMaxCandidates);
  for (int i = 0; i < n; ++i) {
    context[i] = static_cast<unsigned short>(g_candidates[i].first);
    context[recog60j::kDistanceWord + i] = static_cast<unsigned short>(g_candidates[i].second);
  }
  return n;
}
int NXKV_RECOG61J_SYMB_RECG(unsigned char* f, short w, short h, unsigned short* context, int mode) {
  return NXKV_RECOG61J_NORMAL_RECG(f, w, h, context, mode);
}
int NXKV_RECOG61J_GETDISTANCE(unsigned char* features, int codeIndex) {
  return features[codeIndex % 64] + codeIndex % 97;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in{data, size};
  const int width = in.Byte() + 1, height = in.Byte() + 1;
  g_candidates.clear();
  for (int n = in.Byte() % 12; n > 0; --n) {
    const int code = in.Word() % 6798;
    g_candidates.emplace_back(code, in.Word() % 400);
  }
  std::deque<kvx::_seg_lineinfo> lines;
  std::deque<kvx::_seg_charinfo> boxes;
  kvx::_seg_regioninfo region{};
  kvx::_seg_lineinfo** lineSlot = &region.lines;
  for (int l = in.Byte() % 4; l > 0; --l) {
    kvx::_seg_lineinfo& line = lines.emplace_back();
    line.left = 0;
    line.top = 0;
    line.right = width - 1;
    line.bottom = height - 1;
    line.boxCount = static_cast<uint16_t>(in.Byte() % 24);
    kvx::_seg_charinfo** boxSlot = &line.boxes;
    for (int b = line.boxCount; b > 0 && in.size >= 10; --b) {
      kvx::_seg_charinfo& box = boxes.emplace_back();
      box.left = static_cast<int16_t>(in.Word());
      box.top = static_cast<int16_t>(in.Word());
      box.right = static_cast<int16_t>(in.Word());
      box.bottom = static_cast<int16_t>(in.Word());
      box.attributes = in.Word();
      *boxSlot = &box;
      boxSlot = &box.next;
    }
    *lineSlot = &line;
    lineSlot = &line.next;
    ++region.lineCount;
  }
  std::vector<uint8_t> bits(static_cast<size_t>((width + 7) / 8) * static_cast<size_t>(height));
  for (uint8_t& b : bits) b = static_cast<uint8_t>(in.Byte());
  std::string folder = DataFolder();
  kvx::_regioninfo* result =
      KV_GLYPHJP32_RecogIdx(bits.data(), width, height, &region, 0, folder.data(), nullptr, nullptr);
  KV_GLYPHJP32_FreeInfo(result);
  return 0;
}
