// The page parser, the brace matcher and the document templates.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "RtfPage.h"
#include "RtfTemplates.h"
#include "rtf_fixtures.h"

namespace {

using flowstitch::FindGroupEnd;
using flowstitch::ParseRtfPage;
using flowstitch::RtfPage;
using flowstitch_test::Fixture;
using flowstitch_test::ReadFile;

TEST(RtfTemplates, LengthsMatchThePageLayout) {
  std::string_view head = flowstitch::DocumentHead();
  EXPECT_EQ(head.size(), 70u);
  EXPECT_EQ(head.substr(61), "{\\fonttbl");
  std::string_view block = flowstitch::FormatBlock();
  EXPECT_EQ(block.size(), 1478u);
  EXPECT_EQ(block.substr(0, 15), "\n\\margl0\\margr0");
  EXPECT_EQ(block.substr(1473), "\\par ");
}

struct GroupCase {
  const char* text;
  bool result;
  long open;
  long close;
};

TEST(FindGroupEnd, MatchesBracesAndTreatsEscapesAsText) {
  const GroupCase cases[] = {
      {"{}", true, 0, 1},        {"{a{b}c}d}", true, 0, 6},
      {"xy{a}", true, 2, 4},     {"{\\{}", true, 0, 3},  // an escaped opening brace is text
      {"{a\\}b}", true, 0, 5},                           // an escaped closing brace is text
      {"{a\\\\}b}", true, 0, 4},  // an escaped backslash does not escape the brace after it
      {"{\\'7b}", true, 0, 5},    // a hex escape is text
      {"{{}", true, 0, -1},       // ends inside the group
      {"", false, -1, -1},       {"abc", false, -1, -1},
      {"\\{a}", false, -1, -1},  // the only brace before '}' is escaped
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    long open = 7, close = 7;
    std::string text(c.text);
    EXPECT_EQ(FindGroupEnd(text.c_str(), text.size(), open, close), c.result);
    EXPECT_EQ(open, c.open);
    EXPECT_EQ(close, c.close);
  }
  long open = 7, close = 7;
  EXPECT_FALSE(FindGroupEnd(nullptr, 4, open, close));
  EXPECT_EQ(open, -1);
  // A NUL inside the text ends the walk as the end of the text does.
  const char withNul[] = {'{', 'a', '\0', '}'};
  EXPECT_TRUE(FindGroupEnd(withNul, sizeof withNul, open, close));
  EXPECT_EQ(close, -1);
}

TEST(ParseRtfPage, ReadsLayoutOfEachScript) {
  struct Case {
    const char* file;
    int type;
    const char* width;
    const char* height;
  };
  const Case cases[] = {
      {"gb-page1.rtf", 0, "12240", "15840"},
      {"big5-page2.rtf", 1, "11906", "16838"},
      {"jpn-page3.rtf", 2, "16838", "11906"},
      {"kor-page1.rtf", 3, "12240", "15840"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::string bytes = ReadFile(Fixture(c.file));
    RtfPage page;
    int type = -1;
    ASSERT_TRUE(ParseRtfPage(bytes.c_str(), bytes.size(), page, -1, type));
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(page.paperWidth, c.width);
    EXPECT_EQ(page.paperHeight, c.height);
    EXPECT_EQ(page.bodyEnd, static_cast<long>(bytes.size()) - 1);
    // The body starts right after the "\par" that ends the fixed format block.
    EXPECT_EQ(bytes.substr(static_cast<size_t>(page.bodyStart) - 4, 4), "\\par");
    EXPECT_EQ(bytes[static_cast<size_t>(page.bodyStart)], '\n');
  }
}

TEST(ParseRtfPage, TypeRules) {
  std::string gb = ReadFile(Fixture("gb-page1.rtf"));
  RtfPage page;
  // A page that shows a different script from the pages before it fails.
  int type = 2;
  EXPECT_FALSE(ParseRtfPage(gb.c_str(), gb.size(), page, 2, type));
  // A page without a known font keeps the type it was given.
  std::string unknown = gb;
  unknown.replace(unknown.find("\\'cb\\'ce\\'cc\\'e5"), 16, "Unknown Font    ");
  type = 3;
  EXPECT_TRUE(ParseRtfPage(unknown.c_str(), unknown.size(), page, 3, type));
  EXPECT_EQ(type, 3);
  type = -1;
  EXPECT_TRUE(ParseRtfPage(unknown.c_str(), unknown.size(), page, -1, type));
  EXPECT_EQ(type, -1);
}

TEST(ParseRtfPage, EveryTruncationFailsInsideTheBuffer) {
  // Each prefix of a page that cuts its layout short must fail cleanly (the sanitizers watch the reads).
  std::string bytes = ReadFile(Fixture("kor-page2.rtf"));
  RtfPage page;
  int type = -1;
  for (size_t length = 0; length < bytes.size() - 1; ++length) {
    // An exact-size copy without a terminator, closed by '}' so only the layout checks decide.
    std::unique_ptr<char[]> prefix(new char[length + 1]);
    std::memcpy(prefix.get(), bytes.data(), length);
    prefix[length] = '}';
    int t = -1;
    if (ParseRtfPage(prefix.get(), length + 1, page, -1, t)) {
      EXPECT_LE(page.bodyStart, page.bodyEnd) << length;
      EXPECT_LE(static_cast<size_t>(page.bodyEnd), length) << length;
    }
  }
  EXPECT_TRUE(ParseRtfPage(bytes.data(), bytes.size(), page, -1, type));
}

}  // namespace
