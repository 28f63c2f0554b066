#pragma once
// The SQLite store: one database file in WAL mode, its schema brought up to date by
// numbered migrations on open. One connection serves every request thread; transactions
// take it in turn, which makes each money-changing request atomic.
#include <memory>
#include <mutex>
#include <string>

#include "server/store/Store.h"

struct sqlite3;

namespace server {

class SqliteSession;

class SqliteStore final : public Store {
 public:
  // The schema version this build writes.
  static int SchemaVersion();

  // Opens or creates the database at `path` (owner-only permissions). `durable` makes each
  // commit wait for the disk (synchronous=FULL); otherwise a power cut may lose the last
  // commits, a process crash never does. Null with `error` set on failure.
  static std::unique_ptr<SqliteStore> Open(const std::string& path, bool durable,
                                           std::string& error);
  ~SqliteStore() override;

  void Transact(const std::function<void(StoreSession&)>& work) override;

 private:
  explicit SqliteStore(sqlite3* db);
  void Migrate();

  sqlite3* m_db;
  std::mutex m_mutex;
  std::unique_ptr<SqliteSession> m_session;
};

}  // namespace server
