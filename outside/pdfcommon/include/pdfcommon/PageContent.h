// What a PDF page paints, as the page scanner reports it. Kept free of qpdf's headers, so that code built
// as C++20 under clang (where qpdf's headers do not compile) can use it.
#pragma once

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
  // The heaviest image painted, whatever its placing, as the image states it: its pixels, the bytes they
  // take decoded, and the largest product of an image's two placed edge lengths (square points). A
  // renderer refuses pages beyond its limits from these before it decodes anything.
  double largestImagePixels = 0;
  double largestImageBytes = 0;
  double largestPlacedArea = 0;
  bool complete = true;  // false when part of the content could not be read (damaged stream,
                         // form XObjects nested too deep or drawing themselves)
};

}  // namespace pdfcommon
