// Library loading over dlopen.
#include "win/module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cctype>

#include <utility>

#include "win/paths.h"

namespace win {

// For example, "bin\\Zip.DLL" splits into folder "bin\\" and stem "Zip" and becomes
// "bin\\libZip.so". A name without ".dll", such as "foo", becomes "libfoo.so". The folder keeps
// its separators as given.
std::string SharedLibraryName(std::string_view windowsName) {
  std::string folder = FolderOf(windowsName);
  std::string file = FileNameOf(windowsName);
  // Already a shared object name ("libz.so", "libc.so.6").
  if (file.size() > 3 && (file.ends_with(".so") || file.find(".so.") != std::string::npos)) {
    return std::string(windowsName);
  }
  std::string extension = ExtensionOf(file);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string stem = extension == ".dll" ? file.substr(0, file.size() - 4) : file;
  if (stem.rfind("lib", 0) != 0) stem = "lib" + stem;
  return folder + stem + ".so";
}

// dladdr gives the path of the loaded object that contains address. The result is empty when there
// is no such object.
std::string FolderOfCode(const void* address) {
  Dl_info info{};
  if (address == nullptr || ::dladdr(address, &info) == 0 || info.dli_fname == nullptr) return {};
  return FolderOf(info.dli_fname);
}

std::string ProgramFolder() {
  std::string exe(4096, '\0');
  // readlink writes no terminator, and the resize keeps only the n bytes it wrote. Failure gives
  // an empty folder.
  const ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size() - 1);
  if (n <= 0) return {};
  exe.resize(static_cast<size_t>(n));
  return FolderOf(exe);
}

Module::~Module() { Unload(); }

// The moved-from object keeps no handle, so only one Module ever calls dlclose on a library.
Module::Module(Module&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), error_(std::move(other.error_)) {}

Module& Module::operator=(Module&& other) noexcept {
  if (this != &other) {
    Unload();
    handle_ = std::exchange(other.handle_, nullptr);
    error_ = std::move(other.error_);
  }
  return *this;
}

bool Module::Load(std::string_view windowsName, const std::string& folder) {
  Unload();
  error_.clear();
  std::string file = SharedLibraryName(windowsName);
  bool hasFolder = !FolderOf(file).empty();
  // The given folder is tried only for a bare name. If that attempt fails, its dlerror text is
  // kept until the next attempt overwrites it.
  if (!hasFolder && !folder.empty()) {
    handle_ = ::dlopen(JoinPath(folder, file).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ != nullptr) return true;
    error_ = ::dlerror();
  }
  // A file without '/' is left to the dynamic linker's own search path.
  handle_ = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ != nullptr) return true;
  const char* reason = ::dlerror();
  // dlerror may return null, so a fallback message is used.
  error_ = reason != nullptr ? reason : "cannot load " + file;
  return false;
}

void* Module::Symbol(const char* name) const {
  if (handle_ == nullptr || name == nullptr) return nullptr;
  return ::dlsym(handle_, name);
}

void Module::Unload() {
  if (handle_ != nullptr) {
    ::dlclose(handle_);
    handle_ = nullptr;
  }
}

}  // namespace win
