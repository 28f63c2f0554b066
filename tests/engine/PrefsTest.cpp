// The preference store: typed values, durability across reopening, owner-only file mode,
// recovery from a damaged file, and the named lists kept beside the values.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"

namespace {

namespace fs = std::filesystem;
using engine::Prefs;

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("prefs-test-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    path = (dir / "data" / "prefs.sqlite3").string();
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path dir;
  std::string path;
};

TEST_F(PrefsTest, TypedValuesRoundTripWithDefaults) {
  Prefs p(path);
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(p.GetInt("CurLevel", 1), 1);
  EXPECT_FALSE(p.HasKey("CurLevel"));
  EXPECT_TRUE(p.SetInt("CurLevel", 7));
  EXPECT_TRUE(p.SetString("Uuid", "ab'c\"; DROP TABLE prefs; --"));
  EXPECT_TRUE(p.SetString("Empty", ""));
  EXPECT_TRUE(p.SetFloat("Volume", 0.25f));
  EXPECT_TRUE(p.SetString("名字", "汉字"));
  EXPECT_EQ(p.GetInt("CurLevel", 1), 7);
  EXPECT_EQ(p.GetString("Uuid"), "ab'c\"; DROP TABLE prefs; --");
  EXPECT_TRUE(p.HasKey("Empty"));
  EXPECT_EQ(p.GetString("Empty", "x"), "");
  EXPECT_FLOAT_EQ(p.GetFloat("Volume"), 0.25f);
  EXPECT_EQ(p.GetString("名字"), "汉字");
  // A value of another type reads as the default; setting replaces the type.
  EXPECT_EQ(p.GetInt("Uuid", -1), -1);
  EXPECT_EQ(p.GetString("CurLevel", "none"), "none");
  EXPECT_TRUE(p.SetString("CurLevel", "eight"));
  EXPECT_EQ(p.GetInt("CurLevel", -1), -1);

  auto entries = p.AllEntries();
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[0].key, "CurLevel");
  EXPECT_EQ(entries[0].type, Prefs::Type::String);
  EXPECT_EQ(entries[3].key, "Volume");
  EXPECT_EQ(entries[3].type, Prefs::Type::Float);

  EXPECT_TRUE(p.DeleteKey("CurLevel"));
  EXPECT_FALSE(p.HasKey("CurLevel"));
  EXPECT_TRUE(p.DeleteAll());
  EXPECT_TRUE(p.AllEntries().empty());
}

TEST_F(PrefsTest, EveryWriteIsOnDiskWhenItReturnsAndTheFileIsOwnerOnly) {
  mode_t old = ::umask(0);  // the store must not rely on the caller's umask
  {
    Prefs p(path);
    ASSERT_TRUE(p.SetInt("CurLevel", 12));
    ASSERT_TRUE(p.SetString("Uuid", "u-1"));
    // Another connection sees the committed values while the store is still open.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM prefs", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 2);
    sqlite3_finalize(st);
    sqlite3_close(db);
  }
  ::umask(old);
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  Prefs reopened(path);
  EXPECT_EQ(reopened.GetInt("CurLevel"), 12);
  EXPECT_EQ(reopened.GetString("Uuid"), "u-1");
  EXPECT_TRUE(reopened.movedAsidePath().empty());
}

