// The exchange header stands alone, and the byte-exact records lie in memory as the files and callers
// expect them.
#include "kvexchange.h"
#include "kvsdk.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(ExchangeRecords, RegionArraysAreTwentyBytesPerElement) {
  KVOCR_REGION regions[2] = {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 3}};
  int32_t words[10];
  std::memcpy(words, regions, sizeof regions);
  EXPECT_EQ(words[4], 5);
  EXPECT_EQ(words[5], 6);
  EXPECT_EQ(words[9], 3);
}

TEST(ExchangeRecords, TableCellIsEighteenLittleEndianWords) {
  kvx::TableCell cell{};
  cell.firstColumn = 1;
  cell.lastRow = 0x01020304;
  cell.textFlag = 1;
  uint8_t bytes[72];
  std::memcpy(bytes, &cell, sizeof cell);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[12], 4);
  EXPECT_EQ(bytes[15], 1);
  EXPECT_EQ(bytes[68], 1);
}

}  // namespace
