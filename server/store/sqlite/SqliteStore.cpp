/*
 * Opens a SQLite database, brings its schema up to date and then runs callers' work in
 * transactions on a single connection. Open hands the raw handle to a store object before
 * configuring it, so a later failure closes the connection through the destructor. Migrate and
 * Transact hold the same mutex and follow one pattern: take the write lock, work, commit, or roll
 * back and rethrow.
 */
#include "server/store/sqlite/SqliteStore.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <vector>

#include "engine/core/Log.h"
#include "server/store/Migrations.h"
#include "server/store/sqlite/SqliteSession.h"

namespace server {
namespace {

void Exec(sqlite3* db, const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    // SQLite allocates the message, so it is copied and freed before the throw.
    std::string text = message ? message : "unknown error";
    sqlite3_free(message);
    throw std::runtime_error("sqlite: " + text);
  }
}

// The first integer of the first row of `sql` (0 when there is no row or it is NULL).
std::int64_t Scalar(sqlite3* db, const char* sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
    throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db));
  // MAX over an empty table yields one row holding NULL, which sqlite3_column_int64 reads as 0, so
  // a new database counts as version 0.
  std::int64_t value = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
  sqlite3_finalize(st);
  return value;
}

}  // namespace

int SqliteStore::SchemaVersion() { return LatestSchemaVersion(); }

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path, bool durable,
                                               std::string& error) {
  sqlite3* db = nullptr;
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    error = "cannot open the database " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
    // A failed open can still leave a handle that must be closed, and its message has to be read
    // first. Closing null does nothing.
    sqlite3_close(db);
    return nullptr;
  }
  // SQLite gives the -wal and -shm files the database file's permissions.
  ::chmod(path.c_str(), S_IRUSR | S_IWUSR);
  std::unique_ptr<SqliteStore> store(new SqliteStore(db));
  try {
    // Set first so that the statements below, the journal mode switch included, wait up to 5
    // seconds for another connection's lock.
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
  // Members are normally destroyed after this body, but sqlite3_close refuses to close while
  // prepared statements remain, so the session has to go first.
  m_session.reset();
  sqlite3_close(m_db);
}

void SqliteStore::Migrate() {
  std::lock_guard lock(m_mutex);
  // IMMEDIATE takes the write lock up front, so no other process can change the version between
  // reading it and acting on it.
  Exec(m_db, "BEGIN IMMEDIATE");
  try {
    Exec(m_db,
         "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER PRIMARY KEY, "
         "applied_at INTEGER NOT NULL, what TEXT NOT NULL)");
    int version = static_cast<int>(Scalar(m_db, "SELECT MAX(version) FROM schema_version"));
    // Databases made before the version table kept their version in user_version.
    const int legacy = static_cast<int>(Scalar(m_db, "PRAGMA user_version"));
    // With an empty table and user_version 3, this records versions 1, 2 and 3 and the steps up to
    // 3 are then skipped. When both already agree, the loop does nothing.
    for (int v = version + 1; v <= legacy; ++v)
      Exec(m_db, ("INSERT INTO schema_version (version, applied_at, what) VALUES (" + std::to_string(v) +
                  ", 0, 'recorded from user_version')").c_str());
    version = std::max(version, legacy);
    if (version > LatestSchemaVersion()) throw std::runtime_error(NewerSchemaMessage(version));
    Exec(m_db, "COMMIT");
  } catch (...) {
    // Called directly rather than through Exec, so a failing rollback cannot replace the exception
    // being rethrown.
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  // Each step commits with its record, so a step that fails leaves the ones before it.
  for (const auto& step : Migrations()) {
    Exec(m_db, "BEGIN IMMEDIATE");
    try {
      // Read again inside each transaction, as another process may have migrated in between. With
      // 3 recorded, steps 1 to 3 are passed over and 4 runs. The steps must be in ascending order,
      // since one listed after a higher version would be skipped.
      const int version = static_cast<int>(Scalar(m_db, "SELECT MAX(version) FROM schema_version"));
      if (step.version > version) {
        Exec(m_db, step.sqlite);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(m_db, "INSERT INTO schema_version (version, applied_at, what) VALUES (?, ?, ?)",
                           -1, &st, nullptr);
        sqlite3_bind_int(st, 1, step.version);
        sqlite3_bind_int64(st, 2, std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count());
        sqlite3_bind_text(st, 3, step.what, -1, SQLITE_STATIC);
        const int rc = sqlite3_step(st);
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(m_db));
        // user_version is part of the database file and rolls back with the transaction, so it
        // stays in line with the table.
        Exec(m_db, ("PRAGMA user_version = " + std::to_string(step.version)).c_str());
        engine::Log::Info("store: migrated the schema to version " + std::to_string(step.version) + " (" +
                          step.what + ")");
      }
      Exec(m_db, "COMMIT");
    } catch (...) {
      sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }
}

void SqliteStore::Transact(const std::function<void(StoreSession&)>& work) {
  // The mutex is not recursive: `work` must not call Transact on the same store. An exception from
  // `work` undoes its writes and reaches the caller.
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
