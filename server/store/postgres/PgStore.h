#pragma once
// The PostgreSQL store, for many server nodes on one database. Each node keeps a pool of
// connections; a transaction takes one for its whole length. A transaction that meets a
// conflict (serialization failure, deadlock, a unique key taken by another node) or a lost
// connection before its commit is rolled back and run again, a bounded number of times;
// then it fails with the error, and the request is answered with the store-failure code.
// A connection lost during the commit itself is never retried, since the commit may have
// happened: that request fails, and the client's resend is recognised (see applyCash).
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/store/Store.h"

namespace server {

class PgConnection;

class PgStore final : public Store {
 public:
  static constexpr int kAttempts = 5;

  // Whether `url` names a PostgreSQL database ("postgresql://…" or "postgres://…").
  static bool IsUrl(const std::string& url);
  // Connects, brings the schema up to date (one node at a time) and keeps up to
  // `connections` connections. Null with `error` set on failure; the error never holds
  // the password.
  static std::unique_ptr<PgStore> Open(const std::string& url, int connections, std::string& error);
  ~PgStore() override;

  void Transact(const std::function<void(StoreSession&)>& work) override;

  // Where it is connected, for the log ("socket in /run/…, database tesmaru").
  const std::string& description() const { return m_description; }
  // Transactions run again after a conflict or a lost connection, since the start.
  long retries() const;

 private:
  PgStore(std::string url, int connections);
  void Migrate(PgConnection& db);
  std::unique_ptr<PgConnection> Acquire();
  void Release(std::unique_ptr<PgConnection> db);

  std::string m_url;
  int m_capacity;
  int m_open = 0;
  std::vector<std::unique_ptr<PgConnection>> m_idle;
  mutable std::mutex m_mutex;
  std::condition_variable m_returned;
  std::string m_description;
  long m_retries = 0;
};

}  // namespace server
