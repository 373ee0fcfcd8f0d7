// The engine object: settings, opening and closing pages, and the layout steps before recognition.
#include "COCREngine.h"

#include <malloc.h>
#include <strings.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "RegionKinds.h"
#include "ResultFile.h"
#include "WorkingResolution.h"
#include "images/CDIBImageFile.h"
#include "images/CJPGImageFile.h"
#include "images/CPDFImageFile.h"
#include "images/CTIFFImageFile.h"
#include "images/DibStore.h"
#include "win/shellfolders.h"

namespace kvsdk {
namespace {

// The folder buffer handed to segPath: 260 bytes, so at most 259 characters and the NUL.
constexpr size_t kFolderBuffer = 260;

int32_t InterfaceKindOfDocsplit(int32_t kind) {
  switch (kind) {
    case kDocSplitPicture:
      return 4;
    case kDocSplitVertical:
      return 1;
    case kDocSplitTable:
      return 3;
    default:
      return 0;
  }
}

// Text regions narrower or lower than 8 pixels enter the layout as pictures.
int32_t NarrowRegionKind(const CRect& rect, int32_t kind) {
  bool text = kind == kLayoutText || kind == kLayoutVertical || kind == kLayoutLatin;
  if (text && (rect.right - rect.left < 8 || rect.bottom - rect.top < 8)) return kLayoutPicture;
  return kind;
}

void ClampToPage(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom, int width, int height) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, width - 1);
  bottom = std::min(bottom, height - 1);
}

bool IsEmpty(const PageRect& rect) {
  return rect.left == 0 && rect.top == 0 && rect.right == 0 && rect.bottom == 0;
}

CRect ToCRect(const PageRect& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

// Dots per inch of a header's pixels per metre, rounded.
int DpiOfPels(int32_t pixelsPerMetre) { return static_cast<int>(std::lround(pixelsPerMetre * 0.0254)); }

// Copies a 1-bit packed DIB (checked by the store, rows bottom-up) into the working layout: top row
// first, (width + 7) / 8 bytes a row, padding bits clear. Null when memory runs out.
win::HGLOBAL WorkingBitsOf(const DibImage& image, int width, int height) {
  const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
  win::HGLOBAL bits = win::GlobalAlloc(win::GHND, rowBytes * static_cast<size_t>(height));
  if (bits == nullptr) return nullptr;
  auto* out = static_cast<uint8_t*>(win::GlobalLock(bits));
  const uint8_t lastMask = static_cast<uint8_t>(0xFF << ((8 - width % 8) % 8));
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = image.storage->bits + static_cast<size_t>(height - 1 - y) * image.stride;
    uint8_t* dst = out + static_cast<size_t>(y) * rowBytes;
    std::memcpy(dst, src, rowBytes);
    dst[rowBytes - 1] &= lastMask;
  }
  win::GlobalUnlock(bits);
  return bits;
}

}  // namespace

std::string& SdkFolder() {
  static std::string folder;
  return folder;
}

std::string InMemoryImagePath() {
  // The documents folder is made when missing, as the result file of every page handed over in memory
  // goes there (the orientation trials among them).
  std::optional<std::string> documents = win::GetSpecialFolderPath(win::kCsidlPersonal, true);
  return (documents ? *documents : SdkFolder()) + "/kvocrtmp.tif";
}

int GetImageType(const char* path, int& type) {
  if (path == nullptr) return 2;
  const char* dot = std::strrchr(path, '.');
  // A path whose only dot is its first character has no extension.
  if (dot == nullptr || dot == path) return 2;
  const char* extension = dot + 1;
  static constexpr const char* kExtensions[] = {"BMP", "TIF", "TIFF", "PCX", "PNG", "BKI", "JPG", "PDF"};
  for (int i = 0; i < 8; ++i) {
    if (strcasecmp(extension, kExtensions[i]) == 0) {
      type = i + 1;
      return 0;
    }
  }
  return 2;
}

std::unique_ptr<CImageFile> CreateImageFile(const char* path, int type) {
  switch (type) {
    case 1:
      return std::make_unique<CDIBImageFile>(path);
    case 2:
    case 3:
    case 6:
      return std::make_unique<CTIFFImageFile>(path);
    case 5:
    case 7:
      return std::make_unique<CJPGImageFile>(path);
    case 8:
      return std::make_unique<CPDFImageFile>(path);
    default:
      return nullptr;
  }
}