TEST_F(PrefsTest, ListsKeepDistinctTextsNewestFirstAcrossReopeningAndPageThroughThousands) {
  {
    Prefs p(path);
    ASSERT_TRUE(p.AddToList("book", {"画龙点睛", "一丝不苟"}));
    ASSERT_TRUE(p.AddToList("book", {"守株待兔"}));
    ASSERT_TRUE(p.AddToList("other", {"画龙点睛"}));
    // Solved again: it moves to the front instead of appearing twice.
    ASSERT_TRUE(p.AddToList("book", {"画龙点睛"}));
    ASSERT_TRUE(p.AddToList("book", {}));
  }
  Prefs p(path);
  EXPECT_EQ(p.ListSize("book"), 3);
  EXPECT_EQ(p.ListItems("book", 0, 10), (std::vector<std::string>{"画龙点睛", "守株待兔", "一丝不苟"}));
  EXPECT_EQ(p.ListItems("book", 1, 1), (std::vector<std::string>{"守株待兔"}));
  EXPECT_EQ(p.ListItems("book", 5, 3), std::vector<std::string>{});
  EXPECT_EQ(p.ListItems("other", 0, 10), std::vector<std::string>{"画龙点睛"});
  EXPECT_EQ(p.ListSize("none"), 0);
  // The values are untouched by the lists.
  EXPECT_TRUE(p.AllEntries().empty());

  std::vector<std::string> many;
  for (int i = 0; i < 3000; ++i) many.push_back("item-" + std::to_string(i));
  ASSERT_TRUE(p.AddToList("many", many));
  EXPECT_EQ(p.ListSize("many"), 3000);
  EXPECT_EQ(p.ListItems("many", 0, 2), (std::vector<std::string>{"item-2999", "item-2998"}));
  EXPECT_EQ(p.ListItems("many", 2998, 5), (std::vector<std::string>{"item-1", "item-0"}));
}

TEST_F(PrefsTest, AListThatCannotBeStoredKeepsNoneOfTheBatch) {
  Prefs p(path);
  ASSERT_TRUE(p.AddToList("book", {"一"}));
  // Another connection holds the write lock past the busy wait: the batch fails whole.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  engine::LogCapture log;
  EXPECT_FALSE(p.AddToList("book", {"二", "三"}));
  EXPECT_TRUE(log.Contains("adding to the list \"book\" failed"));
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  EXPECT_EQ(p.ListItems("book", 0, 10), std::vector<std::string>{"一"});
}

TEST_F(PrefsTest, DamagedFileIsMovedAsideAndAFreshStoreUsed) {
  const std::string garbage = "this is not a database, and it must be kept as it was";
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path) << garbage << std::string(4096, 'x');
  std::ofstream(path + "-journal") << "stale journal";

  engine::LogCapture log;
  Prefs p(path);
  EXPECT_TRUE(p.ok());
  ASSERT_FALSE(p.movedAsidePath().empty());
  EXPECT_EQ(p.movedAsidePath().rfind(path + ".broken-", 0), 0u);
  EXPECT_TRUE(log.Contains("moved it to " + p.movedAsidePath()));
  EXPECT_EQ(log.lines().back().level, engine::LogLevel::Error);

  std::ifstream kept(p.movedAsidePath());
  std::string firstLine;
  std::getline(kept, firstLine);
  EXPECT_EQ(firstLine.substr(0, garbage.size()), garbage);
  EXPECT_FALSE(fs::exists(path + "-journal")) << "a stale journal must not meet the fresh store";

  EXPECT_FALSE(p.HasKey("anything"));
  EXPECT_TRUE(p.SetInt("CurLevel", 3));
  Prefs again(path);
  EXPECT_EQ(again.GetInt("CurLevel"), 3);
  EXPECT_TRUE(again.movedAsidePath().empty());
}

TEST_F(PrefsTest, UnusablePlaceFallsBackToMemoryAndSaysSo) {
  fs::create_directories(dir);
  std::ofstream(dir / "file") << "a file where a folder should be";
  engine::LogCapture log;
  Prefs p((dir / "file" / "prefs.sqlite3").string());
  EXPECT_FALSE(p.ok());
  EXPECT_TRUE(log.Contains("keeping preferences in memory"));
  EXPECT_TRUE(p.SetInt("k", 1));
  EXPECT_EQ(p.GetInt("k"), 1);
}

TEST_F(PrefsTest, DefaultStoreIsReplacedByOpenDefault) {
  engine::Prefs::CloseDefault();
  {
    engine::LogCapture log;
    Prefs::Default().SetInt("x", 5);
    EXPECT_TRUE(log.Contains("no store was opened"));
  }
  ASSERT_TRUE(Prefs::OpenDefault(path));
  EXPECT_FALSE(Prefs::Default().HasKey("x"));
  Prefs::Default().SetString("WechatOpenId", "w");
  Prefs::CloseDefault();
  ASSERT_TRUE(Prefs::OpenDefault(path));
  EXPECT_EQ(Prefs::Default().GetString("WechatOpenId"), "w");
  Prefs::CloseDefault();
}

}  // namespace
