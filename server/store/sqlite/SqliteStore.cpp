#include "server/store/sqlite/SqliteStore.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <stdexcept>
#include <vector>

#include "engine/core/Log.h"
#include "server/store/sqlite/SqliteSession.h"

namespace server {
namespace {

// Migration i (1-based) brings the schema from version i-1 to i. Append only.
const std::vector<const char*>& Migrations() {
  static const std::vector<const char*> list = {
      R"sql(
      CREATE TABLE accounts (
        id INTEGER PRIMARY KEY,
        uuid TEXT NOT NULL UNIQUE,
        object_id TEXT NOT NULL UNIQUE,
        nickname TEXT NOT NULL,
        avatar TEXT NOT NULL,
        imei TEXT NOT NULL,
        oaid TEXT NOT NULL,
        android_id TEXT NOT NULL,
        money INTEGER NOT NULL CHECK (money >= 0),
        disabled INTEGER NOT NULL DEFAULT 0,
        created_at INTEGER NOT NULL,
        day INTEGER NOT NULL,
        videos_today INTEGER NOT NULL,
        draws_today INTEGER NOT NULL,
        pot_collected_today INTEGER NOT NULL,
        pot_pending INTEGER NOT NULL,
        pot_usable INTEGER NOT NULL,
        pot_taken_today INTEGER NOT NULL);
      CREATE TABLE sessions (
        token_hash TEXT PRIMARY KEY,
        account_id INTEGER NOT NULL REFERENCES accounts (id),
        expires_at INTEGER NOT NULL);
      CREATE INDEX sessions_expiry ON sessions (expires_at);
      CREATE TABLE video_tickets (
        key_hash TEXT PRIMARY KEY,
        account_id INTEGER NOT NULL REFERENCES accounts (id),
        kind INTEGER NOT NULL,
        ad_unit TEXT NOT NULL,
        prize INTEGER NOT NULL,
        issued_at INTEGER NOT NULL,
        expires_at INTEGER NOT NULL,
        used_at INTEGER NOT NULL DEFAULT 0);
      CREATE INDEX video_tickets_expiry ON video_tickets (expires_at);
      CREATE TABLE withdrawals (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        account_id INTEGER NOT NULL REFERENCES accounts (id),
        option_id INTEGER NOT NULL,
        amount TEXT NOT NULL,
        coins INTEGER NOT NULL,
        status INTEGER NOT NULL,
        created_at INTEGER NOT NULL,
        due_at INTEGER NOT NULL,
        settled_at INTEGER NOT NULL DEFAULT 0);
      CREATE INDEX withdrawals_account ON withdrawals (account_id, option_id, created_at);
      CREATE INDEX withdrawals_due ON withdrawals (status, due_at);
      )sql",
  };
  return list;
}

void Exec(sqlite3* db, const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    std::string text = message ? message : "unknown error";
    sqlite3_free(message);
    throw std::runtime_error("sqlite: " + text);
  }
}

int UserVersion(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr);
  int version = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
  sqlite3_finalize(st);
  return version;
}

}  // namespace

int SqliteStore::SchemaVersion() { return static_cast<int>(Migrations().size()); }

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path, bool durable,
                                               std::string& error) {
  sqlite3* db = nullptr;
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    error = "cannot open the database " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
    sqlite3_close(db);
    return nullptr;
  }
  // SQLite gives the -wal and -shm files the database file's permissions.
  ::chmod(path.c_str(), S_IRUSR | S_IWUSR);
  std::unique_ptr<SqliteStore> store(new SqliteStore(db));
  try {
    sqlite3_busy_timeout(db, 5000);
    Exec(db, "PRAGMA journal_mode = WAL");
    Exec(db, durable ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL");
    Exec(db, "PRAGMA foreign_keys = ON");
    store->Migrate();
  } catch (const std::exception& e) {
    error = "cannot prepare the database " + path + ": " + e.what();
    return nullptr;
  }
  return store;
}

SqliteStore::SqliteStore(sqlite3* db) : m_db(db), m_session(std::make_unique<SqliteSession>(db)) {}

SqliteStore::~SqliteStore() {
  m_session.reset();
  sqlite3_close(m_db);
}

void SqliteStore::Migrate() {
  std::lock_guard lock(m_mutex);
  Exec(m_db, "BEGIN IMMEDIATE");
  try {
    int version = UserVersion(m_db);
    const auto& steps = Migrations();
    if (version > static_cast<int>(steps.size()))
      throw std::runtime_error("schema version " + std::to_string(version) +
                               " is newer than this server knows (" +
                               std::to_string(steps.size()) + ")");
    for (int v = version; v < static_cast<int>(steps.size()); ++v) {
      Exec(m_db, steps[static_cast<std::size_t>(v)]);
      Exec(m_db, ("PRAGMA user_version = " + std::to_string(v + 1)).c_str());
      engine::Log::Info("store: migrated the schema to version " + std::to_string(v + 1));
    }
    Exec(m_db, "COMMIT");
  } catch (...) {
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

void SqliteStore::Transact(const std::function<void(StoreSession&)>& work) {
  std::lock_guard lock(m_mutex);
  Exec(m_db, "BEGIN IMMEDIATE");
  try {
    work(*m_session);
    Exec(m_db, "COMMIT");
  } catch (...) {
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

}  // namespace server
