// Plain value records passed between the parts of the PDF object library by value, and their makers:
// PdfRect (page sizes, font bounding boxes), PdfMatrix (transformation matrices), PdfPoint, PdfIntPair,
// and three records of six, eight and four 32-bit integers.
#pragma once

#include <cstdint>

// Four ints: left, bottom, right, top.
struct PdfRect {
  int left;
  int bottom;
  int right;
  int top;
};

// Six doubles a, b, c, d, e, f of a transformation matrix; the identity is 1, 0, 0, 1, 0, 0.
struct PdfMatrix {
  double a;
  double b;
  double c;
  double d;
  double e;
  double f;
};

// Two doubles: a point in user space (the content stream's text position).
struct PdfPoint {
  double x;
  double y;
};

// Two ints.
struct PdfIntPair {
  int first;
  int second;
  // Sets both to 0.
  void Reset() { first = second = 0; }
  // Sets both from the arguments, in order.
  void Set(int a, int b) {
    first = a;
    second = b;
  }
};

// Plain records of six, eight and four 32-bit fields, filled in order by their makers.
struct PdfInt6 {
  int32_t v[6];
};
struct PdfInt8 {
  int32_t v[8];
};
struct PdfInt4 {
  int32_t v[4];
};

inline PdfRect PdfMakeRect(int left, int bottom, int right, int top) {
  return PdfRect{left, bottom, right, top};
}
inline PdfMatrix PdfMakeMatrix(double a, double b, double c, double d, double e, double f) {
  return PdfMatrix{a, b, c, d, e, f};
}
inline PdfInt6 PdfMakeInt6(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f) {
  return PdfInt6{{a, b, c, d, e, f}};
}
inline PdfInt8 PdfMakeInt8(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g,
                           int32_t h) {
  return PdfInt8{{a, b, c, d, e, f, g, h}};
}
inline PdfInt4 PdfMakeInt4(int32_t a, int32_t b, int32_t c, int32_t d) { return PdfInt4{{a, b, c, d}}; }
