// PdfImportOutputDev: the output device through which the PDF reader replays a page of an existing PDF
// into the facade at 72 dpi (device units are points). Each text string becomes a text object with its
// font, size, text state and render mode (ImportTextCodec); each image is copied as its still-encoded
// bytes into a pass-through image (PdfRawImage). Paths, fills, shadings, clipping, image masks and Type 3
// glyphs are not carried over.
//
// A failure of the facade must not pass through the reader: the device keeps the first one, ignores every
// later event, and Failed() reports it; the reader's abort check (AbortCheck) then ends the page.
#pragma once

#include <OutputDev.h>

#include <string>

#include "ImportTextCodec.h"
#include "MemFile.h"

class PdfWriter;

class PdfImportOutputDev : public OutputDev {
 public:
  explicit PdfImportOutputDev(PdfWriter* writer);
  ~PdfImportOutputDev() override;

  bool upsideDown() override { return true; }
  bool useDrawChar() override { return true; }
  bool interpretType3Chars() override { return false; }
  bool needNonText() override { return true; }

  // A new compressed page of the facade, of the page's size rounded to whole points.
  void startPage(int pageNum, GfxState* state, XRef* xref) override;
  void updateCTM(GfxState* state, double m11, double m12, double m21, double m22, double m31,
                 double m32) override;
  void updateFont(GfxState* state) override;
  // Text state within the ranges the content stream takes; other values are not passed on.
  void updateCharSpace(GfxState* state) override;
  void updateRise(GfxState* state) override;
  void updateWordSpace(GfxState* state) override;
  void updateHorizScaling(GfxState* state) override;
  void beginString(GfxState* state, const GooString* s) override;
  // Non-inline images in DeviceGray, DeviceRGB, DeviceCMYK or Indexed colour, encoded with DCT, JPX, CCITT
  // fax, LZW or Flate, drawn with the kept matrix; others are left out.
  void drawImage(GfxState* state, Object* ref, Stream* str, int width, int height, GfxImageColorMap* colorMap,
                 bool interpolate, const int* maskColors, bool inlineImg) override;

  // True once a failure of the facade stopped the replay; FailureMessage() says what failed.
  bool Failed() const { return failed_; }
  const std::string& FailureMessage() const { return failure_; }
  // The reader's abort check: true once the replay failed.
  static bool AbortCheck(void* device);

  // The largest image, in encoded bytes, that is carried over (1 GiB by default). Process-wide; fuzzing
  // lowers it.
  static void SetImageByteLimit(int bytes);

 private:
  template <typename Step>
  void Guarded(Step step);
  void PassImageThrough(Stream* str, int width, int height, GfxImageColorMap* colorMap);

  PdfWriter* writer_;  // not owned
  double matrix_[6] = {0, 0, 0, 0, 0, 0};
  MemFile bytes_;
  ImportTextCodec codec_;
  bool failed_ = false;
  std::string failure_;
};
