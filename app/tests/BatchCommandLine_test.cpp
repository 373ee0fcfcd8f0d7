/*
 * Tests the batch command-line parser and the helpers around it. ParseBatchCommandLine reads one
 * UTF-16 line into BatchCommandValues and BatchJobSettings, using the system language id given as
 * its last argument, and reports each refusal through a recording message box. The scratch fixture
 * first creates empty input files and English UI texts. Each table case then expands "{D}" to that
 * folder before parsing. Further tests cover how BuildCommandLine rebuilds and quotes argv,
 * ReadListFile across encodings and line ends, extension aliases, the usage text, language-word
 * lookup and blank trimming.
 */
#include "BatchCommandLine.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "win/codepage.h"

namespace vtlocr {
namespace {

using test::U16;
using test::Utf16Le;
using test::WriteFile;

// The fixture holds one scratch folder whose files decide which output names are free, plus UI
// texts so that message-box wording can be compared.
class BatchCommandLineTest : public test::ScratchTest {
 protected:
  // Every file is created empty, since the parser only checks that a file exists. a.txt exists, so
  // the output for a.bmp becomes a(1).txt. out/r.pdf exists, so -o out/r.pdf moves on to r(1).pdf.
  void SetUp() override {
    ScratchTest::SetUp();
    for (const char* f : {"a.bmp", "a.txt", "x.tif", "y.TIF", "sp ace/b c.png", "out/r.pdf", "list.TXT",
                          "p.tiff", "q.JPEG", "r.jp2"})
      WriteFile(Path(f), "");
    // Saving English as the UI language makes every message box text come out in English, which
    // the expected box strings rely on.
    texts_ = std::make_unique<UiTexts>(Folder(), Path("lang_user.ini"));
    texts_->SaveUiLanguage(u"English");
  }
  // Replaces every "{D}" by the scratch folder.
  std::u16string Expand(std::u16string_view text) const {
    std::u16string out(text);
    const std::u16string folder = U16(Folder());
    // Each pass finds the first "{D}" that is left and replaces its three characters with the
    // folder path, so a line with several markers expands them all.
    for (size_t pos; (pos = out.find(u"{D}")) != std::u16string::npos;) out.replace(pos, 3, folder);
    return out;
  }
  std::unique_ptr<UiTexts> texts_;
};

// One table drives the whole parser: each row sets only the fields that differ from the Case
// defaults, and a refused row checks just its result and its box.
TEST_F(BatchCommandLineTest, ParsesEveryKindOfCommandLine) {
  // A case names what differs from a line accepted in an English system with every default, its output
  // beside the input x.tif; what a refused line (result 0) sets is not looked at.
  struct Case {
    std::u16string line;
    uint16_t langId = 1033;
    int result = 1;
    std::u16string output = u"{D}x.txt";     // final output path
    std::u16string requested = u"{D}x.txt";  // requested output name
    std::u16string format{}, quality = u"80", showMode = u"hide", logWord{};
    int32_t engine = 0, index = 0;
    std::u16string code = u"eng";
    // Both checks are on by default (3). The tables show that notori clears 1 and leaves 2,
    // notskew clears 2 and leaves 1, and both together give 0. Unknown words such as deskew leave
    // the value at 3.
    int flags = 3;
    std::u16string box{};  // the one message shown, or empty
  };
  // Repeated options add up: "-q8 -q0" gives "80", and "-lFrench" keeps the English default
  // because only the exact lower-case Latin words are recognised.
  const Case cases[] = {
      // Input alone: output beside it, defaults everywhere.
      {.line = u"-i{D}x.tif"},
      {.line = u"-i{D}a.bmp", .output = u"{D}a(1).txt", .requested = u"{D}a(1).txt"},
      {.line = u"-i{D}y.TIF -fpdf", .output = u"{D}y.pdf", .requested = u"{D}y.pdf", .format = u".pdf"},
      // Quoted input with a blank, output with another extension and a format.
      {.line = u"-i\"{D}sp ace/b c.png\" -fpdf -o{D}out/r.doc",
       .output = u"{D}out/r(1).pdf",
       .requested = u"{D}out/r.doc",
       .format = u".pdf"},
      {.line = u"-i\"{D}x.tif"},
      // Output without a format keeps its own extension; no name to move to; digit 0 means -o.
      {.line = u"-i{D}x.tif -0{D}o.rtf", .output = u"{D}o.rtf", .requested = u""},
      {.line = u"-i{D}x.tif -o{D}out/r.pdf", .output = u"{D}out/r(1).pdf", .requested = u""},
      // Formats.
      {.line = u"-i{D}x.tif -f.rt", .output = u"{D}x.rtf", .requested = u"{D}x.rtf", .format = u".rtf"},
      {.line = u"-i{D}x.tif -FPDFX", .output = u"{D}x.pdf", .requested = u"{D}x.pdf", .format = u".pdf"},
      {.line = u"-i{D}x.tif -fdoc", .format = u".txt"},
      // Language words.
      {.line = u"-i{D}x.tif -lFrench"},
      {.line = u"-i{D}x.tif -lfrench", .index = 1, .code = u"fra"},
      {.line = u"-i{D}x.tif -litalian", .index = 3, .code = u"ita"},
      {.line = u"-i{D}x.tif -lspanish", .index = 7, .code = u"spa"},
      {.line = u"-i{D}x.tif -LJAPANESE", .engine = 11, .index = 3, .code = u"JPN"},
      {.line = u"-i{D}x.tif -lEnglish(kv)", .engine = 11, .code = u"ENGLISH"},
      {.line = u"-i{D}x.tif -lENGLISH", .langId = 2052},
      // The language from the system when none is given.
      {.line = u"-i{D}x.tif", .langId = 2052, .engine = 11, .index = 1, .code = u"GB"},
      {.line = u"-i{D}x.tif", .langId = 4100, .engine = 11, .index = 2, .code = u"BIG5"},
      {.line = u"-i{D}x.tif", .langId = 1042, .engine = 11, .index = 4, .code = u"KOREA"},
      // Quality, show mode, checks, log word.
      {.line = u"-i{D}x.tif -q8 -q0"},
      {.line = u"-i{D}x.tif -q55 -xSHOW", .quality = u"55", .showMode = u"SHOW"},
      {.line = u"-i{D}x.tif -xvisible"},
      {.line = u"-i{D}x.tif -cnotori+notskew", .flags = 0},
      {.line = u"-i{D}x.tif -CNOTSKEW", .flags = 1},
      {.line = u"-i{D}x.tif -cnotori", .flags = 2},
      {.line = u"-i{D}x.tif -cNotSkew+NotOri", .flags = 0},
      {.line = u"-i{D}x.tif -cdeskew"},
      {.line = u"-i{D}x.tif -dlog", .logWord = u"log"},
      {.line = u"-i{D}x.tif -d log"},
      {.line = u"-i{D}x.tif -zz -exit"},
      // Refusals.
      {.line = u"-exit", .result = 0},
      {.line = u"-EXITnow -i{D}x.tif", .result = 0},
      {.line = u"-i {D}x.tif", .result = 0},
      {.line = u"", .result = 0},
      {.line = u"-i{D}x.gif", .result = 0, .box = u"Unsupported graphic file format"},
      {.line = u"-i{D}x.jpe", .result = 0, .box = u"Unsupported graphic file format"},
      // The same formats under their other common names.
      {.line = u"-i{D}p.tiff", .output = u"{D}p.txt", .requested = u"{D}p.txt"},
      {.line = u"-i{D}q.JPEG -fpdf", .output = u"{D}q.pdf", .requested = u"{D}q.pdf", .format = u".pdf"},
      {.line = u"-i{D}r.jp2", .output = u"{D}r.txt", .requested = u"{D}r.txt"},
      {.line = u"-i{D}missing.bmp", .result = 0, .box = u"\"{D}missing.bmp\"\r\nis not a validimage file"},
  };
  for (const auto& c : cases) {
    std::u16string line = Expand(c.line);
    SCOPED_TRACE(win::Utf16ToUtf8(line));
    BatchCommandValues values;
    BatchJobSettings job;
    test::RecordingMessageBox boxes;
    // The line is parsed with fresh values, job and box recorder on every pass, so no case sees
    // state from another.
    int result = ParseBatchCommandLine(line, values, job, boxes, *texts_, c.langId);
    EXPECT_EQ(result, c.result);
    if (c.box.empty()) {
      EXPECT_TRUE(boxes.boxes.empty());
    } else {
      // The ASSERT stops before boxes[0] is read when no box or more than one box was shown.
      ASSERT_EQ(boxes.boxes.size(), 1u);
      EXPECT_EQ(boxes.boxes[0].text, Expand(c.box));
      EXPECT_EQ(boxes.boxes[0].caption, u"");
      EXPECT_EQ(boxes.boxes[0].style, kMbOk);
      EXPECT_EQ(boxes.boxes[0].owner, MessageBoxOwner::kNone);
    }
    // A line starting "-exit" in either case is refused, yet it still records "-exit" as the
    // input. rfind with position 0 serves here as a prefix test.
    if (c.line.rfind(u"-exit", 0) == 0 || c.line.rfind(u"-EXIT", 0) == 0) {
      EXPECT_EQ(values.input, u"-exit");
    }
    // A refused line leaves the remaining fields unchecked, because what it sets is not part of
    // the contract.
    if (result != 1) continue;
    EXPECT_EQ(values.output, Expand(c.output));
    EXPECT_EQ(job.requestedOutputName, Expand(c.requested));
    EXPECT_EQ(values.format, c.format);
    EXPECT_EQ(values.quality, c.quality);
    EXPECT_EQ(values.showMode, c.showMode);
    EXPECT_EQ(values.logWord, c.logWord);
    EXPECT_EQ(job.engine, c.engine);
    EXPECT_EQ(job.languageIndex, c.index);
    EXPECT_EQ(job.languageCode, c.code);
    EXPECT_EQ(job.flags, c.flags);
  }
}

// The name the result would have had, had no file taken it: a job whose result lands under another name
// says so, naming both.
TEST_F(BatchCommandLineTest, TheFirstOutputNameIsTheOneAskedForBeforeAFreeOneIsFound) {
  // output is where the result is written. first is the name before a free one was sought: a.bmp
  // wants a.txt, finds it taken and writes a(1).txt, while first stays a.txt. With -fpdf, the
  // asked name r.doc is kept as first even though r(1).pdf is written.
  const struct {
    std::u16string line;
    std::u16string output;  // where the result is written
    std::u16string first;
  } cases[] = {
      {u"-i{D}x.tif", u"{D}x.txt", u"{D}x.txt"},
      {u"-i{D}a.bmp", u"{D}a(1).txt", u"{D}a.txt"},  // a.txt exists
      {u"-i{D}y.TIF -fpdf", u"{D}y.pdf", u"{D}y.pdf"},
      {u"-i{D}x.tif -o{D}out/r.pdf", u"{D}out/r(1).pdf", u"{D}out/r.pdf"},
      {u"-i{D}x.tif -o{D}out/s.pdf", u"{D}out/s.pdf", u"{D}out/s.pdf"},
      {u"-i{D}x.tif -fpdf -o{D}out/r.doc", u"{D}out/r(1).pdf", u"{D}out/r.doc"},
  };
  for (const auto& c : cases) {
    const std::u16string line = Expand(c.line);
    SCOPED_TRACE(win::Utf16ToUtf8(line));
    BatchCommandValues values;
    BatchJobSettings job;
    test::RecordingMessageBox boxes;
    // Every line here must be accepted. Because of the ASSERT, a refusal ends the whole test
    // instead of checking the fields that follow.
    ASSERT_EQ(ParseBatchCommandLine(line, values, job, boxes, *texts_, 1033), 1);
    EXPECT_EQ(values.output, Expand(c.output));
    EXPECT_EQ(job.firstOutputName, Expand(c.first));
  }
}

// Each value is capped at 259 characters, and a line that repeats an option keeps appending up to
// that cap.
TEST_F(BatchCommandLineTest, ValuesStopAt259Characters) {
  BatchCommandValues values;
  BatchJobSettings job;
  test::RecordingMessageBox boxes;
  // Two -q options of 200 digits each: the first fills 200 characters and the second fits only 259
  // - 200 = 59 more.
  std::u16string line = u"-q" + std::u16string(200, u'1') + u" -q" + std::u16string(200, u'2');
  ParseBatchCommandLine(line, values, job, boxes, *texts_, 1033);
  EXPECT_EQ(values.quality, std::u16string(200, u'1') + std::u16string(59, u'2'));
  // An output path that cannot fit is refused: a value of 259 characters gets the format's extension.
  std::u16string folder = Expand(u"{D}");
  // The output value is exactly 259 characters long. With -fpdf the ".pdf" added to it cannot fit,
  // so that line returns 0. Without a format the path is kept as given and the line returns 1.
  std::u16string longOutput = folder + std::u16string(259 - folder.size(), u'n');
  // Values accumulate across calls, so they are reset before each parse; otherwise the first -o
  // would be joined to the second.
  values = BatchCommandValues();
  EXPECT_EQ(
      ParseBatchCommandLine(Expand(u"-i{D}x.tif -fpdf -o") + longOutput, values, job, boxes, *texts_, 1033),
      0);
  values = BatchCommandValues();
  EXPECT_EQ(ParseBatchCommandLine(Expand(u"-i{D}x.tif -o") + longOutput, values, job, boxes, *texts_, 1033),
            1);
  EXPECT_EQ(values.output, longOutput);
}

TEST_F(BatchCommandLineTest, CommandLineRebuiltFromArguments) {
  const std::string input = Path("sp ace/b c.png");
  const std::string inputArg = "-i" + input;
  // The arguments include a path with a blank after -i, a bare argument with a blank, -d split
  // from its word, a dash argument with a blank and one already quoted.
  const char* argv[] = {"vtlocr", inputArg.c_str(), "-fpdf", "x y", "-d", "log", "-z a", "-l\"q r\""};
  // The count includes the program name, which is left out of the rebuilt line.
  std::u16string line = BuildCommandLine(8, argv);
  // The quotes go after the "-i" prefix around the path, and other arguments with blanks are
  // quoted whole. "-l\"q r\"" already has quotes and is passed through unchanged.
  EXPECT_EQ(line, u"-i\"" + U16(input) + u"\" -fpdf \"x y\" -d log \"-z a\" -l\"q r\"");
  BatchCommandValues values;
  BatchJobSettings job;
  test::RecordingMessageBox boxes;
  // The rebuilt line parses back to the same input path. "-d" with its word split off gives an
  // empty log word, since a value must follow its letter directly.
  EXPECT_EQ(ParseBatchCommandLine(line, values, job, boxes, *texts_, 1033), 1);
  EXPECT_EQ(values.input, U16(input));
  EXPECT_EQ(values.logWord, u"");
  // With only the program name in argv, the line is empty.
  EXPECT_EQ(BuildCommandLine(1, argv), u"");
}

// Linux file names are bytes: an input, an output and a list whose names are not UTF-8 are the files the
// user named, byte for byte.
TEST_F(BatchCommandLineTest, NamesThatAreNotUtf8AreTakenAsGiven) {
  // The bytes 0xFF and 0xFE cannot start valid UTF-8 sequences. Converting to UTF-16 and back must
  // still reproduce the exact names.
  const std::string input = Path("name\xff\xfe.tif");
  const std::string output = Path("o\xff.txt");
  const std::string list = Path("l\xe9.txt");
  WriteFile(input, "");
  WriteFile(list, input + "\n" + Path("gone\xff.tif") + "\n");
  const std::string inputArg = "-i" + input, outputArg = "-o" + output;
  const char* argv[] = {"vtlocr", inputArg.c_str(), outputArg.c_str()};
  BatchCommandValues values;
  BatchJobSettings job;
  test::RecordingMessageBox boxes;
  ASSERT_EQ(ParseBatchCommandLine(BuildCommandLine(3, argv), values, job, boxes, *texts_, 1033), 1);
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(win::Utf16ToUtf8(values.input), input);
  EXPECT_EQ(win::Utf16ToUtf8(values.output), output);

  std::u16string listInput = win::Utf8ToUtf16(list);
  BatchQueue queue;
  std::vector<std::u16string> missing;
  // With false, the first line of the list is queued like the others instead of being taken as the
  // job input. Names that do not exist go to missing.
  ReadListFile(listInput, false, listInput, queue, &missing);
  const std::vector<std::u16string> queued = queue.TakeAll();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(win::Utf16ToUtf8(queued[0]), input);
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_EQ(win::Utf16ToUtf8(missing[0]), Path("gone\xff.tif"));
}

// Known aliases map to one canonical lower-case extension in any case (.TIFF and .tiff both give
// .tif). Anything unknown, such as .tiffs or an empty string, comes back unchanged.
TEST(ImageExtensions, OtherCommonNamesStandForTheSameFormats) {
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u".tiff", u".tif"},    {u".TIFF", u".tif"}, {u".jpeg", u".jpg"}, {u".Jpeg", u".jpg"},
      {u".jp2", u".j2k"},     {u".JP2", u".j2k"},  {u".PNG", u".png"},  {u".tif", u".tif"},
      {u".tiffs", u".tiffs"}, {u"", u""},
  };
  for (const auto& [extension, known] : cases) EXPECT_EQ(ImageExtensionOf(extension), known);
}

