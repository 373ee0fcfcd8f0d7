// pageprobe: the skew, orientation and text and picture blocks of a page image. One analysis at a time
// per process: vtlImageAnalyInitW, vtlImageAnaly_LoadW, then the questions, then vtlImageAnaly_Clear.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#define PAGEPROBE_STATIC_ASSERT(condition) static_assert(condition, #condition)
#else
#include <uchar.h>
#define PAGEPROBE_STATIC_ASSERT(condition) _Static_assert(condition, #condition)
#endif

#define PAGEPROBE_API __attribute__((visibility("default")))

// A text or picture block: edges in page pixels, rows counted from the top.
typedef struct VtlBlock {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
} VtlBlock;
PAGEPROBE_STATIC_ASSERT(sizeof(VtlBlock) == 16);

// Result codes.
enum {
  VTL_ANALY_OK = 0,
  VTL_ANALY_BAD_ARGUMENT = 1,  // a null pointer, a negative count or an option text it does not know
  VTL_ANALY_NOT_READY = 2,     // no analysis prepared, or no page loaded
  VTL_ANALY_UNREADABLE = 3,    // the page file cannot be read
};

// Prepares an analysis, ending any earlier one. `option` is NULL or a minus sign and one digit 0-4, the
// script of the page's language (0 Latin, 1 Simplified Chinese, 2 Traditional Chinese, 3 Japanese,
// 4 Korean); the orientation finder reads every script alike, so it only has to be one of these.
PAGEPROBE_API int32_t vtlImageAnalyInitW(const char16_t* option);

// Loads the page image at `path` (UTF-16). `type` names its format ("bmp"); the file's own content
// decides how it is read.
PAGEPROBE_API int32_t vtlImageAnaly_LoadW(const char16_t* path, const char16_t* type);

// Fills `skew` with the clockwise turn in degrees that straightens the page's text lines (0 when the lines
// give no sure answer) and, unless `orientation` comes in as -1, `orientation` with the clockwise quarter
// turns (0, 90, 180 or 270 degrees) that set the page upright (0 when it cannot tell); the skew is then
// that of the page after the quarter turns. An orientation of -1 comes back as 0 without being looked for.
PAGEPROBE_API int32_t vtlGetImageSkewAngle(double* skew, int32_t* orientation);

// Finds the text and picture blocks of the loaded page (Tesseract's layout analysis, reading order).
PAGEPROBE_API int32_t vtlLayoutCalc(void);

// The numbers of text and picture blocks of the last vtlLayoutCalc (0 before it).
PAGEPROBE_API int32_t vtlGetTextBlockSize(void);
PAGEPROBE_API int32_t vtlGetImageBlockSize(void);

// Copy the first `count` text (or picture) blocks, at most as many as there are, into `blocks`; return the
// number copied, or -1 for a null array with a count above 0 or a negative count.
PAGEPROBE_API int32_t vtlGetTextBlock(VtlBlock* blocks, int32_t count);
PAGEPROBE_API int32_t vtlGetImageBlock(VtlBlock* blocks, int32_t count);

// Ends the analysis and frees its page.
PAGEPROBE_API int32_t vtlImageAnaly_Clear(void);

#ifdef __cplusplus
}
#endif
