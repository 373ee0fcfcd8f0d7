// PdfType1FontDef: loading the metrics from an AFM file and the font program from a PFA file.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "pdflib/PdfEncodingDef.h"
#include "pdflib/PdfException.h"
#include "pdflib/PdfMemStream.h"
#include "pdflib/PdfType1FontDef.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

constexpr int kLineSize = 1024;  // AFM lines: at most 1023 bytes are read at once
constexpr int kTokenLimit = 127;
constexpr int kIntLimit = 11;
constexpr std::size_t kWindow = 1024;  // PFA reading window
constexpr std::size_t kOverlap = 11;   // the length of "cleartomark": a word straddling two reads is found
constexpr std::size_t kTrailer = 520;  // the 512 zeros and their line ends before "cleartomark"

bool IsSeparator(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; }

// Reads one line; errno is cleared first so that a failed read reports its own error.
bool ReadLine(std::FILE* file, char* line) {
  errno = 0;
  return std::fgets(line, kLineSize, file) != nullptr;
}

// The error number of a failed line read: the read error, or EINVAL when the file simply ended (the
// content is then what is wrong, and 0 must never pass as a code).
int LineError(std::FILE* file) { return std::ferror(file) != 0 && errno != 0 ? errno : EINVAL; }

bool IsEmptyLine(const char* line) { return line[0] == '\0' || line[0] == '\n' || line[0] == '\r'; }

void CopyToken(char* buffer, const char* token) {
  std::memset(buffer, 0, kTokenLimit + 1);
  std::memcpy(buffer, token, std::min<std::size_t>(std::strlen(token), kTokenLimit));
}

// The first start position in from..starts-1 at which word lies in full within the available bytes.
long FindWordFrom(const char* word, const unsigned char* bytes, std::size_t from, std::size_t starts,
                  std::size_t available) {
  std::size_t length = std::strlen(word);
  if (length == 0 || length > available) return -1;
  std::size_t last = std::min(starts, available - length + 1);
  for (std::size_t i = from; i < last; ++i) {
    if (std::memcmp(bytes + i, word, length) == 0) return static_cast<long>(i);
  }
  return -1;
}

}  // namespace

const char* PdfType1FontDef::NextToken(const char* position, char* output, int limit) {
  if (output == nullptr) return nullptr;
  output[0] = '\0';
  if (position == nullptr) return nullptr;
  while (*position != '\0' && IsSeparator(*position)) ++position;
  int copied = 0;
  while (*position != '\0' && !IsSeparator(*position) && copied < limit) output[copied++] = *position++;
  output[copied] = '\0';
  if (*position != '\0' && IsSeparator(*position)) return position;
  return nullptr;
}

const char* PdfType1FontDef::NextInt(const char* position, int* value) {
  char token[kIntLimit + 1];
  const char* next = NextToken(position, token, kIntLimit);
  if (value != nullptr) *value = std::atoi(token);
  return next;
}

int PdfType1FontDef::FindWord(const char* word, const unsigned char* bytes, int count) {
  if (word == nullptr || bytes == nullptr || count <= 0) return -1;
  auto n = static_cast<std::size_t>(count);
  return static_cast<int>(FindWordFrom(word, bytes, 0, n, n));
}

void PdfType1FontDef::LoadFromFiles(const char* afmPath, const char* fontFilePath) {
  FreeGlyphTable();
  fontFile_.reset();
  Reset();
  LoadAfm(afmPath);
  if (fontFilePath != nullptr) LoadFontFile(fontFilePath);
}

void PdfType1FontDef::LoadAfm(const char* path) {
  const char* shown = path != nullptr ? path : "";
  firstChar_ = 255;
  lastChar_ = 0;
  errno = 0;
  FilePtr file(path != nullptr ? std::fopen(path, "rb") : nullptr);
  if (file == nullptr) throw PdfException(errno != 0 ? errno : ENOENT, "ERROR: file [%s] open failed", shown);

  char line[kLineSize];
  if (!ReadLine(file.get(), line))
    throw PdfException(LineError(file.get()), "ERROR: file [%s] read failed", shown);
  if (std::strncmp(line, "StartFontMetrics", 16) != 0) {
    throw PdfException(EINVAL, "ERROR: file [%s] is not afm file.", shown);
  }
  int rowCount = 0;
  ReadAfmHeader(file.get(), shown, &rowCount);
  ReadAfmRows(file.get(), shown, rowCount);
}