// -h and --help print this: every option and every -l word.
TEST(Usage, NamesTheOptionsAndEveryLanguage) {
  // Each option form and each alias extension must appear somewhere in the usage text.
  const std::string usage = BatchUsage();
  for (const char* text : {"-i<input>", "-o<output>", "-f<pdf|txt|rtf>", "-l<language>", "-xshow", "-dlog",
                           "-exit", ".tiff", ".jpeg", ".jp2"})
    EXPECT_NE(usage.find(text), std::string::npos) << text;
  for (const char16_t* word : {u"schinese", u"english(KV)", u"english", u"german", u"spanish"}) {
    EXPECT_TRUE(IsLanguageWord(word));
    // Each language word appears after a blank, so a word found only inside a longer word does not
    // count.
    EXPECT_NE(usage.find(" " + win::Utf16ToUtf8(word)), std::string::npos) << usage;
  }
  // Lookup is exact for Latin words: "German" fails although "german" passes, and codes such as
  // "deu" are not words.
  for (const char16_t* word : {u"German", u"deu", u"klingon", u""}) EXPECT_FALSE(IsLanguageWord(word));
}

// Only a start that names neither an output nor a format may join a job that already runs.
TEST(CommandLineOutput, NamedByAnOutputOrAFormat) {
  // Any -o, -O or -0 with a non-empty value, or any -f, names an output. Show, language and check
  // options do not.
  const struct {
    const char16_t* line;
    bool names;
  } cases[] = {
      {u"-i/a.png", false},         {u"-i/a.png -xshow -lgerman -cnotskew", false},
      {u"-i/a.png -o/b.txt", true}, {u"-i/a.png -fpdf", true},
      {u"-i/a.png -0/b.txt", true}, {u"-i/a.png -O\"/b c.txt\"", true},
      {u"-i/a.png -o", false},  // an empty value names nothing
  };
  for (const auto& c : cases) EXPECT_EQ(CommandLineNamesOutput(c.line), c.names) << win::Utf16ToUtf8(c.line);
}

