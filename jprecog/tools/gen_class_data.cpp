// Writes recog60j's class data. Every class is rendered from each given font at several sizes and
// prepared as glyphjp32 prepares a box; its raw features are measured. A linear discriminant analysis
// over these samples gives the projection to 64 components: the within-class scatter (a class over fonts
// and sizes), lightly regularised, is whitened, and the 64 strongest directions of the between-class
// scatter in that space are kept. The mean components of each font, regular and thickened, become the
// templates of the class.
// Finally the distances are calibrated on renderings at a size between the template sizes: the 90th
// percentile of the distances to the right class is set to kCleanDistance, and the median distance to
// the nearest class of another character to kWrongDistance (two linear pieces meeting at the first).
//
// Usage: gen_class_data OUTPUT FONT[:FACE]...
#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "GlyphRenderer.h"
#include "recog60j/Classifier.h"
#include "win/fileio.h"

namespace {

// Pixel sizes (about 8, 10 and 14 pt at 300 dpi) of the regular samples, and of those thickened to
// stand for bold faces and heavy print.
constexpr int kTemplateSizes[] = {32, 42, 58};
constexpr int kBoldSizes[] = {36, 50};
constexpr int kCalibrationSize = 50;      // 12 pt at 300 dpi
constexpr int kCalibrationStep = 29;      // every 29th class is measured
constexpr int kCleanDistance = 40;        // the 90th percentile of right classes
constexpr int kWrongDistance = 100;       // the median of the nearest wrong character
constexpr double kRegularisation = 0.05;  // share of the mean within-class variance added to each
constexpr double kClipQuantile = 0.999;   // the components of this share of samples fit a signed byte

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

template <typename T>
T Percentile(std::vector<T> values, double share) {
  if (values.empty()) return T{};
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<size_t>(static_cast<double>(values.size()) * share))];
}

struct Sample {
  int code;
  int variant;  // 2 * font + 1 when thickened
  recog60j::RawFeatures raw;
};

