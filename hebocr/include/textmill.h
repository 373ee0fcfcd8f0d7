/* textmill: the Hebrew OCR engine library. Each export turns one page image file into a UTF-16LE text
 * file of the recognised Hebrew (byte-order mark FF FE, no terminating NUL, lines ended by U+000A).
 * Paths are NUL-terminated UTF-16 strings. The library serves one call at a time per process. */
#ifndef TEXTMILL_H
#define TEXTMILL_H

#ifdef __cplusplus
#include <cstdint>
extern "C" {
#else
#include <stdint.h>
#include <uchar.h>
#endif

/* Result codes of fnNivra and fnNivra0. */
enum {
  TEXTMILL_DONE = 1,                /* the result file was written */
  TEXTMILL_NULL_ARGUMENT = -100,    /* a path is null; nothing is touched */
  TEXTMILL_IMAGE_UNREADABLE = -200, /* the image file could not be loaded */
  TEXTMILL_NOT_TXT = -300,          /* the output path does not end in ".txt" (any case) */
  TEXTMILL_NO_PAGE = -400,          /* the prepared greymap could not be made or read into a page */
  TEXTMILL_NO_TEXT_BUFFER = -500,   /* no memory for the text buffer */
  TEXTMILL_ENGINE_FAILED = -600,    /* the engine could not allocate its working tables */
  TEXTMILL_WRITE_FAILED = -700      /* the result file could not be created or written; an existing file
                                       of that name is left as it was */
};

/* Loads imagePath, thresholds it at 0.8 x its mean grey level, recognises it and writes the text to
 * outTxtPath (replacing an existing file). Returns one of the codes above. The image is loaded before the
 * output extension is checked, so a bad image with a bad extension gives -200. */
int32_t fnNivra(const char16_t* outTxtPath, const char16_t* imagePath);

/* As fnNivra, but an 8-bit image keeps its own grey levels (a colour palette is first turned into grey
 * through the palette), and other images are thresholded at their mean grey level. */
int32_t fnNivra0(const char16_t* outTxtPath, const char16_t* imagePath);

#ifdef __cplusplus
}
#endif

#endif /* TEXTMILL_H */
