// Page fixtures for the engine tests.
#include "EngineTestPages.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace textmill::testing {

// Stride equals width, so pixel (x, y) lies at index y * width + x, the layout that PageFromArt
// and FillRect index by.
std::unique_ptr<PageImage> BlankPage(int32_t width, int32_t height) {
  auto page = std::make_unique<PageImage>();
  page->channels = 1;
  page->width = width;
  page->height = height;
  page->stride = width;
  page->inkThreshold = 128;
  // The size_t casts keep width times height from overflowing int32_t.
  page->pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 255);
  return page;
}

std::unique_ptr<PageImage> PageFromArt(const std::vector<std::string>& rows) {
  size_t width = 0;
  // The widest row sets the page width; shorter rows leave their missing right-hand pixels white.
  for (const std::string& row : rows) width = std::max(width, row.size());
  auto page = BlankPage(static_cast<int32_t>(width), static_cast<int32_t>(rows.size()));
  for (size_t y = 0; y < rows.size(); ++y) {
    for (size_t x = 0; x < rows[y].size(); ++x) {
      // Indexed by the page width rather than the row's own length, so ragged rows still land in
      // their own page row.
      if (rows[y][x] == '#') page->pixels[y * width + x] = 0;
    }
  }
  return page;
}

// Corners are inclusive; each pixel is written only when InsidePage accepts it, and is indexed
// through the page's stride.
void FillRect(PageImage& page, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t grey) {
  for (int32_t y = y1; y <= y2; ++y) {
    for (int32_t x = x1; x <= x2; ++x) {
      if (InsidePage(page, x, y)) page.pixels[static_cast<size_t>(y) * page.stride + x] = grey;
    }
  }
}

// The bytes go to a temporary .pnm file that is removed once the reader returns, so the reader is
// handed only a path.
std::unique_ptr<PageImage> LoadFromBytes(std::string_view bytes) {
  TempFile file(".pnm");
  file.Write(bytes);
  return LoadPnmPage(file.path().c_str());
}

TempFile::TempFile(std::string_view suffix) {
  // Unlike TempGreymap, a failure throws, whether from temp_directory_path or from mkstemps, so a
  // test stops instead of going on with no file.
  std::string pattern = (std::filesystem::temp_directory_path() / "textmill-test-XXXXXX").string();
  pattern += suffix;
  int fd = mkstemps(pattern.data(), static_cast<int>(suffix.size()));
  if (fd < 0) throw std::runtime_error("cannot create a temporary file");
  // Only the name is kept; Write and Read reopen the file by path.
  close(fd);
  path_ = pattern;
}

TempFile::~TempFile() { std::remove(path_.c_str()); }

void TempFile::Write(std::string_view bytes) const {
  // trunc replaces whatever an earlier Write left behind.
  std::ofstream out(path_, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempFile::Read() const {
  std::ifstream in(path_, std::ios::binary);
  // Reads the whole file as raw bytes; a file that cannot be opened gives an empty string.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace textmill::testing

#include "Components.h"

namespace textmill::testing {

// The record's corners start inverted (x1 at width, x2 at -1) so that the first ink pixel sets
// them; with no ink they stay that way and pixelCount stays 0.
void LabelAllInkAsOne(PageImage& page) {
  page.labelMap.assign(static_cast<size_t>(page.width) * static_cast<size_t>(page.height), 0u);
  // Record 0 stays empty, matching the label 0 that every non-ink pixel keeps in labelMap.
  page.components.assign(kComponentCapacity, ComponentRecord{});
  ComponentRecord& r = page.components[1];
  r = ComponentRecord{page.width, page.height, -1, -1, 0, 0, 0, 1};
  for (int32_t y = 0; y < page.height; ++y) {
    for (int32_t x = 0; x < page.width; ++x) {
      if (!IsInk(page, x, y)) continue;
      page.labelMap[static_cast<size_t>(y) * page.width + x] = 1;
      r.pixelCount += 1;
      r.x1 = std::min(r.x1, x);
      r.y1 = std::min(r.y1, y);
      r.x2 = std::max(r.x2, x);
      r.y2 = std::max(r.y2, y);
    }
  }
  // Height and width are spans, one less than the pixels across: ink in rows 3 to 7 gives height
  // 4, the same way Stamp fills its records in the classifier tests.
  r.height = r.y2 - r.y1;
  r.width = r.x2 - r.x1;
  // One past the only label used.
  page.labelLimit = 2;
}

void LabelLikeTheEngine(PageImage& page) {
  LabelComponents(page);
  SmoothComponents(page);
}

}  // namespace textmill::testing
