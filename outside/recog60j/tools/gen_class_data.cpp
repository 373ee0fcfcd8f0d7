// Writes recog60j's class data: every class rendered from each given font at several sizes, prepared as
// glyphjp32 prepares a box, reduced to its feature values; the mean values of each font become one
// template of the class. The distance scale is then calibrated on renderings at a size between the
// template sizes: the 90th percentile of the distances to the right class is set to kCleanDistance.
//
// Usage: gen_class_data OUTPUT FONT[:FACE]...
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Classifier.h"
#include "GlyphRenderer.h"
#include "win/fileio.h"

namespace {

constexpr int kTemplateSizes[] = {32, 42, 58};  // pixels: about 8, 10 and 14 pt at 300 dpi
constexpr int kCalibrationSize = 50;            // 12 pt at 300 dpi
constexpr int kCalibrationStep = 17;            // every 17th class is measured
constexpr int kCleanDistance = 40;

struct FontArg {
  std::string path;
  int face = 0;
};

FontArg ParseFontArg(const std::string& arg) {
  const size_t colon = arg.rfind(':');
  if (colon != std::string::npos && colon + 1 < arg.size() &&
      arg.find_first_not_of("0123456789", colon + 1) == std::string::npos)
    return {arg.substr(0, colon), std::stoi(arg.substr(colon + 1))};
  return {arg, 0};
}

long Percentile(std::vector<long> values, int percent) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, values.size() * percent / 100)];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: gen_class_data OUTPUT FONT[:FACE]...\n");
    return 2;
  }
  std::vector<std::unique_ptr<recog60j::GlyphRenderer>> renderers;
  for (int a = 2; a < argc; ++a) {
    const FontArg font = ParseFontArg(argv[a]);
    renderers.push_back(std::make_unique<recog60j::GlyphRenderer>(font.path, font.face));
    if (!renderers.back()->Ok()) {
      std::fprintf(stderr, "gen_class_data: cannot open the font %s\n", argv[a]);
      return 1;
    }
  }

  recog60j::ClassData data;
  glyphjp::GlyphWork work;
  std::vector<int> missing;
  for (int code = 0; code < recog60j::kClassCount; ++code) {
    bool any = false;
    for (auto& renderer : renderers) {
      std::array<int, recog60j::kFeatureValues> sums{};
      int rendered = 0;
      for (int size : kTemplateSizes) {
        if (!renderer->Render(code, size, work)) continue;
        const auto values = recog60j::ComputeFeatureValues(&work.grid[0][0]);
        for (int k = 0; k < recog60j::kFeatureValues; ++k) sums[k] += values[k];
        ++rendered;
      }
      if (rendered == 0) continue;
      data.classes.push_back(static_cast<uint16_t>(code));
      for (int k = 0; k < recog60j::kFeatureValues; ++k)
        data.templates.push_back(
            static_cast<uint8_t>((sums[k] * recog60j::kTemplateFactor + rendered / 2) / rendered));
      any = true;
    }
    if (!any) missing.push_back(code);
  }
  if (!missing.empty()) {
    std::fprintf(stderr, "gen_class_data: %zu classes have no glyph in the fonts, the first %d\n",
                 missing.size(), missing.front());
    return 1;
  }

  // Calibration on raw distances (scale 1).
  data.scale = recog60j::kScaleOne;
  const recog60j::Classifier raw(data);
  std::vector<long> right, wrong;
  for (int code = 0; code < recog60j::kClassCount; code += kCalibrationStep) {
    for (auto& renderer : renderers) {
      if (!renderer->Render(code, kCalibrationSize, work)) continue;
      const auto distances = raw.ClassDistances(recog60j::ComputeFeatureValues(&work.grid[0][0]));
      right.push_back(distances[code]);
      int nearestWrong = recog60j::kMaxDistance;
      for (int c = 0; c < recog60j::kClassCount; ++c)
        if (c != code) nearestWrong = std::min(nearestWrong, distances[c]);
      wrong.push_back(nearestWrong);
    }
  }
  const long right90 = std::max(1L, Percentile(right, 90));
  data.scale = static_cast<uint32_t>(static_cast<long>(kCleanDistance) * recog60j::kScaleOne / right90);
  const auto scaled = [&data](long v) { return v * data.scale / recog60j::kScaleOne; };
  std::printf(
      "gen_class_data: %zu templates; distances of the right class: median %ld, 90%% %ld; of the nearest "
      "other class: 10%% %ld, median %ld\n",
      data.classes.size(), scaled(Percentile(right, 50)), scaled(right90), scaled(Percentile(wrong, 10)),
      scaled(Percentile(wrong, 50)));

  const auto bytes = recog60j::SerializeClassData(data);
  if (!win::ReplaceFileBytes(argv[1],
                             std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
    std::fprintf(stderr, "gen_class_data: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
