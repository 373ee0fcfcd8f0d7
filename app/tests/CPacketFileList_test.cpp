#include "CPacketFileList.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "TestSupport.h"

namespace vtlocr {
namespace {

using test::ReadFile;
using test::Utf16Le;
using test::WriteFile;

std::string Field(long long value, int width) {
  char text[32];
  std::snprintf(text, sizeof text, "%*lld", width, value);
  return text;
}

// One entry written field by field, so that tests can break any field.
std::string Entry(std::u16string_view name, std::string_view data) {
  return Field(static_cast<long long>(name.size() * 2), 4) + Utf16Le(name) +
         Field(static_cast<long long>(data.size()), 15) + std::string(data);
}

class PacketTest : public test::ScratchTest {
 protected:
  std::string Work() const { return Path("work"); }
  std::string Engine(const std::string& name) const { return Path("work/tocr/" + name); }
  std::string Data(const std::string& name) const { return Path("work/tocr/tessdata/" + name); }
  // Gives the package at `path` a modification time of its own, long before the test runs, as an installed
  // package has: a file written later in the test never bears a package's time by chance.
  void Age(const std::string& path) {
    ++packagesAged_;
    const auto aYearAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 365);
    std::filesystem::last_write_time(path, aYearAgo + std::chrono::hours(packagesAged_));
  }
  bool Unpack(const std::string& bytes) {
    WriteFile(Path("General.eng"), bytes);
    Age(Path("General.eng"));
    return CPacketFileList::UnpackPacketFile(Path("General.eng"), Work());
  }
  // Every file under the scratch folder except the package itself.
  std::vector<std::string> FilesOutsidePackage() const {
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root_)) {
      if (e.is_regular_file() && e.path().filename() != "General.eng") {
        files.push_back(std::filesystem::relative(e.path(), root_).string());
      }
    }
    std::sort(files.begin(), files.end());
    return files;
  }
  int packagesAged_ = 0;
};

TEST_F(PacketTest, PackThenUnpackRoundTripWithExactHeader) {
  const std::string engine = "engine\x00program\xFF", data(150000, 'd');  // more than two copy blocks
  WriteFile(Path("src/tesseract.exe"), std::string(engine.data(), 15));
  WriteFile(Path("other/eng.traineddata"), data);
  CPacketFileList list;
  list.Add(Path("src/tesseract.exe"));
  list.Add(Path("other/eng.traineddata"));
  ASSERT_TRUE(list.PackPacketFile(Path("General.eng")));
  Age(Path("General.eng"));

  std::string expected = "VTLPACKET   2" + Entry(u"tesseract.exe", std::string(engine.data(), 15)) +
                         Entry(u"eng.traineddata", data);
  EXPECT_EQ(ReadFile(Path("General.eng")), expected);
  EXPECT_EQ(ReadFile(Path("General.eng")).substr(0, 13 + 4 + 26 + 15),
            "VTLPACKET   2  26" + Utf16Le(u"tesseract.exe") + "             15");

  ASSERT_TRUE(CPacketFileList::UnpackPacketFile(Path("General.eng"), Work()));
  EXPECT_EQ(ReadFile(Engine("tesseract.exe")), std::string(engine.data(), 15));
  EXPECT_EQ(ReadFile(Data("eng.traineddata")), data);
  // Unpacking again at the next start leaves the package's content: a copy that was changed, also one of
  // the same size changed in its last block only, is written again.
  for (const std::string& changed : {std::string("changed"), data.substr(0, data.size() - 1) + "x"}) {
    WriteFile(Data("eng.traineddata"), changed);
    ASSERT_TRUE(CPacketFileList::UnpackPacketFile(Path("General.eng"), Work()));
    EXPECT_EQ(ReadFile(Data("eng.traineddata")), data);
    EXPECT_EQ(ReadFile(Engine("tesseract.exe")), std::string(engine.data(), 15));
  }
  // A package replaced by another of the same sizes (an update) is unpacked again, although the files of
  // the last start are whole and of the right sizes.
  const std::string update(data.size(), 'u');
  WriteFile(Path("other/eng.traineddata"), update);
  ASSERT_TRUE(list.PackPacketFile(Path("General.eng")));
  Age(Path("General.eng"));
  ASSERT_TRUE(CPacketFileList::UnpackPacketFile(Path("General.eng"), Work()));
  EXPECT_EQ(ReadFile(Data("eng.traineddata")), update);
}

TEST_F(PacketTest, EntriesGoToEngineOrDataFolderByTheirLastThreeLetters) {
  ASSERT_TRUE(Unpack("vtlpacket   4" + Entry(u"tessdll.dll", "a") + Entry(u"SETUP.EXE", "b") +
                     Entry(u"eng.inttemp", "c") + Entry(u"exe", "d")));
  EXPECT_EQ(ReadFile(Engine("tessdll.dll")), "a");
  EXPECT_EQ(ReadFile(Data("SETUP.EXE")), "b");
  EXPECT_EQ(ReadFile(Data("eng.inttemp")), "c");
  EXPECT_EQ(ReadFile(Engine("exe")), "d");
}

