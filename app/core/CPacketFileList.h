// Engine packages ("VTLPACKET" files): the OCR engine files and Tesseract language data that the program
// unpacks into its engine folder at every start, and the packer that writes them.
//
// Format: the magic "VTLPACKET", the file count as "%4d", then per file the name's byte length as "%4d",
// the name (file name and extension, UTF-16LE, no terminator), the data size as "%15d" and the data.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vtlocr {

class CPacketFileList {
 public:
  // Appends a copy of `path` (UTF-8) to the list of files to pack.
  void Add(std::string_view path);
  const std::vector<std::string>& paths() const { return paths_; }

  // Writes the package at `packagePath` from the listed files, in list order, each under its file name.
  // The package replaces an existing file only once it is written whole. Returns false, leaving no
  // package behind, for an empty list or more than 9999 files, a file that cannot be read or is over
  // 2 GiB - 1, a file name the unpacker would refuse, or a package that cannot be written.
  bool PackPacketFile(const std::string& packagePath) const;

  // Unpacks the package at `packagePath` into the work folder: entries whose names end in "exe" or "dll"
  // (exact case) go to <workFolder>/tocr, all others to <workFolder>/tocr/tessdata; both folders are made
  // once the package opens. An existing file that holds the entry's bytes already is left as it is (one
  // that bears the package's modification time, as each file unpacked or checked is given, and has the
  // entry's size is taken to hold them without being read); others are replaced, each only once its data
  // has been read whole, and synced.
  // Returns true when every entry was written; false when the package is missing, its magic (compared
  // without case) is wrong, it holds exactly one file, an entry is truncated or has an unsafe name or a
  // bad size, or a file cannot be written. Entries written before a failure stay.
  static bool UnpackPacketFile(const std::string& packagePath, const std::string& workFolder);

  // The file name and extension of `path`, without its folder.
  static std::string NameOf(std::string_view path);
  // The size of the regular file at `path`, or std::nullopt when it cannot be read.
  static std::optional<int64_t> FileSizeOf(const std::string& path);
  // True for an entry name the unpacker writes: 1 to 255 UTF-16 code units, valid UTF-16, and no '/',
  // '\', NUL or "..".
  static bool IsSafeEntryName(std::u16string_view name);

 private:
  std::vector<std::string> paths_;
};

}  // namespace vtlocr
