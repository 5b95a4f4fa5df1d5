// The best score's file: what loads as 0, what a save leaves behind, where it lives.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "best_score_store.h"

namespace fs = std::filesystem;

namespace {

class BestScoreStoreTest : public testing::Test {
protected:
  void SetUp() override {
    char name[] = "/tmp/orbfall-best-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder_ = name;
  }
  void TearDown() override { fs::remove_all(folder_); }

  static void Write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  fs::path folder_;
};

TEST_F(BestScoreStoreTest, MissingFileLoadsAsZero) {
  EXPECT_EQ(TBestScoreStore((folder_ / "none" / "best-score").string()).Load(), 0);
  EXPECT_EQ(TBestScoreStore().Load(), 0);
}

struct TRecord {
  const char* Name;
  std::string_view Text;
  int32_t Score;
};
void PrintTo(const TRecord& c, std::ostream* os) {
  *os << c.Name;
}

class BestScoreRecordTest : public BestScoreStoreTest,
                            public testing::WithParamInterface<TRecord> {};

TEST_P(BestScoreRecordTest, LoadsWhatThisProgramWritesAndZeroForAnythingElse) {
  const fs::path path = folder_ / "best-score";
  Write(path, std::string(GetParam().Text));
  EXPECT_EQ(TBestScoreStore(path.string()).Load(), GetParam().Score);
}

const TRecord kRecords[] = {
    {"Plain", "120\n", 120},
    {"WithoutLineEnd", "45", 45},
    {"Zero", "0\n", 0},
    {"Largest", "2147483647\n", 2147483647},
    {"Empty", "", 0},
    {"LineEndOnly", "\n", 0},
    {"Letters", "abc\n", 0},
    {"TrailingLetters", "12abc\n", 0},
    {"TwoLines", "12\n13\n", 0},
    {"Negative", "-5\n", 0},
    {"Beyond32Bits", "99999999999\n", 0},
    {"LeadingSpace", " 7\n", 0},
    {"LongGarbage", "1111111111111111111111111111111111111111\n", 0},
    {"NulBytes", std::string_view("4\0", 2), 0},
};

INSTANTIATE_TEST_SUITE_P(Orbfall, BestScoreRecordTest, testing::ValuesIn(kRecords),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(BestScoreStoreTest, SaveThenLoadMakingTheFolders) {
  const fs::path path = folder_ / "data" / "orbfall" / "best-score";
  const TBestScoreStore store(path.string());
  ASSERT_TRUE(store.Save(340));
  EXPECT_EQ(Read(path), "340\n");
  EXPECT_EQ(store.Load(), 340);
  ASSERT_TRUE(store.Save(20));
  EXPECT_EQ(store.Load(), 20);
  // Nothing but the record is left in its folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(path.parent_path()), fs::directory_iterator()), 1);
}

// The new record replaces the old one as a whole: another name for the old file (a hard
// link, as a reader holding it open would) still shows the old score, where a file
// written in place would show a torn or new one.
TEST_F(BestScoreStoreTest, SaveReplacesTheFileInOneStep) {
  const fs::path path = folder_ / "best-score";
  const fs::path oldName = folder_ / "old";
  Write(path, "75\n");
  fs::create_hard_link(path, oldName);
  ASSERT_TRUE(TBestScoreStore(path.string()).Save(1200));
  EXPECT_EQ(Read(oldName), "75\n");
  EXPECT_EQ(Read(path), "1200\n");
}

TEST_F(BestScoreStoreTest, FailedSaveLeavesTheOldRecord) {
  // The record's folder is a file: nothing can be written beside it.
  const fs::path blocker = folder_ / "blocker";
  Write(blocker, "x");
  EXPECT_FALSE(TBestScoreStore((blocker / "best-score").string()).Save(10));
  // The record is a folder: the rename over it fails, and no temporary file stays.
  const fs::path path = folder_ / "record";
  fs::create_directory(path);
  EXPECT_FALSE(TBestScoreStore(path.string()).Save(10));
  EXPECT_TRUE(fs::is_directory(path));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 2);
  EXPECT_FALSE(TBestScoreStore().Save(10));
}

// Sets (or unsets) an environment variable for the life of the object.
class TScopedEnvironment {
public:
  TScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name))
      old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~TScopedEnvironment() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

private:
  const char* name_;
  std::optional<std::string> old_;
};

struct TLocationCase {
  const char* Name;
  const char* DataHome; // nullptr: unset
  const char* Home;     // nullptr: unset
  const char* Location;
};
void PrintTo(const TLocationCase& c, std::ostream* os) {
  *os << c.Name;
}

class DefaultLocationTest : public testing::TestWithParam<TLocationCase> {};

TEST_P(DefaultLocationTest, FollowsTheDataFolderRules) {
  const TLocationCase& c = GetParam();
  TScopedEnvironment dataHome("XDG_DATA_HOME", c.DataHome);
  TScopedEnvironment home("HOME", c.Home);
  EXPECT_EQ(TBestScoreStore::DefaultLocation(), c.Location);
}

const TLocationCase kLocations[] = {
    {"DataHome", "/data", "/home/p", "/data/orbfall/best-score"},
    {"HomeWithoutDataHome", nullptr, "/home/p", "/home/p/.local/share/orbfall/best-score"},
    {"EmptyDataHome", "", "/home/p", "/home/p/.local/share/orbfall/best-score"},
    {"RelativeDataHomeIgnored", "data", "/home/p", "/home/p/.local/share/orbfall/best-score"},
    {"Nothing", nullptr, nullptr, ""},
};

INSTANTIATE_TEST_SUITE_P(Orbfall, DefaultLocationTest, testing::ValuesIn(kLocations),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
