// The temporary greymap through which an export hands the prepared image to the engine: a file of its
// own per call in the user's temp folder, created exclusively and removed when the object goes.
#pragma once

#include <string>

namespace textmill {

class TempGreymap {
 public:
  // Creates an empty file "<temp folder>/XXXXXX~~tmpnivrain.pnm" (XXXXXX unique) with owner-only access.
  // The temp folder is $TMPDIR, else /tmp. ok() is false when no file could be created.
  TempGreymap();
  ~TempGreymap();
  TempGreymap(const TempGreymap&) = delete;
  TempGreymap& operator=(const TempGreymap&) = delete;

  bool ok() const { return !path_.empty(); }
  const std::string& path() const { return path_; }

  // The fixed end of every greymap name.
  static constexpr const char* kSuffix = "~~tmpnivrain.pnm";

 private:
  std::string path_;
};

}  // namespace textmill
