#include "data_file_search.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A scratch tree holding every place the search looks in:
//   override/                          TOBRIX_DATA_DIR
//   work/                              the working directory
//   prefix/lib/x86_64-linux-gnu/       the shared library (multiarch folder)
//   prefix/share/tobrix/               the data folder beside it
//   elsewhere/bin/                     a program outside the installation
//   elsewhere/share/tobrix/            the data folder beside that program
//   built/share/tobrix/                the folder the library was built to install in
enum class TPlace { Override, Work, LibraryData, ProgramData, ProgramDir, Installed };
constexpr TPlace kAll[] = {TPlace::Override,    TPlace::Work,       TPlace::LibraryData,
                           TPlace::ProgramData, TPlace::ProgramDir, TPlace::Installed};
std::string PlaceName(const testing::TestParamInfo<TPlace>& info) {
  const char* names[] = {"Override",    "WorkingDirectory", "LibraryData",
                         "ProgramData", "ProgramDir",       "Installed"};
  return names[static_cast<int>(info.param)];
}

class DataFileSearchTest : public testing::Test {
protected:
  void SetUp() override {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name)
      if (c == '/')
        c = '-';
    root_ = fs::temp_directory_path() / ("tobrix-data-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(root_);
    for (TPlace place : kAll)
      fs::create_directories(Folder(place));
    fs::create_directories(root_ / "prefix" / "lib" / "x86_64-linux-gnu");
    search_.DataDirOverride = Folder(TPlace::Override);
    search_.WorkingDirectory = Folder(TPlace::Work);
    search_.LibraryFile = root_ / "prefix" / "lib" / "x86_64-linux-gnu" / "libtobrix.so.0";
    search_.LibraryToData = "../../share/tobrix";
    search_.Executable = root_ / "elsewhere" / "bin" / "game";
    search_.InstalledDataDir = Folder(TPlace::Installed);
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path Folder(TPlace place) const {
    switch (place) {
    case TPlace::Override:
      return root_ / "override";
    case TPlace::Work:
      return root_ / "work";
    case TPlace::LibraryData:
      return root_ / "prefix" / "share" / "tobrix";
    case TPlace::ProgramData:
      return root_ / "elsewhere" / "share" / "tobrix";
    case TPlace::ProgramDir:
      return root_ / "elsewhere" / "bin";
    case TPlace::Installed:
      return root_ / "built" / "share" / "tobrix";
    }
    return {};
  }
  void Put(TPlace place) { std::ofstream(Folder(place) / "gfx.tfx") << "x"; }
  // What the search answers for a file at that place: the name alone in the working
  // directory, else the normalised path.
  std::string Expected(TPlace place) const {
    return place == TPlace::Work ? "gfx.tfx"
                                 : (Folder(place) / "gfx.tfx").lexically_normal().string();
  }

  fs::path root_;
  TDataFileSearch search_;
};

class DataFileSearchPlaceTest : public DataFileSearchTest,
                                public testing::WithParamInterface<TPlace> {};

TEST_P(DataFileSearchPlaceTest, FindsTheFileWhereverItIsAlone) {
  Put(GetParam());
  EXPECT_EQ(search_.Find("gfx.tfx"), Expected(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Places, DataFileSearchPlaceTest, testing::ValuesIn(kAll), PlaceName);

TEST_F(DataFileSearchTest, EarlierPlacesWinInOrder) {
  for (TPlace place : kAll)
    Put(place);
  for (TPlace place : kAll) {
    EXPECT_EQ(search_.Find("gfx.tfx"), Expected(place));
    fs::remove(Folder(place) / "gfx.tfx");
  }
  EXPECT_EQ(search_.Find("gfx.tfx"), "gfx.tfx");
}

TEST_F(DataFileSearchTest, OnlyRegularFilesCount) {
  // A folder of that name in the working directory and a link to nothing in the
  // override folder are passed over for the file in the library's data folder.
  fs::create_directory(Folder(TPlace::Work) / "gfx.tfx");
  fs::create_symlink(root_ / "missing", Folder(TPlace::Override) / "gfx.tfx");
  Put(TPlace::LibraryData);
  EXPECT_EQ(search_.Find("gfx.tfx"), Expected(TPlace::LibraryData));
  // A link to a regular file does count.
  fs::create_symlink(Folder(TPlace::LibraryData) / "gfx.tfx", Folder(TPlace::ProgramDir) / "link");
  EXPECT_EQ(search_.Find("link"), (Folder(TPlace::ProgramDir) / "link").string());
}

TEST_F(DataFileSearchTest, EmptyFieldsSkipTheirStep) {
  // A program linked with the static library has no library file; the data folder
  // beside the library is then never looked at, even with a file there.
  Put(TPlace::LibraryData);
  Put(TPlace::Installed);
  search_.LibraryFile.clear();
  EXPECT_EQ(search_.Find("gfx.tfx"), Expected(TPlace::Installed));
  search_.InstalledDataDir.clear();
  search_.Executable.clear();
  EXPECT_EQ(search_.Find("gfx.tfx"), "gfx.tfx");
}

TEST_F(DataFileSearchTest, AbsoluteAndEmptyNamesComeBackUnchanged) {
  Put(TPlace::Override);
  const std::string absolute = (root_ / "nowhere" / "gfx.tfx").string();
  EXPECT_EQ(search_.Find(absolute), absolute);
  EXPECT_EQ(search_.Find(""), "");
}

TEST_F(DataFileSearchTest, NamesInSubfoldersOfTheDataFolder) {
  fs::create_directories(Folder(TPlace::LibraryData) / "levels");
  std::ofstream(Folder(TPlace::LibraryData) / "levels" / "one.tfx") << "x";
  EXPECT_EQ(search_.Find("levels/one.tfx"),
            (Folder(TPlace::LibraryData) / "levels" / "one.tfx").string());
}

} // namespace
