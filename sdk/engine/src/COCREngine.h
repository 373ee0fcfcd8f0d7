// COCREngine: the SDK's one engine object. It keeps the interface's settings, the open page image with
// the root of its layout, and (as a COCREditor) the result of the last recognition.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CImageBound.h"
#include "COCREditor.h"
#include "Export.h"
#include "MergedResult.h"
#include "Outside.h"
#include "images/CImageFile.h"
#include "images/CPageImage.h"
#include "kvsdk.h"
#include "win/globalmem.h"
#include "win/safe_output_file.h"

namespace kvsdk {

// The SDK folder given to the last engine; the data folder of the recognisers and docsplit.
std::string& SdkFolder();

// Where an image handed over in memory stands: "kvocrtmp.tif" in the user's documents folder (made when
// missing), else in the SDK folder. No such file is written; the name places the result file "kvocrtmp.PST".
std::string InMemoryImagePath();

// The image type of a path by its extension (the text after the last '.', any case): 1 BMP, 2 TIF,
// 3 TIFF, 4 PCX, 5 PNG, 6 BKI, 7 JPG, 8 PDF. Returns 0 and sets `type`, or 2 when there is no such
// extension.
int GetImageType(const char* path, int& type);
// A new image-file object for the type, or null for 4 (PCX) and values outside 1..8.
std::unique_ptr<CImageFile> CreateImageFile(const char* path, int type);

// The skew docsplit measured, as the engine uses it: when b < 0, b becomes -b, otherwise a becomes -a.
void NormalizeSkew(int& a, int& b);
// A normalised skew turns the page when b > 0 and |a| >= 5 b.
bool SkewAllowsTurn(int a, int b);

// Pages of this many pixels or more across or down are refused: the recognisers take 16-bit sizes.
inline constexpr int kMaxPageSide = 32768;

class COCREngine : public COCREditor {
 public:
  COCREngine(const char* folder, char language, char outputCode, char textEncoding);
  ~COCREngine() override;

  // A Latin result keeps its Windows-1252 letters (accents, curly quotes) when its character set is Latin
  // (output code 'E'); in a CJK character set, whose lead bytes they would be taken for, they become '~'.
  int AllowsExtendedCodes() const override { return OutputCode == 'E' ? 1 : 0; }

  void SetLanguage(char language, char outputCode) {
    LanguageCode = language;
    OutputCode = outputCode;
  }
  void SetPdfPressRatio(int ratio) { PdfRatio = ratio < 1 ? 1 : ratio > 100 ? 100 : ratio; }
  void SetPdfImageType(int type) {
    if (type == 1 || type == 2) PdfImageType = type;
  }

  // Opens an image file by its extension: 0, or 2 with no page open.
  int OpenImageFile(const char* path);
  // Opens a packed DIB block that the engine owns from now on (freed on every path): 1, or 0 with no
  // page open.
  int OpenImage(win::HGLOBAL dib);
  int CloseImage();

  // The page's regions as docsplit finds them, at most `max`, into `regions`; the layout is not
  // changed. 1 when docsplit answered, 0 when it is missing or no page is open.
  int Locate(int max, int& count, KVOCR_REGION* regions);
  // Fills an empty layout root from docsplit: 1 when it did, 0 otherwise.
  int AutoLayout();
  // Replaces the layout by the caller's regions; 0 (1 without a page).
  int SetRegions(int count, const KVOCR_REGION* regions);
  // Measures the skew, turns the page when the measure allows it and leaves an empty layout root.
  void Deskew();

  // Stores the layout and the result beside the image (the ".PST" file; with a turned page also the page
  // as ".BKI"). No page or an empty layout deletes the ".PST" file. 1, or 0 when it cannot be written.
  int SaveResult();
  // Saves the page image to `path` by its extension; clears ImageModified on success. 1 or 0.
  int SaveEditedImage(const std::string& path);

  // ---- Recognition (Recognition.cpp) ----

  // Recognises the layout's text regions into the result and saves the result file: 0 text recognised,
  // 4 the result file could not be saved, 6 nothing recognised or no regions, else the last-error code.
  // A page not at the working resolution is read on its working copy (WorkingResolution.h); the layout
  // and the result keep the page's pixels. 2 when a grey or colour page's source, set aside from a plain
  // BMP file while the page was read (CPageImage::SetSourceAside), did not come back from its file.
  int Recognize();
  // Opens the image, lays it out, recognises it and exports the result to `output` (none when null):
  // Recognize's result, or 2 when the image cannot be opened. No page stays open.
  int RecognizeFile(const char* image, const char* output);
  // Copies the text with its escapes expanded into `buffer` (`length` bytes, a NUL included); whole
  // characters only. `length` becomes the bytes written before the NUL; nothing is written (length 0)
  // for a null buffer or a length below 1.
  void GetText(int& length, char* buffer) const;

