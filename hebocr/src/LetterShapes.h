// Shape tests for the Hebrew letters and the parentheses in the printed type the engine reads. Each
// takes the page, the glyph's box as the classifier hands it over and the label of the glyph's main
// component, and returns 1 when the shape fits, else 0. A test only has to reject the letters that the
// classifier tries after it. Callers pass boxes whose width is not 0.
#pragma once

#include <cstdint>

#include "LayoutBox.h"
#include "PageImage.h"

namespace textmill {

int AlefShape(const PageImage& page, const LayoutBox& box, uint32_t L);
int BetShape(const PageImage& page, const LayoutBox& box, uint32_t L);
int GimelShape(const PageImage& page, const LayoutBox& box, uint32_t L);
int DaletShape(const PageImage& page, const LayoutBox& box, uint32_t L);
int HeShape(const PageImage& page, const LayoutBox& box, uint32_t L);
int VavShape(const PageImage& page, const LayoutBox& box, uint32_t L);
int ZayinShape(const PageImage& page, const LayoutBox& box, uint32_t L);
int HetShape(const PageImage& page, const LayoutBox& box, uint32_t L);
int TetShape(const PageImage& page, const LayoutBox& box, uint32_t L);
int KafShape(const PageImage& page, const LayoutBox& box, uint32_t L);
int FinalKafShape(const PageImage& page, const LayoutBox& box, uint32_t L);
int LamedShape(const PageImage& page, const LayoutBox& box, uint32_t L);
int MemShape(const PageImage& page, const LayoutBox& box, uint32_t L);
int FinalMemShape(const PageImage& page, const LayoutBox& box, uint32_t L);
int NunShape(const PageImage& page, const LayoutBox& box, uint32_t L);
int FinalNunShape(const PageImage& page, const LayoutBox& box, uint32_t L);
int SamekhShape(const PageImage& page, const LayoutBox& box, uint32_t L);
int AyinShape(const PageImage& page, const LayoutBox& box, uint32_t L);
int PeShape(const PageImage& page, const LayoutBox& box, uint32_t L);
int FinalPeShape(const PageImage& page, const LayoutBox& box, uint32_t L);
int TsadiShape(const PageImage& page, const LayoutBox& box, uint32_t L);
int FinalTsadiShape(const PageImage& page, const LayoutBox& box, uint32_t L);
int QofShape(const PageImage& page, const LayoutBox& box, uint32_t L);
int ReshShape(const PageImage& page, const LayoutBox& box, uint32_t L);
int ShinShape(const PageImage& page, const LayoutBox& box, uint32_t L);
int ShinPartsShape(const PageImage& page, const LayoutBox& box, uint32_t L);
int TavShape(const PageImage& page, const LayoutBox& box, uint32_t L);
int OpeningParenShape(const PageImage& page, const LayoutBox& box, uint32_t L);
int ClosingParenShape(const PageImage& page, const LayoutBox& box, uint32_t L);

// The type every shape test above has, for the classifier's tables of tests.
using ShapeTest = decltype(&AlefShape);

}  // namespace textmill
