// How sure kvsdk is of its reading of a page upright and of the same page turned a quarter, half and three
// quarters round: the share of the characters it rates sure, on generated pages (platform/pagegen, the
// options and ink a seed draws, clean, scanned or faxed as the benchmark's pages are), read as the bridge
// hands a page to its engine process (deskewed, a fax on square pixels). The bar between upright and turned
// readings is what lets a job skip the orientation detector on a page whose upright reading is sure.
//   upright_reading_bench <language> <first seed> <pages>
// Prints a line per page: seed, form, description, then for each turn (0, 90, 180, 270) the characters
// rated and the share rated sure; at the end the lowest upright share and the highest turned one.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include <unistd.h>

#include "GeneratedPages.h"
#include "LibraryEngine.h"
#include "PagePreparer.h"
#include "PageText.h"
#include "ScanCopy.h"
#include "SquarePixels.h"
#include "ocrbridge.h"

namespace {

// kvsdk's language index (LibraryEngine) of a generated page's language; -1 for one kvsdk does not read.
int KvsdkIndexOf(pagegen::Language language) {
  switch (language) {
    case pagegen::Language::EnglishKv:
      return 0;
    case pagegen::Language::SimplifiedChinese:
      return 1;
    case pagegen::Language::TraditionalChinese:
      return 2;
    case pagegen::Language::Japanese:
      return 3;
    case pagegen::Language::Korean:
      return 4;
    default:
      return -1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: upright_reading_bench <language> <first seed> <pages>\n");
    return 2;
  }
  const std::optional<pagegen::Language> language = pagegen::LanguageNamed(argv[1]);
  const int index = language ? KvsdkIndexOf(*language) : -1;
  if (index < 0) {
    std::fprintf(stderr, "upright_reading_bench: %s is no kvsdk language\n", argv[1]);
    return 2;
  }
  const auto firstSeed = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10));
  const int pages = std::atoi(argv[3]);
  ocrbridge::LibraryEngine engine(ocrbridge::LibraryEngine::Kind::kKvsdk, index, "/tmp/",
                                  "upright_reading_bench_" + std::to_string(::getpid()) + "_", true);
  if (!engine.Start()) {
    std::fprintf(stderr, "upright_reading_bench: kvsdk does not start\n");
    return 1;
  }
  double lowestUpright = 1, highestTurned = 0;
  for (int p = 0; p < pages; ++p) {
    const uint32_t seed = firstSeed + static_cast<uint32_t>(p);
    pagegen::PageOptions options = pagegen::RandomPageOptions(*language, seed);
    options.ink = pagegen::RandomInk(*language, seed);
    // As the benchmark's pages of a language: of every 10, 5 clean, 3 scanned, 2 faxed.
    const int form = p % 10 < 5 ? 0 : p % 10 < 8 ? 1 : 2;
    options.fax = form == 2;
    const pagegen::GeneratedPage page = pagegen::GeneratePage(options);
    if (!page.ok()) continue;
    imaging::Image upright = page.image;
    if (form == 1 &&
        !pagegen::ScanCopyOf(page.image, (seed % 2 ? 1.0 : -1.0) * (0.5 + seed % 3), seed, upright))
      continue;
    ocrbridge::PagePreparer("", false, true).Prepare(upright, OCR_FLAG_DESKEW);
    std::printf("%u\t%s\t%s", seed,
                form == 0   ? "clean"
                : form == 1 ? "scan"
                            : "fax",
                pagegen::Describe(options).c_str());
    for (int turn = 0; turn < 4; ++turn) {
      imaging::Image turned = upright;
      if ((turn == 1 && !turned.RotateRight()) || (turn == 2 && !turned.Rotate180()) ||
          (turn == 3 && !turned.RotateLeft()))
        continue;
      const std::optional<ocrbridge::SquareCopy> square = ocrbridge::SquareCopy::Of(turned);
      ocrbridge::PageText text;
      if (!engine.Recognise(square ? square->image() : turned, text)) {
        std::printf("\t-");
        continue;
      }
      const double share =
          text.ratedCharacters > 0 ? static_cast<double>(text.sureCharacters) / text.ratedCharacters : 0;
      std::printf("\t%d %.3f", text.ratedCharacters, share);
      if (turn == 0) {
        lowestUpright = std::min(lowestUpright, share);
      } else {
        highestTurned = std::max(highestTurned, share);
      }
    }
    std::printf("\n");
    std::fflush(stdout);
  }
  std::printf("lowest upright %.3f, highest turned %.3f\n", lowestUpright, highestTurned);
  return 0;
}
