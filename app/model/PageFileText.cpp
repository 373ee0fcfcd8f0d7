/*
 * Decides whether a page file shows any text. For RTF it makes a single scan that tracks, for each
 * brace group, whether that group's text is ignored. For PDF it asks PdfShowsText and treats an
 * unknown answer as text.
 */
#include "PageFileText.h"

#include <array>
#include <vector>

#include "PdfChecks.h"

namespace vtlocr {
namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Groups opened by these control words hold no text of the page.
bool IsDestinationWithoutText(std::string_view word) {
  static constexpr std::array<std::string_view, 12> kWords = {"fonttbl", "colortbl", "stylesheet", "info",
                                                              "pict",    "object",   "header",     "footer",
                                                              "headerl", "headerr",  "footerl",    "footerr"};
  for (std::string_view known : kWords)
    if (word == known) return true;
  return false;
}

}  // namespace

bool RtfHasText(std::string_view rtf) {
  // The stack starts with one entry for the outer level and never drops below it, so a stray '}'
  // cannot empty it.
  std::vector<bool> skipped{false};  // per open group: whether its text is ignored
  bool groupStart = false;           // the last token opened a group
  size_t i = 0;
  while (i < rtf.size()) {
    const char c = rtf[i];
    if (c == '{') {
      // A new group inherits its parent's skip state, so text nested inside a font table stays
      // skipped.
      skipped.push_back(skipped.back());
      groupStart = true;
      ++i;
      continue;
    }
    if (c == '}') {
      if (skipped.size() > 1) skipped.pop_back();
      groupStart = false;
      ++i;
      continue;
    }
    // Only the token right after '{' can mark its group as a destination.
    const bool opening = groupStart;
    groupStart = false;
    if (c != '\\') {
      if (!skipped.back() && c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\0') return true;
      ++i;
      continue;
    }
    // A control word or symbol.
    if (i + 1 >= rtf.size()) break;
    const char next = rtf[i + 1];
    if (!IsLetter(next)) {
      // "\*" at the start of a group marks an ignorable destination, and the whole group is then
      // skipped.
      if (next == '*' && opening) skipped.back() = true;
      const bool shown = next == '\\' || next == '{' || next == '}' || next == '\'';
      if (shown && !skipped.back()) return true;
      i += 2;
      continue;
    }
    size_t end = i + 1;
    while (end < rtf.size() && IsLetter(rtf[end])) ++end;
    const std::string_view word = rtf.substr(i + 1, end - i - 1);
    // An optional sign, the digits and one space delimiter belong to the control word, so "\fs24 "
    // is consumed whole.
    if (end < rtf.size() && rtf[end] == '-') ++end;
    while (end < rtf.size() && IsDigit(rtf[end])) ++end;
    if (end < rtf.size() && rtf[end] == ' ') ++end;
    if (opening && IsDestinationWithoutText(word)) skipped.back() = true;
    if (word == "u" && !skipped.back()) return true;
    i = end;
  }
  return false;
}

// An empty optional from PdfShowsText counts as text.
bool PdfHasText(const std::string& path) { return PdfShowsText(path).value_or(true); }

}  // namespace vtlocr
