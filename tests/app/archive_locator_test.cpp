/*
 * Checks where TArchiveLocator::Find looks for gfx.tfx and how it spells what it finds. Each test
 * builds a fresh scratch tree, touches only the candidates it needs, and calls Find with the work
 * folder and the fake program path. The expected order is the working directory, then the
 * installed data folder under the program's prefix, then the program's own folder. A hit in the
 * working directory comes back under its relative name, fallback hits as paths, and no hit as the
 * relative name again.
 */
#include "archive_locator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A scratch tree in the test's temporary folder:
//   work/                       the working directory
//   prefix/bin/tobrix           the program
//   prefix/share/tobrix/        the installed data folder
class ArchiveLocatorTest : public testing::Test {
protected:
  void SetUp() override {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    // The test name and process id keep separate tests and concurrent runs out of each other's
    // trees.
    root_ = fs::temp_directory_path() /
            ("tobrix-locator-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
    // Clears whatever a crashed earlier run with the same name and id left behind.
    fs::remove_all(root_);
    fs::create_directories(Work());
    fs::create_directories(Bin());
    fs::create_directories(Data());
    Touch(Bin() / "tobrix");
  }
  void TearDown() override { fs::remove_all(root_); }

  // The temporary stream writes one byte and closes at the end of the statement, so the file
  // exists on disk before the next line.
  static void Touch(const fs::path& path) { std::ofstream(path) << "x"; }
  fs::path Work() const { return root_ / "work"; }
  fs::path Bin() const { return root_ / "prefix" / "bin"; }
  fs::path Data() const { return root_ / "prefix" / "share" / "tobrix"; }
  fs::path Program() const { return Bin() / "tobrix"; }
  std::string Find() const { return TArchiveLocator::Find(Work(), Program()); }

  fs::path root_;
};

TEST_F(ArchiveLocatorTest, WorkingDirectoryWinsUnderItsRelativeName) {
  Touch(Work() / "gfx.tfx");
  Touch(Data() / "gfx.tfx");
  Touch(Bin() / "gfx.tfx");
  EXPECT_EQ(Find(), "gfx.tfx");
}

TEST_F(ArchiveLocatorTest, AnythingNamedGfxTfxInTheWorkingDirectoryIsTakenAsIs) {
  // Loading it gives the user the error about it, rather than a silent fallback.
  fs::create_directory(Work() / "gfx.tfx");
  Touch(Data() / "gfx.tfx");
  EXPECT_EQ(Find(), "gfx.tfx");
  fs::remove(Work() / "gfx.tfx");
  // A dangling link is still taken as it stands, just as the folder above is.
  fs::create_symlink(Work() / "dangling", Work() / "gfx.tfx");
  EXPECT_EQ(Find(), "gfx.tfx");
}

TEST_F(ArchiveLocatorTest, InstalledDataFolderComesBeforeTheProgramsFolder) {
  Touch(Data() / "gfx.tfx");
  Touch(Bin() / "gfx.tfx");
  // The data folder hit is expected in lexically normal form, while the program-folder hits below
  // are compared as built.
  EXPECT_EQ(Find(), (Data() / "gfx.tfx").lexically_normal().string());
}

TEST_F(ArchiveLocatorTest, ProgramsFolderAsInTheBuildTree) {
  Touch(Bin() / "gfx.tfx");
  EXPECT_EQ(Find(), (Bin() / "gfx.tfx").string());
}

// A folder named gfx.tfx in the data folder is skipped, so the search falls through to the
// program's folder.
TEST_F(ArchiveLocatorTest, FallbacksMustBeFiles) {
  fs::create_directory(Data() / "gfx.tfx");
  Touch(Bin() / "gfx.tfx");
  EXPECT_EQ(Find(), (Bin() / "gfx.tfx").string());
}

TEST_F(ArchiveLocatorTest, NothingFoundGivesTheRelativeNameForTheUsualError) {
  EXPECT_EQ(Find(), "gfx.tfx");
  // With an empty program path there is no folder to fall back to, and the relative name still
  // comes back.
  EXPECT_EQ(TArchiveLocator::Find(Work(), fs::path()), "gfx.tfx");
}

TEST(RunningExecutableTest, IsThisTestProgram) {
  // Must name this test binary itself, as an absolute path.
  const fs::path exe = TArchiveLocator::RunningExecutable();
  ASSERT_FALSE(exe.empty());
  EXPECT_TRUE(exe.is_absolute());
  EXPECT_EQ(exe.filename(), "app_tests");
}

} // namespace