void PdfType1FontDef::ReadAfmHeader(std::FILE* file, const char* path, int* rowCount) {
  char line[kLineSize];
  char keyword[kTokenLimit + 1];
  char value[kTokenLimit + 1];
  for (;;) {
    if (!ReadLine(file, line))
      throw PdfException(LineError(file), "ERROR: file [%s] cannot parse AFM file.", path);
    const char* p = NextToken(line, keyword, kTokenLimit);
    if (std::strcmp(keyword, "FontName") == 0) {
      NextToken(p, value, kTokenLimit);
      CopyToken(fontName_, value);
      CopyToken(descriptorFontName_, value);
    } else if (std::strcmp(keyword, "Weight") == 0) {
      NextToken(p, value, kTokenLimit);
      if (std::strcmp(value, "Bold") == 0) flags_ |= kPdfFontForceBold;
    } else if (std::strcmp(keyword, "IsFixedPitch") == 0) {
      NextToken(p, value, kTokenLimit);
      if (std::strcmp(value, "true") == 0) flags_ |= kPdfFontFixedPitch;
    } else if (std::strcmp(keyword, "ItalicAngle") == 0) {
      NextInt(p, &italicAngle_);
      if (italicAngle_ != 0) flags_ |= kPdfFontItalic;
    } else if (std::strcmp(keyword, "CharacterSet") == 0) {
      NextToken(p, value, kTokenLimit);
      CopyToken(charSet_, value);
    } else if (std::strcmp(keyword, "FontBBox") == 0) {
      p = NextInt(p, &fontBBox_.left);
      p = NextInt(p, &fontBBox_.bottom);
      p = NextInt(p, &fontBBox_.right);
      NextInt(p, &fontBBox_.top);
    } else if (std::strcmp(keyword, "EncodingScheme") == 0) {
      NextToken(p, value, kTokenLimit);
      encodingKind_ = BaseEncodingKindOfName(value);
    } else if (std::strcmp(keyword, "CapHeight") == 0) {
      NextInt(p, &capHeight_);
    } else if (std::strcmp(keyword, "Ascender") == 0) {
      NextInt(p, &ascender_);
    } else if (std::strcmp(keyword, "Descender") == 0) {
      NextInt(p, &descender_);
    } else if (std::strcmp(keyword, "STDHW") == 0 || std::strcmp(keyword, "STDHV") == 0) {
      NextInt(p, &stemH_);
    } else if (std::strcmp(keyword, "StartCharMetrics") == 0) {
      NextInt(p, rowCount);
      if (*rowCount < 0) throw PdfException(EINVAL, "ERROR: invalid AFM file format[%s].", path);
      return;
    }
  }
}

void PdfType1FontDef::ReadAfmRows(std::FILE* file, const char* path, int rowCount) {
  char line[kLineSize];
  char skipped[kTokenLimit + 1];
  char name[kTokenLimit + 1];
  try {
    glyphs_.clear();
    // The announced count is not trusted for the allocation: rows are added as they are read.
    glyphs_.reserve(static_cast<std::size_t>(std::min(rowCount, 1024)));
    for (int row = 0; row < rowCount; ++row) {
      if (!ReadLine(file, line) || IsEmptyLine(line)) {
        throw PdfException(LineError(file), "ERROR: reading CharMetrics from AFM file[%s].", path);
      }
      if (std::strncmp(line, "EndCharMetrics", 14) == 0) break;
      if (line[0] != 'C') throw PdfException(EINVAL, "ERROR: invalid AFM file format[%s].", path);
      int code = 0;
      int width = 0;
      const char* p = NextToken(line, skipped, kTokenLimit);  // C
      p = NextInt(p, &code);
      p = NextToken(p, skipped, kTokenLimit);  // ;
      p = NextToken(p, skipped, kTokenLimit);  // WX
      p = NextInt(p, &width);
      p = NextToken(p, skipped, kTokenLimit);  // ;
      p = NextToken(p, skipped, kTokenLimit);  // N
      NextToken(p, name, kTokenLimit);
      // Codes beyond one byte do not widen the code range: a font's widths table covers one-byte codes.
      if (code > 0 && code < firstChar_) firstChar_ = code;
      if (code > lastChar_ && code <= 255) lastChar_ = code;
      glyphs_.push_back(Glyph{code, name, width});
      if (std::strcmp(name, "space") == 0) spaceWidth_ = width;
    }
  } catch (const std::bad_alloc&) {
    throw PdfException(ENOMEM, "ERROR: reading CharMetrics from AFM file[%s].", path);
  }
}

