// The list of RTF page files a batch job hands to FlowStitch: the paths one after the other, each ended by
// a NUL, and the list ended by an empty string.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vtlocr {

class CPathList {
 public:
  // Empties the list and makes room for `bytes` of paths.
  void Reserve(size_t bytes);
  // Appends `path` (UTF-16, up to a NUL in it) and its NUL.
  void Add(std::u16string_view path);
  // Appends the empty string that ends the list.
  void Finish();
  // The whole list, terminators included, in the "ANSI" form FlowStitch takes (UTF-8 here).
  std::string ToAnsi() const;
  int GetCount() const { return count_; }
  // The listed paths (UTF-8), in order.
  std::vector<std::string> Paths() const;
  // Deletes every listed file; failures are ignored.
  void DeleteFiles() const;

 private:
  std::u16string text_;  // the paths with their NULs, then the closing NUL once finished
  int count_ = 0;
  bool finished_ = false;
};

}  // namespace vtlocr
