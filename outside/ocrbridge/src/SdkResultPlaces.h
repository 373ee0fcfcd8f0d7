// The places of the characters kvsdk recognised, read back through its result queries (KVOCROpenInfo,
// KVOCRGetLayoutInfo, KVOCRGetCharInfo, KVOCRCloseInfo) from the result file it leaves beside the page
// image, and joined to the text of its text export, so that the searchable PDF sets every character
// where it is printed.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "PageText.h"
#include "imaging/Image.h"
#include "pagerules/InkPicture.h"
#include "pagerules/Measures.h"
#include "win/module.h"

namespace ocrbridge {

// One element of the SDK's result text: a character, a space or a line-end byte. Only characters that
// carry a record with a box of some width and height have a box (page pixels, edges inclusive, as every
// box of the page rules).
struct ElementPlace {
  bool hasBox = false;
  pagerules::Box box;
  bool vertical = false;    // the character's record stands in a region of vertical writing
  int verticalRegion = -1;  // that region, an index into SdkPlaces::verticalRegions
};

struct SdkPlaces {
  std::vector<ElementPlace> elements;           // every element of the result text, in text order
  std::vector<pagerules::Box> verticalRegions;  // the layout's regions of vertical writing
  // The characters with a record, and those of them the SDK rated sure (confidence 'A').
  int ratedCharacters = 0;
  int sureCharacters = 0;
};

// The result stored for `imagePath`, read through the loaded kvsdk library; std::nullopt when the library
// lacks a query, or the result file is missing or cannot be read whole.
std::optional<SdkPlaces> ReadSdkResultPlaces(const win::Module& kvsdk, const std::string& imagePath);

// The lines of `text` (the SDK's text export, one UTF-16 character per element of its result, line ends
// included) as LinesOf gives them, each with its characters' glyphs: the box of the element drawn in to
// the ink of `page` inside it (the recognisers' boxes often reach well beyond the character; a box
// without ink stays as it is), the line's baseline (the median bottom of its boxes, those of marks left
// out; for a vertical line the middle of its column), and a word start after every space. A table's rule (a
// box-drawing character without a record) takes no glyph and starts a word after it; a line of rules alone is
// placed with no glyphs. Any other character without a record follows the boxed character before it on its
// line at the line's usual width; a line without any box keeps no glyphs and is not placed. The lines of a
// region of vertical writing whose records give no usable box (the recognisers' boxes of vertical lines are
// often degenerate) are set on the region's columns of ink, read from right to left, when there are as many
// columns as lines: each character takes an even share of its column's ink from top to bottom. When the text
// and the elements do not correspond one to one (their counts differ, or a line end has a box: a record whose
// two-byte code the SDK's text export writes as two characters, as on a noisy scan of a table), they are
// aligned so that the characters of words meet the elements with boxes, and blanks, line ends and rules
// those without, and the text keeps its places; std::nullopt when they differ too much for that (more than
// one element in 50, and 2, out of place): the caller then writes the text without places.
std::optional<std::vector<TextLine>> LinesWithPlaces(std::u16string_view text, const SdkPlaces& places,
                                                     const imaging::Image& page);
// The same on the page's ink (InkOf), where the page itself has gone.
std::optional<std::vector<TextLine>> LinesWithPlaces(std::u16string_view text, const SdkPlaces& places,
                                                     const pagerules::InkPicture& ink);

// The page's ink: its pixels darker than mid-grey.
pagerules::InkPicture InkOf(const imaging::Image& page);
// Marks the ink of `rows`, a band of a page whose top row is the page's row `top` (from the top), in the
// page's `ink`; what lies off it is passed over.
void MarkInkOf(const imaging::Image& rows, int top, pagerules::InkPicture& ink);

}  // namespace ocrbridge
