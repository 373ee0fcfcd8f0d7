// PdfImportOutputDev: the output device through which the PDF reader replays a page of an existing PDF
// into the facade at 72 dpi (device units are points). Each text string becomes a text object with its
// font and render mode, placed where a reader draws it (ImportTextCodec); each image is copied as its
// still-encoded bytes into a pass-through image (PdfRawImage) drawn with the full transformation in
// force. Paths, fills, shadings, clipping, image masks and Type 3 glyphs are not carried over.
//
// A failure of the facade must not pass through the reader. A string or image that cannot be written is
// left out; the replay goes on. Only a page that cannot be made at all, or an image that cannot be copied
// whole, fails the replay: Failed() reports it, every later event is ignored and the reader's abort check
// (AbortCheck) ends the page.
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
  void updateFont(GfxState* state) override;
  void beginString(GfxState* state, const GooString* s) override;
  // Non-inline images in DeviceGray, DeviceRGB, DeviceCMYK or Indexed colour, or ICC-based colour (written
  // in the device space of as many components), encoded with DCT, JPX, CCITT fax, LZW or Flate, drawn
  // with the transformation in force; others are left out.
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
  // Runs one step of the replay; a failure of the facade leaves the step's string or image out.
  template <typename Step>
  void Skippable(Step step);
  // Runs a step that the page cannot do without; a failure fails the replay.
  template <typename Step>
  void Essential(Step step);
  // Closes a text object a failure left open.
  void CloseTextObject();
  bool PassImageThrough(GfxState* state, Stream* str, int width, int height, GfxImageColorMap* colorMap);

  PdfWriter* writer_;  // not owned
  MemFile bytes_;
  ImportTextCodec codec_;
  bool failed_ = false;
  std::string failure_;
};
