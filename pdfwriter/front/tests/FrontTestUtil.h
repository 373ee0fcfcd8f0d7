// Helpers shared by the writer front's tests.
#pragma once

#include <cstdio>
#include <string>
#include <utility>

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

}  // namespace fronttest
