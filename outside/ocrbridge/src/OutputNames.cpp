// Output kinds and per-page names.
#include "OutputNames.h"

#include <array>
#include <string_view>

#include "win/codepage.h"
#include "win/paths.h"

namespace ocrbridge {

// Takes the extension alone and matches it against fixed lists in turn, first match winning; an
// extension on none of them gives kUnknown.
OutputKind OutputKindOf(const std::string& path) {
  const std::string extension = win::ExtensionOf(path);
  auto is = [&](std::string_view e) { return win::EqualsIgnoreAsciiCase(extension, e); };
  if (is(".txt")) return OutputKind::kText;
  if (is(".rtf")) return OutputKind::kRtf;
  if (is(".pdf")) return OutputKind::kPdf;
  if (is(".xls")) return OutputKind::kSpreadsheet;
  constexpr std::array<std::string_view, 9> kImages = {".bmp",  ".jpg", ".jpeg", ".png", ".tif",
                                                       ".tiff", ".j2k", ".jp2",  ".pnm"};
  for (std::string_view image : kImages) {
    if (is(image)) return OutputKind::kImage;
  }
  return OutputKind::kUnknown;
}

bool WrittenFromAllTexts(OutputKind kind) {
  return kind == OutputKind::kText || kind == OutputKind::kRtf || kind == OutputKind::kSpreadsheet;
}

std::string PerPagePath(const std::string& path, int page, int count) {
  // A count of zero or less counts as one page: the path comes back unchanged, whatever `page` is.
  if (count <= 1) return path;
  const win::PathParts parts = win::SplitPath(path);
  const std::string digits = std::to_string(count);
  std::string number = std::to_string(page);
  // Pads to the digit count of `count`: page 7 of 120 gives "007"; a page number already as long
  // or longer is kept as it is.
  if (number.size() < digits.size()) number.insert(0, digits.size() - number.size(), '0');
  return parts.folder + parts.stem + "_" + number + parts.extension;
}

}  // namespace ocrbridge
