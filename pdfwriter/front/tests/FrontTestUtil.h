// Helpers shared by the writer front's tests.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "PdfTestUtil.h"

namespace fronttest {

// The size of page 1 in points as pdfinfo reports it ("Page size: W x H pts"); {-1, -1} when not found.
inline std::pair<double, double> PdfinfoPageSize(const std::string& pdf) {
  std::string info = pdftest::RunCommand("pdfinfo '" + pdf + "'").output;
  std::size_t at = info.find("Page size:");
  double w = -1, h = -1;
  if (at == std::string::npos || std::sscanf(info.c_str() + at, "Page size: %lf x %lf pts", &w, &h) != 2)
    return {-1, -1};
  return {w, h};
}

// The page count pdfinfo reports ("Pages: N"); -1 when not found.
inline int PdfinfoPages(const std::string& pdf) {
  std::string info = pdftest::RunCommand("pdfinfo '" + pdf + "'").output;
  std::size_t at = info.find("Pages:");
  int pages = -1;
  if (at == std::string::npos || std::sscanf(info.c_str() + at, "Pages: %d", &pages) != 1) return -1;
  return pages;
}

struct Word {
  std::string text;
  double xMin, yMin, xMax, yMax;
};

// The words pdftotext -bbox finds on page 1.
inline std::vector<Word> Words(const std::string& pdf, const std::string& workDir) {
  std::string html = workDir + "/words.html";
  pdftest::RunCommand("pdftotext -bbox '" + pdf + "' '" + html + "'");
  std::string text = pdftest::ReadFile(html);
  std::vector<Word> words;
  // Lines of the form <word xMin="x" yMin="y" xMax="x" yMax="y">text</word>.
  for (std::size_t at = text.find("<word "); at != std::string::npos; at = text.find("<word ", at + 1)) {
    Word w;
    if (std::sscanf(text.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\">", &w.xMin,
                    &w.yMin, &w.xMax, &w.yMax) != 4) {
      continue;
    }
    std::size_t open = text.find('>', at);
    std::size_t close = text.find("</word>", open);
    if (open == std::string::npos || close == std::string::npos) break;
    w.text = text.substr(open + 1, close - open - 1);
    words.push_back(w);
  }
  return words;
}

}  // namespace fronttest
