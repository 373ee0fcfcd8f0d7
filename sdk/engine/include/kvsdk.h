// The records and result codes of kvsdk's exported KVOCR interface. Both records are byte-exact: callers
// hand arrays of them across the library boundary.
#pragma once

#ifdef __cplusplus
#include <cstddef>
#include <cstdint>
#define KVSDK_STATIC_ASSERT(condition) static_assert(condition, #condition)
#else
#include <stddef.h>
#include <stdint.h>
#define KVSDK_STATIC_ASSERT(condition) _Static_assert(condition, #condition)
#endif

// Result codes of the KVOCR calls.
enum {
  KVOCR_OK = 0,
  KVOCR_ERR_INIT = 1,        // not initialised, initialisation or library load failed, option out of range
  KVOCR_ERR_IMAGE = 2,       // unknown image type or the image could not be loaded
  KVOCR_ERR_OPEN = 3,        // result file cannot be opened or created
  KVOCR_ERR_SAVE = 4,        // result file could not be saved
  KVOCR_ERR_NOTEXT = 6,      // nothing recognised, no regions, no result, or export failed
  KVOCR_ERR_NOTCHAR = 8,     // the queried position holds no recognised character
  KVOCR_ERR_PASTEND = 9,     // the queried position lies past the text
  KVOCR_ERR_READ = 10,       // result file read failure
  KVOCR_ERR_EXCEPTION = 11,  // an exception was caught inside the call
  KVOCR_ERR_PARAM = 13,      // invalid argument
};

// A region of the page, inclusive pixel edges from the top-left corner.
typedef struct KVOCR_REGION {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
  // 0 horizontal text, 1 vertical text, 2 Latin-script text inside a CJK page, 3 table, 4 picture,
  // 5 red-ink rectangle.
  int32_t kind;
} KVOCR_REGION;
KVSDK_STATIC_ASSERT(sizeof(KVOCR_REGION) == 20);
KVSDK_STATIC_ASSERT(offsetof(KVOCR_REGION, kind) == 16);

// One recognised character as KVOCRGetCharInfo reports it.
typedef struct KVOCR_CHARINFO {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
  char type;  // '1' 'F', '2' 'K', '3' 'H', '4' 'Y', '5' 'L', '0' any other character type letter
  uint8_t unused17;
  uint16_t codes[10];  // candidate codes as the character record holds them
  char confidence;     // 'A' sure, 'D' doubtful, 'E' error
  uint8_t unused39;
} KVOCR_CHARINFO;
KVSDK_STATIC_ASSERT(sizeof(KVOCR_CHARINFO) == 40);
KVSDK_STATIC_ASSERT(offsetof(KVOCR_CHARINFO, type) == 16 && offsetof(KVOCR_CHARINFO, codes) == 18);
KVSDK_STATIC_ASSERT(offsetof(KVOCR_CHARINFO, confidence) == 38);

// The exported calls. Strings are UTF-8 paths; arrays hold `KVOCR_REGION` records. Every call but
// KVOCROpenImage (1 success, 0 failure) answers with a result code above.
#ifdef __cplusplus
#define KVSDK_API extern "C" __attribute__((visibility("default")))
#else
#define KVSDK_API __attribute__((visibility("default")))
#endif