COCREngine::COCREngine(const char* folder, char language, char outputCode, char textEncoding)
    : LanguageCode(language), OutputCode(outputCode), TextEncoding(textEncoding) {
  SdkFolder() = folder != nullptr ? folder : "";
}

COCREngine::~COCREngine() { ClosePage(); }

void COCREngine::ClosePage() {
  OpenPage.reset();
  LayoutRoot.reset();
}

int COCREngine::CloseImage() {
  ClosePage();
  return 0;
}

void COCREngine::NewLayoutRoot() {
  auto [width, height] = OpenPage->GetSize();
  LayoutRoot = std::make_unique<CImageBound>(CRect{0, 0, width, height});
}

void COCREngine::FinishOpen() {
  OpenPage->ApplyColorInvert();
  NewLayoutRoot();
}

int COCREngine::OpenImageFile(const char* path) {
  ClosePage();
  int type = 0;
  if (GetImageType(path, type) != 0) return 2;
  ImagePath = path;
  std::unique_ptr<CImageFile> file = CreateImageFile(path, type);
  if (!file) return 2;
  auto page = std::make_unique<CPageImage>();
  if (file->Load(page.get(), 0, 0) == 0) return 2;
  auto [width, height] = page->GetSize();
  if (width <= 0 || height <= 0 || width >= kMaxPageSide || height >= kMaxPageSide) return 2;
  OpenPage = std::move(page);
  FinishOpen();
  return 0;
}

int COCREngine::OpenImage(win::HGLOBAL dib) {
  ImagePath = InMemoryImagePath();
  ClosePage();
  if (dib == nullptr) return 0;
  // The store checks the header against the block (sizes, palette, rows) and turns top-down rows
  // bottom-up; a refused block stays ours to free.
  DibImage* image = DibAttachHandle(dib);
  if (image == nullptr) {
    win::GlobalFree(dib);
    return 0;
  }
  const auto* header = reinterpret_cast<const DibInfoHeader*>(image->storage->header);
  const int width = header->biWidth;
  const int height = header->biHeight;
  const int bitCount = header->biBitCount;
  if (header->biCompression != kDibRgb || width >= kMaxPageSide || height >= kMaxPageSide ||
      (bitCount != 1 && bitCount != 8 && bitCount != 24)) {
    DibFree(image);
    return 0;
  }
  auto page = std::make_unique<CPageImage>();
  if (bitCount == 1) {
    // The palette is not consulted: the caller's side has already made a set bit black.
    win::HGLOBAL bits = WorkingBitsOf(*image, width, height);
    const int32_t xPels = header->biXPelsPerMeter, yPels = header->biYPelsPerMeter;
    DibFree(image);
    if (bits == nullptr) return 0;
    page->AttachBits(bits, width, height);
    page->SetResolution(DpiOfPels(xPels), DpiOfPels(yPels));
  } else {
    win::HGLOBAL block = DibDetachHandle(image);
    if (block == nullptr) {
      DibFree(image);
      return 0;
    }
    if (page->LoadDIB(block) != 0) return 0;
  }
  OpenPage = std::move(page);
  FinishOpen();
  return 1;
}

void COCREngine::PreparePage() {
  if (OpenPage->GetDepth() == 1) return;
  auto [width, height] = OpenPage->GetSize();
  if (OpenPage->GetDepth() == 24 && ColorMode != 0) {
    PageRect redInk{};
    OpenPage->BinarizeRectFindRedInk(0, 0, width - 1, height - 1, &redInk);
    if (!IsEmpty(redInk) && !LayoutRoot->redInk()) LayoutRoot->setRedInk(ToCRect(redInk));
  } else {
    OpenPage->BinarizeRect(0, 0, width - 1, height - 1);
  }
}

