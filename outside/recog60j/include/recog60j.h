// The interface of recog60j, the outside single-character recogniser of glyphjp32: feature extraction
// from a 64 x 64 glyph grid and classification into CodeIndex classes (0 ... 6797). glyphjp32 calls
// these functions; any library that stands in for recog60j implements them. They keep C++ linkage.
#pragma once

#include <cstdint>

namespace recog60j {

inline constexpr int kGridSide = 64;         // the glyph grid: 64 rows of 64 bytes, 1 ink, 0 white
inline constexpr int kFeatureBytes = 64;     // the feature vector the caller provides room for
inline constexpr int kContextWords = 64;     // the RecogContext
inline constexpr int kMaxCandidates = 20;    // a recognition never returns more
inline constexpr int kDistanceWord = 20;     // context words 20 ... 20 + n - 1 hold the distances
inline constexpr int kModeHorizontal = 'H';  // 72
inline constexpr int kModeVertical = 'V';    // 86

// Words of the RecogContext set on entry; every other word is 0.
enum ContextWord : int {
  kContextZero = 0,
  kContextThicknessLess1 = 1,  // the line thickness - 1
  kContextTopOffset = 2,       // the box's top offset in its line
  kContextBottomOffset = 3,    // its bottom offset
  kContextAcrossSize = 4,      // the line's typical across size s
};

}  // namespace recog60j

#define RECOG60J_EXPORT __attribute__((visibility("default")))

// Loads the recogniser's data from `dataDir`; 0 is failure.
RECOG60J_EXPORT int NXKV_RECOG60J_Initial(char* dataDir);

// Writes the feature vector of `grid` (64 x 64 bytes; the glyph in rows 1-62, rows 0 and 63 white) into
// `features` (64 bytes), which the caller hands unchanged to the recognition calls.
RECOG60J_EXPORT void NXKV_RECOG60J_EXTRACTFTR(unsigned char* grid, unsigned char* features);

// Classifies a glyph of `width` x `height` page pixels. On entry `context` (64 words) holds the line
// values of recog60j::ContextWord; on return words 0 ... n - 1 hold the candidate classes and words
// 20 ... 20 + n - 1 their distances (smaller is better, not necessarily sorted). `mode` is 'H' or 'V'.
// Returns n (at most 20); n <= 0 means no candidate.
RECOG60J_EXPORT int NXKV_RECOG61J_NORMAL_RECG(unsigned char* features, short width, short height,
                                              unsigned short* context, int mode);

// The same, restricted to the symbol classes.
RECOG60J_EXPORT int NXKV_RECOG61J_SYMB_RECG(unsigned char* features, short width, short height,
                                            unsigned short* context, int mode);

// The distance of the glyph to one class.
RECOG60J_EXPORT int NXKV_RECOG61J_GETDISTANCE(unsigned char* features, int codeIndex);