// Starts the engine. `folder` is the SDK's data folder, less than 255 characters, without a trailing '/':
// it must hold "libdocsplit.so" (loaded from there only, and kept while kvsdk is loaded); the recognisers'
// Tesseract data is taken from it or its "tessdata" folder when they hold it, else from Tesseract's own
// folder. The three numbers:
//   outputCode    the character set of the result text: 0 'K' and 1 'G' GB (code page 936), 2 'B' Big5
//                 (950), 3 'E' Latin (Windows-1252), 4 'J' Shift-JIS (932), 5 'H' Korean (949);
//   language      the page's script: 0 Simplified Chinese, 1 Traditional Chinese, 2 Latin (English),
//                 3 Japanese, 4 Korean;
//   textEncoding  how .TXT exports are written: 0 'S' and 1 'D' in the output code's character set (with
//                 1 a PDF export also carries the whole page as a picture), 2 'T' UTF-16LE with FF FE,
//                 3 'U' UTF-8 with EF BB BF.
// Answers KVOCR_OK; KVOCR_ERR_PARAM for a number out of range (checked in that order);
// KVOCR_ERR_INIT for a folder too long, no docsplit in it, or recognisers that cannot start;
// KVOCR_ERR_EXCEPTION for a null folder. A second start replaces the engine.
KVSDK_API int KVOCRInit(const char* folder, int outputCode, int language, int textEncoding);
KVSDK_API int KVOCRTerm();
KVSDK_API int KVOCRSetAttr(int outputCode, int language, int textEncoding);
KVSDK_API int KVOCRSetPdfPressRatio(int ratio);
KVSDK_API int KVOCRSetPdfImageType(int type);
// -1 always invert 1-bit pages, 0 decide from the page, 1 never invert.
KVSDK_API int KVOCRSetImageColorInvert(int setting);
// A fixed identification text of 39 characters.
KVSDK_API const char* KV_Progress01();
KVSDK_API int KVOCROpenImageFile(const char* path);
// A global-memory block holding a packed DIB; the caller keeps it.
KVSDK_API int KVOCROpenImage(void* dib);
KVSDK_API int KVOCRCloseImage();
// Finds the open page's regions (at most `max`); `deskew` nonzero straightens the page first; mode 1
// passes the segmentation flag, 2 also looks for red ink on colour pages.
KVSDK_API int KVOCRLocate(int max, int* count, KVOCR_REGION* regions, int deskew, int mode);
// Recognises the open page within the given regions (they replace the layout).
KVSDK_API int KVOCRRecognize(int count, KVOCR_REGION* regions);
// Opens, lays out, recognises and exports an image file in one call (`deskew` and `mode` as for
// KVOCRLocate); the image's result files beside it are replaced.
KVSDK_API int KVOCRRecognizeFile(const char* image, const char* output, int deskew, int mode);
// The result text with its characters in the output code's character set, lines ending with CR LF:
// *length is the buffer's size on entry and the bytes written (the NUL not counted) on return.
KVSDK_API int KVOCRGetRecoTxt(int* length, char* buffer);
// The same, answering KVOCR_ERR_PARAM for a null pointer.
KVSDK_API int KVOCRGetRecoTxt2(int* length, char* buffer);
// Recognised characters and the doubtful ones among them.
KVSDK_API int KVOCRGetRecoTxtNum(int* characters, int* doubtful);
// Writes the result of the open page by the path's extension (in any case): .TXT, .PDF, .HTM, .RTF or
// .XLS; all but .TXT through "liboutwriter.so" beside kvsdk. Answers KVOCR_OK only when the file was
// written, and KVOCR_ERR_NOTEXT whenever it was not: an unknown or missing extension, a missing folder or
// a file that cannot be written, a path of more than 259 characters, no open page (or nothing to export
// but a PDF's page picture), no outwriter. KVOCR_ERR_INIT without an engine.
KVSDK_API int KVOCRExportToFile(const char* path);
// How the image file must be turned to read upright: 0 upright, 2 half turn, 1 quarter turn clockwise,
// 3 quarter turn counter-clockwise, -1 failure.
KVSDK_API int KVOCRGetImageOrientation(const char* path);

// The result file beside an image (".PST"): open it, read its layout and characters, close it.
KVSDK_API int KVOCROpenInfo(const char* path);
KVSDK_API int KVOCRGetLayoutInfo(int max, int* count, KVOCR_REGION* regions);
KVSDK_API int KVOCRGetCharInfo(int position, KVOCR_CHARINFO* info);
KVSDK_API int KVOCRCloseInfo();
// Writes a result file holding only the given layout of a width x height page.
KVSDK_API int KVOCRSetLayoutInfo(const char* path, int width, int height, int count, KVOCR_REGION* regions);
// 1 when the image's result file says the turned page was stored beside it.
KVSDK_API int KVOCRIsModified(const char* path);

// The window procedure of the SDK's window classes (the library opens no window on this platform).
KVSDK_API intptr_t WndProc(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
