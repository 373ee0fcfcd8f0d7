// recog60j's top-1 and top-10 accuracy on clean glyphs of every class, rendered at 10, 12 and 14 pt at
// 300 dpi from the fonts of its class data and from fonts left out of it (Noto CJK), with the distances
// of right and wrong answers and the time per recognition. A class that is the same character as the
// glyph's (the letters and digits of split boxes, a vertical form of a symmetric mark) counts as right:
// their glyphs are the same.
//
// Usage: recog60j_bench [DATA_DIR]   (default: the build's data folder)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "GlyphRenderer.h"
#include "recog60j.h"

namespace {

struct Font {
  const char* name;
  const char* path;
  int face;
  bool inData;
};

constexpr Font kFonts[] = {
    {"IPA Gothic", "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", 0, true},
    {"IPA Mincho", "/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf", 0, true},
    {"IPA P Gothic", "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf", 0, false},
    {"Noto Sans CJK JP", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0, false},
    {"Noto Serif CJK JP", "/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc", 0, false},
    {"Noto Sans CJK JP Bold", "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc", 0, false},
};
constexpr int kSizes[] = {42, 50, 58};  // 10, 12 and 14 pt at 300 dpi
constexpr int kClasses = 6798;

bool IsVerticalForm(int code) { return code >= 6693 && code <= 6713; }

bool SameCharacter(int found, int code) {
  return found == code ||
         (glyphjp::GlyphRenderer::CodePoint(found) == glyphjp::GlyphRenderer::CodePoint(code) &&
          IsVerticalForm(found) == IsVerticalForm(code));
}

}  // namespace

int main(int argc, char** argv) {
  std::string dataDir = argc > 1 ? argv[1] : VTL_JPDATA_DIR;
  if (!NXKV_RECOG60J_Initial(dataDir.data())) {
    std::fprintf(stderr, "recog60j_bench: cannot load the class data of %s\n", dataDir.c_str());
    return 1;
  }
  std::printf("%-22s %-7s %5s %8s %8s %8s %10s %10s %9s\n", "font", "in data", "px", "glyphs", "top-1",
              "top-10", "right med", "wrong med", "ms/glyph");
  glyphjp::GlyphWork work;
  unsigned short context[recog60j::kContextWords];
  for (const Font& font : kFonts) {
    glyphjp::GlyphRenderer renderer(font.path, font.face);
    if (!renderer.Ok()) {
      std::printf("%-22s missing\n", font.name);
      continue;
    }
    for (int size : kSizes) {
      int glyphs = 0, top1 = 0, top10 = 0;
      std::vector<int> right, wrong;
      double seconds = 0;
      for (int code = 0; code < kClasses; ++code) {
        if (!renderer.Render(code, size, work)) continue;
        std::fill(std::begin(context), std::end(context), 0);
        const auto start = std::chrono::steady_clock::now();
        NXKV_RECOG60J_EXTRACTFTR(&work.grid[0][0], work.features.data());
        const int n =
            NXKV_RECOG61J_NORMAL_RECG(work.features.data(), 40, 40, context, recog60j::kModeHorizontal);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++glyphs;
        if (n <= 0) continue;
        const bool first = SameCharacter(context[0], code);
        top1 += first;
        top10 +=
            std::any_of(context, context + std::min(n, 10), [code](int c) { return SameCharacter(c, code); });
        (first ? right : wrong).push_back(context[recog60j::kDistanceWord]);
      }
      const auto median = [](std::vector<int> v) {
        if (v.empty()) return -1;
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v[v.size() / 2];
      };
      std::printf("%-22s %-7s %5d %8d %7.2f%% %7.2f%% %10d %10d %9.3f\n", font.name,
                  font.inData ? "yes" : "no", size, glyphs, 100.0 * top1 / std::max(1, glyphs),
                  100.0 * top10 / std::max(1, glyphs), median(right), median(wrong),
                  1000 * seconds / std::max(1, glyphs));
      std::fflush(stdout);
    }
  }
  return 0;
}
