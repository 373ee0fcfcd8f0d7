/*
 * Reads the bridge's timing and angle values from its info profile and formats them into the
 * result text shown after an export. Comma-separated time lists are summed, and the deskew time is
 * subtracted from the first angle time to give the orientation time. FormatResultText joins
 * localized labels with these values, one CRLF-ended line per value, with a throughput line last.
 */
#include "OcrInfo.h"

#include <cstdio>
#include <string_view>

#include "BatchCommandLine.h"
#include "win/codepage.h"
#include "win/numbers.h"
#include "win/profile.h"

namespace vtlocr {
namespace {

// Leading decimal integer of an item (blanks, sign, digits); 0 without digits.
int64_t LeadingInteger(std::u16string_view item) {
  size_t i = 0;
  while (i < item.size() && (item[i] == u' ' || item[i] == u'\t')) ++i;
  bool negative = false;
  if (i < item.size() && (item[i] == u'-' || item[i] == u'+')) negative = item[i++] == u'-';
  int64_t value = 0;
  for (; i < item.size() && item[i] >= u'0' && item[i] <= u'9'; ++i) {
    // Digits after the value reaches 2^40 are ignored, so a long run of digits stops growing
    // instead of overflowing.
    if (value < (int64_t{1} << 40)) value = value * 10 + (item[i] - u'0');
  }
  return negative ? -value : value;
}

struct ListSum {
  int64_t sum = 0;
  int64_t first = 0;
  bool any = false;
};

ListSum SumList(std::u16string_view list) {
  ListSum result;
  size_t start = 0;
  // The loop runs while start is at most the size, so a final item after the last comma is read
  // too. Empty items are skipped, so "120,30,,5" gives a sum of 155 with a first value of 120, and
  // "" gives no items.
  while (start <= list.size()) {
    size_t comma = list.find(u',', start);
    if (comma == std::u16string_view::npos) comma = list.size();
    std::u16string_view item = list.substr(start, comma - start);
    if (!item.empty()) {
      const int64_t v = LeadingInteger(item);
      if (!result.any) result.first = v;
      result.any = true;
      result.sum += v;
    }
    start = comma + 1;
  }
  return result;
}

std::u16string Number(const char* format, double value) {
  char buffer[64];
  win::FormatNumbers(buffer, sizeof buffer, format, value);
  return win::Utf8ToUtf16(buffer);
}

std::u16string Integer(int64_t value) { return win::Utf8ToUtf16(std::to_string(value)); }

std::u16string Lower(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return out;
}

}  // namespace

OcrInfo ReadOcrInfo(const std::string& infoPath) {
  OcrInfo info;
  const ListSum angles =
      SumList(win::GetPrivateProfileString(u"ocrbridge-info", u"get_angle_time", u"0", 1024, infoPath));
  info.totalAngleTime = angles.sum;
  info.deskewTime = win::GetPrivateProfileInt(u"kvocr-4-ocr-time", u"skew", 0, infoPath);
  // The first angle time covers deskew and orientation together. With a first value of 120 and a
  // deskew time of 45, the orientation time is 75.
  info.orientationTime = angles.any ? angles.first - info.deskewTime : 0;
  info.totalOcrTime =
      SumList(win::GetPrivateProfileString(u"ocrbridge-info", u"ocr_time", u"0", 1024, infoPath)).sum;
  info.bridgeTime = win::GetPrivateProfileInt(u"ocrbridge-info", u"fnimageocr_time", 0, infoPath);
  info.skewAngle = win::GetPrivateProfileString(u"ocrbridge-info", u"skewangle", u"0.00", 6, infoPath);
  // Both angle texts have their trailing blanks trimmed before they are placed in front of the
  // degree sign.
  TrimTrailingBlanks(info.skewAngle);
  info.orientationAngle = win::GetPrivateProfileString(u"ocrbridge-info", u"oriangle", u"0.00", 6, infoPath);
  TrimTrailingBlanks(info.orientationAngle);
  return info;
}

std::u16string FormatResultText(const OcrInfo& info, std::u16string_view kindWord, int pageCount,
                                const UiTexts& texts) {
  // The kind word is lowercased first, so "PDF" and "pdf" pick the same label. An unknown kind
  // shows "Not found".
  const std::u16string kind = Lower(kindWord);
  std::u16string exportKey;
  if (kind == u"txt")
    exportKey = u"IDS_MENU_EXPORT_TEXT";
  else if (kind == u"pdf")
    exportKey = u"IDS_MENU_EXPORT_PDF";
  else if (kind == u"rtf")
    exportKey = u"IDS_MENU_EXPORT_RTF";
  else if (kind == u"xls")
    exportKey = u"IDS_MENU_EXPORT_XSL";
  const std::u16string deskew = texts.LoadUiString(u"IDS_LEFT_DESKEW");
  const std::u16string orientation = texts.LoadUiString(u"IDS_LEFT_ORIENTATION");
  const std::u16string time = texts.LoadUiString(u"IDS_DLG_TIME");
  const std::u16string exportName = exportKey.empty() ? u"Not found" : texts.LoadUiString(exportKey);
  const std::u16string a = texts.LoadUiString(u"MSG_RESULT_INFO_A");
  const std::u16string b = texts.LoadUiString(u"MSG_RESULT_INFO_B");
  const std::u16string c = texts.LoadUiString(u"MSG_RESULT_INFO_C");
  const std::u16string d = texts.LoadUiString(u"MSG_RESULT_INFO_D");
  // Pages per minute need a bridge time above 0; a time of 0 shows 0.00.
  const double seconds = static_cast<double>(info.bridgeTime) / 1000.0;
  // For example, 3 pages with a bridge time of 2000 ms give 2.00 seconds and 3 × 60000 / 2000 =
  // 90.00 pages per minute.
  const double perMinute =
      info.bridgeTime > 0 ? static_cast<double>(pageCount) * 60000.0 / static_cast<double>(info.bridgeTime)
                          : 0.0;
  std::u16string text;
  text += deskew + u" :" + info.skewAngle + u"\u00B0\r\n";
  text += orientation + u" :" + info.orientationAngle + u"\u00B0\r\n";
  text += deskew + u" " + time + u": " + Integer(info.deskewTime) + u"ms\r\n";
  text += orientation + u" " + time + u": " + Integer(info.orientationTime) + u"ms\r\n";
  text += deskew + u" + " + orientation + u" " + time + u": " + Integer(info.totalAngleTime) + u"ms\r\n";
  text += u"OCR " + time + u": " + Integer(info.totalOcrTime) + u"ms\r\n";
  text += exportName + u" " + time + u": " + Integer(info.bridgeTime) + u"ms\r\n";
  text += Integer(pageCount) + u" " + a + u" " + Number("%0.2f", seconds) + u" " + b + u" \r\n";
  // The last line has no CRLF, so the text does not end with an empty line.
  text += c + Number("%0.2f", perMinute) + u" " + d;
  return text;
}

}  // namespace vtlocr
