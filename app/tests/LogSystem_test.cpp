/*
 * Tests the logger, its UTF-8 and UTF-16 cut helpers and the timing log against fixed clocks, so
 * that every record can be compared byte for byte. A CLogSystem is built from a path, a tag and a
 * LogClock. Open then writes the byte-order mark when it starts the file afresh, followed by an
 * initialization record; Write appends records that pass the level threshold; Shutdown, or
 * destruction, appends a shutdown record. The process-wide Log functions and CLogScope are checked
 * together on one file, and CTimingLog writes UTF-16LE lines with a stamp of its own. SetUp forces
 * UTC so that the stamps do not depend on the machine's time zone.
 */
#include "LogSystem.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <ctime>
#include <fstream>

#include "LogScope.h"
#include "TestSupport.h"
#include "TimingLog.h"
#include "win/debugout.h"

namespace vtlocr {
namespace {

using test::ReadFile;
using test::WriteFile;

constexpr int64_t kNow = 1700000000;  // 2023-11-14 22:13:20 UTC
const std::string kBom = "\xEF\xBB\xBF";
const std::string kStamp = "2023-11-14 22:13:20, ";

// `now` always returns `seconds`. `ticks` reads through the pointer on every call, so a test can
// advance it between calls; with no pointer it returns 0.
LogClock FixedClock(int64_t seconds, uint32_t* ticks = nullptr) {
  LogClock clock;
  clock.now = [seconds] { return seconds; };
  clock.ticks = [ticks] { return ticks ? *ticks : 0u; };
  return clock;
}

class LogTest : public test::ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
  }
  // The expected form of one record: stamp, bracketed tag, level name padded to seven characters,
  // " - ", the message, then CRLF.
  std::string Record(const std::string& tag, const std::string& level, const std::string& message) {
    return kStamp + "[" + tag + "] " + level + " - " + message + "\r\n";
  }
};

TEST_F(LogTest, RecordsForEveryLevelAndBothTags) {
  struct Case {
    int level;
    const char* name;
  } levels[] = {{1, "FATAL  "},  {2, "ERROR  "},  {4, "WARNING"},  {8, "INFO   "},
                {16, "DEBUG  "}, {32, "TRACE  "}, {64, "UNKNOWN"}, {0, "UNKNOWN"}};
  // The tag from the file's base name, and a tag given by the caller (cut to 16 bytes).
  for (const auto& [tag, expectedTag] : {std::pair<std::string, std::string>{"", "VtlOCR1"},
                                         {"ExplicitTagLongerThan16", "ExplicitTagLonge"}}) {
    SCOPED_TRACE(expectedTag);
    std::string path = Path("VtlOCR1.log");
    std::filesystem::remove(path);
    // The file starts with the byte-order mark and then the initialization record.
    std::string expected = kBom + Record(expectedTag, "INFO   ", "+++log system initialization success.");
    {
      CLogSystem log(path, tag, FixedClock(kNow));
      log.Open();
      for (const auto& c : levels) {
        log.Write(c.level, kNow, std::string("message ") + c.name);
        expected += Record(expectedTag, c.name, std::string("message ") + c.name);
      }
      // The default threshold lets 64 through but not 128. After SetLevel(128) the same level is
      // written, still named UNKNOWN.
      log.Write(128, kNow, "dropped above the threshold");
      log.SetLevel(128);
      log.Write(128, kNow, "kept");
      expected += Record(expectedTag, "UNKNOWN", "kept");
      log.Shutdown();
      // The shutdown message carries its own "\n" before the record's CRLF.
      expected += Record(expectedTag, "INFO   ", "---log system shutdown.\n");
      // After Shutdown, a write adds nothing: `expected` has no record for it, and the destructor
      // adds no second shutdown record.
      log.Write(kLogError, kNow, "after shutdown");
    }
    EXPECT_EQ(ReadFile(path), expected);
  }
}

TEST_F(LogTest, TagComesFromTheFileName) {
  // The tag is the base name without its last extension. Both '/' and '\\' count as separators,
  // and the name is cut to 16 bytes.
  EXPECT_EQ(CLogSystem("/a.b/VtlOCR1.log", "", FixedClock(kNow)).tag(), "VtlOCR1");
  EXPECT_EQ(CLogSystem("C:\\work\\name.with.dots.log", "", FixedClock(kNow)).tag(), "name.with.dots");
  EXPECT_EQ(CLogSystem("/x/abcdefghijklmnopqrstuvwxyz.log", "", FixedClock(kNow)).tag(), "abcdefghijklmnop");
  // A path with no folder part gets the default tag instead of its base name.
  EXPECT_EQ(CLogSystem("nofolder.log", "", FixedClock(kNow)).tag(), "VtlLog");
  // Sixteen characters of three bytes each are cut to sixteen bytes without splitting one.
  EXPECT_EQ(CLogSystem("/x/\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5.log", "",
                       FixedClock(kNow))
                .tag(),
            "\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5");
}