DocSplitRegion* COCREngine::Segment(const DocsplitFunctions& docsplit) {
  const WorkingPage working = WorkingPageOf(*OpenPage, kMaxPageSide);
  // docsplit reads a working image alone: a grey or colour page's source waits in its file until a step
  // reads it.
  OpenPage->SetSourceAside();
  const CPageImage& page = working.Of(*OpenPage);
  win::HGLOBAL bits = page.GetBitsHandle();
  if (bits == nullptr) return nullptr;
  auto [width, height] = page.GetSize();
  // The folder goes out in a 260-byte buffer; whatever docsplit leaves there (up to its first NUL, at
  // most 259 characters) becomes the SDK folder.
  char folder[kFolderBuffer] = {};
  std::strncpy(folder, SdkFolder().c_str(), kFolderBuffer - 1);
  const auto* rows = static_cast<const uint8_t*>(win::GlobalLock(bits));
  DocSplitRegion* regions =
      docsplit.segment(rows, width, height, kvx::kWorkingResolution, SegPathFlag, folder);
  win::GlobalUnlock(bits);
  // docsplit's images of the page (some 17 MB of an A4 page at 300 dpi), which the allocator would keep for
  // the process, go back to the system.
  malloc_trim(0);
  SdkFolder().assign(folder, strnlen(folder, kFolderBuffer - 1));
  // The regions of the copy are the page's pixels they cover; a region that lies off the copy stays off
  // the page, for the callers to drop.
  for (DocSplitRegion* region = regions; region != nullptr && !working.scale.IsIdentity();
       region = region->next) {
    ClampToPage(region->left, region->top, region->right, region->bottom, width, height);
    if (region->right < region->left || region->bottom < region->top) continue;
    const CRect onPage = working.scale.ToPage({region->left, region->top, region->right, region->bottom});
    region->left = onPage.left;
    region->top = onPage.top;
    region->right = onPage.right;
    region->bottom = onPage.bottom;
  }
  return regions;
}

int COCREngine::Locate(int max, int& count, KVOCR_REGION* regions) {
  count = 0;
  if (!OpenPage) return 0;
  PreparePage();
  DocsplitFunctions docsplit = Docsplit();
  if (docsplit.segment == nullptr) return 0;
  auto [width, height] = OpenPage->GetSize();
  DocSplitRegion* list = Segment(docsplit);
  for (DocSplitRegion* region = list; region != nullptr && count < max; region = region->next) {
    ClampToPage(region->left, region->top, region->right, region->bottom, width, height);
    if (region->right < region->left || region->bottom < region->top) continue;
    regions[count++] = {region->left, region->top, region->right, region->bottom,
                        InterfaceKindOfDocsplit(region->kind)};
  }
  if (docsplit.freeList == nullptr) return 0;
  docsplit.freeList(list);
  if (OpenPage->GetDepth() == 24 && ColorMode != 0 && LayoutRoot->redInk() && count < max) {
    const CRect& red = *LayoutRoot->redInk();
    regions[count++] = {red.left, red.top, red.right, red.bottom, 5};
  }
  return 1;
}

int COCREngine::AutoLayout() {
  if (!OpenPage || LayoutRoot->Count() > 0) return 0;
  PreparePage();
  DocsplitFunctions docsplit = Docsplit();
  if (docsplit.segment == nullptr) return 0;
  auto [width, height] = OpenPage->GetSize();
  DocSplitRegion* list = Segment(docsplit);
  for (DocSplitRegion* region = list; region != nullptr; region = region->next) {
    ClampToPage(region->left, region->top, region->right, region->bottom, width, height);
    if (region->right < region->left || region->bottom < region->top) continue;
    CRect rect{region->left, region->top, region->right, region->bottom};
    LayoutRoot->AddRegion(
        rect, NarrowRegionKind(rect, LayoutKindOfInterface(InterfaceKindOfDocsplit(region->kind))));
  }
  if (docsplit.freeList == nullptr) return 0;
  docsplit.freeList(list);
  LayoutRoot->Select(0);
  return 1;
}

int COCREngine::SetRegions(int count, const KVOCR_REGION* regions) {
  if (!OpenPage) return 1;
  NewLayoutRoot();
  auto [width, height] = OpenPage->GetSize();
  for (int i = 0; regions != nullptr && i < count; ++i) {
    // Inverted edges are swapped first, so the clamp keeps the region inside the page.
    CRect rect{std::min(regions[i].left, regions[i].right), std::min(regions[i].top, regions[i].bottom),
               std::max(regions[i].left, regions[i].right), std::max(regions[i].top, regions[i].bottom)};
    ClampToPage(rect.left, rect.top, rect.right, rect.bottom, width, height);
    if (rect.right < rect.left || rect.bottom < rect.top) continue;
    int32_t kind = LayoutKindOfInterface(regions[i].kind);
    if (kind == kLayoutRedInk) {
      LayoutRoot->setRedInk(rect);
    } else {
      LayoutRoot->AddRegion(rect, NarrowRegionKind(rect, kind));
    }
  }
  LayoutRoot->Select(0);
  return 0;
}

