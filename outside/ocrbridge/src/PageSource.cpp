// Reading the pages of an input file.
#include "PageSource.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>
#include <utility>

#include "foliosplice.h"
#include "imaging/Group4Frame.h"
#include "win/codepage.h"

namespace ocrbridge {
namespace {

// fnPdfMergeSpliteX of libfoliosplice.so: mode 2 with a page number in *count renders that page to
// "<a><page>.bmp" and leaves the document's page count in *count (0 when it cannot be read).
using PdfMergeSpliteX = decltype(&fnPdfMergeSpliteX);
constexpr int kSpliceRender = FOLIOSPLICE_SPLIT_OR_RENDER;
// A page number beyond any document's last page: asked for it, the renderer draws nothing and answers with
// the document's page count alone (FOLIOSPLICE_NO_SUCH_PAGE), in a fraction of a page's rendering.
constexpr int kBeyondAnyPage = std::numeric_limits<int>::max();

// The first bytes of a TIFF file: little- or big-endian, classic or BigTIFF.
constexpr std::string_view kTiffMagics[] = {{"II*\0", 4}, {"MM\0*", 4}, {"II+\0", 4}, {"MM\0+", 4}};

// The first `size` bytes of a file (fewer when it is shorter).
std::string Head(const std::string& path, size_t size) {
  std::ifstream in(path, std::ios::binary);
  std::string head(size, '\0');
  in.read(head.data(), static_cast<std::streamsize>(size));
  head.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  return head;
}

bool StartsWith(const std::string& path, std::string_view magic) { return Head(path, magic.size()) == magic; }

bool StartsWithPdfHeader(const std::string& path) { return StartsWith(path, "%PDF-"); }

PageFootprint FootprintOf(const imaging::Image& page, bool rendered) {
  return {static_cast<long long>(page.Width()) * page.Height(), page.BitsPerPixel(), rendered};
}

}  // namespace

PageSource::OpenResult PageSource::Open(const std::string& path, const std::string& tempFolder,
                                        const std::string& tempPrefix) {
  path_ = path;
  jpegFile_.clear();
  tiffFile_.clear();
  group4Base_ = tempFolder + tempPrefix + "g4page";
  pageCount_ = 0;
  firstPage_.Destroy();
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return OpenResult::kUnreadable;
  pdf_ = StartsWithPdfHeader(path);
  if (!pdf_) {
    // The kit reports the frame count of the file it loaded (1 for single-frame formats).
    if (!firstPage_.Load(path)) return OpenResult::kUnreadable;
    pageCount_ = firstPage_.FrameCount() > 0 ? firstPage_.FrameCount() : 1;
    // The kind of file whose encoded pages may be carried as they are, by its first bytes.
    const std::string head = Head(path, 4);
    if (head.starts_with("\xFF\xD8\xFF")) jpegFile_ = path;
    for (std::string_view magic : kTiffMagics) {
      if (head == magic) tiffFile_ = path;
    }
    return OpenResult::kOk;
  }
  if (!splice_.LoadBeside("foliosplice.dll", reinterpret_cast<const void*>(&StartsWithPdfHeader)) ||
      splice_.As<PdfMergeSpliteX>("fnPdfMergeSpliteX") == nullptr) {
    return OpenResult::kHelperMissing;
  }
  renderBase_ = tempFolder + tempPrefix + "pdfpage";
  // The pages are counted without drawing one, so that the work that needs only their number (the engines'
  // start) goes on while the first page is rendered. A count that cannot be had so comes with the first
  // page rendered.
  pageCount_ = CountPdfPages();
  if (pageCount_ > 0) return OpenResult::kOk;
  if (!RenderPdfPage(1, firstPage_, &pageCount_)) return OpenResult::kUnreadable;
  return pageCount_ > 0 ? OpenResult::kOk : OpenResult::kUnreadable;
}

std::optional<PageFootprint> PageSource::ReadFirstPage() {
  const std::lock_guard<std::mutex> lock(firstPageLock_);
  if (!firstPage_.IsValid() && !(pdf_ && pageCount_ > 0 && RenderPdfPage(1, firstPage_))) return std::nullopt;
  return FootprintOf(firstPage_, pdf_);
}

PageSource::~PageSource() {
  if (tiffFile_.empty()) return;
  for (int index = 0; index < pageCount_; ++index) DropEncodedPage(index);
}

std::string PageSource::Group4File(int index) const {
  return group4Base_ + std::to_string(index + 1) + ".tif";
}

void PageSource::DropEncodedPage(int index) const {
  if (!tiffFile_.empty()) std::remove(Group4File(index).c_str());
}

bool PageSource::MayCarry(const imaging::Image& page) const {
  return !jpegFile_.empty() || (!tiffFile_.empty() && page.BitsPerPixel() == 1);
}

std::string PageSource::EncodedPage(int index, const imaging::Image& page) const {
  if (!MayCarry(page)) return {};
  if (!jpegFile_.empty()) return jpegFile_;
  const std::string file = Group4File(index);
  std::remove(file.c_str());
  return imaging::CopyGroup4Frame(tiffFile_, index, page.Width(), page.Height(), page.XDpi(), page.YDpi(),
                                  file)
             ? file
             : std::string();
}

bool PageSource::RenderPdfPage(int number, imaging::Image& page, int* pageCount) const {
  auto render = splice_.As<PdfMergeSpliteX>("fnPdfMergeSpliteX");
  if (render == nullptr) return false;
  std::u16string base = win::Utf8ToUtf16(renderBase_);
  std::u16string pdf = win::Utf8ToUtf16(path_);
  int count = number;
  const int result = render(base.c_str(), pdf.c_str(), &count, kSpliceRender, 0);
  if (pageCount != nullptr) *pageCount = count > 0 ? count : 0;
  const std::string bmp = renderBase_ + std::to_string(number) + ".bmp";
  const bool loaded = result == 0 && page.Load(bmp, imaging::ImageFormat::Bmp);
  std::remove(bmp.c_str());
  return loaded;
}

int PageSource::CountPdfPages() const {
  auto render = splice_.As<PdfMergeSpliteX>("fnPdfMergeSpliteX");
  if (render == nullptr) return 0;
  std::u16string base = win::Utf8ToUtf16(renderBase_);
  std::u16string pdf = win::Utf8ToUtf16(path_);
  int count = kBeyondAnyPage;
  render(base.c_str(), pdf.c_str(), &count, kSpliceRender, 0);
  return std::max(count, 0);
}

bool PageSource::LoadPage(int index, imaging::Image& page) {
  if (index < 0 || index >= pageCount_) return false;
  if (index == 0) {
    const std::lock_guard<std::mutex> lock(firstPageLock_);
    if (firstPage_.IsValid()) {
      page = std::move(firstPage_);
      firstPage_.Destroy();
      return true;
    }
  }
  if (pdf_) return RenderPdfPage(index + 1, page);
  const std::lock_guard<std::mutex> lock(frameLock_);
  page.SelectFrame(index);
  return page.Load(path_);
}

}  // namespace ocrbridge
