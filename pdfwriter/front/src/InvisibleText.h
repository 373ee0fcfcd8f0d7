// The recognised characters of an export as invisible text: each CharItem placed on a page of W x H points
// from its place in an image of imageWidth x imageHeight pixels, all in one text object. Write2Pdf and
// Append2Pdf place their items by this one rule.
#pragma once

#include <cstdint>

#include "folioforge.h"

class PdfWriter;

// A one-page searchable PDF: the image file as the page, the count items as invisible text in the font of
// `fontName` and script `encodingKind` (EncodingKind of PdfFontCache.h) at 8 points. Write2Pdf writes with
// Helvetica; a caller whose items hold CJK codes names a CJK font, whose CMap lets readers map the codes
// back to characters. 1 when the file was written, 0 (no file) when the image cannot be made into a page
// or writing fails; no exception leaves it.
int WriteSearchablePage(const char* imagePath, int imageWidth, int imageHeight, const CharItem* items,
                        int count, const char* outputPath, const char* fontName, int encodingKind);

// One item's place on the page, y growing upward: the product in 64 bits, then the division truncating
// toward zero.
void PlaceItem(const CharItem& item, int W, int H, int imageWidth, int imageHeight, int64_t& x, int64_t& y);

// Writes count items with the current font in one text object ("BT", "Tr" 3, the items, "ET"): each item a
// "Td" from the place of the item before (the first from the origin), and, when it has text, a horizontal
// scaling ("Tz", written only when it changes) that makes the glyph end where the next item begins when
// that stands on the same baseline (within 2 points) no more than the glyph's width and two ems on, else
// gives it its own width, and "Tj". A move beyond the largest PDF number written (32767) ends the text
// object, and a new one starts at the item's own place. Nothing is written for no item. An item's text is
// read up to its four bytes even without a NUL. Failures of the facade pass on.
void DrawInvisibleItems(PdfWriter& writer, const CharItem* items, int count, int imageWidth, int imageHeight,
                        int W, int H);