void COCREngine::Deskew() {
  if (!OpenPage) return;
  const int depth = OpenPage->GetDepth();
  if (depth != 1) {
    if (depth == 24 && ColorMode != 0) {
      PageRect redInk{};
      OpenPage->BinarizeFindRedInk(&redInk);
      if (!IsEmpty(redInk)) LayoutRoot->setRedInk(ToCRect(redInk));
    } else {
      OpenPage->Binarize();
    }
  }
  DocsplitFunctions docsplit = Docsplit();
  if (docsplit.measureSkew == nullptr || OpenPage->GetBitsHandle() == nullptr) return;
  // The skew is measured on the working copy, as rows over columns of the copy; the turn is the page's.
  const WorkingPage working = WorkingPageOf(*OpenPage, kMaxPageSide);
  const CPageImage& page = working.Of(*OpenPage);
  win::HGLOBAL bits = page.GetBitsHandle();
  auto [width, height] = page.GetSize();
  int a = 0;
  int b = 0;
  const auto* rows = static_cast<const uint8_t*>(win::GlobalLock(bits));
  int status = docsplit.measureSkew(rows, bits, width, height, kvx::kWorkingResolution, &a, &b);
  win::GlobalUnlock(bits);
  b = working.scale.RiseOnPage(b);
  NormalizeSkew(a, b);
  if (status == 0 && SkewAllowsTurn(a, b)) TurnPage(a, b);
  NewLayoutRoot();
  if (depth != 1) PreparePage();
}

void NormalizeSkew(int& a, int& b) {
  if (b < 0) {
    b = -b;
  } else {
    a = -a;
  }
}

bool SkewAllowsTurn(int a, int b) {
  return b > 0 && static_cast<int64_t>(std::abs(static_cast<int64_t>(a))) >= 5 * static_cast<int64_t>(b);
}

void COCREngine::TurnPage(int a, int b) {
  auto [width, height] = OpenPage->GetSize();
  const bool mono = OpenPage->GetDepth() == 1;
  const size_t size = mono ? static_cast<size_t>(OpenPage->RowBytes()) * static_cast<size_t>(height)
                           : win::GlobalSize(OpenPage->GetSourceDib());
  win::HGLOBAL turned = win::GlobalAlloc(win::GHND, size);
  if (turned == nullptr) return;
  const CRect& root = LayoutRoot->rect();
  if (OpenPage->Deskew(a, b, root.left, root.top, root.right, root.bottom, turned)) {
    if (mono) {
      const void* src = win::GlobalLock(turned);
      WriteGlobalBytes(OpenPage->GetBitsHandle(), 0, src, static_cast<int>(size));
      win::GlobalUnlock(turned);
      ImageModified = 1;
    } else {
      const size_t turnedSize = win::GlobalSize(turned);
      win::HGLOBAL copy = win::GlobalAlloc(win::GHND, turnedSize);
      if (copy != nullptr) {
        std::memcpy(win::GlobalLock(copy), win::GlobalLock(turned), turnedSize);
        win::GlobalUnlock(turned);
        win::GlobalUnlock(copy);
        if (OpenPage->LoadDIB(copy) == 0) ImageModified = 1;
      }
    }
  }
  win::GlobalFree(turned);
  (void)width;
}

int COCREngine::SaveEditedImage(const std::string& path) {
  int type = 0;
  if (!OpenPage || GetImageType(path.c_str(), type) != 0) return 0;
  std::unique_ptr<CImageFile> file = CreateImageFile(path.c_str(), type);
  if (!file || file->Save(OpenPage.get(), 0) == 0) return 0;
  ImageModified = 0;
  return 1;
}

int COCREngine::SaveResult() {
  const std::string resultPath = ReplaceExtension(ImagePath, "PST");
  if (!OpenPage || (LayoutRoot->Count() == 0 && !LayoutRoot->redInk())) {
    std::remove(resultPath.c_str());
    return 1;
  }
  char tag[3];
  TagOf(ImagePath, tag);
  // The tag names the stored page only when it was stored.
  if (ImageModified != 0 && SaveEditedImage(ReplaceExtension(ImagePath, "BKI")) != 0)
    std::memcpy(tag, "BKI", 3);
  return WriteWholeFile(resultPath, EncodeResult(tag, *LayoutRoot, *this)) ? 1 : 0;
}

}  // namespace kvsdk
