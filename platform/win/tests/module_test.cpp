/*
 * These tests cover how Windows library names map to shared-object names, loading a library from a
 * given folder or from the default search path, symbol lookup, and the error text left after a
 * failed load.
 */
#include "win/module.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Module, WindowsNamesMapToSharedLibraries) {
  // A ".dll" ending is removed regardless of case and "lib" + ".so" is added around the stem,
  // keeping any folder. Names already ending in ".so" or ".so.N" pass unchanged, and a bare name
  // gains both parts.
  EXPECT_EQ(win::SharedLibraryName("sealfolio.dll"), "libsealfolio.so");
  EXPECT_EQ(win::SharedLibraryName("KVSDK.DLL"), "libKVSDK.so");
  EXPECT_EQ(win::SharedLibraryName("dir/textmill.dll"), "dir/libtextmill.so");
  EXPECT_EQ(win::SharedLibraryName("libz.so"), "libz.so");
  EXPECT_EQ(win::SharedLibraryName("libc.so.6"), "libc.so.6");
  EXPECT_EQ(win::SharedLibraryName("ocrbridge"), "libocrbridge.so");
}

TEST(Module, LoadsBesideTheCallerThenOnTheDefaultPath) {
  // libvtlwin.so lies in the program folder; ask for it by its Windows name from there.
  std::string folder = win::FolderOfCode(reinterpret_cast<const void*>(&win::SharedLibraryName));
  ASSERT_FALSE(folder.empty());
  win::Module self;
  ASSERT_TRUE(self.Load("vtlwin.dll", folder)) << self.error();
  EXPECT_EQ(self.Symbol("NoSuchSymbol"), nullptr);

  // The C library is found on the default path.
  win::Module libc;
  ASSERT_TRUE(libc.Load("libc.so.6", "")) << libc.error();
  // As casts the looked-up symbol to the given function-pointer type.
  auto strlenFn = libc.As<decltype(&strlen)>("strlen");
  ASSERT_NE(strlenFn, nullptr);
  EXPECT_EQ(strlenFn("abc"), 3u);
}

TEST(Module, MissingLibraryFailsWithAReason) {
  win::Module missing;
  // A failed load leaves the module unloaded with a non-empty error, and Symbol then gives null.
  EXPECT_FALSE(missing.Load("nosuchlibrary.dll", "/nonexistent"));
  EXPECT_FALSE(missing.loaded());
  EXPECT_FALSE(missing.error().empty());
  EXPECT_EQ(missing.Symbol("x"), nullptr);
}

}  // namespace
