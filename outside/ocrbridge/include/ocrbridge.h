/* ocrbridge: the OCR bridge between the program and its OCR engines. One call, fnImageOcr, recognises
 * every page of an image file or image-only PDF with the engine named by number and writes the result in
 * the format the output's extension names; three set-up calls give it its files and folders, and SetHWND
 * names where progress goes. Wide strings are NUL-terminated UTF-16. See README.md for the engines and
 * the files written. */
#ifndef OCRBRIDGE_H
#define OCRBRIDGE_H

#ifdef __cplusplus
#include <cstdint>
extern "C" {
#else
#include <stdint.h>
#include <uchar.h>
#endif

#define OCRBRIDGE_EXPORT __attribute__((visibility("default")))

/* The option block handed to fnImageOcr by pointer: 4 bytes. */
typedef struct OcrOptions {
  uint8_t mode;     /* 2 from the user interface, 4 from batch mode; not otherwise used */
  uint8_t flags;    /* OCR_FLAG_ORIENTATION and OCR_FLAG_DESKEW; other bits are ignored */
  uint8_t quality;  /* batch quality (-q); not used by the engines here */
  uint8_t reserved; /* 0 */
} OcrOptions;

enum {
  OCR_FLAG_ORIENTATION = 1, /* detect the page's orientation and turn it upright */
  OCR_FLAG_DESKEW = 2       /* measure the page's skew and turn it straight */
};

/* Engine numbers of fnImageOcr. */
enum {
  OCR_ENGINE_TESSERACT = 0, /* Tesseract, language code eng, fra, nld, ita, deu, vie, por or spa */
  OCR_ENGINE_KVSDK = 11,    /* libkvsdk.so beside the bridge, language index 0 to 4 */
  OCR_ENGINE_TEXTMILL = 33  /* libtextmill.so beside the bridge (Hebrew) */
};

/* Progress: the message number the program knows as WM_OCR_PROGRESS, and its codes (wParam). */
#define OCR_WM_OCR_PROGRESS 0x465
enum {
  OCR_PROGRESS_START = 0,      /* recognition starts */
  OCR_PROGRESS_PERCENT = 1,    /* lParam percent: 10 deskewing, 30 rotating, 90 recognising, 100 page done */
  OCR_PROGRESS_PAGE_COUNT = 2, /* lParam: number of pages of the input */
  OCR_PROGRESS_CURRENT_PAGE = 3, /* lParam: 1-based page now recognised */
  OCR_PROGRESS_END = 4,          /* recognition ends (sent once for every START, also after a failure) */
  OCR_PROGRESS_EXPORTING = 5     /* the output file is being written */
};

/* In place of a window: the "window handle" given to SetHWND is a pointer to this record, owned by the
 * caller and kept alive until the next SetHWND. During fnImageOcr the bridge calls
 * deliver(context, OCR_WM_OCR_PROGRESS, code, value) on the calling thread, synchronously, as a window
 * procedure would receive the message; the return value is ignored. A null deliver sends nothing. */
typedef intptr_t (*OcrProgressCallback)(void* context, uint32_t message, uintptr_t wParam, intptr_t lParam);
typedef struct OcrProgressTarget {
  OcrProgressCallback deliver;
  void* context;
} OcrProgressTarget;

/* Results of fnImageOcr: a positive result is the number of pages written to the output. */
enum {
  OCRBRIDGE_ENGINE_FAILED = 0,     /* the engine could not be loaded or did not recognise a page */
  OCRBRIDGE_BAD_ARGUMENT = -1,     /* a null path, unknown engine or language, or unknown output kind */
  OCRBRIDGE_INPUT_UNREADABLE = -2, /* the input is missing, unreadable, or a PDF that cannot be rendered */
  OCRBRIDGE_WRITE_FAILED = -3,     /* the output could not be written; an existing file is left as it was */
  OCRBRIDGE_HELPER_MISSING = -4    /* a library the input or output needs (PDF rendering, PDF writing or
                                      joining) cannot be loaded */
};

/* With section NULL: the bridge info file (ocrbridge_info.ini) that fnImageOcr writes; NULL path clears
 * it. With a section: the caller's settings file and section, kept for the engines' settings (none is read
 * at present). Returns 1, or 0 when path is NULL with a section given. */
OCRBRIDGE_EXPORT int32_t OcrbridgeSetInfoIniFilePath(const char16_t* path, const char16_t* section);

/* The folder for the bridge's temporary files (with or without a trailing '/'); NULL or empty selects the
 * system's temp folder. `reserved` is ignored. Returns 1. */
OCRBRIDGE_EXPORT int32_t OcrbridgeSetFileTmpPath(const char16_t* folder, int32_t reserved);

/* The engine folder: Tesseract's language data is read from its "tessdata" subfolder when that holds the
 * language's file, else from the folder itself. NULL or empty selects Tesseract's own data folder.
 * `reserved` is ignored. Returns 1. */
OCRBRIDGE_EXPORT int32_t OcrbridgeSetTocrPath(const char16_t* folder, int32_t reserved);

/* Names the progress target (an OcrProgressTarget*, or NULL for none) for the following fnImageOcr calls. */
OCRBRIDGE_EXPORT void SetHWND(void* window);

/* Recognises every page of inputPath (an image file of the imaging kit, every frame of a TIFF, or an
 * image-only PDF) with the engine, after the corrections options->flags ask for, and writes outputPath
 * in the format of its extension (any case):
 *   .txt  UTF-16LE text with a byte-order mark; each page's lines end with CR LF and each page with its
 *         marker line "******************************<n>******************************" (n from 1);
 *   .rtf  one RTF document, one section per page, in the page layout FlowStitch merges;
 *   .pdf  the cleaned page images with the recognised characters as invisible text (one PDF per page
 *         through libfolioforge.so, joined through libfoliosplice.so);
 *   .xls  a spreadsheet (SpreadsheetML) with one row per text line; an input of several pages gives one
 *         file per page named <name>_<page><ext>, the page number zero-padded to the digits of the count;
 *   .bmp .jpg .jpeg .png .tif .tiff .j2k .jp2 .pnm  the cleaned pages, without recognition (a TIFF holds
 *         every page; the other formats take one file per page, named as for .xls).
 * engine, languageIndex and languageCode choose the engine (see OCR_ENGINE_*); a NULL code means "eng";
 * NULL options mean mode 0 and no corrections. inputNumber and inputTotal say where the call stands in
 * a batch job; they are not used. Writes the bridge info file (section "ocrbridge-info") when one is set.
 * An existing output is replaced only when the new one was written whole. Returns the number of pages
 * written, or one of the OCRBRIDGE_ results. */
OCRBRIDGE_EXPORT int32_t fnImageOcr(const char16_t* outputPath, const char16_t* inputPath, int32_t engine,
                                    int32_t languageIndex, const char16_t* languageCode,
                                    const OcrOptions* options, int32_t inputNumber, int32_t inputTotal);

#ifdef __cplusplus
}
#endif

#endif /* OCRBRIDGE_H */
