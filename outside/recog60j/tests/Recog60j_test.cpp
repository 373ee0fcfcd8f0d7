// recog60j's calls on a class data file of the test's own: loading, the state before any data; and the
// class data reader on damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "recog60j.h"
#include "recog60j/ClassData.h"
#include "testkit/TestKit.h"

namespace {

// Class data of two templates with a projection that keeps the first 64 raw features.
recog60j::ClassData SmallClassData() {
  // Two templates of classes 7 and 6797, with calibration values distinct enough that the round
  // trip can tell scale, upper scale and knee apart.
  recog60j::ClassData data;
  data.calibration = {1234, 5678, 40};
  data.projection.factor = 2.5f;
  data.projection.mean.assign(recog60j::kRawFeatures, 0.125f);
  data.projection.matrix.assign(recog60j::kComponents * recog60j::kRawFeatures, 0.0f);
  // Row k of the matrix has its one at column k, so the projection keeps the first kComponents raw
  // features, each less the mean.
  for (int k = 0; k < recog60j::kComponents; ++k)
    data.projection.matrix[k * recog60j::kRawFeatures + k] = 1.0f;
  // 6797 is the highest class that still loads: a damaged record above it must be refused.
  data.classes = {7, 6797};
  // Each template holds kComponents values, so two templates take twice that many.
  data.templates.assign(2 * recog60j::kComponents, -9);
  return data;
}

TEST(Recog60jLoading, RefusesMissingDataAndAcceptsWindowsSeparators) {
  // Both a null folder and a missing folder return 0.
  EXPECT_EQ(NXKV_RECOG60J_Initial(nullptr), 0);
  std::string missing = "/nonexistent/recog60j";
  EXPECT_EQ(NXKV_RECOG60J_Initial(missing.data()), 0);
  // Nothing loaded: features all 0, no candidates.
  std::array<unsigned char, recog60j::kGridSide * recog60j::kGridSide> grid{};
  grid[20 * recog60j::kGridSide + 20] = 1;
  std::array<unsigned char, recog60j::kFeatureBytes> features;
  // Filling with 0xAA first lets the all-zero check show that the call wrote every byte.
  features.fill(0xAA);
  NXKV_RECOG60J_EXTRACTFTR(grid.data(), features.data());
  EXPECT_TRUE(std::all_of(features.begin(), features.end(), [](unsigned char b) { return b == 0; }));
  std::array<unsigned short, recog60j::kContextWords> context{};
  // With no class data loaded, the call returns no candidates.
  EXPECT_EQ(NXKV_RECOG61J_NORMAL_RECG(features.data(), 10, 10, context.data(), 'H'), 0);

  testkit::TempFolder folder("recog60j");
  const std::vector<uint8_t> bytes = recog60j::SerializeClassData(SmallClassData());
  std::ofstream(folder.File("recog60j.dat"), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A trailing backslash must still find recog60j.dat in the folder.
  std::string windows = folder.path() + "\\";
  EXPECT_EQ(NXKV_RECOG60J_Initial(windows.data()), 1);
  // Once the data is loaded, the same features give at least one candidate.
  EXPECT_GT(NXKV_RECOG61J_NORMAL_RECG(features.data(), 10, 10, context.data(), 'V'), 0);
}

TEST(Recog60jClassData, RoundTripsAndRefusesDamagedFiles) {
  const recog60j::ClassData data = SmallClassData();
  const std::vector<uint8_t> bytes = recog60j::SerializeClassData(data);
  std::string error;
  const auto back = recog60j::ParseClassData(bytes, error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->calibration.scale, 1234u);
  EXPECT_EQ(back->calibration.upperScale, 5678u);
  EXPECT_EQ(back->calibration.knee, 40u);
  EXPECT_EQ(back->projection.factor, 2.5f);
  EXPECT_EQ(back->projection.mean, data.projection.mean);
  EXPECT_EQ(back->projection.matrix, data.projection.matrix);
  EXPECT_EQ(back->classes, data.classes);
  EXPECT_EQ(back->templates, data.templates);

  // The first class record follows the 32-byte header and the 4-byte floats of the mean
  // (kRawFeatures) and the matrix (kComponents x kRawFeatures).
  constexpr size_t kFirstRecord = 32 + 4 * (recog60j::kRawFeatures * (1 + recog60j::kComponents));
  struct Damage {
    const char* what;
    size_t at;  // the byte to change, or the length to cut to
    int value;  // -1: cut the file at `at`
  };
  const Damage damages[] = {{"bad magic", 0, 'X'},
                            {"other feature layout", 8, 99},
                            {"template count too high", 12, 3},
                            {"zero scale", 16, 0},
                            {"knee beyond the largest distance", 26, 0x7F},
                            {"projection factor not a number", 31, 0xFF},
                            {"a mean not a number", 35, 0xFF},
                            {"class above 6797", kFirstRecord + 1, 0x1B},
                            {"truncated", bytes.size() - 1, -1},
                            {"header only", 32, -1}};
  for (const Damage& d : damages) {
    // Each case damages a fresh copy of the good bytes, so one damage never hides behind another.
    std::vector<uint8_t> damaged = bytes;
    if (d.value < 0) {
      damaged.resize(d.at);
    } else if (d.at == 16) {
      // All four bytes of the scale are zeroed: clearing a single byte of 1234 would still leave
      // it non-zero.
      std::fill(damaged.begin() + 16, damaged.begin() + 20, 0);
    } else if (d.at == 31 || d.at == 35) {
      // Sets the four bytes ending at `at` (28-31 for the factor, 32-35 for the first mean) to all
      // ones, an IEEE 754 NaN.
      std::fill(damaged.begin() + static_cast<long>(d.at) - 3, damaged.begin() + static_cast<long>(d.at) + 1,
                0xFF);
    } else {
      damaged[d.at] = static_cast<uint8_t>(d.value);
    }
    // Cleared first, so every case has to set its own message.
    error.clear();
    EXPECT_FALSE(recog60j::ParseClassData(damaged, error)) << d.what;
    EXPECT_FALSE(error.empty()) << d.what;
  }
}

}  // namespace
