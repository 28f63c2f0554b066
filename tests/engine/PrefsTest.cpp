// The preference store: typed values, one commit for a frame's writes, durability across
// reopening, owner-only file mode, recovery from a damaged file, a busy, read-only or full
// store told apart from a damaged one, and the named lists kept beside the values.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"

namespace {

namespace fs = std::filesystem;
using engine::Prefs;

// Gives each test a folder of its own, named after the process and the test, so that test
// processes running side by side do not share a store. The "data" folder inside it is not created
// here: opening a store has to make it.
class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("prefs-test-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run that ended without TearDown may have left under the same name.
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
  // Asking with a default must not store that default.
  EXPECT_FALSE(p.HasKey("CurLevel"));
  EXPECT_TRUE(p.SetInt("CurLevel", 7));
  // Quotes and SQL text must come back as plain data, which fails if a value is ever pasted into a
  // statement.
  EXPECT_TRUE(p.SetString("Uuid", "ab'c\"; DROP TABLE prefs; --"));
  EXPECT_TRUE(p.SetString("Empty", ""));
  EXPECT_TRUE(p.SetFloat("Volume", 0.25f));
  EXPECT_TRUE(p.SetString("名字", "汉字"));
  EXPECT_EQ(p.GetInt("CurLevel", 1), 7);
  EXPECT_EQ(p.GetString("Uuid"), "ab'c\"; DROP TABLE prefs; --");
  EXPECT_TRUE(p.HasKey("Empty"));
  // An empty string counts as stored, so the default "x" is not used.
  EXPECT_EQ(p.GetString("Empty", "x"), "");
  EXPECT_FLOAT_EQ(p.GetFloat("Volume"), 0.25f);
  EXPECT_EQ(p.GetString("名字"), "汉字");
  // A value of another type reads as the default; setting replaces the type.
  EXPECT_EQ(p.GetInt("Uuid", -1), -1);
  EXPECT_EQ(p.GetString("CurLevel", "none"), "none");
  EXPECT_TRUE(p.SetString("CurLevel", "eight"));
  EXPECT_EQ(p.GetInt("CurLevel", -1), -1);

  // The entries come sorted by key: CurLevel, Empty, Uuid, Volume, 名字, which puts Volume at index
  // 3. CurLevel is listed once, with the type set last.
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

TEST_F(PrefsTest, AFramesWritesAreOneCommitInAWalFileThatIsOwnerOnly) {
  // The umask belongs to the whole process, so the old value is kept and put back after the block.
  mode_t old = ::umask(0);  // the store must not rely on the caller's umask
  {
    Prefs p(path);
    ASSERT_TRUE(p.writable());
    ASSERT_TRUE(p.SetInt("CurLevel", 12));
    ASSERT_TRUE(p.SetString("Uuid", "u-1"));
    ASSERT_TRUE(p.SetInt("CurTplId", 0));
    EXPECT_TRUE(p.DeleteKey("CurTplId"));
    EXPECT_EQ(p.GetInt("CurLevel"), 12) << "reads see pending writes";
    EXPECT_FALSE(p.HasKey("CurTplId"));
    // Another connection sees nothing until the commit, then every write at once.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    // Each count finalizes its statement, which ends the read; a read left open would keep showing
    // the old WAL snapshot after the commit.
    auto count = [&] {
      sqlite3_stmt* st = nullptr;
      EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM prefs", -1, &st, nullptr), SQLITE_OK);
      EXPECT_EQ(sqlite3_step(st), SQLITE_ROW);
      const int n = sqlite3_column_int(st, 0);
      sqlite3_finalize(st);
      return n;
    };
    // The table is already there, or the query would not prepare, but the rows are still pending
    // in p.
    EXPECT_EQ(count(), 0);
    EXPECT_TRUE(p.hasPendingWrites());
    ASSERT_TRUE(p.Commit());
    EXPECT_FALSE(p.hasPendingWrites());
    // Two rows, CurLevel and Uuid: CurTplId was set and deleted within the same batch and leaves
    // nothing.
    EXPECT_EQ(count(), 2);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
    sqlite3_finalize(st);
    sqlite3_close(db);
    // What is left pending when the store closes is committed then.
    ASSERT_TRUE(p.SetInt("MusicSwitch", 0));
  }
  ::umask(old);
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask strips the file type bits and leaves the permissions, which must be 0600 even with a
  // umask of 0.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  Prefs reopened(path);
  EXPECT_EQ(reopened.GetInt("CurLevel"), 12);
  EXPECT_EQ(reopened.GetString("Uuid"), "u-1");
  EXPECT_EQ(reopened.GetInt("MusicSwitch", 1), 0);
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
    // An empty batch succeeds and changes nothing.
    ASSERT_TRUE(p.AddToList("book", {}));
  }
  Prefs p(path);
  EXPECT_EQ(p.ListSize("book"), 3);
  // Within a batch the later text is the newer one, so 一丝不苟 came ahead of 画龙点睛 until the latter
  // was added again and moved to the front.
  EXPECT_EQ(p.ListItems("book", 0, 10), (std::vector<std::string>{"画龙点睛", "守株待兔", "一丝不苟"}));
  EXPECT_EQ(p.ListItems("book", 1, 1), (std::vector<std::string>{"守株待兔"}));
  // An offset past the end gives an empty page, not an error.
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
  // Offset i holds item 2999 - i, so offset 2998 starts at item-1 and only two of the five asked
  // for are left.
  EXPECT_EQ(p.ListItems("many", 2998, 5), (std::vector<std::string>{"item-1", "item-0"}));
}

TEST_F(PrefsTest, AListThatCannotBeStoredKeepsNoneOfTheBatch) {
  // A short busy wait keeps the test quick, as the add below has to sit it out in full.
  Prefs p(path, 200);
  ASSERT_TRUE(p.AddToList("book", {"一"}));
  // Another connection holds the write lock past the busy wait: the batch fails whole.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  // Succeeds at once because p keeps no write transaction open after its first add.
  ASSERT_EQ(sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  engine::LogCapture log;
  EXPECT_FALSE(p.AddToList("book", {"二", "三"}));
  EXPECT_TRUE(log.Contains("adding to the list \"book\" failed"));
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  // Neither 二 nor 三 may be there; 一 from the earlier batch stays.
  EXPECT_EQ(p.ListItems("book", 0, 10), std::vector<std::string>{"一"});
}

TEST_F(PrefsTest, AStoredIntBeyondThirtyTwoBitsReadsAsTheDefault) {
  { Prefs p(path); }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // The rows are written directly since SetInt is not the way to get such values in. The limits
  // are 2147483647 and -2147483648: "Low" lies one below the range and "Max" exactly on its edge,
  // while "Text" is marked as an int but holds text.
  ASSERT_EQ(sqlite3_exec(db,
                         "INSERT INTO prefs VALUES ('CurLevel', 1, 3000000000), ('Low', 1, -2147483649),"
                         " ('Max', 1, 2147483647), ('Text', 1, 'x')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  Prefs p(path);
  engine::LogCapture log;
  EXPECT_EQ(p.GetInt("CurLevel", 1), 1);
  EXPECT_EQ(p.GetInt("Low", 1), 1);
  EXPECT_EQ(p.GetInt("Text", 1), 1);
  EXPECT_EQ(p.GetInt("Max", 1), 2147483647);
  // One line for each of the three unusable values; "Max" is read without complaint.
  EXPECT_EQ(log.lines().size(), 3u);
}

TEST_F(PrefsTest, DamagedFileIsMovedAsideAndAFreshStoreUsed) {
  const std::string garbage = "this is not a database, and it must be kept as it was";
  // The store has not been opened yet, so its folder has to be made here.
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path) << garbage << std::string(4096, 'x');
  std::ofstream(path + "-journal") << "stale journal";

  engine::LogCapture log;
  Prefs p(path);
  EXPECT_TRUE(p.ok());
  ASSERT_FALSE(p.movedAsidePath().empty());
  // rfind with position 0 matches at the start only, so this tests the prefix and leaves the rest
  // of the name open.
  EXPECT_EQ(p.movedAsidePath().rfind(path + ".broken-", 0), 0u);
  EXPECT_TRUE(log.Contains("moved it to " + p.movedAsidePath()));
  EXPECT_EQ(log.lines().back().level, engine::LogLevel::Error);

  std::ifstream kept(p.movedAsidePath());
  std::string firstLine;
  std::getline(kept, firstLine);
  // The file has no line break, so getline returns all of it; comparing the opening text is enough
  // to see that it was moved, not rewritten.
  EXPECT_EQ(firstLine.substr(0, garbage.size()), garbage);
  EXPECT_FALSE(fs::exists(path + "-journal")) << "a stale journal must not meet the fresh store";

  EXPECT_FALSE(p.HasKey("anything"));
  EXPECT_TRUE(p.SetInt("CurLevel", 3));
  ASSERT_TRUE(p.Commit());
  // Opened while p is still open, so the value must come from the committed file. No second move
  // shows that the fresh store is sound.
  Prefs again(path);
  EXPECT_EQ(again.GetInt("CurLevel"), 3);
  EXPECT_TRUE(again.movedAsidePath().empty());
}

TEST_F(PrefsTest, UnusablePlaceFallsBackToMemoryAndSaysSo) {
  fs::create_directories(dir);
  // A plain file in the folder's place stops even root, which a permission bit would not.
  std::ofstream(dir / "file") << "a file where a folder should be";
  engine::LogCapture log;
  Prefs p((dir / "file" / "prefs.sqlite3").string());
  EXPECT_FALSE(p.ok());
  EXPECT_TRUE(log.Contains("keeping preferences in memory"));
  // The in-memory store accepts writes and returns true, so only ok() and the log tell that
  // nothing reaches the disk.
  EXPECT_TRUE(p.SetInt("k", 1));
  EXPECT_EQ(p.GetInt("k"), 1);
}

TEST_F(PrefsTest, DefaultStoreIsReplacedByOpenDefault) {
  // The default store is shared by the whole process, so one left open by other code is closed
  // first.
  engine::Prefs::CloseDefault();
  {
    engine::LogCapture log;
    Prefs::Default().SetInt("x", 5);
    EXPECT_TRUE(log.Contains("no store was opened"));
  }
  ASSERT_TRUE(Prefs::OpenDefault(path));
  // What was set before a store was opened is not carried over into it.
  EXPECT_FALSE(Prefs::Default().HasKey("x"));
  Prefs::Default().SetString("WechatOpenId", "w");
  // No Commit was called, so the value read back below shows that closing the default store saves
  // what is pending.
  Prefs::CloseDefault();
  ASSERT_TRUE(Prefs::OpenDefault(path));
  EXPECT_EQ(Prefs::Default().GetString("WechatOpenId"), "w");
  Prefs::CloseDefault();
}

// Another program holds the store past the busy time-out: nothing is moved or rewritten,
// and the caller learns it was busy. A hold that ends within the time-out is waited for.
TEST_F(PrefsTest, ABusyStoreIsWaitedForAndNeverMovedAside) {
  {
    Prefs p(path);
    ASSERT_TRUE(p.SetString("Uuid", "keep-me"));
  }
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  // The first hold blocks writers. The second also sets an exclusive locking mode, in which SQLite
  // keeps its locks when a transaction ends.
  for (const char* hold : {"BEGIN IMMEDIATE", "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE"}) {
    SCOPED_TRACE(hold);
    ASSERT_EQ(sqlite3_exec(other, hold, nullptr, nullptr, nullptr), SQLITE_OK);
    {
      engine::LogCapture log;
      Prefs busy(path, 200);
      EXPECT_FALSE(busy.ok());
      EXPECT_TRUE(busy.busy());
      EXPECT_TRUE(busy.movedAsidePath().empty());
      EXPECT_TRUE(log.Contains("is held by another program"));
    }
    // COMMIT alone does not end the second hold. After the return to NORMAL, SQLite drops the
    // locks only at the next access to the database, hence the SELECT.
    ASSERT_EQ(sqlite3_exec(other, "COMMIT; PRAGMA locking_mode=NORMAL; SELECT 1 FROM prefs", nullptr, nullptr, nullptr),
              SQLITE_OK);
  }
  // Looks at the folder itself, so a store moved aside without being reported would still be
  // found.
  for (const auto& e : fs::directory_iterator(fs::path(path).parent_path())) {
    EXPECT_EQ(e.path().string().find(".broken-"), std::string::npos) << e.path();
  }
  // A hold released within the time-out: the store opens and holds what it held.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  // The hold ends after 150 ms, well inside the 3000 allowed below, so the opening has to wait and
  // then succeed.
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  });
  Prefs waited(path, 3000);
  // The thread uses the connection, so it must be finished before the connection is closed.
  release.join();
  sqlite3_close(other);
  EXPECT_TRUE(waited.ok());
  EXPECT_TRUE(waited.writable());
  EXPECT_EQ(waited.GetString("Uuid"), "keep-me");
}

// Runs `body` in a child process (it may drop its rights or limit file sizes there) and
// expects it to exit 0; `body` prints what went wrong and returns false.
#define EXPECT_IN_CHILD(body)                                                    \
  EXPECT_EXIT({ std::exit((body)() ? 0 : 1); }, ::testing::ExitedWithCode(0), "")

// Returns ok so that checks can be chained, and prints to stderr because the parent only sees the
// child's exit code and output.
bool Check(bool ok, const char* what) {
  if (!ok) std::fprintf(stderr, "failed: %s\n", what);
  return ok;
}

// Root writes anywhere: the child gives its rights up so that file modes hold for it.
void DropRootRights() {
  if (::geteuid() != 0) return;
  // The group goes first, since after setuid the process may no longer change it. Aborting makes
  // the child fail its expected exit, so the checks never run with root's rights.
  if (::setgid(65534) != 0 || ::setuid(65534) != 0) std::abort();
}

TEST_F(PrefsTest, AReadOnlyStoreOrFolderIsReadAndSaysItCannotSave) {
  // In this style the child starts the test program afresh and runs this test from its beginning
  // up to the macro. SetUp and the lines in between therefore run there too, in a folder named
  // after the child's own pid.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  {
    Prefs p(path);
    ASSERT_TRUE(p.SetInt("CurLevel", 9));
  }
  const fs::path folder = fs::path(path).parent_path();
  // Others may read and enter the folder but not write to it, so the child can still reach the
  // store after giving up root.
  fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
  ::chmod(path.c_str(), 0444);
  struct Case {
    const char* what;
    mode_t folderMode;
  };
  // A read-only file in a folder the game may write; a read-only folder.
  for (const Case c : {Case{"read-only file", 0777}, Case{"read-only folder", 0555}}) {
    SCOPED_TRACE(c.what);
    ::chmod(folder.c_str(), c.folderMode);
    // The preprocessor does not group by braces, so a comma in this body has to stand inside
    // parentheses, or the macro would see extra arguments.
    EXPECT_IN_CHILD([&] {
      DropRootRights();
      engine::LogCapture log;
      Prefs p(path);
      int reported = 0;
      // The store was found unwritable on opening, before a handler existed, so setting the
      // handler has to deliver that report.
      p.SetWriteFailureHandler([&](const std::string&) { ++reported; });
      bool good = Check(p.ok(), "opens") && Check(!p.writable(), "not writable") &&
                  Check(p.GetInt("CurLevel") == 9, "reads the stored level") &&
                  Check(reported == 1, "reported once when the handler is set") &&
                  Check(log.Contains("progress will not be saved"), "logged");
      // Check comes before "&& good" so that it runs and prints even after an earlier failure.
      good = Check(!p.SetInt("CurLevel", 10), "a write says it is not saved") && good;
      good = Check(p.GetInt("CurLevel") == 10, "the value is kept for the run") && good;
      good = Check(!p.Commit() && p.hasPendingWrites(), "the commit fails and keeps the write") && good;
      return good;
    });
  }
  ::chmod(folder.c_str(), 0700);
  ::chmod(path.c_str(), 0600);
  EXPECT_EQ(Prefs(path).GetInt("CurLevel"), 9);
}