TEST_F(PacketTest, CountsAndMagic) {
  struct Case {
    const char* name;
    std::string package;
    bool result;
    std::vector<std::string> files;
  };
  const std::string two = Entry(u"a.dat", "1") + Entry(u"b.dat", "2");
  const Case cases[] = {
      {"one file is refused", "VTLPACKET   1" + Entry(u"a.dat", "1"), false, {}},
      {"two files unpack",
       "VTLPACKET   2" + two,
       true,
       {"work/tocr/tessdata/a.dat", "work/tocr/tessdata/b.dat"}},
      {"zero files is fine", "VTLPACKET   0", true, {}},
      {"magic in mixed case",
       "VtlPacket   2" + two,
       true,
       {"work/tocr/tessdata/a.dat", "work/tocr/tessdata/b.dat"}},
      {"wrong magic", "VTLPACKEX   2" + two, false, {}},
      {"short magic", "VTL", false, {}},
      {"no count", "VTLPACKET", false, {}},
      {"count larger than the entries",
       "VTLPACKET   3" + two,
       false,
       {"work/tocr/tessdata/a.dat", "work/tocr/tessdata/b.dat"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(Work());
    EXPECT_EQ(Unpack(c.package), c.result);
    EXPECT_EQ(FilesOutsidePackage(), c.files);
    EXPECT_TRUE(std::filesystem::is_directory(Path("work/tocr/tessdata")));  // made once the package opens
  }
}

TEST_F(PacketTest, MissingPackageMakesNoFolder) {
  EXPECT_FALSE(CPacketFileList::UnpackPacketFile(Path("General.xyz"), Work()));
  EXPECT_FALSE(std::filesystem::exists(Work()));
}

TEST_F(PacketTest, TruncatedPackagesFailCleanly) {
  WriteFile(Data("b.dat"), "previous");
  const std::string whole =
      "VTLPACKET   2" + Entry(u"a.dat", "first") + Entry(u"b.dat", std::string(2500, 'x'));
  const size_t firstEnd = 13 + Entry(u"a.dat", "first").size();
  std::vector<size_t> cuts;
  for (size_t cut = 13; cut < firstEnd + 40; ++cut) cuts.push_back(cut);
  for (size_t cut = firstEnd + 40; cut < whole.size(); cut += 211) cuts.push_back(cut);
  cuts.push_back(whole.size() - 1);
  for (size_t cut : cuts) {
    SCOPED_TRACE(cut);
    std::filesystem::remove(Data("a.dat"));
    EXPECT_FALSE(Unpack(whole.substr(0, cut)));
    // An entry whose data is cut short leaves no short file; the earlier copy stays.
    EXPECT_EQ(ReadFile(Data("b.dat")), "previous");
    EXPECT_EQ(std::filesystem::exists(Data("a.dat")), cut >= firstEnd);
  }
  EXPECT_EQ(FilesOutsidePackage(),
            (std::vector<std::string>{"work/tocr/tessdata/a.dat", "work/tocr/tessdata/b.dat"}));
}

TEST_F(PacketTest, UnsafeEntriesAreRefused) {
  struct Case {
    const char* name;
    std::string entry;
  };
  const std::u16string longName(256, u'n');
  const Case cases[] = {
      {"parent folder", Entry(u"../evil.dll", "x")},
      {"just dot dot", Entry(u"..", "x")},
      {"dot", Entry(u".", "x")},
      {"slash", Entry(u"sub/evil.dat", "x")},
      {"backslash", Entry(u"sub\\evil.dat", "x")},
      {"nul", Entry(std::u16string(u"evil\0.dat", 9), "x")},
      {"over 255 characters", Entry(longName, "x")},
      {"odd name length", Field(11, 4) + Utf16Le(u"abcde") + "x" + Field(1, 15) + "x"},
      {"zero name length", "   0" + Field(1, 15) + "x"},
      {"negative name length", "  -2" + Field(1, 15) + "x"},
      {"negative size", Field(10, 4) + Utf16Le(u"a.dat") + Field(-5, 15) + "x"},
      {"size beyond 2 GiB", Field(10, 4) + Utf16Le(u"a.dat") + Field(0x80000000LL, 15) + "x"},
      {"lone surrogate", Field(4, 4) + Utf16Le(u"a") + std::string("\x00\xD8", 2) + Field(1, 15) + "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    EXPECT_FALSE(Unpack("VTLPACKET   3" + Entry(u"good.dat", "g") + c.entry + Entry(u"after.dat", "a")));
    // The entry before the bad one stays; nothing is written for the bad one or after it.
    EXPECT_EQ(FilesOutsidePackage(), std::vector<std::string>{"work/tocr/tessdata/good.dat"});
  }
}

TEST_F(PacketTest, PackerRefusals) {
  CPacketFileList empty;
  EXPECT_FALSE(empty.PackPacketFile(Path("p1")));
  EXPECT_FALSE(std::filesystem::exists(Path("p1")));

  WriteFile(Path("a.dat"), "a");
  CPacketFileList missing;
  missing.Add(Path("a.dat"));
  missing.Add(Path("nope.dat"));
  EXPECT_FALSE(missing.PackPacketFile(Path("p2")));
  CPacketFileList folder;
  folder.Add(Path("a.dat"));
  folder.Add(Folder());
  EXPECT_FALSE(folder.PackPacketFile(Path("p3")));
  WriteFile(Path("a..b.dat"), "x");
  CPacketFileList unsafe;
  unsafe.Add(Path("a.dat"));
  unsafe.Add(Path("a..b.dat"));
  EXPECT_FALSE(unsafe.PackPacketFile(Path("p4")));
  CPacketFileList good;
  good.Add(Path("a.dat"));
  good.Add(Path("a.dat"));
  EXPECT_FALSE(good.PackPacketFile(Path("no/folder/p5")));

  // A failed pack leaves no package and no temporary file behind, and an old package stays as it was.
  WriteFile(Path("old"), "old package");
  EXPECT_FALSE(missing.PackPacketFile(Path("old")));
  EXPECT_EQ(ReadFile(Path("old")), "old package");
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(root_))
    left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"a..b.dat", "a.dat", "old"}));
}

}  // namespace
}  // namespace vtlocr
