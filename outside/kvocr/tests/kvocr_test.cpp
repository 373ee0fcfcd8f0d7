// fnKvLayoutInfo over the real kvsdk and docsplit, laid beside kvocr in a folder of the test: the blocks
// of a two-column page with rows counted from the bottom, the result file left beside the image, a
// capacity smaller than the blocks found, and the failures that find nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "TestPages.h"
#include "kvocr.h"
#include "testkit/TestImages.h"
#include "win/codepage.h"
#include "win/module.h"

namespace {

using ocrbridge::testing::TempFolder;
namespace fs = std::filesystem;

const std::vector<std::string> kColumn = {
    "The quick brown fox", "jumps over the lazy", "dog near the river", "bank every morning",
    "before the baker",    "opens his shop and",  "sells fresh bread",
};

struct Blocks {
  int32_t n = 0;
  std::vector<int32_t> left, right, top, bottom, type;
  explicit Blocks(size_t capacity)
      : left(capacity, -7),
        right(capacity, -7),
        top(capacity, -7),
        bottom(capacity, -7),
        type(capacity, -7) {}
};

class KvocrTest : public ::testing::Test {
 protected:
  // Links kvocr, and unless `withSdk` is false kvsdk and docsplit, into the test's folder and loads kvocr
  // from there.
  void Lay(bool withSdk) {
    fs::create_symlink(KVOCR_LIB, temp_ / "libkvocr.so");
    if (withSdk) LaySdk();
    ASSERT_TRUE(module_.Load("kvocr.dll", temp_.path())) << module_.error();
    call_ = module_.As<decltype(&fnKvLayoutInfo)>("fnKvLayoutInfo");
    ASSERT_NE(call_, nullptr);
  }
  void LaySdk() {
    fs::create_symlink(KVSDK_LIB, temp_ / "libkvsdk.so");
    fs::create_symlink(DOCSPLIT_LIB, temp_ / "libdocsplit.so");
    fs::create_symlink(ROWSPLIT_LIB, temp_ / "librowsplit.so");
    fs::create_symlink(CONVERT_LIB, temp_ / "libconvert.so");
  }
  Blocks Run(const std::string& image, size_t capacity, int language = 0) {
    Blocks b(std::max<size_t>(capacity, 1));  // a capacity of 0 still comes with arrays
    b.n = call_(b.left.data(), b.right.data(), b.top.data(), b.bottom.data(), b.type.data(),
                static_cast<int32_t>(capacity), language, win::Utf8ToUtf16(image).c_str(), 0);
    return b;
  }
  std::string TwoColumnPage() {
    imaging::Image page = testkit::TextPage({}, 2400, 1000);
    testkit::DrawTextLines(page, kColumn, 100, 150);
    testkit::DrawTextLines(page, kColumn, 1300, 150);
    const std::string path = temp_ / "layout_analysis.bmp";
    EXPECT_TRUE(page.Save(path, imaging::ImageFormat::Bmp));
    return path;
  }

  TempFolder temp_;
  win::Module module_;
  decltype(&fnKvLayoutInfo) call_ = nullptr;
};

TEST_F(KvocrTest, TwoColumnsWithRowsFromTheBottomAndTheResultFileBeside) {
  Lay(true);
  const std::string image = TwoColumnPage();
  const Blocks b = Run(image, 256, 3);
  ASSERT_EQ(b.n, 2);
  EXPECT_TRUE(fs::exists(temp_ / "layout_analysis.PST"));
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(b.type[i], 0) << i;  // horizontal text
    EXPECT_NEAR(b.top[i], 999 - 150, 30) << i;
    EXPECT_LT(b.bottom[i], b.top[i] - 6 * 80) << i;
    EXPECT_GE(b.bottom[i], 0) << i;
    EXPECT_LT(b.left[i], b.right[i]) << i;
  }
  EXPECT_LT(b.right[0], 1300);
  EXPECT_GE(b.left[1], 1250);
  EXPECT_EQ(b.left[2], -7);

  // A capacity below the blocks found fills what it holds and still tells how many there are.
  const Blocks one = Run(image, 1);
  EXPECT_EQ(one.n, 2);
  EXPECT_EQ(one.left[0], b.left[0]);
  const Blocks none = Run(image, 0);
  EXPECT_EQ(none.n, 2);
}

TEST_F(KvocrTest, NothingFoundWithoutImageOrSdkOrArrays) {
  Lay(false);
  const std::string image = TwoColumnPage();
  EXPECT_EQ(Run(image, 256).n, 0);  // no kvsdk beside kvocr
  LaySdk();
  EXPECT_EQ(Run(temp_ / "missing.bmp", 256).n, 0);
  ocrbridge::testing::WriteBytes(temp_ / "junk.bmp", "BM not an image");
  EXPECT_EQ(Run(temp_ / "junk.bmp", 256).n, 0);
  ASSERT_TRUE(testkit::TextPage({}, 400, 300).Save(temp_ / "blank.bmp", imaging::ImageFormat::Bmp));
  EXPECT_EQ(Run(temp_ / "blank.bmp", 256).n, 0);
  int32_t a[4] = {};
  EXPECT_EQ(call_(nullptr, a, a, a, a, 1, 0, u"x.bmp", 0), 0);
  EXPECT_EQ(call_(a, a, a, a, a, -1, 0, win::Utf8ToUtf16(image).c_str(), 0), 0);
  EXPECT_EQ(call_(a, a, a, a, a, 1, 0, nullptr, 0), 0);
  EXPECT_EQ(Run(image, 256, 99).n, 2);  // an index beyond the SDK's languages counts as English
}

}  // namespace