void PdfType1FontDef::LoadFontFile(const char* path) {
  try {
    ReadFontFile(path);
  } catch (const std::bad_alloc&) {
    throw PdfException(ENOMEM, "ERROR: file read failed[%s]", path != nullptr ? path : "");
  }
}

void PdfType1FontDef::ReadFontFile(const char* path) {
  const char* shown = path != nullptr ? path : "";
  errno = 0;
  FilePtr file(path != nullptr ? std::fopen(path, "rb") : nullptr);
  if (file == nullptr) throw PdfException(errno != 0 ? errno : ENOENT, "ERROR: file open failed[%s]", shown);
  auto readFailed = [&]() {
    return PdfException(errno != 0 ? errno : EIO, "ERROR: file read failed[%s]", shown);
  };

  auto stream = std::make_unique<PdfMemStream>(1024);
  unsigned char window[kWindow];
  errno = 0;
  std::size_t held = std::fread(window, 1, kOverlap, file.get());
  if (std::ferror(file.get()) != 0) throw readFailed();
  std::size_t stored = 0;
  bool haveEexec = false;
  bool haveClear = false;
  std::size_t length1 = 0;
  std::size_t clearOffset = 0;
  for (;;) {
    errno = 0;
    std::size_t n = std::fread(window + held, 1, kWindow - kOverlap, file.get());
    if (std::ferror(file.get()) != 0) throw readFailed();
    std::size_t total = held + n;
    bool last = n < kWindow - kOverlap;
    // Each round searches the start positions of the bytes it read; the last round also searches the
    // bytes kept from the round before, so that a word at the very end of the file is found too.
    std::size_t starts = last ? total : n;
    if (!haveEexec) {
      long p = FindWordFrom("eexec", window, 0, starts, total);
      if (p >= 0) {
        haveEexec = true;
        length1 = stored + static_cast<std::size_t>(p) + 6;
      }
    }
    if (haveEexec && !haveClear) {
      // Only a "cleartomark" behind the clear-text part ends the encrypted part.
      std::size_t from = length1 > stored ? length1 - stored : 0;
      long p = FindWordFrom("cleartomark", window, from, starts, total);
      if (p >= 0) {
        haveClear = true;
        clearOffset = stored + static_cast<std::size_t>(p);
      }
    }
    if (last) {
      stream->Write(reinterpret_cast<const char*>(window), static_cast<int>(total));
      break;
    }
    stream->Write(reinterpret_cast<const char*>(window), static_cast<int>(n));
    stored += n;
    std::memmove(window, window + n, kOverlap);
    held = kOverlap;
  }

  // The three lengths are never negative and always add up to the file's size, also when "eexec" ends
  // the file or "cleartomark" follows the clear part by less than the trailer's 520 bytes.
  auto size = static_cast<std::size_t>(stream->GetSize());
  length1 = std::min(length1, size);
  std::size_t length2 = 0;
  if (haveClear && clearOffset > length1 + kTrailer) length2 = clearOffset - length1 - kTrailer;
  fontFile_ = std::move(stream);
  length1_ = static_cast<unsigned int>(length1);
  length2_ = static_cast<unsigned int>(length2);
  length3_ = static_cast<unsigned int>(size - length1 - length2);
}
