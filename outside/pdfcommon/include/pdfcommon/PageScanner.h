// Looks through what a PDF page draws: the raster images it paints (image XObjects, inline images, and both
// inside form XObjects), with their pixel size and the size they are placed at, and whether it shows text.
// The page renderer picks its resolution from it; the image-only test reads the image and text facts.
#pragma once

#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

namespace pdfcommon {

// One image as the page paints it.
struct PlacedImage {
  int pixelWidth = 0;  // the image's own size in pixels
  int pixelHeight = 0;
  double placedWidth = 0;   // length on the page, in points, of the image's horizontal edge
  double placedHeight = 0;  // and of its vertical edge
  bool turned = false;      // the image's rows run up or down the page (placed with a quarter turn)
  bool grey = false;        // grey or black-and-white pixels (grey colour space or a stencil mask)
  bool bilevel = false;     // black-and-white pixels (a stencil mask, or 1 bit in a grey colour space)
};

// What one page draws.
struct PageContent {
  int imageCount = 0;            // images painted, each time it is painted
  bool hasLargest = false;       // `largest` holds an image with a usable pixel and placed size
  PlacedImage largest;           // the image covering the largest area of the page
  bool allImagesGrey = true;     // every image painted is grey (true when there is none)
  bool allImagesBilevel = true;  // every image painted is black and white (true when there is none)
  bool showsText = false;        // a text-showing operator with a non-empty string, in any render mode
  bool complete = true;          // false when part of the content could not be read (damaged stream,
                                 // form XObjects nested too deep or drawing themselves)
};

class PageScanner {
 public:
  // Scans the content of `page` with its (possibly inherited) resources, descending into form XObjects.
  // Never throws: content that cannot be parsed ends that stream's scan and clears `complete`.
  static PageContent Scan(QPDFPageObjectHelper page);

  // Scans a content stream (or an array of them) with the given resources dictionary, as a page would.
  static PageContent ScanContent(QPDFObjectHandle contents, QPDFObjectHandle resources);
};

}  // namespace pdfcommon
