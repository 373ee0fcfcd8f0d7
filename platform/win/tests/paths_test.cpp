/*
 * These tests cover splitting paths into folder, stem and extension with either separator, joining
 * and replacing extensions, separator conversion, and the length limit.
 */
#include "win/paths.h"

#include <gtest/gtest.h>

namespace {

// One path with the folder, stem and extension it should split into.
struct SplitCase {
  const char* path;
  const char* folder;
  const char* stem;
  const char* extension;
};

TEST(Paths, SplitAcceptsBothSeparators) {
  // The extension starts at the last dot of the file name only. A leading dot, as in ".profile",
  // gives no extension, and "file." keeps "." as its extension.
  const SplitCase cases[] = {
      {"a/b/c.txt", "a/b/", "c", ".txt"},
      {"C:\\work\\page.rtf", "C:\\work\\", "page", ".rtf"},
      {"mixed\\dir/file.tar.gz", "mixed\\dir/", "file.tar", ".gz"},
      {"noext", "", "noext", ""},
      {"dir.d/noext", "dir.d/", "noext", ""},
      {"/home/u/.profile", "/home/u/", ".profile", ""},
      {"trailing/", "trailing/", "", ""},
      {"", "", "", ""},
      {"file.", "", "file", "."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    win::PathParts parts = win::SplitPath(c.path);
    EXPECT_EQ(parts.folder, c.folder);
    EXPECT_EQ(parts.stem, c.stem);
    EXPECT_EQ(parts.extension, c.extension);
    // The three parts always concatenate back to the original path.
    EXPECT_EQ(parts.folder + parts.stem + parts.extension, c.path);
    EXPECT_EQ(win::FolderOf(c.path), c.folder);
    EXPECT_EQ(win::ExtensionOf(c.path), c.extension);
    EXPECT_EQ(win::FileNameOf(c.path), std::string(c.stem) + c.extension);
  }
}

TEST(Paths, JoinAndReplace) {
  // One '/' is added only when the folder lacks a trailing separator of either kind. A leading '/'
  // on the name is not doubled, and an empty folder gives the name alone.
  EXPECT_EQ(win::JoinPath("a", "b.txt"), "a/b.txt");
  EXPECT_EQ(win::JoinPath("a/", "b.txt"), "a/b.txt");
  EXPECT_EQ(win::JoinPath("a\\", "b.txt"), "a\\b.txt");
  EXPECT_EQ(win::JoinPath("a", "/b.txt"), "a/b.txt");
  EXPECT_EQ(win::JoinPath("", "b.txt"), "b.txt");
  EXPECT_EQ(win::WithTrailingSeparator(""), "");
  EXPECT_EQ(win::WithTrailingSeparator("x"), "x/");
  // A dot in the folder is not taken as an extension, and an empty extension just strips the old
  // one.
  EXPECT_EQ(win::ReplaceExtension("d.x/page.bmp", ".pst"), "d.x/page.pst");
  EXPECT_EQ(win::ReplaceExtension("d.x/page", ".pst"), "d.x/page.pst");
  EXPECT_EQ(win::ReplaceExtension("page.bmp", ""), "page");
  EXPECT_EQ(win::ToNativeSeparators("C:\\a\\b/c"), "C:/a/b/c");
}

TEST(Paths, MaxPath) {
  // 259 characters fit and 260 do not.
  EXPECT_TRUE(win::FitsMaxPath(std::string(259, 'a')));
  EXPECT_FALSE(win::FitsMaxPath(std::string(260, 'a')));
}

}  // namespace
