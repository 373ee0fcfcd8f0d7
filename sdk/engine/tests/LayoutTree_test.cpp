// The layout tree: child array, iteration, selection, hit tests, clipping and region kinds.
#include <gtest/gtest.h>

#include <vector>

#include "CColumn.h"
#include "CImageBound.h"
#include "CTable.h"

namespace kvsdk {
namespace {

// The page is the root of every test below; its rectangle runs from 0 to 999 each way, and regions
// that touch those edges still count as inside it.
CImageBound Page() { return CImageBound(CRect{0, 0, 999, 999}); }

// The left edges of the children, in order.
std::vector<int32_t> Lefts(CRectRoot& region) {
  std::vector<int32_t> lefts;
  for (int i = 0; i < region.Count(); ++i) lefts.push_back(region.GetAt(i)->left);
  return lefts;
}

// Column i spans left i*10 to right i*10+5, so Lefts() of n columns reads 0, 10, 20 and so on.
// Every one lies on the page up to i = 99, where the right edge is 995.
void AddColumns(CRectRoot& root, int count) {
  for (int i = 0; i < count; ++i)
    ASSERT_EQ(root.AddRegion(CRect{i * 10, 0, i * 10 + 5, 5}, kKindHorizontal), 1);
}

// Capacity grows in steps of five: five children fill 5 slots, and the sixth child takes it to 10.
TEST(ChildArray, GrowsByFiveAndShrinksOnceFourSlotsAreFree) {
  CImageBound root = Page();
  AddColumns(root, 5);
  EXPECT_EQ(root.capacity(), 5);
  AddColumns(root, 1);
  EXPECT_EQ(root.Count(), 6);
  EXPECT_EQ(root.capacity(), 10);
  EXPECT_EQ(root.selected(), 5);  // the new child is selected

  // 6 in 10 slots: removing one with 4 free shrinks to 5; then the array is kept until the last child.
  for (int countAfter = 5; countAfter >= 0; --countAfter) {
    // Removal always takes the first child, so the capacity after each step depends only on the
    // count.
    ASSERT_EQ(root.RemoveAt(0), 1);
    EXPECT_EQ(root.Count(), countAfter);
    // Traced: 6 in 10 slots has 4 free, so the first removal shrinks to 5. Counts 4 to 1 keep 5
    // slots, and removing the last child frees the array.
    EXPECT_EQ(root.capacity(), countAfter > 0 ? 5 : 0);
  }
  EXPECT_EQ(root.RemoveAt(0), 0);
  EXPECT_EQ(root.selected(), -1);
}

TEST(ChildArray, ShrinksAgainWhenFourSlotsAreFreeInTen) {
  CImageBound root = Page();
  AddColumns(root, 10);
  EXPECT_EQ(root.capacity(), 10);
  for (int i = 0; i < 4; ++i) root.RemoveAt(0);
  EXPECT_EQ(root.capacity(), 10);  // 6 children, 4 free
  // The shrink happens on the removal that finds 4 slots already free. After 4 removals 6 of 10
  // are used and nothing changes; the fifth removal leaves 5 in 5. The survivors keep their order.
  root.RemoveAt(0);
  EXPECT_EQ(root.capacity(), 5);
  EXPECT_EQ(Lefts(root), (std::vector<int32_t>{50, 60, 70, 80, 90}));
}

TEST(Iteration, RemovingTheCurrentChildDoesNotSkipTheNext) {
  CImageBound root = Page();
  AddColumns(root, 5);
  std::vector<int32_t> visited;
  // First() and Next() walk an internal cursor, and RemoveCurrent() removes the child at that
  // cursor.
  for (CRectRoot* child = root.First(); child; child = root.Next()) {
    visited.push_back(child->left);
    // The two removed children are neighbours. After each removal, Next() still returns the child
    // that slid into the freed index, so 20 and 30 are both visited.
    if (child->left == 10 || child->left == 20) root.RemoveCurrent();
  }
  EXPECT_EQ(visited, (std::vector<int32_t>{0, 10, 20, 30, 40}));
  EXPECT_EQ(Lefts(root), (std::vector<int32_t>{0, 30, 40}));
  // With three children left, index 3 is one past the end; it and -1 both give nullptr rather than
  // failing.
  EXPECT_EQ(root.GetAt(3), nullptr);
  EXPECT_EQ(root.GetAt(-1), nullptr);
}

TEST(Insertion, AddRegionRefusesARegionPokingOutAppendRegionTakesIt) {
  CImageBound root = Page();
  const CRect pokes{0, 0, 1000, 10};  // one pixel beyond the right edge
  // A refused AddRegion allocates no slots; the capacity stays 0. AppendRegion adds the same
  // rectangle without any bounds check.
  EXPECT_EQ(root.AddRegion(pokes, kKindHorizontal), 0);
  EXPECT_EQ(root.Count(), 0);
  EXPECT_EQ(root.capacity(), 0);
  EXPECT_EQ(root.AppendRegion(pokes, kKindHorizontal), 1);
  EXPECT_EQ(root.Count(), 1);
  // Both corners equal the page's own, so the containment test is inclusive.
  EXPECT_EQ(root.AddRegion(CRect{0, 0, 999, 999}, kKindPicture), 1);  // edges included
  EXPECT_EQ(root.AddRegion(CRect{0, 0, 10, 10}, 64), 0);              // no region of that kind
}

TEST(Insertion, InsertAtPlacesAndSelects) {
  CImageBound root = Page();
  AddColumns(root, 5);
  root.Select(1);
  // Index 2 places the new column between lefts 10 and 20. Six children need the 10-slot array,
  // and the selection moves from 1 to the inserted child.
  EXPECT_EQ(root.InsertAt(std::make_unique<CColumn>(CRect{500, 0, 505, 5}, kKindHorizontal), 2), 1);
  EXPECT_EQ(Lefts(root), (std::vector<int32_t>{0, 10, 500, 20, 30, 40}));
  EXPECT_EQ(root.capacity(), 10);
  EXPECT_EQ(root.selected(), 2);
  // Index 7 lies beyond the six children and is refused, as is -1.
  EXPECT_EQ(root.InsertAt(std::make_unique<CColumn>(CRect{0, 0, 5, 5}, kKindHorizontal), 7), 0);
  EXPECT_EQ(root.InsertAt(std::make_unique<CColumn>(CRect{0, 0, 5, 5}, kKindHorizontal), -1), 0);
}

TEST(RegionKinds, TheRootCreatesByKindAndTablesCreateTextCells) {
  CImageBound root = Page();
  const CRect r{0, 0, 10, 10};
  // The root builds a CColumn for both the vertical and the Latin kind, and the column keeps the
  // kind it was asked for.
  EXPECT_NE(dynamic_cast<CColumn*>(root.CreateChild(r, kKindVertical).get()), nullptr);
  EXPECT_NE(dynamic_cast<CColumn*>(root.CreateChild(r, kKindLatin).get()), nullptr);
  EXPECT_EQ(root.CreateChild(r, kKindLatin)->GetKind(), kKindLatin);
  EXPECT_NE(dynamic_cast<CGraph*>(root.CreateChild(r, kKindPicture).get()), nullptr);
  EXPECT_NE(dynamic_cast<CTable*>(root.CreateChild(r, kKindTable).get()), nullptr);
  // CreateChild returns nullptr for the red-ink kind, so AddRegion cannot create a child of that
  // kind.
  EXPECT_EQ(root.CreateChild(r, kKindRedInk), nullptr);
  CTable table(r);
  // A table makes a horizontal CColumn cell whatever kind is asked for; here a picture is
  // requested.
  const auto cell = table.CreateChild(r, kKindPicture);
  ASSERT_NE(dynamic_cast<CColumn*>(cell.get()), nullptr);
  EXPECT_EQ(cell->GetKind(), kKindHorizontal);
  // A column takes no children.
  CColumn column(r, kKindHorizontal);
  EXPECT_EQ(column.AddRegion(CRect{1, 1, 2, 2}, kKindHorizontal), 0);
}

TEST(ReplaceChild, KeepsThePositionAndSelectsTheNewRegion) {
  CImageBound root = Page();
  AddColumns(root, 3);
  // The Latin region lands at index 3, between the three columns and the last column.
  root.AddRegion(CRect{100, 100, 200, 200}, kKindLatin);
  AddColumns(root, 1);
  CRectRoot* latin = root.GetAt(3);
  // The replacement takes the old child's rectangle and index, and ReplaceChild selects it. The
  // count stays 5.
  EXPECT_EQ(root.ReplaceChild(latin, kKindHorizontal), 1);
  EXPECT_EQ(root.GetAt(3)->GetKind(), kKindHorizontal);
  EXPECT_EQ(root.GetAt(3)->rect(), (CRect{100, 100, 200, 200}));
  EXPECT_EQ(root.selected(), 3);
  EXPECT_EQ(root.Count(), 5);
  CColumn stranger(CRect{0, 0, 1, 1}, kKindHorizontal);
  // A region that is not a child of the root gives -1.
  EXPECT_EQ(root.ReplaceChild(&stranger, kKindHorizontal), -1);
}

TEST(MoveAfter, MovesAndSelects) {
  CImageBound root = Page();
  AddColumns(root, 4);
  // MoveAfter(a, b) moves b to just after a. Here the child with left 0 goes after the one with
  // left 20, and the moved child is selected at its new index 2.
  EXPECT_EQ(root.MoveAfter(root.GetAt(2), root.GetAt(0)), 1);
  EXPECT_EQ(Lefts(root), (std::vector<int32_t>{10, 20, 0, 30}));
  EXPECT_EQ(root.selected(), 2);
  EXPECT_EQ(root.MoveAfter(root.GetAt(0), root.GetAt(3)), 1);
  EXPECT_EQ(Lefts(root), (std::vector<int32_t>{10, 30, 20, 0}));
  CColumn stranger(CRect{0, 0, 1, 1}, kKindHorizontal);
  // A stranger as the first argument gives 2, and a stranger as the second gives -1.
  EXPECT_EQ(root.MoveAfter(&stranger, root.GetAt(2)), 2);
  EXPECT_EQ(root.MoveAfter(root.GetAt(2), &stranger), -1);
}

TEST(HitTest, EdgeCodes) {
  const CRectRoot region(CRect{100, 100, 200, 300});
  const struct {
    const char* what;
    CPoint p;
    int expected;
  } cases[] = {
      {"top-left corner", {102, 98}, kEdgeTop | kEdgeLeft},           // 9
      {"top-right corner", {199, 101}, kEdgeTop | kEdgeRight},        // 3
      {"bottom-left corner", {97, 303}, kEdgeBottom | kEdgeLeft},     // 12
      {"bottom-right corner", {204, 299}, kEdgeBottom | kEdgeRight},  // 6
      {"top edge", {150, 104}, kEdgeTop},
      {"bottom edge", {150, 296}, kEdgeBottom},
      {"left edge", {96, 200}, kEdgeLeft},
      {"right edge", {203, 200}, kEdgeRight},
      {"tolerance is exclusive", {150, 105}, 0},
      {"near the top but beyond the right edge plus the tolerance", {206, 100}, 0},
      {"within the tolerance of the right end of the top edge", {204, 100}, kEdgeTop | kEdgeRight},
      {"near the left edge but above the top plus the tolerance", {100, 94}, 0},
      {"inside on no edge", {150, 200}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // With a tolerance of 5, a point counts as on an edge only when it lies closer than 5 to it,
    // inside or outside. For example, y = 104 is on the top edge but y = 105 is not.
    EXPECT_EQ(region.EdgeCode(c.p, 5), c.expected);
  }
}

TEST(HitTest, HitTestSelectFindsContainerAndHit) {
  CImageBound root = Page();
  ASSERT_EQ(root.AddRegion(CRect{100, 100, 200, 200}, kKindHorizontal), 1);
  ASSERT_EQ(root.AddRegion(CRect{300, 300, 400, 400}, kKindTable), 1);
  CRectRoot* column = root.GetAt(0);
  CRectRoot* table = root.GetAt(1);
  CRectRoot* container = nullptr;
  CRectRoot* hit = nullptr;

  // A point inside a child returns kInside, with the root as container and the child as hit; the
  // child becomes selected.
  EXPECT_EQ(root.HitTestSelect(CPoint{150, 150}, container, hit, 3), kInside);
  EXPECT_EQ(container, &root);
  EXPECT_EQ(hit, column);
  EXPECT_EQ(root.selected(), 0);

  // x = 400 is the table's right edge, within the tolerance of 3.
  EXPECT_EQ(root.HitTestSelect(CPoint{400, 350}, container, hit, 3), kEdgeRight);
  EXPECT_EQ(container, &root);
  EXPECT_EQ(hit, table);
  EXPECT_EQ(root.selected(), 1);

  // A point inside the root but in no child still returns kInside, but hit is null and the
  // selection is cleared to -1.
  EXPECT_EQ(root.HitTestSelect(CPoint{500, 500}, container, hit, 3), kInside);
  EXPECT_EQ(container, &root);
  EXPECT_EQ(hit, nullptr);
  EXPECT_EQ(root.selected(), -1);

  // When the root's own edge is hit, the root is returned as hit and there is no container.
  EXPECT_EQ(root.HitTestSelect(CPoint{0, 500}, container, hit, 3), kEdgeLeft);
  EXPECT_EQ(hit, &root);
  EXPECT_EQ(container, nullptr);

  // HitTest gives the edge code of the child under the point without changing the selection; (350,
  // 300) lies on the table's top edge.
  EXPECT_EQ(root.HitTest(CPoint{350, 300}, 3), kEdgeTop);
  EXPECT_EQ(root.HitTest(CPoint{500, 500}, 3), 0);
}

TEST(Clipping, ClipChildrenCutsAndRemoves) {
  CImageBound root = Page();
  root.AppendRegion(CRect{900, 900, 1100, 950}, kKindHorizontal);  // reaches out: cut
  root.AppendRegion(CRect{1000, 0, 1100, 50}, kKindPicture);       // shares only the edge line: removed
  root.AppendRegion(CRect{10, 10, 20, 20}, kKindTable);
  root.ClipChildren();
  ASSERT_EQ(root.Count(), 2);
  EXPECT_EQ(root.GetAt(0)->rect(), (CRect{900, 900, 999, 950}));
  EXPECT_EQ(root.GetAt(1)->GetKind(), kKindTable);

  // SetBoundsWithin accepts new bounds that fit inside the limit and drops children that fall
  // outside them. The child at 900 goes and the one at 10 stays.
  EXPECT_EQ(root.SetBoundsWithin(CRect{0, 0, 500, 500}, CRect{0, 0, 999, 999}), 1);
  EXPECT_EQ(Lefts(root), (std::vector<int32_t>{10}));
  // A new rectangle that passes the limit is refused, and the root keeps its earlier bounds.
  EXPECT_EQ(root.SetBoundsWithin(CRect{0, 0, 1500, 500}, CRect{0, 0, 999, 999}), 0);
  EXPECT_EQ(root.rect(), (CRect{0, 0, 500, 500}));
}

TEST(Clipping, EraseRectRemovesWhatLiesInsideAndRecurses) {
  CImageBound root = Page();
  root.AppendRegion(CRect{0, 0, 100, 100}, kKindPicture);
  root.AppendRegion(CRect{200, 0, 300, 100}, kKindPicture);
  root.GetAt(0)->AppendRegion(CRect{10, 10, 20, 20}, kKindHorizontal);
  root.GetAt(0)->AppendRegion(CRect{60, 60, 70, 70}, kKindHorizontal);
  // Only regions wholly inside the erased rectangle go, and the erase recurses into children. Both
  // pictures only overlap it and stay, while the grandchild at 60..70 lies inside and is removed.
  root.EraseRect(CRect{50, 50, 250, 250});
  ASSERT_EQ(root.Count(), 2);
  EXPECT_EQ(Lefts(*root.GetAt(0)), (std::vector<int32_t>{10}));
  // This rectangle holds the first picture wholly, so the picture goes with its remaining child.
  root.EraseRect(CRect{-1, -1, 101, 101});
  EXPECT_EQ(Lefts(root), (std::vector<int32_t>{200}));
}

TEST(Clipping, SetChildRectKeepsTheOldRectangleWhenRefused) {
  CImageBound root = Page();
  root.AddRegion(CRect{10, 10, 100, 100}, kKindHorizontal);
  auto* column = static_cast<CColumn*>(root.GetAt(0));
  column->setRegionValue(4);
  // The refused rectangle passes the page's right edge; both the rectangle and the region value
  // are left as they were.
  EXPECT_EQ(root.SetChildRect(column, CRect{10, 10, 1000, 100}), 0);
  EXPECT_EQ(column->rect(), (CRect{10, 10, 100, 100}));
  EXPECT_EQ(column->regionValue(), 4);
  // An accepted change resets the column's region value to 0.
  EXPECT_EQ(root.SetChildRect(column, CRect{20, 20, 50, 50}), 1);
  EXPECT_EQ(column->rect(), (CRect{20, 20, 50, 50}));
  EXPECT_EQ(column->regionValue(), 0);  // content released
}

TEST(Offset, MovesTheWholeSubtree) {
  CImageBound root = Page();
  root.AddRegion(CRect{0, 0, 100, 100}, kKindPicture);
  root.GetAt(0)->AppendRegion(CRect{10, 10, 20, 20}, kKindHorizontal);
  root.setRedInk(CRect{1, 2, 3, 4});
  // Offset shifts every level by (5, -5): the grandchild's (10, 10, 20, 20) becomes (15, 5, 25,
  // 15), and the root's right edge goes from 999 to 1004.
  root.Offset(5, -5);
  EXPECT_EQ(root.GetAt(0)->GetAt(0)->rect(), (CRect{15, 5, 25, 15}));
  EXPECT_EQ(root.rect(), (CRect{5, -5, 1004, 994}));
}

}  // namespace
}  // namespace kvsdk
