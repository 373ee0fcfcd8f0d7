// Helpers that work directly on packed DIBs in global-memory blocks (not through the DIB store), on file
// paths and on text encodings.
#pragma once

#include <cstdint>
#include <string>

#include "images/DibStore.h"
#include "win/globalmem.h"

namespace kvsdk {

// Results of RotateColorDIB.
inline constexpr int kRotateDone = 0;
inline constexpr int kRotateRefused = 1;  // null block, a bit count other than 8 or 24, or a short block
inline constexpr int kRotateNoMemory = 2;

// Turns an 8- or 24-bit packed DIB in a moveable block in place by `angle` radians (positive turns the
// picture clockwise as displayed); the block is resized to the enlarged page and uncovered pixels become
// 255. Top-down DIBs stay top-down. The block is unchanged when the call is refused (a fixed block is
// refused: resizing would move it) or memory runs out.
int RotateColorDIB(win::HGLOBAL block, double angle);

// Makes a moveable, zero-filled block holding a packed 1-bit DIB of width x height (palette white, black;
// rows bottom-up, all zero). Returns 1, or 0 (block null) when memory runs out or a size is 0.
int CreateMonoDIB(win::HGLOBAL* block, uint32_t width, uint32_t height);

// Locks a packed DIB block (the caller unlocks it) and returns its header and first row. The rows are
// taken to follow a full palette of 2 or 256 entries for 1 and 8 bits. Returns 0 (both null) for a null
// or unknown block.
int LockDIBBits(win::HGLOBAL block, DibInfoHeader** header, uint8_t** bits);

// Writes `height` top-down rows of (width + 7) / 8 bytes (set bit black) into the bottom-up rows of a
// 1-bit DIB at `bits`; when header is given and its palette entry 0 is black, the rows are complemented
// so that set bits still mean black (padding bits stay 0).
void CopyMonoRowsToDIB(uint8_t* bits, const uint8_t* rows, uint32_t width, uint32_t height,
                       const DibInfoHeader* header);

// One byte a pixel (0 for a set bit, 255 for a clear one), height rows of width bytes, from top-down 1-bit
// rows of (width + 7) / 8 bytes.
void ExpandMonoToGray(uint8_t* out, const uint8_t* rows, uint32_t width, uint32_t height);

// Replaces a path by its extension with the dot ("" when the file name has none).
void PathKeepExtension(std::string& path);
// Replaces a path by folder and file name without the extension.
void PathStripExtension(std::string& path);
void StripExtension(std::string& path);

// Converts multibyte text of a code page (0 or 65001 UTF-8, 932, 936, 949, 950, 1252) to a NUL-terminated
// UTF-16 string on the heap, freed by the caller with free(); with withMark a U+FEFF comes first. Null for
// an unknown code page, more than 2,097,152 characters or no memory.
char16_t* MultiByteToUtf16(const char* text, uint32_t codePage, int withMark);

// Converts UTF-16 text to NUL-terminated UTF-8 without a mark, freed by the caller with delete[]. A
// surrogate pair becomes one 4-byte sequence, an unpaired surrogate '?'. Null for null or empty text.
char* Utf16ToUtf8(const char16_t* text);

}  // namespace kvsdk
