// recog60j against its contract, on its build-time class data and glyphs rendered by FreeType: loading,
// feature vectors, candidate counts, order and classes, the GETDISTANCE scale, the symbol restriction,
// and a handful of characters; and the class data reader on damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>

#include "ClassData.h"
#include "Classifier.h"
#include "GlyphRenderer.h"
#include "recog60j.h"

namespace {

constexpr const char* kGothic = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
constexpr int kGood = 75;      // below this a kana is not doubtful; kanji are doubtful above 80
constexpr int kDoubtful = 90;  // from here a box is worth splitting

struct Recognition {
  int count = 0;
  std::array<unsigned short, recog60j::kContextWords> context{};
  std::array<unsigned char, recog60j::kFeatureBytes> features{};
};

class Recog60jTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string dir = VTL_JPDATA_DIR;
    ASSERT_EQ(NXKV_RECOG60J_Initial(dir.data()), 1);
  }

  // Renders class `code` from IPA Gothic at `pixels` and recognises it.
  Recognition Recognise(int code, int pixels = 42, bool symbols = false) {
    Recognition r;
    glyphjp::GlyphWork work;
    EXPECT_TRUE(renderer_.Render(code, pixels, work)) << code;
    NXKV_RECOG60J_EXTRACTFTR(&work.grid[0][0], r.features.data());
    r.context[recog60j::kContextAcrossSize] = 40;
    r.count = symbols ? NXKV_RECOG61J_SYMB_RECG(r.features.data(), 40, 40, r.context.data(), 'H')
                      : NXKV_RECOG61J_NORMAL_RECG(r.features.data(), 40, 40, r.context.data(), 'H');
    return r;
  }

  recog60j::GlyphRenderer renderer_{kGothic, 0};
};

TEST_F(Recog60jTest, ReadsCleanCharactersWellBelowTheGoodBound) {
  // 日 本 語 書 あ ア ッ 。 「 (its vertical form) A 7 x
  const int codes[] = {2159, 2597, 827, 1302, 6356, 6439, 6472, 6587, 6638, 6708, 6534, 6531, 6583};
  for (int code : codes) {
    const Recognition r = Recognise(code);
    ASSERT_GT(r.count, 0) << code;
    EXPECT_EQ(r.context[0], code);
    EXPECT_LT(r.context[recog60j::kDistanceWord], kGood) << code;
  }
}

TEST_F(Recog60jTest, KeepsToTheCandidateContract) {
  const Recognition r = Recognise(2159);  // 日
  ASSERT_EQ(r.count, recog60j::kMaxCandidates);
  std::set<int> seen;
  for (int i = 0; i < r.count; ++i) {
    EXPECT_LT(r.context[i], recog60j::kClassCount);
    EXPECT_TRUE(seen.insert(r.context[i]).second) << "class " << r.context[i] << " twice";
    if (i > 0) {
      EXPECT_LE(r.context[recog60j::kDistanceWord + i - 1], r.context[recog60j::kDistanceWord + i]);
    }
    // GETDISTANCE is the same distance, four times over.
    EXPECT_EQ(NXKV_RECOG61J_GETDISTANCE(const_cast<unsigned char*>(r.features.data()), r.context[i]),
              4 * r.context[recog60j::kDistanceWord + i]);
  }
  for (int w = recog60j::kDistanceWord + r.count; w < recog60j::kContextWords; ++w)
    EXPECT_EQ(r.context[w], 0);
  for (int w = r.count; w < recog60j::kDistanceWord; ++w) EXPECT_EQ(r.context[w], 0);
}

TEST_F(Recog60jTest, PutsWrongClassesAboveTheDoubtfulBound) {
  Recognition r = Recognise(2159);  // 日 against 語, あ, 。 and A
  for (int wrong : {827, 6356, 6587, 6534})
    EXPECT_GT(NXKV_RECOG61J_GETDISTANCE(r.features.data(), wrong), 4 * kDoubtful) << wrong;
  EXPECT_EQ(NXKV_RECOG61J_GETDISTANCE(r.features.data(), -1), 4 * recog60j::kMaxDistance);
  EXPECT_EQ(NXKV_RECOG61J_GETDISTANCE(r.features.data(), recog60j::kClassCount), 4 * recog60j::kMaxDistance);
}

TEST_F(Recog60jTest, SymbolRecognitionKeepsToTheSymbolClasses) {
  const Recognition dash = Recognise(6612, 42, true);  // ー
  ASSERT_GT(dash.count, 0);
  for (int i = 0; i < dash.count; ++i)
    EXPECT_TRUE(recog60j::IsSymbolClass(dash.context[i])) << dash.context[i];
  const Recognition kanji = Recognise(2159, 42, true);  // 日 has no symbol class of its own
  for (int i = 0; i < kanji.count; ++i) EXPECT_NE(kanji.context[i], 2159);
}

TEST(Recog60jLoading, RefusesMissingDataAndAcceptsWindowsSeparators) {
  EXPECT_EQ(NXKV_RECOG60J_Initial(nullptr), 0);
  std::string missing = "/nonexistent/recog60j";
  EXPECT_EQ(NXKV_RECOG60J_Initial(missing.data()), 0);
  // Nothing loaded: features all 0, no candidates.
  std::array<unsigned char, recog60j::kGridSide * recog60j::kGridSide> grid{};
  grid[20 * recog60j::kGridSide + 20] = 1;
  std::array<unsigned char, recog60j::kFeatureBytes> features;
  features.fill(0xAA);
  NXKV_RECOG60J_EXTRACTFTR(grid.data(), features.data());
  EXPECT_TRUE(std::all_of(features.begin(), features.end(), [](unsigned char b) { return b == 0; }));
  std::array<unsigned short, recog60j::kContextWords> context{};
  EXPECT_EQ(NXKV_RECOG61J_NORMAL_RECG(features.data(), 10, 10, context.data(), 'H'), 0);
  std::string windows = std::string(VTL_JPDATA_DIR) + "\\";
  EXPECT_EQ(NXKV_RECOG60J_Initial(windows.data()), 1);
  EXPECT_GT(NXKV_RECOG61J_NORMAL_RECG(features.data(), 10, 10, context.data(), 'V'), 0);
}

// Class data of two templates with a projection that keeps the first 64 raw features.
recog60j::ClassData SmallClassData() {
  recog60j::ClassData data;
  data.calibration = {1234, 5678, 40};
  data.projection.factor = 2.5f;
  data.projection.mean.assign(recog60j::kRawFeatures, 0.125f);
  data.projection.matrix.assign(recog60j::kComponents * recog60j::kRawFeatures, 0.0f);
  for (int k = 0; k < recog60j::kComponents; ++k)
    data.projection.matrix[k * recog60j::kRawFeatures + k] = 1.0f;
  data.classes = {7, 6797};
  data.templates.assign(2 * recog60j::kComponents, -9);
  return data;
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
    std::vector<uint8_t> damaged = bytes;
    if (d.value < 0) {
      damaged.resize(d.at);
    } else if (d.at == 16) {
      std::fill(damaged.begin() + 16, damaged.begin() + 20, 0);
    } else if (d.at == 31 || d.at == 35) {
      std::fill(damaged.begin() + static_cast<long>(d.at) - 3, damaged.begin() + static_cast<long>(d.at) + 1,
                0xFF);
    } else {
      damaged[d.at] = static_cast<uint8_t>(d.value);
    }
    error.clear();
    EXPECT_FALSE(recog60j::ParseClassData(damaged, error)) << d.what;
    EXPECT_FALSE(error.empty()) << d.what;
  }
}

}  // namespace