// Every word of the language table: the CJK words and both English words in any case, the other Latin
// words only as written.
TEST(LanguageWords, WholeTable) {
  // CJK words and english(kv) use engine 11 with their own codes. The other words use engine 0 and
  // an index into the Latin list. A word that is not recognised, including one with a trailing
  // blank, falls back to engine 0, index 0, "eng".
  struct Case {
    std::u16string word;
    int32_t engine, index;
    std::u16string code;
  } cases[] = {
      {u"SChinese", 11, 1, u"GB"},
      {u"TCHINESE", 11, 2, u"BIG5"},
      {u"japanese", 11, 3, u"JPN"},
      {u"Korean", 11, 4, u"KOREA"},
      {u"ENGLISH(kv)", 11, 0, u"ENGLISH"},
      {u"English", 0, 0, u"eng"},
      {u"french", 0, 1, u"fra"},
      {u"dutch", 0, 2, u"nld"},
      {u"italian", 0, 3, u"ita"},
      {u"german", 0, 4, u"deu"},
      {u"vietnam", 0, 5, u"vie"},
      {u"portuguese", 0, 6, u"por"},
      {u"spanish", 0, 7, u"spa"},
      {u"German", 0, 0, u"eng"},
      {u"SPANISH", 0, 0, u"eng"},
      {u"english(KV) ", 0, 0, u"eng"},
      {u"", 0, 0, u"eng"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(win::Utf16ToUtf8(c.word));
    LanguageWordInfo info = LookupLanguageWord(c.word);
    EXPECT_EQ(info.engine, c.engine);
    EXPECT_EQ(info.index, c.index);
    EXPECT_EQ(info.code, c.code);
  }
}

// Each trim removes blanks and tabs from one end only. A string made up entirely of blanks is left
// unchanged by both trims, as the second row shows.
TEST(TrimBlanks, BothEnds) {
  struct Case {
    std::u16string in, trailing, leading;
  } cases[] = {
      {u" a b \t", u" a b", u"a b \t"}, {u" \t ", u" \t ", u" \t "}, {u"", u"", u""}, {u"x", u"x", u"x"}};
  for (const auto& c : cases) {
    std::u16string t = c.in, l = c.in;
    TrimTrailingBlanks(t);
    TrimLeadingBlanks(l);
    EXPECT_EQ(t, c.trailing);
    EXPECT_EQ(l, c.leading);
  }
}

TEST_F(BatchCommandLineTest, ReadListFileEncodingsAndLines) {
  const std::u16string a = U16(Path("a.bmp")), x = U16(Path("x.tif")), b = U16(Path("sp ace/b c.png"));
  const std::u16string missing = U16(Path("missing.bmp"));
  std::string utf8Lines =
      win::Utf16ToUtf8(u"  \"" + a + u"\"  \r\n\r\n" + missing + u"\n" + x + u"\r" + b + u"\n");
  // The UTF-16 list pads an entry with tabs and leaves its quoted last line without a line end.
  std::u16string wideLines = u"\"" + a + u"\"\r\n" + missing + u"\r\n\r\n\t" + x + u"\t\r\n\"" + b + u"\"";
  // The big-endian copy is built by hand: the FE FF mark, then each unit's high byte before its
  // low byte.
  std::string bigEndian = "\xFE\xFF";
  for (char16_t c : wideLines) {
    bigEndian += static_cast<char>(c >> 8);
    bigEndian += static_cast<char>(c & 0xFF);
  }
  struct Case {
    const char* name;
    std::string file;
    std::string bytes;
    bool firstLine;
    std::u16string input;
    std::vector<std::u16string> queue;
    std::vector<std::u16string> missing;
  };
  // The input starts as the list's own path. It changes only when the first line is taken and
  // names an existing file.
  const std::u16string listPath = U16(Path("list.txt"));
  const std::vector<std::u16string> none, named = {missing};  // the missing files the reader names
  // A missing first line leaves the list as the input and is named among the missing. A list whose
  // extension is not .txt, in any case, is not read at all. A list holding only quotes and blanks
  // queues nothing.
  const Case cases[] = {
      {"utf16le, first line is the input",
       "list.txt",
       "\xFF\xFE" + Utf16Le(wideLines),
       true,
       a,
       {x, b},
       named},
      {"utf16be", "list.txt", bigEndian, true, a, {x, b}, named},
      {"ansi with mixed line ends", "list.txt", utf8Lines, true, a, {x, b}, named},
      {"utf-8 byte-order mark",
       "list.txt",
       "\xEF\xBB\xBF" + win::Utf16ToUtf8(a + u"\n" + x),
       true,
       a,
       {x},
       none},
      {"flag 0 queues every file", "list.txt", utf8Lines, false, listPath, {a, x, b}, named},
      {"missing first file keeps the list as input",
       "list.txt",
       win::Utf16ToUtf8(missing + u"\n" + a),
       true,
       listPath,
       {a},
       named},
      {"upper-case extension", "list.TXT", utf8Lines, true, a, {x, b}, named},
      {"not a .txt file", "list.lst", utf8Lines, true, listPath, {}, none},
      {"missing list", "nolist.txt", "", true, listPath, {}, none},
      {"only quotes and blanks", "list.txt", "\"\"\n   \n\"", true, listPath, {}, none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = Path(c.file);
    // nolist.txt is never written, so the reader meets a list that does not exist.
    if (c.file != "nolist.txt") WriteFile(path, c.bytes);
    std::u16string input = listPath;
    BatchQueue queue;
    std::vector<std::u16string> missingFiles;
    ReadListFile(U16(path), c.firstLine, input, queue, &missingFiles);
    EXPECT_EQ(input, c.input);
    EXPECT_EQ(queue.TakeAll(), c.queue);
    EXPECT_EQ(missingFiles, c.missing);
    // TakeAll hands over every queued name and leaves the queue empty.
    EXPECT_TRUE(queue.empty());
  }
}

}  // namespace
}  // namespace vtlocr
