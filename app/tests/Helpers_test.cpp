// Command states, the hand-over payload, the result text, the scroll synchronisation, the OCR-language
// selection and the reason a work folder cannot be made.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <optional>

#include "AppPaths.h"
#include "CommandIds.h"
#include "CommandStates.h"
#include "DocumentCommands.h"
#include "ExportWorkers.h"
#include "InstanceChannel.h"
#include "OcrInfo.h"
#include "OcrLanguageSelection.h"
#include "PageAnalysis.h"
#include "ScrollSync.h"
#include "TestSupport.h"
#include "testkit/TestKit.h"
#include "win/codepage.h"
#include "win/profile.h"

namespace vtlocr {
namespace {

// Document states the rules are read over.
CommandStateInputs NoDocument() { return CommandStateInputs{}; }
// A ready single-page 24-bit document on engine 11. Each state below changes one or two fields of
// it.
CommandStateInputs Page24(bool ready = true) {
  CommandStateInputs in;
  in.ready = ready;
  in.hasPage = true;
  in.openPathEmpty = false;
  in.pageCount = 1;
  in.currentPage = 1;
  in.bitDepth = 24;
  in.engine = 11;
  return in;
}

TEST(CommandStatesTest, RulesOverDocumentStates) {
  CommandStateInputs none = NoDocument();
  CommandStateInputs page = Page24();
  CommandStateInputs busy = Page24(false);
  CommandStateInputs mono = Page24();
  mono.bitDepth = 1;
  CommandStateInputs grey = Page24();
  grey.bitDepth = 8;
  CommandStateInputs tess = Page24();
  tess.engine = 0;
  CommandStateInputs middle = Page24();
  middle.pageCount = 3;
  middle.currentPage = 2;
  CommandStateInputs last = middle;
  last.currentPage = 3;
  // A negative undoKind enables only Redo and a positive one only Undo, as the undone and edited
  // cases check.
  CommandStateInputs undone = Page24();
  undone.undoKind = -5;
  CommandStateInputs edited = Page24();
  edited.undoKind = 5;
  edited.zonesEmpty = false;
  // With copied zones present, a deskewed page enables paste and form removal but not copy.
  CommandStateInputs deskewed = Page24();
  deskewed.deskewed = true;
  deskewed.copiedZonesEmpty = false;

  struct Case {
    const char* state;
    const CommandStateInputs* in;
    uint32_t id;
    bool enabled;
  } cases[] = {
      {"none", &none, kCmdOpen, true},
      {"none", &none, kCmdOpenPdf, true},
      {"none", &none, kCmdScan, true},
      {"none", &none, kCmdHelp, true},
      {"none", &none, kCmdUiKorean, true},
      {"none", &none, kCmdDeskewToggle, true},
      {"none", &none, kCmdOcr, false},
      {"none", &none, kCmdZoomIn, false},
      {"none", &none, kCmdUndo, false},
      {"none", &none, kCmdRedo, false},
      {"none", &none, kCmdPrevPage, false},
      {"none", &none, kCmdNextPage, false},
      {"none", &none, kCmdFormRemove, false},
      {"none", &none, kCmdEditCrop, false},
      {"none", &none, kCmdEditPaste, false},
      {"none", &none, kCmdClearAllImages, false},
      {"busy", &busy, kCmdOpen, false},
      {"busy", &busy, kCmdOcrLanguageCombo, false},
      {"busy", &busy, kCmdExportPdf, false},
      {"page", &page, kCmdOpen, true},
      {"page", &page, kCmdClearAllImages, true},
      {"page", &page, kCmdRedDrop, true},
      {"page", &page, kCmdBrightnessSlider, true},
      {"page", &page, kCmdExportXls, true},
      {"mono", &mono, kCmdBrightnessSlider, false},
      {"mono", &mono, kCmdBlueDrop, false},
      {"grey", &grey, kCmdContrastSlider, true},
      {"grey", &grey, kCmdBackgroundRemove, false},
      {"tess", &tess, kCmdExportRtf, false},
      {"tess", &tess, kCmdExportPdf, false},
      {"tess", &tess, kCmdExportXls, false},
      {"tess", &tess, kCmdExportText, true},
      {"middle", &middle, kCmdPrevPage, true},
      {"middle", &middle, kCmdNextPage, true},
      {"last", &last, kCmdNextPage, false},
      {"undone", &undone, kCmdUndo, false},
      {"undone", &undone, kCmdRedo, true},
      {"edited", &edited, kCmdUndo, true},
      {"edited", &edited, kCmdRedo, false},
      {"edited", &edited, kCmdEditCut, true},
      {"edited", &edited, kCmdEditPaste, false},
      {"deskewed", &deskewed, kCmdFormRemove, true},
      {"deskewed", &deskewed, kCmdEditPaste, true},
      {"deskewed", &deskewed, kCmdEditCopy, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.state << " " << c.id);
    EXPECT_EQ(QueryCommandState(c.id, *c.in).enabled, c.enabled);
  }
  // Clearing all images asks to clear the ready state only when no document is open.
  EXPECT_TRUE(QueryCommandState(kCmdClearAllImages, none).clearsReady);
  EXPECT_FALSE(QueryCommandState(kCmdClearAllImages, page).clearsReady);
}

TEST(CommandStatesTest, CheckMarksFollowModesAndToggles) {
  CommandStateInputs in = Page24();
  in.addTextBox = true;
  in.toggles.deskew = true;
  in.toggles.info = true;
  EXPECT_EQ(QueryCommandState(kCmdAddTextBox, in).checked, true);
  EXPECT_EQ(QueryCommandState(kCmdMove, in).checked, false);
  EXPECT_EQ(QueryCommandState(kCmdDeskewToggle, in).checked, true);
  EXPECT_EQ(QueryCommandState(kCmdOrientationToggle, in).checked, false);
  EXPECT_EQ(QueryCommandState(kCmdShowInfo, in).checked, true);
  EXPECT_FALSE(QueryCommandState(kCmdOpen, in).checked.has_value());
  // With deskew and info on, the flags are 2; turning orientation on makes them 3.
  EXPECT_EQ(GetOcrFlags(in.toggles), 2);
  in.toggles.orientation = true;
  EXPECT_EQ(GetOcrFlags(in.toggles), 3);
}

TEST(InstanceChannelTest, HandOverPayloadIsBoundedAndTerminated) {
  auto bytes = [](std::u16string_view units) { return test::Utf16Le(units); };
  // A path of 259 UTF-16 units is the longest that decodes; one unit more is refused.
  const std::u16string longest(259, u'a');
  struct Case {
    const char* name;
    std::string payload;
    std::optional<std::u16string> path;
  } cases[] = {
      {"path", EncodeHandOverPath(u"/in/a.bmp"), u"/in/a.bmp"},
      {"259 characters", EncodeHandOverPath(longest), longest},
      {"260 characters", EncodeHandOverPath(longest + u"b"), std::nullopt},
      {"no terminator", bytes(u"/in/a.bmp"), std::nullopt},
      {"odd length", EncodeHandOverPath(u"/a") + "x", std::nullopt},
      {"empty", std::string(), std::nullopt},
      {"only a terminator", std::string(2, '\0'), std::nullopt},
      {"text after the terminator", EncodeHandOverPath(u"/a") + bytes(u"junk"), u"/a"},
  };
  // A payload decodes only with an even byte count and a terminator after a non-empty path.
  // Anything after the terminator is ignored.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeHandOverPath(c.payload), c.path);
  }
}

TEST(InstanceChannelTest, MessagesRoundTripAndRefuseOversizedPayloads) {
  InstanceMessage in{kRequestCopyData, 0, EncodeHandOverPath(u"x.bmp")};
  std::string wire = EncodeInstanceMessage(in);
  InstanceMessage out;
  size_t used = 0;
  // Thirteen bytes of a valid message are incomplete. Yet twelve bytes of a message with an
  // oversized payload are already invalid, so the length is rejected without waiting for the
  // payload.
  EXPECT_EQ(DecodeInstanceMessage(std::string_view(wire).substr(0, 13), out, used),
            DecodeStatus::kIncomplete);
  // The trailing "next" is left unread, and used reports exactly the message's own size.
  ASSERT_EQ(DecodeInstanceMessage(wire + "next", out, used), DecodeStatus::kComplete);
  EXPECT_EQ(used, wire.size());
  EXPECT_EQ(out.request, kRequestCopyData);
  EXPECT_EQ(out.payload, in.payload);
  std::string huge = EncodeInstanceMessage({kRequestCopyData, 0, std::string(kMaxInstancePayload + 1, 'x')});
  EXPECT_EQ(DecodeInstanceMessage(huge.substr(0, 12), out, used), DecodeStatus::kInvalid);
}

class OcrInfoTest : public test::ScratchTest {};

TEST_F(OcrInfoTest, ReadsTimesAndFormatsTheResultText) {
  const std::string info = Path("ocrbridge_info.ini");
  test::WriteFile(info,
                  "[ocrbridge-info]\nget_angle_time=100,40,60\nocr_time=1500,480\nfnimageocr_time=2400\n"
                  "skewangle=-1.234567\noriangle=90.00 \n[kvocr-4-ocr-time]\nskew=80\n");
  const OcrInfo values = ReadOcrInfo(info);
  // Comma-separated times are summed: 100+40+60 = 200 and 1500+480 = 1980. The skew angle is cut
  // to two decimals, and the trailing space after oriangle is dropped.
  EXPECT_EQ(values.totalAngleTime, 200);
  EXPECT_EQ(values.orientationTime, 20);
  EXPECT_EQ(values.totalOcrTime, 1980);
  EXPECT_EQ(values.skewAngle, u"-1.23");
  EXPECT_EQ(values.orientationAngle, u"90.00");

  UiTexts texts(Folder(), Path("settings.ini"));
  texts.SaveUiLanguage(u"English");
  // 2400 ms for one page gives 2.40 seconds, and 60 / 2.40 = 25.00 pages per minute. The format
  // name appears upper-cased as XLS.
  EXPECT_EQ(
      FormatResultText(values, u"Xls", 1, texts),
      u"DeSkew :-1.23\u00B0\r\nOrientation :90.00\u00B0\r\nDeSkew Time: 80ms\r\nOrientation Time: 20ms\r\n"
      u"DeSkew + Orientation Time: 200ms\r\nOCR Time: 1980ms\r\nExport to XLS Time: 2400ms\r\n"
      u"1 pages were recognized in 2.40 seconds \r\n(25.00 pages per minute)");

  // A missing file gives the defaults, and a bridge time of 0 gives no division.
  const OcrInfo none = ReadOcrInfo(Path("missing.ini"));
  EXPECT_EQ(none.skewAngle, u"0.00");
  const std::u16string text = FormatResultText(none, u"doc", 3, texts);
  // With the format doc, the export line's label is the lookup default.
  EXPECT_NE(text.find(u"Not found Time: 0ms"), std::u16string::npos);
  EXPECT_NE(text.find(u"3 pages were recognized in 0.00 seconds \r\n(0.00 pages per minute)"),
            std::u16string::npos);
}

// The user's comma-decimal locale (which Qt switches the program to) changes no number the program reads
// from the bridge's files or writes into its texts.
TEST_F(OcrInfoTest, NumbersReadAndWrittenAlikeInACommaDecimalLocale) {
  // The locale is switched for this test only, and the test fails if that locale cannot be set.
  testkit::ScopedLocale locale(testkit::kCommaDecimalLocale);
  ASSERT_TRUE(locale.ok()) << "scripts/setup generates de_DE.UTF-8";
  const std::string info = Path("ocrbridge_info.ini");
  test::WriteFile(info,
                  "[ocrbridge-info]\nskewangle=2.350\noriangle=-0.75\nangle=1.250,-2.350\n"
                  "fnimageocr_time=1500\n");
  EXPECT_DOUBLE_EQ(ReadIniNumber(u"ocrbridge-info", u"skewangle", info), 2.35);
  EXPECT_DOUBLE_EQ(ReadIniNumber(u"ocrbridge-info", u"oriangle", info), -0.75);
  // PageAngleFor takes the second entry for page 2. AngleListValue counts from 1, so index 1 gives
  // the first entry.
  EXPECT_DOUBLE_EQ(PageAngleFor(u"1.250,-2.350", 2, 0), -2.35);
  EXPECT_DOUBLE_EQ(PageAngleFor(u"2.350", 1, 1), 2.35);
  EXPECT_DOUBLE_EQ(AngleListValue(u"1.250,-2.350", 1), 1.25);
  // The angle is written with six decimals and a point, not a comma.
  EXPECT_EQ(DeskewReportText(u"DeSkew", 2.35, u"Time", 12), u"DeSkew: 2.350000 \r\nTime:12ms ");

  UiTexts texts(Folder(), Path("settings.ini"));
  texts.SaveUiLanguage(u"English");
  const std::u16string text = FormatResultText(ReadOcrInfo(info), u"txt", 2, texts);
  // 1500 ms for two pages gives 1.50 seconds, and 2 / 1.5 × 60 = 80.00 pages per minute, both with
  // decimal points.
  EXPECT_NE(text.find(u"2 pages were recognized in 1.50 seconds \r\n(80.00 pages per minute)"),
            std::u16string::npos)
      << win::Utf16ToUtf8(text);
}

TEST(ScrollSyncTest, CaretAndSidewaysPositions) {
  const ScrollInfo view{1100, 100, 0};  // a range of 1000
  EXPECT_EQ(CaretLinePosition(view, 10, 11), 1000);
  EXPECT_EQ(CaretLinePosition(view, 0, 11), 0);
  EXPECT_EQ(CaretLinePosition(view, 5, 11), 500);
  EXPECT_EQ(CaretLinePosition(view, 0, 1), std::nullopt);
  EXPECT_EQ(CaretLinePosition({1100, 0, 0}, 3, 11), std::nullopt);
  // Column 20 of 80 is a quarter of the range, 250.
  EXPECT_EQ(CaretColumnPosition(view, 20, 80), 250);
  EXPECT_EQ(CaretColumnPosition(view, 20, 0), std::nullopt);
  // This pane spans 300 − 100 = 200 and sits at 50, a quarter, so the view goes to 250. A pane
  // whose span is 0 gives no position.
  EXPECT_EQ(PaneScrollPosition(view, {300, 100, 50}), 250);
  EXPECT_EQ(PaneScrollPosition(view, {100, 100, 0}), std::nullopt);
  // A tall page and a long text: the product passes 32 bits.
  const ScrollInfo tall{2'000'000'000, 1000, 0};
  EXPECT_EQ(CaretLinePosition(tall, 29'999, 30'000), 1'999'999'000);
  EXPECT_EQ(CaretLinePosition(tall, 15'000, 30'001), 999'999'500);
}

class OcrLanguageSelectionTest : public test::ScratchTest {};

TEST_F(OcrLanguageSelectionTest, StoresTheIdAndIgnoresPositionsOutsideTheList) {
  OcrLanguageList list;
  for (int32_t id : {1000, 1001, 1002, 1003, 1004, 2003, 3001}) list.Append(id);
  OcrEngineSelection selection;
  // Position 6 is id 3001: engine and index 33, code hebrew, and the id written to OCRLanguage
  // under Setting in s.ini.
  ASSERT_TRUE(SelectOcrLanguage(6, list, Path("s.ini"), selection));
  EXPECT_EQ(selection.engine, 33);
  EXPECT_EQ(selection.languageIndex, 33);
  EXPECT_EQ(selection.languageCode, u"hebrew");
  EXPECT_EQ(win::GetPrivateProfileInt(u"Setting", u"OCRLanguage", 0, Path("s.ini")), 3001);
  ASSERT_TRUE(SelectOcrLanguage(2, list, Path("s.ini"), selection));
  EXPECT_EQ(selection.engine, 11);
  EXPECT_EQ(selection.languageCode, u"BIG5");
  // Positions -1 and 7 fall outside the seven entries, and an empty list refuses every position. A
  // refusal keeps both the selection and the stored 1002.
  for (int position : {-1, 7}) EXPECT_FALSE(SelectOcrLanguage(position, list, Path("s.ini"), selection));
  EXPECT_FALSE(SelectOcrLanguage(0, OcrLanguageList(), Path("s.ini"), selection));
  EXPECT_EQ(selection.languageCode, u"BIG5");
  EXPECT_EQ(win::GetPrivateProfileInt(u"Setting", u"OCRLanguage", 0, Path("s.ini")), 1002);
  SetEngineFromCode(u"english", selection);
  EXPECT_EQ(selection.engine, 11);
  // An unknown code resets both engine and index to 0.
  SetEngineFromCode(u"klingon", selection);
  EXPECT_EQ(selection.engine, 0);
  EXPECT_EQ(selection.languageIndex, 0);
}

class WorkFolderTest : public test::ScratchTest {
 protected:
  // What WorkFolderProblem says of documents at `docs` to a user who may not write there: a child process
  // works it out, and under root (who writes anywhere) it first becomes the user nobody. Empty when that
  // user cannot be had or cannot reach `docs`.
  static std::optional<std::string> ProblemForUnprivilegedUser(const std::string& docs) {
    int channel[2];
    if (::pipe(channel) != 0) return std::nullopt;
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(channel[0]);
      constexpr uid_t kNobody = 65534;
      // Groups are dropped before the user id, because a process that is no longer root cannot
      // change them. setgroups(0, nullptr) clears the supplementary groups root brought along.
      if (::geteuid() == 0 && (::setresgid(kNobody, kNobody, kNobody) != 0 || ::setgroups(0, nullptr) != 0 ||
                               ::setresuid(kNobody, kNobody, kNobody) != 0))
        ::_exit(2);
      // If the user cannot reach docs, the child exits with 3, and the parent turns that into an
      // empty result.
      if (::access(docs.c_str(), X_OK) != 0) ::_exit(3);
      const std::string problem = WorkFolderProblem(MakeAppPaths(docs, "/nonexistent"));
      // _exit leaves without running destructors or flushing stdio buffers inherited from the
      // parent. Each failure has its own status. An empty problem writes zero bytes and still
      // exits 0.
      const bool written =
          ::write(channel[1], problem.data(), problem.size()) == static_cast<ssize_t>(problem.size());
      ::_exit(written ? 0 : 4);
    }
    ::close(channel[1]);
    std::string problem;
    char buffer[512];
    // The parent closes its copy of the write end first, so read sees end of file once the child
    // exits. The pid check skips reading when fork failed.
    for (ssize_t n; pid > 0 && (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
      problem.append(buffer, n);
    ::close(channel[0]);
    int status = 0;
    // A failed fork, or any child status other than exit 0, gives no result.
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      return std::nullopt;
    return problem;
  }
};

// Documents that exist but take no new folder: the message gives the reason making the work folder
// failed, not what a look at the still missing folder says afterwards.
TEST_F(WorkFolderTest, AFolderThatCannotBeMadeGivesTheRealReason) {
  const std::string docs = Path("docs");
  // mkdir's mode is reduced by the umask, so chmod sets 0555 exactly: docs can be entered and read
  // but not written.
  ASSERT_EQ(::mkdir(docs.c_str(), 0555), 0);
  ASSERT_EQ(::chmod(docs.c_str(), 0555), 0);
  // The scratch root is opened to others so the unprivileged user can reach docs.
  ASSERT_EQ(::chmod(root_.c_str(), 0755), 0);
  const std::optional<std::string> problem = ProblemForUnprivilegedUser(docs);
  if (!problem) GTEST_SKIP() << "no unprivileged user can reach " << docs;
  // rfind at position 0 checks that the message starts with the reason making VTLOCR failed,
  // EACCES.
  EXPECT_EQ(
      problem->rfind("the folder " + docs + "/VTLOCR/ cannot be made (" + std::strerror(EACCES) + ")", 0), 0u)
      << *problem;

  // A file where the documents folder should be: a folder cannot be made inside it.
  test::WriteFile(Path("file"), "x");
  // A plain file in place of the documents folder makes the work folder fail with ENOTDIR.
  const std::string notAFolder = WorkFolderProblem(MakeAppPaths(Path("file"), "/nonexistent"));
  EXPECT_NE(notAFolder.find("(" + std::string(std::strerror(ENOTDIR)) + ")"), std::string::npos)
      << notAFolder;
  // A documents folder not yet made inside the writable scratch root gives no problem.
  EXPECT_EQ(WorkFolderProblem(MakeAppPaths(Path("writable"), "/nonexistent")), "");
}

}  // namespace
}  // namespace vtlocr
