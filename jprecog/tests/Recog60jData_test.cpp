// recog60j's build-time class data against recog60j's contract, on glyphs rendered by FreeType and prepared
// as glyphjp32 prepares a box: candidate counts, order and classes, the GETDISTANCE scale, the symbol
// restriction, and a handful of characters.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "GlyphRenderer.h"
#include "recog60j.h"
#include "recog60j/Classifier.h"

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

  glyphjp::GlyphRenderer renderer_{kGothic, 0};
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

}  // namespace
