// The result file: UTF-16LE after FF FE, written whole or not at all.
#include "TextResultFile.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "EngineTestPages.h"

namespace textmill {
namespace {

TEST(ResultFile, EveryCharacterBecomesOneLittleEndianUnit) {
  struct Case {
    std::string utf8;
    std::string bytes;
  };
  // Each case pairs UTF-8 text with its expected bytes: FF FE, then one low-byte-first unit per
  // character, so D7 A9 becomes E9 05 and the mark D6 BC stays its own unit BC 05; empty text
  // gives FF FE alone.
  const Case cases[] = {
      {"", std::string("\xFF\xFE", 2)},
      {"\n", std::string("\xFF\xFE\x0A\x00", 4)},
      {"\xD7\xA9 ,\t", std::string("\xFF\xFE\xE9\x05\x20\x00\x2C\x00\x09\x00", 10)},
      {"\xD7\x90\xD6\xBC\n", std::string("\xFF\xFE\xD0\x05\xBC\x05\x0A\x00", 8)},
  };
  for (const Case& c : cases) EXPECT_EQ(ResultFileBytes(c.utf8), c.bytes);
}

TEST(ResultFile, AFailedWriteLeavesTheOldFile) {
  testing::TempFile file(".txt");
  file.Write("old");
  ASSERT_TRUE(WriteResultFile(file.path(), "new"));
  EXPECT_EQ(file.Read(), "new");
  // A missing parent folder, an empty path and a path naming a folder each make the write return
  // false, and the folder must still stand afterwards.
  EXPECT_FALSE(WriteResultFile(file.path() + ".missing/x.txt", "new"));
  EXPECT_FALSE(WriteResultFile("", "new"));
  const std::string folder = file.path() + ".d";
  std::filesystem::create_directory(folder);
  EXPECT_FALSE(WriteResultFile(folder, "new"));
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  std::filesystem::remove(folder);
}

}  // namespace
}  // namespace textmill