  // ---- Orientation (Orientation.cpp) ----

  // How the image file must be turned to read upright: 0 upright, 2 half turn, 1 quarter turn clockwise,
  // 3 quarter turn counter-clockwise, -1 the image cannot be opened or laid out, or memory ran out.
  // Replaces the page and result the engine held; leaves no page open.
  int GetImageOrientation(const char* path);

  // ---- Export (Export.cpp) ----

  // Writes the result to `path` by its extension: ".TXT" by the SDK in the text encoding, ".PDF", ".HTM",
  // ".RTF", ".XLS" through outwriter. 1, or 0 when the text file cannot be created or there is nothing
  // to describe.
  int ExportToFile(const char* path);
  // The ink colour of a rectangle of a 24-bit page (red in the low byte; 0 for grey ink): 1, or 0 when the
  // page has no colour.
  int TextColour(const CRect& rect, int32_t& colour) const;

  bool HasPage() const { return OpenPage != nullptr; }
  CPageImage* page() const { return OpenPage.get(); }
  CImageBound* layout() const { return LayoutRoot.get(); }

  char LanguageCode;
  char OutputCode;
  char TextEncoding;
  int PdfRatio = 80;
  int PdfImageType = 1;
  int DeskewFlag = 0;
  int SegPathFlag = 0;
  int ImageModified = 0;
  std::string ImagePath;
  int ColorMode = 0;
  // The code reported when neither line segmentation nor Latin recognition found anything (11, which
  // Recognize reports as 6).
  int LastError = KVOCR_ERR_EXCEPTION;

 private:
  void ClosePage();
  // Colour-invert rule and a fresh layout root over the page.
  void FinishOpen();
  void NewLayoutRoot();
  // Turns the page by the skew (a, b) and marks it modified; the page stays as it was on failure.
  void TurnPage(int a, int b);
  // Binarises a page that is not 1-bit (finding red ink on 24-bit pages in colour mode).
  void PreparePage();
  // Runs segPath over the working bits; null when it found nothing or docsplit is missing.
  DocSplitRegion* Segment(const DocsplitFunctions& docsplit);

  // Recognition steps; see Recognition.cpp.
  // Reads the open page (at the working resolution) into the result: -1 when there is a result to save,
  // else the code Recognize answers. `thinLinesInGrey`: the recogniser reads thin lines from the open
  // page's grey (ReadsThinLinesInGrey).
  int ReadWorkingPage(bool thinLinesInGrey = false);
  int SegmentRegions(kvx::_seg_regioninfo*& segments);
  int RecognizeCJK(kvx::_seg_regioninfo* segments, kvx::_regioninfo*& result);
  // Every printed line is to end up in a read line: the text-like ink that no read line of `result` covers
  // (nor a line of the Latin regions, nor a picture) is read as lines of their own, which take their places
  // in the result (a new text column of the layout for a line outside every column). Answers the list to
  // build the result from: `reading`'s, or `result` when nothing was added. The CJK recognisers read the
  // page's extra block, which must still be there.
  kvx::_regioninfo* ReadUnreadInk(kvx::_regioninfo* result, const kvx::_regioninfoeng* latin,
                                  UnreadReading<kvx::_regioninfo, kvx::_lineinfo>& reading);
  kvx::_regioninfoeng* ReadUnreadLatinInk(kvx::_regioninfoeng* result,
                                          UnreadReading<kvx::_regioninfoeng, kvx::_lineinfoeng>& reading);
  int RecognizeLatin(kvx::_regioninfoeng*& result);
  int RecognizeLatinRegions(kvx::_regioninfoeng*& result);
  int MergeLatinResults(kvx::_regioninfoeng* result);
  void PostProcess(bool latinPage);
  // Binarises the page for recognition: the whole page in colour mode, else each region on its own.
  void BinarizeRegions();
  // Export steps; see Export.cpp.
  SPagePtr BuildSPage(int type);
  STextBlock* MakeTextBlock(int region, size_t& cursor, const CRect& rect) const;
  SPictureBlock* WholePagePicture() const;
  SPictureBlock* RegionPicture(const CRect& rect) const;
  int ExportText(win::SafeOutputFile& file) const;
  // Recognises the samples on the open page: the share of sure characters in per cent, 0 when the
  // recognition does not succeed.
  double TrialRatio(const std::vector<KVOCR_REGION>& samples);
  // For a Latin page (language 'E'), the open page's orientation by Tesseract's orientation detection
  // through alpha20 (0 to 3 as GetImageOrientation answers); -1 when it cannot tell or for other languages.
  int LatinOrientation();
  // A copy of the working bits in a page image of its own, or null when memory runs out.
  std::unique_ptr<CPageImage> CopyWorkingBits() const;

  std::unique_ptr<CPageImage> OpenPage;
  std::unique_ptr<CImageBound> LayoutRoot;
};

}  // namespace kvsdk