recog60j::Projection Discriminant(const std::vector<Sample>& samples) {
  constexpr int R = recog60j::kRawFeatures;
  std::vector<Eigen::VectorXd> classMeans(recog60j::kClassCount, Eigen::VectorXd::Zero(R));
  std::vector<int> counts(recog60j::kClassCount, 0);
  Eigen::VectorXd mean = Eigen::VectorXd::Zero(R);
  for (const Sample& s : samples) {
    const Eigen::VectorXd x = Eigen::Map<const Eigen::VectorXf>(s.raw.data(), R).cast<double>();
    classMeans[s.code] += x;
    ++counts[s.code];
    mean += x;
  }
  mean /= static_cast<double>(samples.size());
  Eigen::MatrixXd within(static_cast<Eigen::Index>(samples.size()), R);
  for (size_t i = 0; i < samples.size(); ++i) {
    const Sample& s = samples[i];
    within.row(static_cast<Eigen::Index>(i)) =
        (Eigen::Map<const Eigen::VectorXf>(s.raw.data(), R).cast<double>() -
         classMeans[s.code] / counts[s.code])
            .transpose();
  }
  Eigen::MatrixXd between(recog60j::kClassCount, R);
  for (int c = 0; c < recog60j::kClassCount; ++c)
    between.row(c) = (classMeans[c] / counts[c] - mean).transpose();
  Eigen::MatrixXd sw = within.transpose() * within / static_cast<double>(samples.size());
  const Eigen::MatrixXd sb = between.transpose() * between / recog60j::kClassCount;
  sw += Eigen::MatrixXd::Identity(R, R) * (kRegularisation * sw.trace() / R);

  const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> swSolver(sw);
  const Eigen::MatrixXd whiten =
      swSolver.eigenvectors() * swSolver.eigenvalues().cwiseSqrt().cwiseInverse().asDiagonal();
  const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> sbSolver(whiten.transpose() * sb * whiten);
  // Eigenvalues come in ascending order: the strongest directions are the last columns.
  const Eigen::MatrixXd strongest =
      sbSolver.eigenvectors().rightCols(recog60j::kComponents).rowwise().reverse();
  const Eigen::MatrixXd rows = (whiten * strongest).transpose();

  recog60j::Projection projection;
  projection.factor = 1;
  for (int j = 0; j < R; ++j) projection.mean.push_back(static_cast<float>(mean[j]));
  for (int k = 0; k < recog60j::kComponents; ++k)
    for (int j = 0; j < R; ++j) projection.matrix.push_back(static_cast<float>(rows(k, j)));
  // The factor that lets the components of nearly every sample fit a signed byte.
  std::vector<double> magnitudes;
  for (size_t i = 0; i < samples.size(); i += 7) {
    const Eigen::VectorXd x =
        Eigen::Map<const Eigen::VectorXf>(samples[i].raw.data(), R).cast<double>() - mean;
    const Eigen::VectorXd y = rows * x;
    for (int k = 0; k < recog60j::kComponents; ++k) magnitudes.push_back(std::abs(y[k]));
  }
  projection.factor = static_cast<float>(127.0 / std::max(1e-9, Percentile(magnitudes, kClipQuantile)));
  return projection;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: gen_class_data OUTPUT FONT[:FACE]...\n");
    return 2;
  }
  std::vector<std::unique_ptr<glyphjp::GlyphRenderer>> renderers;
  for (int a = 2; a < argc; ++a) {
    const FontArg font = ParseFontArg(argv[a]);
    renderers.push_back(std::make_unique<glyphjp::GlyphRenderer>(font.path, font.face));
    if (!renderers.back()->Ok()) {
      std::fprintf(stderr, "gen_class_data: cannot open the font %s\n", argv[a]);
      return 1;
    }
  }

  std::vector<Sample> samples;
  glyphjp::GlyphWork work;
  for (int code = 0; code < recog60j::kClassCount; ++code) {
    const size_t before = samples.size();
    for (size_t f = 0; f < renderers.size(); ++f)
      for (bool bold : {false, true})
        for (int size : bold ? std::span<const int>(kBoldSizes) : std::span<const int>(kTemplateSizes))
          if (renderers[f]->Render(code, size, work, bold))
            samples.push_back(
                {code, static_cast<int>(2 * f + bold), recog60j::ComputeRawFeatures(&work.grid[0][0])});
    if (samples.size() == before) {
      std::fprintf(stderr, "gen_class_data: class %d has no glyph in the fonts\n", code);
      return 1;
    }
  }

  recog60j::ClassData data;
  data.projection = Discriminant(samples);
  for (size_t i = 0; i < samples.size();) {
    // The samples of one class, font and weight follow each other.
    size_t end = i;
    std::array<long, recog60j::kComponents> sums{};
    while (end < samples.size() && samples[end].code == samples[i].code &&
           samples[end].variant == samples[i].variant) {
      const auto components = recog60j::Project(data.projection, samples[end].raw);
      for (int k = 0; k < recog60j::kComponents; ++k) sums[k] += components[k];
      ++end;
    }
    const long n = static_cast<long>(end - i);
    data.classes.push_back(static_cast<uint16_t>(samples[i].code));
    for (int k = 0; k < recog60j::kComponents; ++k)
      data.templates.push_back(static_cast<int8_t>(std::lround(static_cast<double>(sums[k]) / n)));
    i = end;
  }

  // Calibration on unscaled distances, in sixteenths.
  constexpr int kSixteenths = 16;
  data.calibration = {kSixteenths * recog60j::kScaleOne, kSixteenths * recog60j::kScaleOne,
                      recog60j::kMaxDistance};
  const recog60j::Classifier unscaled(data);
  std::vector<int> right, wrong;
  for (int code = 0; code < recog60j::kClassCount; code += kCalibrationStep) {
    for (auto& renderer : renderers) {
      if (!renderer->Render(code, kCalibrationSize, work)) continue;
      const auto distances = unscaled.ClassDistances(
          recog60j::Project(data.projection, recog60j::ComputeRawFeatures(&work.grid[0][0])));
      right.push_back(distances[code]);
      int nearestWrong = recog60j::kMaxDistance;
      for (int c = 0; c < recog60j::kClassCount; ++c)
        if (glyphjp::GlyphRenderer::CodePoint(c) != glyphjp::GlyphRenderer::CodePoint(code))
          nearestWrong = std::min(nearestWrong, distances[c]);
      wrong.push_back(nearestWrong);
    }
  }
  const int right90 = std::max(1, Percentile(right, 0.9));
  const int wrongMedian = Percentile(wrong, 0.5);
  auto& calibration = data.calibration;
  calibration.scale =
      static_cast<uint32_t>(int64_t{kCleanDistance} * kSixteenths * recog60j::kScaleOne / right90);
  calibration.knee = kCleanDistance;
  calibration.upperScale =
      wrongMedian > right90 ? static_cast<uint32_t>(int64_t{kWrongDistance - kCleanDistance} * kSixteenths *
                                                    recog60j::kScaleOne / (wrongMedian - right90))
                            : calibration.scale;
  const auto scaled = [&calibration](int v) { return calibration.Distance(v / double{kSixteenths}); };
  std::printf(
      "gen_class_data: %zu templates from %zu samples; distances of the right class: median %d, 90%% %d; "
      "of the nearest other character: 10%% %d, median %d\n",
      data.classes.size(), samples.size(), scaled(Percentile(right, 0.5)), scaled(right90),
      scaled(Percentile(wrong, 0.1)), scaled(wrongMedian));

  const auto bytes = recog60j::SerializeClassData(data);
  if (!win::ReplaceFileBytes(argv[1],
                             std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
    std::fprintf(stderr, "gen_class_data: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
