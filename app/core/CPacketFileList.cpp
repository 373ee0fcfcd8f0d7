// Packing and unpacking of engine packages.
#include "CPacketFileList.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "win/codepage.h"
#include "win/fileio.h"
#include "win/paths.h"
#include "win/safe_output_file.h"

namespace vtlocr {
namespace {

constexpr std::string_view kMagic = "VTLPACKET";
constexpr size_t kCountWidth = 4;
constexpr size_t kNameLengthWidth = 4;
constexpr size_t kSizeWidth = 15;
constexpr size_t kMaxNameUnits = 255;
constexpr int kMaxFiles = 9999;  // the most a four-digit count holds
constexpr int64_t kMaxDataSize = 0x7FFFFFFF;
// Entries are copied in blocks of this size: the engine data (some 40 MB) is unpacked at every start, and
// blocks of 1 KiB would cost a pair of system calls per KiB.
constexpr size_t kBlock = 64 * 1024;

using win::UniqueFd;

// Reads up to `size` bytes; fewer only at the end of the file or on an error.
size_t ReadUpTo(int fd, char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::read(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

// Reads exactly `size` bytes into a string, or std::nullopt when the file ends first.
std::optional<std::string> ReadField(int fd, size_t size) {
  std::string field(size, '\0');
  if (ReadUpTo(fd, field.data(), size) != size) return std::nullopt;
  return field;
}

// Reads a number the way atoi reads a fixed-width text field: leading white space, an optional sign,
// then digits up to the first other character; no digits give 0.
int64_t ParseNumber(std::string_view field) {
  size_t i = 0;
  while (i < field.size() && (field[i] == ' ' || (field[i] >= '\t' && field[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '-' || field[i] == '+')) negative = field[i++] == '-';
  int64_t value = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) value = value * 10 + (field[i] - '0');
  return negative ? -value : value;
}

std::string FormatNumber(int64_t value, int width) {
  char text[32];
  int n = std::snprintf(text, sizeof text, "%*lld", width, static_cast<long long>(value));
  return std::string(text, static_cast<size_t>(n));
}

// Copies `size` bytes from `in` to `out` in blocks; false when the input ends early or a write fails.
bool CopyBytes(int in, win::SafeOutputFile& out, int64_t size) {
  std::vector<char> block(kBlock);
  while (size > 0) {
    size_t want = static_cast<size_t>(std::min<int64_t>(size, static_cast<int64_t>(kBlock)));
    size_t got = ReadUpTo(in, block.data(), want);
    if (got != want) return false;
    if (!out.Write(block.data(), got)) return false;
    size -= static_cast<int64_t>(got);
  }
  return true;
}

// True when the regular file at `target` holds exactly the `size` bytes that follow in `package`; reads
// the package up to the first difference.
bool SameBytes(int package, const std::string& target, int64_t size) {
  UniqueFd file(::open(target.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st {};
  if (file.get() < 0 || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != size)
    return false;
  std::vector<char> packed(kBlock), present(kBlock);
  while (size > 0) {
    const size_t want = static_cast<size_t>(std::min<int64_t>(size, static_cast<int64_t>(kBlock)));
    if (ReadUpTo(package, packed.data(), want) != want ||
        ReadUpTo(file.get(), present.data(), want) != want ||
        !std::equal(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(want), present.begin()))
      return false;
    size -= static_cast<int64_t>(want);
  }
  return true;
}

// True when `a` and `b` are the same instant, to the nanosecond.
bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Gives the file at `target` the package's modification time: the mark that it holds the bytes of its entry
// in that package. Where the mark cannot be set the file is still right; the next start compares its bytes.
void MarkUnpackedFrom(const std::string& target, const struct timespec& packageTime) {
  const struct timespec times[2] = {{0, UTIME_OMIT}, packageTime};
  ::utimensat(AT_FDCWD, target.c_str(), times, 0);
}

// Unpacks one entry whose header has been read; the reader stands at its data and is left after it.
// A job reads only the engine files it uses, and every start unpacks all the packages (some 30 MB), so a
// target is checked cheaply first: a regular file of the entry's size that bears the package's modification
// time was written or checked from this package and has not been written since (a write gives it the time
// of the write), and is left without being read. A target without that mark is compared with the entry
// byte for byte: one that holds the entry's bytes already only gets the mark. Any other target is replaced,
// only once the whole entry has been read, and synced before it gets the mark, so that a copy cut short by
// a power failure never bears it.
bool UnpackEntry(int package, const std::string& target, int64_t size, const struct timespec& packageTime) {
  const off_t data = ::lseek(package, 0, SEEK_CUR);
  if (data < 0) return false;
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == size &&
      SameTime(st.st_mtim, packageTime))
    return ::lseek(package, data + size, SEEK_SET) >= 0;
  if (SameBytes(package, target, size)) {
    MarkUnpackedFrom(target, packageTime);
    return ::lseek(package, data + size, SEEK_SET) >= 0;
  }
  if (::lseek(package, data, SEEK_SET) < 0) return false;
  win::SafeOutputFile out;
  if (!out.Open(target) || !CopyBytes(package, out, size) || !out.Commit()) return false;
  MarkUnpackedFrom(target, packageTime);
  return true;
}

}  // namespace

void CPacketFileList::Add(std::string_view path) { paths_.emplace_back(path); }

std::string CPacketFileList::NameOf(std::string_view path) { return win::FileNameOf(path); }

std::optional<int64_t> CPacketFileList::FileSizeOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<int64_t>(st.st_size);
}

bool CPacketFileList::IsSafeEntryName(std::u16string_view name) {
  if (name.empty() || name.size() > kMaxNameUnits) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    char16_t c = name[i];
    if (c == u'\0' || c == u'/' || c == u'\\') return false;
    if (c == u'.' && i + 1 < name.size() && name[i + 1] == u'.') return false;
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 >= name.size() || name[i + 1] < 0xDC00 || name[i + 1] > 0xDFFF) return false;
      ++i;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return false;
    }
  }
  return name != u".";
}

bool CPacketFileList::PackPacketFile(const std::string& packagePath) const {
  if (paths_.empty() || paths_.size() > static_cast<size_t>(kMaxFiles)) return false;
  win::SafeOutputFile out;
  if (!out.Open(packagePath)) return false;
  std::string header = std::string(kMagic) + FormatNumber(static_cast<int64_t>(paths_.size()), kCountWidth);
  if (!out.Write(header.data(), header.size())) return false;
  for (const std::string& path : paths_) {
    std::u16string name = win::Utf8ToUtf16(NameOf(path));
    if (!IsSafeEntryName(name)) return false;
    UniqueFd in(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) return false;
    struct stat st {};
    if (::fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxDataSize) return false;
    std::string entry = FormatNumber(static_cast<int64_t>(name.size() * 2), kNameLengthWidth) +
                        win::ToUtf16LeBytes(name) + FormatNumber(st.st_size, kSizeWidth);
    if (!out.Write(entry.data(), entry.size())) return false;
    if (!CopyBytes(in.get(), out, st.st_size)) return false;
  }
  return out.Commit();
}

bool CPacketFileList::UnpackPacketFile(const std::string& packagePath, const std::string& workFolder) {
  UniqueFd package(::open(packagePath.c_str(), O_RDONLY | O_CLOEXEC));
  if (package.get() < 0) return false;
  struct stat st {};
  if (::fstat(package.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  std::optional<std::string> magic = ReadField(package.get(), kMagic.size());

  const std::string engineFolder = win::JoinPath(workFolder, "tocr");
  const std::string dataFolder = win::JoinPath(engineFolder, "tessdata");
  std::error_code ec;
  std::filesystem::create_directories(dataFolder, ec);

  if (!magic || !win::EqualsIgnoreAsciiCase(*magic, kMagic)) return false;
  std::optional<std::string> countField = ReadField(package.get(), kCountWidth);
  if (!countField) return false;
  int64_t count = ParseNumber(*countField);
  if (count == 1) return false;
  for (int64_t i = 0; i < count; ++i) {
    std::optional<std::string> lengthField = ReadField(package.get(), kNameLengthWidth);
    if (!lengthField) return false;
    int64_t length = ParseNumber(*lengthField);
    if (length <= 0 || length % 2 != 0 || length > static_cast<int64_t>(kMaxNameUnits * 2)) return false;
    std::optional<std::string> nameBytes = ReadField(package.get(), static_cast<size_t>(length));
    if (!nameBytes) return false;
    std::u16string name = win::FromUtf16LeBytes(*nameBytes);
    if (!IsSafeEntryName(name)) return false;
    std::optional<std::string> sizeField = ReadField(package.get(), kSizeWidth);
    if (!sizeField) return false;
    int64_t size = ParseNumber(*sizeField);
    if (size < 0 || size > kMaxDataSize) return false;
    std::u16string_view last3 = std::u16string_view(name).substr(name.size() >= 3 ? name.size() - 3 : 0);
    bool engineFile = last3 == u"exe" || last3 == u"dll";
    std::string target = win::JoinPath(engineFile ? engineFolder : dataFolder, win::Utf16ToUtf8(name));
    if (!UnpackEntry(package.get(), target, size, st.st_mtim)) return false;
  }
  return true;
}

}  // namespace vtlocr
