// folioforge's text layer metrics, for callers that place characters for Write2Pdf: the text layer is set
// in Helvetica at kTextLayerPoints points with the WinAnsi encoding (code page 1252), and a character's
// advance is its width below, in thousandths of the font size. folioforge's tests check the table against the
// font its PDF writer uses.
#pragma once

#include <cstdint>

namespace folioforge {

// The size of the text layer's font, in points.
inline constexpr int kTextLayerPoints = 8;

// Helvetica's advance width of each WinAnsi code, in thousandths of the font size (codes without a glyph
// take the width of a space).
// clang-format off
inline constexpr int16_t kHelveticaWinAnsiWidths[256] = {
  /* 00 */  278,  278,  278,  278,  278,  278,  278,  278,  278,  278,  278,  278,  278,  278,  278,  278,
  /* 10 */  278,  278,  278,  278,  278,  278,  278,  278,  278,  278,  278,  278,  278,  278,  278,  278,
  /* 20 */  278,  278,  355,  556,  556,  889,  667,  191,  333,  333,  389,  584,  278,  333,  278,  278,
  /* 30 */  556,  556,  556,  556,  556,  556,  556,  556,  556,  556,  278,  278,  584,  584,  584,  556,
  /* 40 */ 1015,  667,  667,  722,  722,  667,  611,  778,  722,  278,  500,  667,  556,  833,  722,  778,
  /* 50 */  667,  778,  722,  667,  611,  722,  667,  944,  667,  667,  611,  278,  278,  278,  469,  556,
  /* 60 */  333,  556,  556,  500,  556,  556,  278,  556,  556,  222,  222,  500,  222,  833,  556,  556,
  /* 70 */  556,  556,  333,  500,  278,  556,  500,  722,  500,  500,  500,  334,  260,  334,  584,  278,
  /* 80 */  556,  278,  222,  556,  333, 1000,  556,  556,  333, 1000,  667,  333, 1000,  278,  611,  278,
  /* 90 */  278,  222,  222,  333,  333,  350,  556, 1000,  333, 1000,  500,  333,  944,  278,  500,  667,
  /* A0 */  278,  333,  556,  556,  556,  556,  260,  556,  333,  737,  370,  556,  584,  278,  737,  333,
  /* B0 */  400,  584,  333,  333,  333,  556,  537,  278,  333,  333,  365,  556,  834,  834,  834,  611,
  /* C0 */  667,  667,  667,  667,  667,  667, 1000,  722,  667,  667,  667,  667,  278,  278,  278,  278,
  /* D0 */  722,  722,  778,  778,  778,  778,  778,  584,  778,  722,  722,  722,  722,  667,  667,  611,
  /* E0 */  556,  556,  556,  556,  556,  556,  889,  500,  556,  556,  556,  556,  278,  278,  278,  278,
  /* F0 */  556,  556,  556,  556,  556,  556,  556,  584,  611,  556,  556,  556,  556,  500,  556,  500,
};
// clang-format on

}  // namespace folioforge
