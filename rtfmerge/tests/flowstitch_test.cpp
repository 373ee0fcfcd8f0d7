// The FlowStitch export end to end: merges, script rules, bad inputs, and an independent reader.
#include "flowstitch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "flowstitch/RtfDocument.h"
#include "rtf_fixtures.h"
#include "testkit/TestKit.h"

namespace fs = std::filesystem;
using flowstitch_test::Fixture;
using flowstitch_test::PathList;
using flowstitch_test::ReadFile;
using flowstitch_test::ScratchDir;
using flowstitch_test::WriteFile;

namespace {

std::vector<std::string> Pages(const std::string& tag) {
  return {Fixture(tag + "-page1.rtf").string(), Fixture(tag + "-page2.rtf").string(),
          Fixture(tag + "-page3.rtf").string()};
}

// Encodes the paths with PathList and calls the library entry point directly, returning the
// FLOWSTITCH_ status code that the tests compare against.
int Stitch(const std::vector<std::string>& paths, const fs::path& out) {
  std::string list = PathList(paths);
  return FlowStitch(list.c_str(), out.c_str());
}

TEST(FlowStitch, MergesThreePagesOfEachScriptByteForByte) {
  ScratchDir dir;
  // Each script tag must reproduce its stored merged fixture exactly, so any change to the
  // merger's output bytes needs regenerated -merged.rtf fixtures.
  for (std::string tag : {"gb", "big5", "jpn", "kor"}) {
    SCOPED_TRACE(tag);
    fs::path out = dir / (tag + ".rtf");
    ASSERT_EQ(Stitch(Pages(tag), out), FLOWSTITCH_OK);
    EXPECT_EQ(ReadFile(out), ReadFile(Fixture(tag + "-merged.rtf")));
  }
}

TEST(FlowStitch, MergedDocumentReadsBackAsAPage) {
  ScratchDir dir;
  fs::path first = dir / "first.rtf";
  ASSERT_EQ(Stitch(Pages("big5"), first), FLOWSTITCH_OK);
  fs::path again = dir / "again.rtf";
  // Feeding a merged document back in twice checks that the merger's own output is accepted as a
  // page, so the three pages become six.
  ASSERT_EQ(Stitch({first.string(), first.string()}, again), FLOWSTITCH_OK);
  std::string text = ReadFile(again);
  // Both copies of the three pages, in order, under the Traditional Chinese font table.
  size_t at = 0;
  for (int copy = 0; copy < 2; ++copy) {
    for (int page = 1; page <= 3; ++page) {
      // Each search starts at the previous match, so the phrases must appear in order: pages 1 to
      // 3 of the first copy, then pages 1 to 3 of the second.
      at = text.find("Page " + std::to_string(page) + " of the sample", at);
      ASSERT_NE(at, std::string::npos) << copy << " " << page;
    }
  }
  // Two input files give a page count of 2, not 6, so the count follows the number of inputs
  // rather than the sections inside them.
  EXPECT_NE(text.find("{\\nofpages2}"), std::string::npos);
  // Charset 136 is the RTF code for Big5, so the big5 pages' font table survives the second merge.
  EXPECT_NE(text.find("{\\f210\\froman\\fcharset136"), std::string::npos);
}

TEST(FlowStitch, OnePageHasNoSectionBreak) {
  ScratchDir dir;
  fs::path out = dir / "one.rtf";
  ASSERT_EQ(Stitch({Fixture("gb-page2.rtf").string()}, out), FLOWSTITCH_OK);
  std::string text = ReadFile(out);
  // Section breaks only go between pages, so a single input must produce no \sect control.
  EXPECT_EQ(text.find("\\sect "), std::string::npos);
  EXPECT_NE(text.find("{\\nofpages1}"), std::string::npos);
  // The page's own size, 11906 by 16838 twips, is carried into the document.
  EXPECT_NE(text.find("\\paperw11906 \\paperh16838"), std::string::npos);
}

TEST(FlowStitch, PagesWithoutKnownFontFollowTheOthers) {
  ScratchDir dir;
  std::string kor = ReadFile(Fixture("kor-page1.rtf"));
  std::string plain = kor;
  // Overwrites the 9-byte font name with another 9-byte name, so the page loses its recognised
  // font while every offset after it stays the same.
  plain.replace(plain.find("KS Mincho"), 9, "Plainfont");
  fs::path plainPage = dir / "plain.rtf";
  WriteFile(plainPage, plain);

  // Unknown first, then Korean: Korean table.
  fs::path out = dir / "out.rtf";
  ASSERT_EQ(Stitch({plainPage.string(), Fixture("kor-page2.rtf").string()}, out), FLOWSTITCH_OK);
  // The plain page takes the script of the Korean page that follows it, so the Korean font table
  // is written.
  EXPECT_NE(ReadFile(out).find("KS Mincho{\\*\\falt KS Mincho}"), std::string::npos);
  // No known font anywhere: the Simplified Chinese table.
  ASSERT_EQ(Stitch({plainPage.string(), plainPage.string()}, out), FLOWSTITCH_OK);
  // The expected text is the table's hex-escaped font name, matched literally.
  EXPECT_NE(ReadFile(out).find("\\'bf\\'ac\\'cc\\'e5_GB2312"), std::string::npos);
}

// Applies `edit` to a copy of a page fixture and returns the copy's path.
fs::path EditedPage(const ScratchDir& dir, const std::string& name, std::string (*edit)(std::string)) {
  fs::path path = dir / name;
  // Every edited page starts from gb-page1, so each bad-input case differs from a known good page
  // by a single edit.
  WriteFile(path, edit(ReadFile(Fixture("gb-page1.rtf"))));
  return path;
}

// Replaces only the first occurrence. A missing `from` returns the text unchanged, which would
// turn a bad-input case into a valid page and make its expectation fail.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(FlowStitch, BadInputsGiveTheirCodeAndNoOutput) {
  ScratchDir dir;
  const std::string good = Fixture("gb-page1.rtf").string();
  struct Case {
    const char* name;
    std::vector<std::string> pages;
    int expected;
  };
  // The header check needs the full six bytes "{\rtf1": five bytes give FLOWSTITCH_NOT_RTF, while
  // "{\rtf1}" gets past it and fails later with FLOWSTITCH_FAILED, like the layout, brace and
  // script cases.
  const std::vector<Case> cases = {
      {"missing page", {good, (dir / "missing.rtf").string()}, FLOWSTITCH_FAILED},
      {"empty page",
       {EditedPage(dir, "empty.rtf", [](std::string) { return std::string(); }).string()},
       FLOWSTITCH_FAILED},
      {"not rtf1",
       {EditedPage(dir, "rtf2.rtf", [](std::string t) { return Replace(t, "{\\rtf1", "{\\rtf2"); }).string()},
       FLOWSTITCH_NOT_RTF},
      {"five bytes",
       {EditedPage(dir, "short.rtf", [](std::string) { return std::string("{\\rtf"); }).string()},
       FLOWSTITCH_NOT_RTF},
      {"seven bytes",
       {EditedPage(dir, "seven.rtf", [](std::string) { return std::string("{\\rtf1}"); }).string()},
       FLOWSTITCH_FAILED},
      {"font table moved",
       {EditedPage(dir, "font.rtf", [](std::string t) { return Replace(t, "\\deff15", "\\deff1"); })
            .string()},
       FLOWSTITCH_FAILED},
      {"no paperh",
       {EditedPage(dir, "paperh.rtf", [](std::string t) { return Replace(t, "\\paperh", "\\papery"); })
            .string()},
       FLOWSTITCH_FAILED},
      {"paperw without digits",
       {EditedPage(dir, "paperw.rtf",
                   [](std::string t) { return Replace(t, "\\paperw12240", "\\paperwXXXXX"); })
            .string()},
       FLOWSTITCH_FAILED},
      {"unbalanced braces",
       {EditedPage(dir, "braces.rtf", [](std::string t) { return Replace(t, "{\\f0\\fs24", "{{\\f0\\fs24"); })
            .string()},
       FLOWSTITCH_FAILED},
      {"body cut short",
       {EditedPage(dir, "cut.rtf", [](std::string t) { return t.substr(0, 900) + "}"; }).string()},
       FLOWSTITCH_FAILED},
      {"different scripts",
       {Fixture("jpn-page1.rtf").string(), Fixture("jpn-page2.rtf").string(),
        Fixture("kor-page3.rtf").string()},
       FLOWSTITCH_FAILED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path out = dir / "out.rtf";
    EXPECT_EQ(Stitch(c.pages, out), c.expected);
    // The output must not exist after any failure, including a failure found only in a later page,
    // as in the missing-page and different-scripts cases.
    EXPECT_FALSE(fs::exists(out));
  }
}

TEST(FlowStitch, ArgumentsAndOutputFailures) {
  ScratchDir dir;
  std::string list = PathList({Fixture("gb-page1.rtf").string()});
  fs::path out = dir / "out.rtf";
  EXPECT_EQ(FlowStitch(nullptr, out.c_str()), FLOWSTITCH_BAD_ARGUMENT);
  EXPECT_EQ(FlowStitch(list.c_str(), nullptr), FLOWSTITCH_BAD_ARGUMENT);
  // The first entry is already the empty string that ends the list, so this is a list of zero
  // pages, which is rejected as an argument error.
  EXPECT_EQ(FlowStitch("\0\0", out.c_str()), FLOWSTITCH_BAD_ARGUMENT);
  // An empty output path is not an argument error; it yields FLOWSTITCH_FAILED.
  EXPECT_EQ(FlowStitch(list.c_str(), ""), FLOWSTITCH_FAILED);
  EXPECT_EQ(FlowStitch(list.c_str(), (dir / "missing" / "out.rtf").c_str()), FLOWSTITCH_FAILED);
  // The missing parent folder must not be created along the way.
  EXPECT_FALSE(fs::exists(dir / "missing"));
  // On Linux every write to /dev/full fails with ENOSPC, which checks that write errors are
  // reported; the device must still be a character file afterwards, so it was not replaced.
  if (fs::exists("/dev/full")) {
    EXPECT_EQ(FlowStitch(list.c_str(), "/dev/full"), FLOWSTITCH_FAILED);
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
  }
  // A failed merge leaves an existing output as it was.
  WriteFile(out, "keep me");
  std::string bad = PathList({(dir / "nothing.rtf").string()});
  EXPECT_EQ(FlowStitch(bad.c_str(), out.c_str()), FLOWSTITCH_FAILED);
  EXPECT_EQ(ReadFile(out), "keep me");
  // Only out.rtf remains in the folder, so the failed merge left no temporary file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// Page files are never modified: an output that names one of the pages, through any path to the file, is
// refused before anything is written.
TEST(FlowStitch, OutputThatIsOneOfThePagesIsRefused) {
  ScratchDir dir;
  const fs::path page1 = dir / "page1.rtf";
  const fs::path page2 = dir / "page2.rtf";
  fs::copy_file(Fixture("gb-page1.rtf"), page1);
  fs::copy_file(Fixture("gb-page2.rtf"), page2);
  const std::string bytes1 = ReadFile(page1);
  const std::string bytes2 = ReadFile(page2);
  fs::create_symlink(page1, dir / "link.rtf");
  fs::create_hard_link(page2, dir / "hard.rtf");
  // Names the same two files by a plain path, a dot component, a symbolic link and a hard link,
  // and each one must be recognised as a page.
  const std::vector<fs::path> outputs = {page1, page2, dir / "." / "page1.rtf", dir / "link.rtf",
                                         dir / "hard.rtf"};
  for (const fs::path& out : outputs) {
    SCOPED_TRACE(out.string());
    EXPECT_EQ(Stitch({page1.string(), page2.string()}, out), FLOWSTITCH_FAILED);
    EXPECT_EQ(ReadFile(page1), bytes1);
    EXPECT_EQ(ReadFile(page2), bytes2);
  }
  EXPECT_TRUE(fs::is_symlink(dir / "link.rtf"));
  // Four entries (the two pages, the link and the hard link) show that no refused attempt created
  // a file.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 4);
  // The same pages written to a distinct output succeed, so the refusals above came from the
  // output path alone.
  EXPECT_EQ(Stitch({page1.string(), page2.string()}, dir / "out.rtf"), FLOWSTITCH_OK);
}

// The command-line driver: a failed merge exits 1 with a message that names the page, and writes nothing.
TEST(FlowStitchMerge, MessagesNameThePageThatFailed) {
  ScratchDir dir;
  const fs::path page1 = dir / "page1.rtf";
  fs::copy_file(Fixture("jpn-page1.rtf"), page1);
  const std::string bytes1 = ReadFile(page1);
  WriteFile(dir / "plain.txt", "just text");
  const std::string good = Fixture("jpn-page2.rtf").string();
  const std::string korean = Fixture("kor-page3.rtf").string();
  const std::string layout = EditedPage(dir, "paperh.rtf", [](std::string t) {
                               return Replace(t, "\\paperh", "\\papery");
                             }).string();
  const std::string out = (dir / "out.rtf").string();
  struct Case {
    const char* name;
    std::string output;
    std::vector<std::string> pages;
    std::string expected;  // in the message
  };
  const std::vector<Case> cases = {
      {"output is a page",
       page1.string(),
       {page1.string(), good},
       "page 1 (" + page1.string() + ") is also the output"},
      {"missing page",
       out,
       {good, (dir / "gone.rtf").string()},
       "page 2 (" + (dir / "gone.rtf").string() + ") cannot be read"},
      {"not rtf",
       out,
       {good, (dir / "plain.txt").string()},
       "page 2 (" + (dir / "plain.txt").string() + ") is not an RTF file"},
      {"layout", out, {layout}, "page 1 (" + layout + ") is not an OCR page file"},
      {"script", out, {good, good, korean}, "page 3 (" + korean + ") is in another script"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The driver takes the output first and the pages after it, matching flowstitch-merge's
    // command line.
    std::string command = std::string(FLOWSTITCH_MERGE) + " " + testkit::Quoted(c.output);
    for (const std::string& page : c.pages) command += " " + testkit::Quoted(page);
    std::string output;
    // Stderr is folded into the captured text so the page message can be searched; exit status 1
    // is the driver's merge failure.
    EXPECT_EQ(testkit::RunCommand(command + " 2>&1", &output), 1);
    EXPECT_NE(output.find(c.expected), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(out));
  }
  // The "output is a page" case must have left page1 untouched.
  EXPECT_EQ(ReadFile(page1), bytes1);
  std::string output;
  // page1 is a copy of jpn-page1 and good is jpn-page2, both in one script, so this run must exit
  // 0 and print nothing.
  EXPECT_EQ(testkit::RunCommand(std::string(FLOWSTITCH_MERGE) + " " + testkit::Quoted(out) + " " +
                                    testkit::Quoted(page1.string()) + " " + testkit::Quoted(good) + " 2>&1",
                                &output),
            0);
  EXPECT_EQ(output, "");
  EXPECT_TRUE(fs::exists(out));
}

TEST(FlowStitch, HeaderIsOnlyCheckedForItsFirstSixBytes) {
  ScratchDir dir;
  fs::path page =
      EditedPage(dir, "header.rtf", [](std::string t) { return Replace(t, "\\ansicpg936", "\\ansicpg950"); });
  EXPECT_EQ(Stitch({page.string()}, dir / "out.rtf"), FLOWSTITCH_OK);
}

TEST(RtfDocument, WritesAOnePageFileTheMergerAccepts) {
  ScratchDir dir;
  fs::path page = dir / "page.rtf";
  flowstitch::RtfPageContent content{"\n{\\f15 \\'c7\\'d1\\par }\n", "11906", "16838"};
  // The page written here must pass the merger's layout checks, and its size must appear as
  // section width and height in twips.
  ASSERT_TRUE(flowstitch::WriteRtfDocument(page.string(), {content}, 3));
  fs::path out = dir / "out.rtf";
  ASSERT_EQ(Stitch({page.string(), page.string()}, out), FLOWSTITCH_OK);
  EXPECT_NE(ReadFile(out).find("\\pgwsxn11906 \\pghsxn16838"), std::string::npos);
  // Paper sizes must be digits; nothing is written otherwise.
  content.paperWidth = "12x";
  EXPECT_FALSE(flowstitch::WriteRtfDocument((dir / "bad.rtf").string(), {content}, 0));
  EXPECT_FALSE(fs::exists(dir / "bad.rtf"));
  // An empty page list is refused as well.
  EXPECT_FALSE(flowstitch::WriteRtfDocument((dir / "none.rtf").string(), {}, 0));
}

TEST(FlowStitch, LibraryExportsOnlyFlowStitch) {
  std::string listing;
  ASSERT_EQ(testkit::RunCommand(std::string("nm -D --defined-only ") + FLOWSTITCH_LIBRARY, &listing), 0);
  std::string symbols;
  std::istringstream lines(listing);
  // Keeps the text after the last space of each nm line, which is the symbol name; a line without
  // spaces is kept whole because npos + 1 wraps to 0.
  for (std::string text; std::getline(lines, text);) symbols += text.substr(text.rfind(' ') + 1) + "\n";
  EXPECT_EQ(symbols, "FlowStitch\n");
}

// LibreOffice, an independent RTF reader, sees one page per section at each section's size, in order.
TEST(FlowStitch, LibreOfficeReadsTheMergedDocument) {
  // The test is skipped rather than failed when soffice is not on the PATH.
  if (std::system("command -v soffice >/dev/null 2>&1") != 0) GTEST_SKIP() << "LibreOffice is not installed";
  ScratchDir dir;
  fs::path merged = dir / "merged.rtf";
  ASSERT_EQ(Stitch(Pages("gb"), merged), FLOWSTITCH_OK);
  // Each conversion gets its own profile folder, so parallel runs do not share one.
  auto convert = [&](const std::string& filter) {
    // UserInstallation points soffice at a profile inside the scratch folder, and the outputs land
    // there as merged.pdf and merged.txt, named after the input.
    std::string command = "soffice -env:UserInstallation=file://" + (dir / "profile").string() +
                          " --headless --norestore --convert-to '" + filter + "' --outdir " +
                          dir.path().string() + " " + merged.string() + " >/dev/null 2>&1";
    return std::system(command.c_str());
  };
  ASSERT_EQ(convert("pdf"), 0);
  ASSERT_EQ(convert("txt:Text (encoded):UTF8"), 0);

  fs::path info = dir / "info.txt";
  // pdfinfo prints one size line for each existing page from 1 to 9, enough to show that there are
  // exactly three.
  ASSERT_EQ(
      std::system(("pdfinfo -f 1 -l 9 " + (dir / "merged.pdf").string() + " > " + info.string()).c_str()), 0);
  std::string infoText = ReadFile(info);
  EXPECT_NE(infoText.find("Pages:           3"), std::string::npos) << infoText;
  // Points are twips divided by 20: gb-page1's 12240 by 15840 gives 612 by 792, and 11906 by 16838
  // gives about 595.3 by 841.9, with page 3 expected at that size turned sideways.
  size_t one = infoText.find("Page    1 size:  612 x 792 pts");
  size_t two = infoText.find("Page    2 size:  595.304 x 841.89 pts");
  size_t three = infoText.find("Page    3 size:  841.89 x 595.304 pts");
  EXPECT_NE(one, std::string::npos) << infoText;
  EXPECT_NE(two, std::string::npos) << infoText;
  EXPECT_NE(three, std::string::npos) << infoText;

  // The pages' text in order, the GB bytes read as Chinese.
  std::string text = ReadFile(dir / "merged.txt");
  size_t last = 0;
  for (int page = 1; page <= 3; ++page) {
    // Both searches start after the previous page's Latin line, and each page's Chinese text must
    // precede its own Latin line, so the pages are checked in order.
    size_t chinese = text.find("\xe4\xb8\xad\xe6\x96\x87", last);  // U+4E2D U+6587
    size_t latin = text.find("Page " + std::to_string(page) + " of the sample {braced} C:\\scan\\page" +
                                 std::to_string(page) + ".tif",
                             last);
    ASSERT_NE(chinese, std::string::npos) << text;
    ASSERT_NE(latin, std::string::npos) << text;
    EXPECT_LT(chinese, latin);
    last = latin;
  }
}

}  // namespace
