// Connected components: the byte run table, labelling against a flood fill over the same runs, box
// merging, and pages wider than 10,000 pixels (more than 2,500 runs a row).
#include "images/CNCRec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace kvsdk {
namespace {

// Runs of a byte from their definition: black pixels at most two white pixels apart form one run.
std::vector<std::pair<int, int>> NaiveByteRuns(unsigned v) {
  std::vector<std::pair<int, int>> runs;
  for (int p = 0; p < 8; ++p) {
    if (!(v & (0x80u >> p))) continue;
    if (!runs.empty() && p - runs.back().second <= 3) {
      runs.back().second = p;
    } else {
      runs.push_back({p, p});
    }
  }
  return runs;
}

TEST(ByteRunTableTest, EveryEntryMatchesTheDefinition) {
  const ByteRuns* table = ByteRunTable();
  for (unsigned v = 0; v < 256; ++v) {
    const auto runs = NaiveByteRuns(v);
    const ByteRuns& e = table[v];
    ASSERT_EQ(e.count, runs.size()) << v;
    if (runs.size() > 0) {
      EXPECT_EQ(e.first1, runs[0].first) << v;
      EXPECT_EQ(e.last1, runs[0].second) << v;
    }
    if (runs.size() > 1) {
      EXPECT_EQ(e.first2, runs[1].first) << v;
      EXPECT_EQ(e.last2, runs[1].second) << v;
    }
    EXPECT_EQ(e.pixel0Black, (v & 0x80) != 0);
    EXPECT_EQ(e.pixel7Black, (v & 1) != 0);
  }
  EXPECT_EQ(table[0x05].count, 1);
  EXPECT_EQ(table[0x11].count, 2);
  EXPECT_EQ(table[0x99].count, 1);
  EXPECT_EQ(table[0xC3].count, 2);
}

struct Component {
  int left, top, right, bottom, pixels;
  bool operator==(const Component&) const = default;
};

// A flood fill over runs: runs inside a byte by the bridging rule, joined across byte borders only when
// both pixels are black; runs of neighbouring rows joined when they touch 8-connected. Components in the
// order of their first run (top-down, left to right).
std::vector<Component> FloodFill(const std::vector<uint8_t>& image, int width, int height) {
  const int rowBytes = (width + 7) / 8;
  struct Run {
    int y, first, last;
  };
  std::vector<std::vector<Run>> rows(height);
  for (int y = 0; y < height; ++y) {
    std::vector<Run>& runs = rows[y];
    for (int i = 0; i < rowBytes; ++i) {
      for (auto [f, l] : NaiveByteRuns(image[size_t(rowBytes) * y + i])) {
        const int first = 8 * i + f, last = 8 * i + l;
        if (!runs.empty() && runs.back().last == first - 1) {
          runs.back().last = last;  // black pixels on both sides of a byte border
        } else {
          runs.push_back({y, first, last});
        }
      }
    }
  }
  std::vector<Component> out;
  std::vector<std::vector<bool>> seen(height);
  for (int y = 0; y < height; ++y) seen[y].assign(rows[y].size(), false);
  for (int y = 0; y < height; ++y) {
    for (size_t r = 0; r < rows[y].size(); ++r) {
      if (seen[y][r]) continue;
      Component c{rows[y][r].first, y, rows[y][r].last, y, 0};
      std::vector<std::pair<int, size_t>> stack = {{y, r}};
      seen[y][r] = true;
      while (!stack.empty()) {
        auto [ry, ri] = stack.back();
        stack.pop_back();
        const Run& run = rows[ry][ri];
        c.left = std::min(c.left, run.first);
        c.right = std::max(c.right, run.last);
        c.top = std::min(c.top, ry);
        c.bottom = std::max(c.bottom, ry);
        c.pixels += run.last - run.first + 1;
        for (int ny : {ry - 1, ry + 1}) {
          if (ny < 0 || ny >= height) continue;
          for (size_t k = 0; k < rows[ny].size(); ++k) {
            const Run& o = rows[ny][k];
            if (!seen[ny][k] && o.last + 1 >= run.first && run.last >= o.first - 1) {
              seen[ny][k] = true;
              stack.push_back({ny, k});
            }
          }
        }
      }
      out.push_back(c);
    }
  }
  return out;
}

std::vector<Component> Label(const std::vector<uint8_t>& image, int width, int height) {
  CNCRec rec;
  EXPECT_EQ(rec.Setup(image.data(), width, height, 300), 1);
  EXPECT_EQ(rec.Run(), 1);
  std::vector<Component> out;
  for (int i = 0; i < rec.Count(); ++i) {
    const NCBox& b = rec.Boxes()[i];
    out.push_back({b.left, b.top, b.right, b.bottom, b.pixels});
  }
  return out;
}

TEST(CNCRecTest, RandomSparseImagesMatchAFloodFill) {
  std::mt19937 rng(1);
  for (int round = 0; round < 60; ++round) {
    const int width = 8 + int(rng() % 120), height = 1 + int(rng() % 60);
    const int rowBytes = (width + 7) / 8;
    const unsigned density = 2 + round % 6;  // one pixel in `density` is black
    std::vector<uint8_t> image(size_t(rowBytes) * height, 0);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (rng() % density == 0) image[size_t(rowBytes) * y + x / 8] |= uint8_t(0x80 >> (x % 8));
    ASSERT_EQ(Label(image, width, height), FloodFill(image, width, height)) << "round " << round;
  }
}

TEST(CNCRecTest, SmallShapes) {
  // 0x05: one run 5-7 of three pixels.
  EXPECT_EQ(Label({0x05}, 8, 1), (std::vector<Component>{{5, 0, 7, 0, 3}}));
  // A white pixel at a byte border separates runs.
  EXPECT_EQ(Label({0x06, 0x80}, 16, 1).size(), 2u);
  // Diagonal neighbours touch.
  EXPECT_EQ(Label({0x80, 0x40}, 8, 2), (std::vector<Component>{{0, 0, 1, 1, 2}}));
  // A U: two arms joined by the bottom row; the first arm's box survives, no hole is left, and a
  // component that starts later comes after it.
  const std::vector<uint8_t> u = {0x81, 0x00, 0x81, 0x00, 0xFF, 0x00, 0x00, 0x08};
  EXPECT_EQ(Label(u, 16, 4), (std::vector<Component>{{0, 0, 7, 2, 12}, {12, 3, 12, 3, 1}}));
  // An empty page.
  CNCRec empty;
  const std::vector<uint8_t> blank(40, 0);
  ASSERT_EQ(empty.Setup(blank.data(), 40, 8, 300), 1);
  EXPECT_EQ(empty.Run(), 1);
  EXPECT_EQ(empty.Count(), 0);
  EXPECT_EQ(CNCRec().Run(), 0);
  EXPECT_EQ(CNCRec().Setup(nullptr, 8, 8, 300), 0);
  // Resolutions the size rules cannot scale to are refused, not overflowed.
  for (const int dpi : {0, -300, 100001, INT32_MAX})
    EXPECT_EQ(CNCRec().Setup(blank.data(), 40, 8, dpi), 0) << dpi;
}

TEST(CNCRecTest, PagesWiderThanTenThousandPixels) {
  // 12000 pixels with two runs in every byte: 3000 runs a row.
  const int width = 12000, height = 6, rowBytes = width / 8;
  std::vector<uint8_t> image(size_t(rowBytes) * height, 0x88);
  for (int i = 0; i < rowBytes; ++i) image[size_t(rowBytes) * 3 + i] = 0;  // two bands of rows
  const std::vector<Component> got = Label(image, width, height);
  EXPECT_EQ(got.size(), 2u * 3000);
  EXPECT_EQ(got, FloodFill(image, width, height));
}

// A page with the given boxes (filled rectangles) labelled at 300 dpi.
CNCRec* Boxes(std::vector<Component> rects, int width = 3000, int height = 3000) {
  const int rowBytes = (width + 7) / 8;
  std::vector<uint8_t> image(size_t(rowBytes) * height, 0);
  for (const Component& r : rects)
    for (int y = r.top; y <= r.bottom; ++y)
      for (int x = r.left; x <= r.right; ++x) image[size_t(rowBytes) * y + x / 8] |= uint8_t(0x80 >> (x % 8));
  auto* rec = new CNCRec;
  rec->Setup(image.data(), width, height, 300);
  rec->Run();
  return rec;
}

TEST(CNCRecTest, MergeBoxesMarginSizeAndOverlap) {
  std::unique_ptr<CNCRec> rec(Boxes({{19, 100, 30, 110, 0},      // left edge inside the 20-pixel margin
                                     {100, 100, 110, 1101, 0},   // 1001 high: too large
                                     {200, 100, 210, 1100, 0},   // 1000 high: kept
                                     {300, 2975, 310, 2980, 0},  // 20 from the bottom: kept
                                     {400, 2975, 410, 2981, 0}}));
  EXPECT_EQ(rec->MergeBoxes(1), 2);
  EXPECT_EQ(rec->Boxes()[0].left, 200);
  EXPECT_EQ(rec->Boxes()[1].left, 300);
  // Without the flag every box stays; overlapping boxes merge (touching ones too).
  std::unique_ptr<CNCRec> overlap(
      Boxes({{100, 100, 200, 110, 0}, {150, 105, 160, 300, 0}, {50, 120, 100, 130, 0}, {10, 10, 12, 12, 0}},
            400, 400));
  // Labelled: three components (the dot, the cross, the bar whose pixels touch nothing but whose box
  // touches the cross's box).
  ASSERT_EQ(overlap->Count(), 3);
  std::unique_ptr<NCBox[]> copy(new NCBox[3]);
  std::copy(overlap->Boxes(), overlap->Boxes() + 3, copy.get());
  EXPECT_EQ(overlap->MergeBoxes(0), 2);
  EXPECT_EQ(overlap->Boxes()[1].left, 50);  // the cross grew over the bar's box
  EXPECT_EQ(overlap->Boxes()[1].bottom, 300);
  // Sorting by top keeps equal tops in order.
  CNCRec sorter;
  std::swap(copy[0], copy[2]);
  sorter.SortByTop(std::move(copy), 3);
  EXPECT_EQ(sorter.SortedBoxes()[0].top, 10);
  EXPECT_LE(sorter.SortedBoxes()[1].top, sorter.SortedBoxes()[2].top);
}

}  // namespace
}  // namespace kvsdk
