/*
 * Tests engine discovery and unpacking in a scratch folder. Each test sets up a program folder and
 * a work folder, then checks what BuildOcrLanguageList, UnpackEnginePackages and
 * EnumTessdataLanguages return. The table-driven test wipes the scratch root for each case, so no
 * case sees files left by another. Two tests run against real build output: the packages the build
 * placed in VTL_BIN_DIR, and the packer program named by VTLPACK_PATH.
 */
#include "EngineSetup.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "CPacketFileList.h"
#include "TestSupport.h"

namespace vtlocr {
namespace {

using test::ReadFile;
using test::WriteFile;

class EngineSetupTest : public test::ScratchTest {};

TEST_F(EngineSetupTest, OfferedLanguagesFollowTheEnginesPresent) {
  struct Case {
    const char* name;
    std::vector<std::string> programFiles;  // name or name=content
    std::vector<std::string> workFiles;
    std::vector<int32_t> expected;  // Tesseract languages in the order of their file names
  };
  // The work folder mixes names that are offered and names that are refused. eng, deu and the
  // upper-case ITA file give ids 2000, 2004 and 2003. heb, the dot-prefixed spa file and
  // fra.inttemp give no Tesseract id. tocr/dlltest.exe sits beside the data, and the last case
  // shows the data counts only with it.
  const std::vector<std::string> tessdata = {"tocr/dlltest.exe",
                                             "tocr/tessdata/eng.traineddata",
                                             "tocr/tessdata/ITA.TRAINEDDATA",
                                             "tocr/tessdata/heb.traineddata",
                                             "tocr/tessdata/.spa.traineddata",
                                             "tocr/tessdata/fra.inttemp",
                                             "tocr/tessdata/deu.traineddata"};
  // libkvsdk.so alone offers ids 1000 to 1004. Hebrew's 3001 appears only with libtextmill.so and
  // a LanguageSetting.ini whose heocr section sets add to 1. add=2, a missing settings file, or
  // the settings file without the library all offer nothing.
  const Case cases[] = {
      {"nothing present", {}, {}, {}},
      {"sdk only", {"libkvsdk.so"}, {}, {1000, 1001, 1002, 1003, 1004}},
      {"tesseract data", {}, tessdata, {2004, 2000, 2003}},
      {"all engines",
       {"libkvsdk.so", "libtextmill.so", "LanguageSetting.ini=[heocr]\r\nadd=1\r\n"},
       tessdata,
       {1000, 1001, 1002, 1003, 1004, 2004, 2000, 2003, 3001}},
      {"hebrew not enabled", {"libtextmill.so", "LanguageSetting.ini=[heocr]\r\nadd=2\r\n"}, {}, {}},
      {"hebrew without its settings file", {"libtextmill.so"}, {}, {}},
      {"hebrew enabled without its library", {"LanguageSetting.ini=[HEOCR]\nADD = 1\n"}, {}, {}},
      {"data without the engine stamp", {}, {"tocr/tessdata/eng.traineddata"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty root, so no file from the previous case can add ids.
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(Path("program"));
    std::filesystem::create_directories(Path("work"));
    for (const std::string& f : c.programFiles) {
      // An entry is split at its first '='. With no '=', substr(0, npos) keeps the whole name and
      // the file is written empty.
      size_t eq = f.find('=');
      WriteFile(Path("program/" + f.substr(0, eq)), eq == std::string::npos ? "" : f.substr(eq + 1));
    }
    for (const std::string& f : c.workFiles) WriteFile(Path("work/" + f), "");
    EXPECT_EQ(BuildOcrLanguageList(Path("program/"), Path("work/")).ids(), c.expected);
  }
}

TEST_F(EngineSetupTest, WithoutTheStampTheStampsAreCopiedAndNoTesseractLanguageIsOffered) {
  // Each stamp file holds its own name as content, so the copies can be compared byte for byte.
  for (const char* stamp : kEngineStampFiles) WriteFile(Path(std::string("program/") + stamp), stamp);
  WriteFile(Path("work/tocr/tessdata/eng.traineddata"), "");
  // On the first call the stamps are missing from work/tocr, so eng.traineddata is not offered,
  // but the call copies the stamps across. These paths have no trailing slash, unlike the table
  // test.
  EXPECT_TRUE(BuildOcrLanguageList(Path("program"), Path("work")).empty());
  for (const char* stamp : kEngineStampFiles)
    EXPECT_EQ(ReadFile(Path(std::string("work/tocr/") + stamp)), stamp);
  // At the next start the stamp is there and the data is offered.
  EXPECT_EQ(BuildOcrLanguageList(Path("program"), Path("work")).ids(), std::vector<int32_t>{2000});
}

TEST_F(EngineSetupTest, ABadPackageIsSkippedAndTheNextOneUnpacked) {
  // General.ocr comes first and names a file outside the engine folder; General.eng is sound.
  WriteFile(Path("program/General.ocr"),
            "VTLPACKET   2  16" + test::Utf16Le(u"../x.dll") + "              1x");
  // d1 and d2 become the entries of the sound package. Only d1 is read back after unpacking.
  WriteFile(Path("d1"), "data");
  WriteFile(Path("d2"), "note");
  CPacketFileList list;
  list.Add(Path("d1"));
  list.Add(Path("d2"));
  ASSERT_TRUE(list.PackPacketFile(Path("program/General.eng")));
  // The result counts the packages unpacked. The bad General.ocr is skipped without stopping the
  // run, so the count is 1, and nothing lands at work/x.dll.
  EXPECT_EQ(UnpackEnginePackages(Path("program"), Path("work")), 1);
  EXPECT_EQ(ReadFile(Path("work/tocr/tessdata/d1")), "data");
  EXPECT_FALSE(std::filesystem::exists(Path("work/x.dll")));
}

TEST_F(EngineSetupTest, EnumerationCountsMatchesAndFillsTheList) {
  // An empty pattern is refused with -100. A pattern in a missing folder simply matches nothing
  // and gives 0.
  EXPECT_EQ(EnumTessdataLanguages("", nullptr), -100);
  EXPECT_EQ(EnumTessdataLanguages(Path("missing/*.traineddata"), nullptr), 0);
  WriteFile(Path("eng.traineddata"), "");
  WriteFile(Path("xyz.traineddata"), "");
  WriteFile(Path(".hidden.traineddata"), "");
  WriteFile(Path("notes.txt"), "");
  OcrLanguageList list;
  // The count covers matching names, eng and xyz; the dot-prefixed file and notes.txt are skipped.
  // Only eng maps to an id, so the list gets one entry. A null list still gets the count.
  EXPECT_EQ(EnumTessdataLanguages(Path("*.traineddata"), &list), 2);
  EXPECT_EQ(list.ids(), std::vector<int32_t>{2000});
  EXPECT_EQ(EnumTessdataLanguages(Path("*.traineddata"), nullptr), 2);
}

TEST_F(EngineSetupTest, ListHoldsAtMost199Ids) {
  OcrLanguageList list;
  // 199 appends succeed and the 200th fails. An id of 0 is refused even by an empty list.
  for (int i = 0; i < 199; ++i) EXPECT_TRUE(list.Append(2000));
  EXPECT_FALSE(list.Append(2001));
  EXPECT_FALSE(OcrLanguageList().Append(0));
}

// The packages the build made beside the program unpack into a working engine folder holding Debian's
// Tesseract data unchanged.
TEST_F(EngineSetupTest, BuiltPackagesUnpackIntoAWorkingEngineFolder) {
  const std::string program = VTL_BIN_DIR;
  if (!std::filesystem::exists(program + "/General.ocr")) GTEST_SKIP() << "no Tesseract data was packed";
  // Nine packages beside the program are unpacked, and every stamp file must land in work/tocr.
  EXPECT_EQ(UnpackEnginePackages(program, Path("work")), 9);
  for (const char* stamp : kEngineStampFiles)
    EXPECT_TRUE(std::filesystem::exists(Path(std::string("work/tocr/") + stamp)));
  // The unpacked data must equal the installed Debian tessdata files byte for byte.
  const std::string debian = "/usr/share/tesseract-ocr/5/tessdata/";
  for (const char* name : {"osd.traineddata", "eng.traineddata", "vie.traineddata"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(ReadFile(Path(std::string("work/tocr/tessdata/") + name)) == ReadFile(debian + name));
  }
  // The SDK's languages come with libkvsdk.so beside the program; the Tesseract languages follow by file
  // name (deu, eng, fra, ita, nld, por, spa, vie); Hebrew comes with libtextmill.so and the shipped
  // LanguageSetting.ini.
  std::vector<int32_t> expected = {2004, 2000, 2001, 2003, 2002, 2006, 2007, 2005};
  // SDK ids go in front, and Hebrew goes at the end, only when their libraries were built beside
  // the program.
  if (std::filesystem::exists(program + "/libkvsdk.so"))
    expected.insert(expected.begin(), {1000, 1001, 1002, 1003, 1004});
  if (std::filesystem::exists(program + "/libtextmill.so")) expected.push_back(3001);
  EXPECT_EQ(BuildOcrLanguageList(program, Path("work")).ids(), expected);
}

TEST_F(EngineSetupTest, PackerProgramRefusesASingleFile) {
  WriteFile(Path("a.dat"), "a");
  // The output p is followed by a single input file, and stderr is silenced. The packer must exit
  // non-zero and leave no p behind.
  std::string command = std::string(VTLPACK_PATH) + " " + Path("p") + " " + Path("a.dat") + " 2>/dev/null";
  EXPECT_NE(std::system(command.c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(Path("p")));
}

}  // namespace
}  // namespace vtlocr
