/*
 * Tests SafeOutputFile, which writes to a side file and replaces the target only when Commit
 * succeeds. Until then the target keeps its old bytes. Abandoning the file, or destroying it
 * uncommitted, leaves the target as it was and no side file behind. Commit keeps the target's
 * permissions. Opening a path in a missing folder, or an empty path, fails, and a failed write to
 * a device is reported by Commit.
 */
#include "win/safe_output_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class SafeOutputFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is named by process id, so test processes running at the same time don't share
    // it.
    dir_ = fs::temp_directory_path() / ("safeout-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void WriteText(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
  }
  // Counts what is in the folder; a count of 1 shows no side file was left beside the target.
  size_t EntryCount() const { return std::distance(fs::directory_iterator(dir_), fs::directory_iterator()); }
  fs::path dir_;
};

TEST_F(SafeOutputFileTest, CommitReplacesTarget) {
  fs::path target = dir_ / "out.txt";
  WriteText(target, "old");
  // An unusual mode, so that the check after Commit shows the mode was carried to the new file.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  win::SafeOutputFile out;
  ASSERT_TRUE(out.Open(target.string()));
  EXPECT_EQ(Read(target), "old");  // untouched until committed
  ASSERT_TRUE(out.Write("new", 3));
  ASSERT_TRUE(out.Commit());
  EXPECT_EQ(Read(target), "new");
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(SafeOutputFileTest, AbandonKeepsOldFileAndLeavesNothing) {
  fs::path target = dir_ / "out.txt";
  WriteText(target, "old");
  {
    win::SafeOutputFile out;
    ASSERT_TRUE(out.Open(target.string()));
    out.Write("partial", 7);
  }  // destroyed without Commit
  EXPECT_EQ(Read(target), "old");
  EXPECT_EQ(EntryCount(), 1u);

  fs::path fresh = dir_ / "fresh.txt";
  win::SafeOutputFile out;
  ASSERT_TRUE(out.Open(fresh.string()));
  out.Abandon();
  EXPECT_FALSE(fs::exists(fresh));
  // After Abandon nothing was ever created at the new path, and there is nothing left to commit.
  EXPECT_FALSE(out.Commit());
}

TEST_F(SafeOutputFileTest, MissingFolderAndEmptyPathFail) {
  win::SafeOutputFile out;
  EXPECT_FALSE(out.Open((dir_ / "missing" / "out.txt").string()));
  EXPECT_FALSE(out.Open(""));
  // After a failed Open there is no stream to write to.
  EXPECT_EQ(out.stream(), nullptr);
}

TEST_F(SafeOutputFileTest, FullDeviceFailsAndIsNotRemoved) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  win::SafeOutputFile out;
  // Writes to /dev/full fail for lack of space.
  ASSERT_TRUE(out.Open("/dev/full"));
  std::string block(1 << 16, 'x');
  out.Write(block.data(), block.size());
  EXPECT_FALSE(out.Commit());
  // The failed commit leaves the device in place as a character file.
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

}  // namespace
