// The text layer metrics that folioforge gives its callers are the metrics of the font its writer uses.
#include <gtest/gtest.h>

#include "folioforge_metrics.h"
#include "pdflib/PdfPredefinedEncodings.h"
#include "pdflib/PdfStandardFontDefs.h"

namespace {

TEST(TextLayerMetrics, AdvanceOfEveryWinAnsiCodeIsHelveticasWidth) {
  const PdfWinAnsiEncodingDef encoding;
  const PdfHelveticaFontDef helvetica;
  for (uint32_t code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    EXPECT_EQ(folioforge::kHelveticaWinAnsiWidths[code],
              helvetica.WidthOfGlyph(encoding.GlyphNameOfCode(code)));
  }
}

}  // namespace
