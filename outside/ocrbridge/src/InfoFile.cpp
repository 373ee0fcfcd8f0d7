// Writing the bridge info file.
#include "InfoFile.h"

#include <charconv>
#include <optional>

#include "win/codepage.h"
#include "win/fileio.h"
#include "win/profile.h"

namespace ocrbridge {
namespace {

// Fixed-point with three decimals, written by to_chars and so with a '.' in any locale. A value
// too large for the buffer gives "0.000". A small negative such as -0.0004 rounds to "-0.000" and
// is written as "0.000", so a flat angle carries no sign.
std::string Fixed3(double value) {
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
  if (error != std::errc()) return "0.000";
  std::string text(buffer, end);
  return text == "-0.000" ? "0.000" : text;
}

// Joins each formatted value with commas and nothing at the ends. No values give an empty string,
// so a call without pages writes empty lists.
template <typename Value, typename Format>
std::string Joined(const std::vector<Value>& values, Format format) {
  std::string text;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text += ',';
    text += format(values[i]);
  }
  return text;
}

}  // namespace

std::string InfoFileBytes(std::string_view oldBytes, const CallRecord& record) {
  const auto& pages = record.corrections;
  // With no pages, a default PageCorrection stands in, so skewangle and oriangle come from its
  // defaults.
  const PageCorrection last = pages.empty() ? PageCorrection{} : pages.back();
  long long skewTotal = 0;
  long long orientationTotal = 0;
  for (const auto& page : pages) {
    skewTotal += page.skewMs;
    orientationTotal += page.orientationMs;
  }
  const std::pair<const char*, std::string> keys[] = {
      {"skewangle", Fixed3(last.skew)},
      {"oriangle", std::to_string(last.orientation)},
      {"angle", Joined(pages, [](const PageCorrection& c) { return Fixed3(c.TotalAngle()); })},
      {"get_angle_time",
       Joined(pages, [](const PageCorrection& c) { return std::to_string(c.skewMs + c.orientationMs); })},
      {"ocr_time", Joined(record.ocrMs, [](long long ms) { return std::to_string(ms); })},
      {"fnimageocr_time", std::to_string(record.totalMs)},
      {"skew_time", std::to_string(skewTotal)},
      {"orientation_time", std::to_string(orientationTotal)},
  };
  std::string bytes(oldBytes);
  // Each key is set in turn on the bytes so far. An empty answer from EditProfileString keeps the
  // bytes as they were, so one key that cannot be set does not wipe the keys already set.
  for (const auto& [key, value] : keys) {
    std::string edited =
        win::EditProfileString(bytes, u"ocrbridge-info", win::Utf8ToUtf16(key), win::Utf8ToUtf16(value));
    if (!edited.empty()) bytes = std::move(edited);
  }
  std::string edited =
      win::EditProfileString(bytes, u"kvocr-4-ocr-time", u"skew",
                             win::Utf8ToUtf16(std::to_string(pages.empty() ? 0 : pages.front().skewMs)));
  if (!edited.empty()) bytes = std::move(edited);
  return bytes;
}

bool WriteInfoFile(const std::string& path, const CallRecord& record) {
  std::optional<std::string> old = win::ReadFileBytes(path);
  // A missing or unreadable file starts from empty bytes, so the file then holds only the keys set
  // here.
  return win::ReplaceFileBytes(path, InfoFileBytes(old ? *old : std::string(), record));
}

}  // namespace ocrbridge