TEST_F(PrefsTest, AFullDiskFailsTheCommitOnceKeepsTheWritesAndSavesThemWhenThereIsRoomAgain) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  { Prefs p(path); }
  // The file size limit and the signal setting apply to a whole process, so they are confined to a
  // child.
  EXPECT_IN_CHILD([&] {
    Prefs p(path);
    if (!Check(p.writable(), "writable before the disk fills")) return false;
    int reported = 0;
    p.SetWriteFailureHandler([&](const std::string&) { ++reported; });
    // No file may grow past 8 KiB from now on, as on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit is lowered. An unprivileged process may raise it again up to the hard
    // one, which is what makes room later.
    const rlim_t hard = limit.rlim_max;
    limit.rlim_cur = 8192;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return Check(false, "setrlimit");
    engine::LogCapture log;
    // 200000 bytes cannot fit under the 8192 byte limit, so the commit must fail, and CurLevel is
    // held back with it.
    p.SetString("Big", std::string(200000, 'x'));
    p.SetInt("CurLevel", 4);
    bool good = Check(!p.Commit(), "the commit fails");
    good = Check(!p.Commit(), "a retry within a second is not tried") && good;
    // Still one failure after two calls to Commit: the second returned false without touching the
    // disk, so it was neither counted nor reported.
    good = Check(p.failedCommits() == 1 && reported == 1 && !p.lastWriteError().empty(), "reported once") && good;
    good = Check(p.GetInt("CurLevel") == 4 && !p.SetInt("CurTplId", 2), "kept, and later writes say so") && good;
    good = Check(log.Contains("could not save"), "logged") && good;
    limit.rlim_cur = hard;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // Waits out the one-second pause after a failed commit; an earlier Commit would be turned away
    // even though there is room now.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    good = Check(p.Commit() && !p.hasPendingWrites(), "saved once there is room") && good;
    // A second store reads the file itself, so this also shows that CurTplId, whose SetInt
    // returned false, was saved in the end.
    Prefs again(path);
    good = Check(again.GetInt("CurLevel") == 4 && again.GetInt("CurTplId") == 2, "on disk") && good;
    return good;
  });
}

}  // namespace
