// The data folder and the SQLite store on disk: owner-only files, a secret that survives,
// and a schema that is never downgraded.
#include <sqlite3.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "server/store/DataDir.h"
#include "server/store/Migrations.h"
#include "server/store/sqlite/SqliteStore.h"

namespace server {
namespace {

// Gives each test an empty folder of its own, removed afterwards.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "tesmaru-store-XXXXXX").string();
    m_root = mkdtemp(pattern.data());
  }
  void TearDown() override { std::filesystem::remove_all(m_root); }
  static unsigned Mode(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    // Keeps the nine permission bits and drops the file type, so results compare directly with
    // values such as 0600.
    return st.st_mode & 0777;
  }
  std::string m_root;
};

TEST_F(StoreTest, DataFolderSecretAndDatabaseAreOwnerOnly) {
  std::string error;
  std::string path = m_root + "/data";
  // The folder exists beforehand and is opened to others on purpose: Prepare has to tighten what
  // it finds, not just create new folders correctly.
  std::filesystem::create_directory(path);
  ::chmod(path.c_str(), 0755);
  auto dir = DataDir::Prepare(path, error);
  ASSERT_TRUE(dir) << error;
  EXPECT_EQ(Mode(path), 0700u);
  auto secret = dir->LoadOrCreateSecret(error);
  ASSERT_TRUE(secret) << error;
  EXPECT_EQ(secret->size(), DataDir::kSecretLength);
  EXPECT_EQ(Mode(dir->SecretPath()), 0600u);
  // The second call reads the stored secret back; a new one each time would differ here.
  EXPECT_EQ(dir->LoadOrCreateSecret(error), secret);
  // A different folder must get a different secret, which rules out a fixed value.
  auto other = DataDir::Prepare(m_root + "/other", error)->LoadOrCreateSecret(error);
  EXPECT_NE(other, secret);

  auto store = SqliteStore::Open(dir->DatabasePath(), true, error);
  ASSERT_TRUE(store) << error;
  // A write is needed before the modes are checked, so that SQLite has created the -wal file next
  // to the database.
  store->Transact([](StoreSession& s) {
    Account a;
    a.uuid = "u";
    a.objectId = "o";
    s.InsertAccount(a);
  });
  EXPECT_EQ(Mode(dir->DatabasePath()), 0600u);
  EXPECT_EQ(Mode(dir->DatabasePath() + "-wal"), 0600u);

  // A damaged secret is refused rather than silently replaced with a new key.
  std::ofstream(dir->SecretPath()) << "short\n";
  EXPECT_FALSE(dir->LoadOrCreateSecret(error));
  EXPECT_NE(error.find("damaged"), std::string::npos);
}

// Reads one integer with a throw-away connection of its own.
std::int64_t Query(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  // -1 stands for "no row", which none of the counts and versions asked for here can be.
  std::int64_t value = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
  sqlite3_finalize(st);
  sqlite3_close(db);
  return value;
}

// sqlite3_exec runs several statements separated by semicolons, which the old-schema test needs.
void Exec(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

TEST_F(StoreTest, SchemaIsMigratedOnceAndANewerOneIsRefused) {
  std::string path = m_root + "/t.db";
  std::string error;
  ASSERT_TRUE(SqliteStore::Open(path, false, error));
  ASSERT_TRUE(SqliteStore::Open(path, false, error)) << error;  // already current
  const int latest = LatestSchemaVersion();
  // Taken together, the three queries leave no room for a repeated version: rows, distinct
  // versions and the highest version are the same number.
  EXPECT_EQ(Query(path, "SELECT COUNT(*) FROM schema_version"), latest);
  EXPECT_EQ(Query(path, "SELECT COUNT(DISTINCT version) FROM schema_version"), latest);
  EXPECT_EQ(Query(path, "SELECT MAX(version) FROM schema_version"), latest);

  // A database a newer server has touched is left alone.
  Exec(path, "INSERT INTO schema_version (version, applied_at, what) VALUES (" +
                 std::to_string(latest + 1) + ", 0, 'from the future')");
  EXPECT_FALSE(SqliteStore::Open(path, false, error));
  EXPECT_NE(error.find("newer"), std::string::npos) << error;
  // The extra row is the one inserted above; the refused open has neither added rows nor removed
  // any.
  EXPECT_EQ(Query(path, "SELECT COUNT(*) FROM schema_version"), latest + 1);
}

TEST_F(StoreTest, DatabaseFromBeforeTheVersionTableKeepsItsDataAndIsBroughtUpToDate) {
  // The first schema as older builds left it: its version only in user_version.
  std::string path = m_root + "/old.db";
  // The first migration alone builds the oldest schema, without the later steps.
  Exec(path, Migrations().front().sqlite);
  // The balance of 1234 is the mark to find again after the upgrade. user_version = 1 tells Open
  // that the first migration has already been run.
  Exec(path,
       "INSERT INTO accounts (uuid, object_id, nickname, avatar, imei, oaid, android_id, money, "
       "created_at, day, videos_today, draws_today, pot_collected_today, pot_pending, pot_usable, "
       "pot_taken_today) VALUES ('u', 'o', 'n', '', '', '', '', 1234, 0, 0, 0, 0, 0, 0, 0, 0);"
       "PRAGMA user_version = 1");
  std::string error;
  auto store = SqliteStore::Open(path, false, error);
  ASSERT_TRUE(store) << error;
  store->Transact([](StoreSession& s) {
    auto a = s.AccountByUuid("u");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->money, 1234);
  });
  // Closes the store before the throw-away connection reads the file.
  store.reset();
  EXPECT_EQ(Query(path, "SELECT COUNT(*) FROM schema_version"), LatestSchemaVersion());
  // Version 1 has its row as well, although it was applied before the table existed.
  EXPECT_EQ(Query(path, "SELECT MIN(version) FROM schema_version"), 1);
}

}  // namespace
}  // namespace server
