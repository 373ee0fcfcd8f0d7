// PdfJpeg2000Image: an image XObject that carries a JPEG 2000 file unchanged (JPXDecode): a JP2 file or a
// bare code-stream, both of which PDF takes. OpenJPEG reads the code-stream header for the size and the
// number of components; a JP2 file's boxes are walked for the capture resolution and to make sure the
// code-stream is complete.
#pragma once

#include "pdflib/PdfImage.h"

class PdfJpeg2000Image : public PdfImage {
 public:
  // An empty image on the document's table: size and bits 0, not loaded, read as a JP2 file.
  explicit PdfJpeg2000Image(PdfDoc* document);
  // Reset.
  ~PdfJpeg2000Image() override;

  bool IsLoaded() const override { return loaded_; }

  // Loads the JP2 file or bare code-stream at path (Reset first). Width and height come from the
  // code-stream, and
  // BitsPerComponent holds the number of components. The colour-space kind is DeviceGray for one
  // component, DeviceRGB for three, DeviceCMYK for four, and unset for any other count, so that no
  // ColorSpace is written and the viewer takes the file's own. The resolution comes from a JP2 file's
  // capture resolution box, else its display resolution box, else 96 (a bare code-stream has none). The
  // data are the file's bytes. Throws code -3 "ERROR: open Error.(%s)." with the path, leaving the image
  // not loaded, when the file cannot be read, is neither a JP2 file nor a code-stream that starts with
  // its start and size markers and ends with its end marker, or a JP2 file's code-stream is cut short.
  void LoadFromFile(const char* path);
  // When loaded: empties the data, size and bits 0, not loaded. Otherwise nothing.
  void Reset();
  // Sets the file-format flag (read as a JP2 file); set at construction, never cleared by the library.
  void SetJp2(bool jp2) { jp2_ = jp2; }
  bool IsJp2() const { return jp2_; }

 private:
  bool loaded_ = false;
  bool jp2_ = true;
};
