#include "data_file_search.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A scratch tree holding every place the search looks in:
//   work/                              the working directory
//   override/                          TOBRIX_DATA_DIR
//   elsewhere/bin/game                 the program, outside the engine's installation
//   elsewhere/share/tobrix/            the data folder beside that program
//   prefix/lib/x86_64-linux-gnu/       the shared library (multiarch folder)
//   prefix/share/tobrix/               the data folder beside it
//   built/share/tobrix/                the folder the library was built to install in
enum class TPlace { Work, Override, ProgramData, ProgramDir, LibraryData, Installed };
constexpr TPlace kAll[] = {TPlace::Work,       TPlace::Override,    TPlace::ProgramData,
                           TPlace::ProgramDir, TPlace::LibraryData, TPlace::Installed};
std::string PlaceName(const testing::TestParamInfo<TPlace>& info) {
  const char* names[] = {"WorkingDirectory", "Override",    "ProgramData",
                         "ProgramDir",       "LibraryData", "Installed"};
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
    // Resolved, so that the expected paths are spelled as the search resolves them.
    root_ = fs::canonical(fs::temp_directory_path()) /
            ("tobrix-data-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(root_);
    for (TPlace place : kAll)
      fs::create_directories(Folder(place));
    fs::create_directories(root_ / "prefix" / "lib" / "x86_64-linux-gnu");
    search_.WorkingDirectory = Folder(TPlace::Work);
    search_.DataDirOverride = Folder(TPlace::Override);
    search_.Folder = "tobrix";
    search_.Executable = root_ / "elsewhere" / "bin" / "game";
    search_.LibraryFile = root_ / "prefix" / "lib" / "x86_64-linux-gnu" / "libtobrix.so.1";
    search_.LibraryToShare = "../../share";
    search_.InstalledShareDir = root_ / "built" / "share";
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path Folder(TPlace place) const {
    switch (place) {
    case TPlace::Work:
      return root_ / "work";
    case TPlace::Override:
      return root_ / "override";
    case TPlace::ProgramData:
      return root_ / "elsewhere" / "share" / "tobrix";
    case TPlace::ProgramDir:
      return root_ / "elsewhere" / "bin";
    case TPlace::LibraryData:
      return root_ / "prefix" / "share" / "tobrix";
    case TPlace::Installed:
      return root_ / "built" / "share" / "tobrix";
    }
    return {};
  }
  static void Touch(const fs::path& path) { std::ofstream(path) << "x"; }
  void Put(TPlace place) { Touch(Folder(place) / "gfx.tfx"); }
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

TEST_F(DataFileSearchTest, AnythingOfThatNameInTheWorkingDirectoryIsTakenAsIs) {
  // Opening it then gives the user the error about it, rather than a silent fallback.
  Put(TPlace::LibraryData);
  fs::create_directory(Folder(TPlace::Work) / "gfx.tfx");
  EXPECT_EQ(search_.Find("gfx.tfx"), "gfx.tfx");
  fs::remove(Folder(TPlace::Work) / "gfx.tfx");
  fs::create_symlink(root_ / "missing", Folder(TPlace::Work) / "gfx.tfx");
  EXPECT_EQ(search_.Find("gfx.tfx"), "gfx.tfx");
}

TEST_F(DataFileSearchTest, ElsewhereOnlyRegularFilesCount) {
  // A folder of that name beside the program and a link to nothing in the override
  // folder are passed over for the file in the library's data folder.
  fs::create_directory(Folder(TPlace::ProgramDir) / "gfx.tfx");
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
  search_.InstalledShareDir.clear();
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
  Touch(Folder(TPlace::LibraryData) / "levels" / "one.tfx");
  EXPECT_EQ(search_.Find("levels/one.tfx"),
            (Folder(TPlace::LibraryData) / "levels" / "one.tfx").string());
}

TEST_F(DataFileSearchTest, AGameLooksInItsOwnFolderUnderShare) {
  search_.Folder = "orbfall";
  Put(TPlace::LibraryData); // the engine's folder: not the game's
  EXPECT_EQ(search_.Find("gfx.tfx"), "gfx.tfx");
  fs::create_directories(root_ / "prefix" / "share" / "orbfall");
  Touch(root_ / "prefix" / "share" / "orbfall" / "gfx.tfx");
  EXPECT_EQ(search_.Find("gfx.tfx"), (root_ / "prefix" / "share" / "orbfall" / "gfx.tfx").string());
}

// Debian's merged /usr: /lib is a link to usr/lib, /bin to usr/bin, and the loader
// names the library by the link. "share beside the library" must lead to
// /usr/share/tobrix, and the path handed back must be one that opens.
struct TLinkedPath {
  const char* name;
  bool library; // the library's path leads through the link, else the program's
};

class DataFileSearchMergedUsrTest : public DataFileSearchTest,
                                    public testing::WithParamInterface<TLinkedPath> {
protected:
  void SetUp() override {
    DataFileSearchTest::SetUp();
    system_ = root_ / "system";
    fs::create_directories(system_ / "usr" / "lib" / "x86_64-linux-gnu");
    fs::create_directories(system_ / "usr" / "games");
    fs::create_directories(system_ / "usr" / "share" / "tobrix");
    fs::create_directory_symlink("usr/lib", system_ / "lib");
    fs::create_directory_symlink("usr/games", system_ / "games");
    Touch(system_ / "usr" / "lib" / "x86_64-linux-gnu" / "libtobrix.so.1");
    Touch(system_ / "usr" / "games" / "game");
    Touch(system_ / "usr" / "share" / "tobrix" / "gfx.tfx");
    search_.InstalledShareDir.clear();
    if (GetParam().library) {
      search_.Executable.clear();
      search_.LibraryFile = system_ / "lib" / "x86_64-linux-gnu" / "libtobrix.so.1";
    } else {
      search_.LibraryFile.clear();
      search_.LibraryToShare = "../share";
      search_.Executable = system_ / "games" / "game";
    }
  }
  fs::path system_;
};

TEST_P(DataFileSearchMergedUsrTest, FindsTheDataWhereTheLinkLeads) {
  const std::string found = search_.Find("gfx.tfx");
  EXPECT_EQ(found, (system_ / "usr" / "share" / "tobrix" / "gfx.tfx").string());
  EXPECT_TRUE(std::ifstream(found).good()) << found;
}

INSTANTIATE_TEST_SUITE_P(Links, DataFileSearchMergedUsrTest,
                         testing::Values(TLinkedPath{"Library", true},
                                         TLinkedPath{"Program", false}),
                         [](const testing::TestParamInfo<TLinkedPath>& info) {
                           return std::string(info.param.name);
                         });

} // namespace