TEST_F(LogTest, StartUpRewritesOversizedOrUnmarkedFiles) {
  struct Case {
    const char* name;
    std::string content;
    bool kept;
  };
  // With the 3-byte mark in front, `big` makes a file of exactly kLogSizeLimit bytes; one more 'x'
  // puts it one byte over.
  const std::string big(kLogSizeLimit - 3, 'x');
  const Case cases[] = {
      {"exactly 5 MiB with the mark is kept", kBom + big, true},
      {"5 MiB plus one byte is rewritten", kBom + big + "x", false},
      {"no byte-order mark is rewritten", "old line\r\n", false},
      {"a short file is rewritten", "\xEF\xBB", false},
      {"a marked small file is kept", kBom + "old\r\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = Path("run.log");
    WriteFile(path, c.content);
    {
      CLogSystem log(path, "T", FixedClock(kNow));
      log.Open();
      EXPECT_TRUE(log.IsOpen());
    }
    std::string after = ReadFile(path);
    std::string init = Record("T", "INFO   ", "+++log system initialization success.");
    std::string shutdown = Record("T", "INFO   ", "---log system shutdown.\n");
    // A kept file gets its records appended. A rewritten one starts over with only the mark.
    EXPECT_EQ(after, (c.kept ? c.content : kBom) + init + shutdown);
  }
}

TEST_F(LogTest, CutBackToTheMarkAtTheThousandRecordCheck) {
  std::string path = Path("grow.log");
  CLogSystem log(path, "T", FixedClock(kNow));
  log.Open();
  log.Write(kLogInfo, kNow, "r");
  // Another writer makes the file pass the limit; the logger notices only at its next check.
  {
    std::ofstream grow(path, std::ios::binary | std::ios::app);
    grow << std::string(kLogSizeLimit, 'g');
  }
  // Together with the write above, these writes stay short of the next size check, so the file is
  // left over the limit.
  for (int i = 1; i < kLogCheckInterval; ++i) log.Write(kLogInfo, kNow, "r");
  EXPECT_GT(std::filesystem::file_size(path), static_cast<uintmax_t>(kLogSizeLimit));
  log.Write(kLogInfo, kNow, "after the check");
  // The checked write cuts the file back to the mark and only then appends its record.
  EXPECT_EQ(ReadFile(path), kBom + Record("T", "INFO   ", "after the check"));
  // A size-check request writes nothing.
  log.Write(kLogCheckSizeOnly, kNow, "ignored");
  EXPECT_EQ(ReadFile(path), kBom + Record("T", "INFO   ", "after the check"));
}

TEST_F(LogTest, LongRecordsAreCutAtACharacterBoundary) {
  std::string path = Path("cut.log");
  CLogSystem log(path, "VtlOCR1", FixedClock(kNow));
  log.Open();
  std::string message;
  // 600 bytes is more than a record can hold, so the body must be cut.
  for (int i = 0; i < 200; ++i) message += "\xE6\x97\xA5";  // 600 bytes of three-byte characters
  log.Write(kLogDebug, kNow, message);
  std::string content = ReadFile(path);
  size_t start = content.rfind(kStamp);
  std::string record = content.substr(start);
  EXPECT_LE(record.size(), kLogRecordMax);
  ASSERT_GE(record.size(), 2u);
  EXPECT_EQ(record.substr(record.size() - 2), "\r\n");
  std::string prefix = kStamp + "[VtlOCR1] DEBUG   - ";
  std::string body = record.substr(prefix.size(), record.size() - prefix.size() - 2);
  // A body length divisible by 3 shows the cut fell between characters.
  EXPECT_EQ(body.size() % 3, 0u);
  EXPECT_EQ(body, message.substr(0, body.size()));
  // One more three-byte character would have pushed the record past kLogRecordMax.
  EXPECT_GT(body.size() + 3, kLogRecordMax - prefix.size() - 2);  // nothing more would have fit
}

TEST_F(LogTest, CutHelpersKeepCharactersWhole) {
  // CutUtf8 keeps the longest prefix of at most n bytes that splits no character. For example,
  // "ab" plus a two-byte character cut at 3 gives "ab", and a four-byte character cut at 3 gives
  // "".
  EXPECT_EQ(CutUtf8("ab\xC3\xA9", 3), "ab");
  EXPECT_EQ(CutUtf8("ab\xC3\xA9", 4), "ab\xC3\xA9");
  EXPECT_EQ(CutUtf8("\xF0\x9F\x98\x80x", 3), "");
  EXPECT_EQ(CutUtf8("a\xFF\xFE", 2), "a\xFF");  // malformed bytes count singly
  // CutUtf16 counts code units: a surrogate pair fits whole in 3 units, but with only 2 it is
  // dropped.
  EXPECT_EQ(CutUtf16(u"a\U0001F600", 2), u"a");
  EXPECT_EQ(CutUtf16(u"a\U0001F600", 3), u"a\U0001F600");
}

TEST_F(LogTest, UnopenableFileDropsRecordsAndTellsTheDebugger) {
  std::u16string debugText;
  // The hook collects what the logger would send to a debugger, so the open failure can be read
  // back as text.
  win::SetDebugOutputHook([&](std::u16string_view text) { debugText += text; });
  std::string path = Path("missing/folder/x.log");
  CLogSystem log(path, "T", FixedClock(kNow));
  log.Open();
  log.Write(kLogError, kNow, "lost");
  win::SetDebugOutputHook(nullptr);
  EXPECT_FALSE(log.IsOpen());
  EXPECT_FALSE(std::filesystem::exists(path));
  // The failure message must start with the path.
  EXPECT_EQ(debugText.rfind(win::Utf8ToUtf16(path + ":error,can not open log file:"), 0), 0u);
}

// The process-wide logger: only this test uses it in this program, so its first use opens this file.
TEST_F(LogTest, ProcessLoggerWithNestedScopes) {
  uint32_t ticks = 1000;
  std::string path = Path("VtlOCR1.log");
  // The clock is set before the file, so the initialization record already carries the fixed
  // stamp.
  LogSetClock(FixedClock(kNow, &ticks));
  LogSetFileW(test::U16(path), u"");
  {
    CLogScope outer(u"CMainFrame::CopyImage");
    ticks += 5;
    {
      CLogScope inner(u"CVTLOCRView::Draw");
      ticks += 7;
      // Nesting indents each ENTER and EXIT by two spaces. Elapsed times come from the ticks: 7
      // for the inner scope, and 5+7+1 = 13 for the outer one.
      LogWriteA(kLogDebug, "==>cmd:%s %d", "-iE:\\a.bmp", 42);
    }
    ticks += 1;
  }
  LogWriteW(kLogInfo, u"\u65E5\u672C");
  LogSetEnable(false);
  // While the logger is disabled this record is dropped; it is missing from the expected text.
  LogWriteW(kLogError, u"switched off");
  LogSetEnable(true);
  // The flush makes everything written reach the file before it is read.
  LogFlush();
  auto line = [&](const std::string& level, const std::string& message) {
    return kStamp + "[VtlOCR1] " + level + " - " + message + "\r\n";
  };
  EXPECT_EQ(ReadFile(path), kBom + line("INFO   ", "+++log system initialization success.") +
                                line("TRACE  ", "ENTER: CMainFrame::CopyImage") +
                                line("TRACE  ", "  ENTER: CVTLOCRView::Draw") +
                                line("DEBUG  ", "==>cmd:-iE:\\a.bmp 42") +
                                line("TRACE  ", "  EXIT:  CVTLOCRView::Draw, elapsed time:7ms") +
                                line("TRACE  ", "EXIT:  CMainFrame::CopyImage, elapsed time:13ms") +
                                line("INFO   ", "\xE6\x97\xA5\xE6\x9C\xAC"));
}

TEST_F(LogTest, TimingLogLines) {
  std::string path = Path("vtlocrlog.txt");
  WriteFile(path, "old content that is replaced");
  // The timing stamp has no zero padding, so this clock gives "2024-1-2-3:4:5; ".
  CTimingLog timing(FixedClock(1704164645));  // 2024-01-02 03:04:05 UTC
  // Create replaces what the file held before with the UTF-16LE mark.
  ASSERT_TRUE(timing.Create(path));
  timing.Write(timing::LayoutBegin());
  timing.Write(timing::LayoutEnded(3, 12));
  timing.Write(timing::DrawLayoutEnded());
  timing.Write(timing::Ocr2PdfBegin());
  timing.Write(timing::Ocr2PdfEnd(-1));
  timing.Write(timing::Ocr2RtfBegin());
  timing.Write(timing::Ocr2RtfEnd());
  timing.Close();
  // After Close, writes are dropped.
  timing.Write(u"after close");
  const std::u16string t = u"2024-1-2-3:4:5; ";
  EXPECT_EQ(ReadFile(path),
            "\xFF\xFE" + test::Utf16Le(t + u"OnOcrLayoutanalysis begin... \r\n" + t +
                                       u"layout ed 3;12... \r\n" + t + u"draw layout ed... \r\n" + t +
                                       u"startocr2pdf begin... \r\n" + t + u"startocr2pdf end... -1\r\n" + t +
                                       u"startocr2rtf begin... \r\n" + t + u"startocr2RTF end... \r\n"));
  // Create fails when the folder does not exist.
  EXPECT_FALSE(CTimingLog().Create(Path("no/such/folder/t.txt")));
}

}  // namespace
}  // namespace vtlocr
