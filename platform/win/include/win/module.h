// Loading libraries by their Windows name: "X.dll" is "libX.so", looked for beside the library or program
// that asks, then on the default search path. Stands in for LoadLibrary, GetProcAddress and FreeLibrary.
#pragma once

#include <string>
#include <string_view>

namespace win {

// The Linux file name of a library named the Windows way: "sealfolio.dll" -> "libsealfolio.so". A shared
// object name ("libz.so", "libc.so.6") is kept. The folder part, if any, is kept.
std::string SharedLibraryName(std::string_view windowsName);

// The folder (with a trailing '/') of the library or program that contains `address`, or empty.
std::string FolderOfCode(const void* address);

// The folder (with a trailing '/') of this process's program file, not of any library, or empty.
std::string ProgramFolder();

// A loaded library; unloaded when the object goes.
class Module {
 public:
  Module() = default;
  ~Module();
  Module(Module&& other) noexcept;
  Module& operator=(Module&& other) noexcept;
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  // Loads the library named `windowsName`, looking first in `folder` (when not empty), then on the default
  // path. Returns false, keeping the reason in error(), when it cannot be found or loaded.
  bool Load(std::string_view windowsName, const std::string& folder);

  // Loads beside the code at `caller` (pass the address of any function of the calling library).
  bool LoadBeside(std::string_view windowsName, const void* caller) {
    return Load(windowsName, FolderOfCode(caller));
  }

  // The address of an exported symbol, or nullptr.
  void* Symbol(const char* name) const;

  // The symbol cast to a function pointer type, or nullptr.
  template <typename Function>
  Function As(const char* name) const {
    return reinterpret_cast<Function>(Symbol(name));
  }

  bool loaded() const { return handle_ != nullptr; }
  const std::string& error() const { return error_; }
  void Unload();

 private:
  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace win
