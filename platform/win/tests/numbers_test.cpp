/*
 * These tests run under a locale whose decimal mark is a comma. They check that the number
 * formatters and parsers still write and read a decimal point, and that the process locale is
 * unchanged afterwards.
 */
#include "win/numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <string>

#include "testkit/TestKit.h"

namespace {

TEST(Numbers, ReadAndWrittenWithAPointInACommaDecimalLocale) {
  testkit::ScopedLocale locale(testkit::kCommaDecimalLocale);
  ASSERT_TRUE(locale.ok()) << "scripts/setup generates de_DE.UTF-8";
  char probe[16];
  // The probe confirms that the locale really changed printf before anything else is checked.
  std::snprintf(probe, sizeof probe, "%.2f", 2.35);
  ASSERT_STREQ(probe, "2,35") << "the locale must really use a decimal comma";

  EXPECT_EQ(win::FormatNumbersToString("%.3f|%g|%e|%d", 2.35, -0.5, 1250.0, 7), "2.350|-0.5|1.250000e+03|7");
  char buffer[8];
  // Like snprintf, it returns the full length, 7 here, which fits the 8-byte buffer with its
  // terminator.
  EXPECT_EQ(win::FormatNumbers(buffer, sizeof buffer, "%.4f", 12.5), 7);  // the whole length, cut to fit
  EXPECT_STREQ(buffer, "12.5000");
  // A 300-character "%s" checks that output longer than any small fixed buffer comes through
  // whole.
  EXPECT_EQ(win::FormatNumbersToString("%s", std::string(300, 'x').c_str()), std::string(300, 'x'));

  // Each case gives the text, its expected value and how many characters the parse consumes.
  // Leading blanks count, so "  -0.523x" consumes 8, and "2,35" stops at the comma after 1.
  struct Case {
    const char* text;
    double value;
    int consumed;
  } cases[] = {
      {"2.35", 2.35, 4},    {"  -0.523x", -0.523, 8},
      {"+1.5e2,7", 150, 6}, {"2,35", 2, 1},
      {".5", 0.5, 2},       {"abc", 0, 0},
      {"", 0, 0},           {"7", 7, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    char* end = nullptr;
    EXPECT_DOUBLE_EQ(win::StrtodC(c.text, &end), c.value);
    EXPECT_EQ(end - c.text, c.consumed);
    // LeadingDecimal must give the same value as StrtodC on every case.
    EXPECT_DOUBLE_EQ(win::LeadingDecimal(c.text), c.value);
  }
  EXPECT_TRUE(std::isinf(win::StrtodC("inf")));
  // The process's locale is left as it was.
  std::snprintf(probe, sizeof probe, "%.1f", 0.5);
  EXPECT_STREQ(probe, "0,5");
}

}  // namespace
