// Plain BMP files read straight into a packed DIB: one read of the file's rows into the block the page keeps,
// without the image kit's decoding and the copies it makes. A plain file is what the suite's own writers
// give: a 40-byte header, no compression, rows stored bottom-up, 1, 8 or 24 bits a pixel, a full palette
// right after the header (none for 24 bits) and the rows right after it. Its block is the one convert's
// Bmp2HDIB hands over for the same file, so a page read so is the page loaded through convert, and the
// same file read again gives the same block: a page may let its grey or colour source go while no step
// needs it and read it back (CPageImage::SetSourceAside).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>

#include "win/globalmem.h"

namespace kvsdk {

// What tells that a file is still the one read: its device, inode, size and time of last change.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  int64_t changedSeconds = 0;
  int64_t changedNanoseconds = 0;
  bool operator==(const FileStamp&) const = default;
};

struct PlainBmp {
  win::HGLOBAL dib = nullptr;  // the caller's to free
  FileStamp stamp;
};

// The packed DIB of the plain BMP file at `path` in a new global block, with the file's stamp. Nothing
// when the file cannot be opened or read, is not a plain BMP (the caller goes through convert), is cut
// short, holds 32 768 pixels or more on a side, or, with `expected` given, no longer has that stamp.
std::optional<PlainBmp> ReadPlainBmp(const char* path, const FileStamp* expected = nullptr);

// The same from an open descriptor (read with pread; its offset is left alone).
std::optional<PlainBmp> ReadPlainBmpFrom(int descriptor, const FileStamp* expected = nullptr);

}  // namespace kvsdk
