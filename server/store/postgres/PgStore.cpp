/*
 * Runs units of work as transactions over a bounded pool of PostgreSQL connections, after bringing
 * the schema up to date. Open makes the first connection, migrates on it and then puts it in the
 * idle list. From then on Transact borrows through Acquire and hands back through Release. The
 * idle list, the count of open connections and the retry count are shared between threads and
 * guarded by m_mutex, while connecting and running SQL happen outside that lock.
 */
#include "server/store/postgres/PgStore.h"

#include <chrono>
#include <random>
#include <thread>

#include "engine/core/Log.h"
#include "server/store/Migrations.h"
#include "server/store/postgres/PgConnection.h"
#include "server/store/postgres/PgSession.h"

namespace server {
namespace {

// Taken while migrating, so that nodes starting together apply each step once.
constexpr const char* kMigrationLock = "SELECT pg_advisory_xact_lock(7364109)";

std::int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Called while another error is being handled, so a failing ROLLBACK is swallowed to keep the
// first error as the one reported. A connection already known to be broken is left alone.
void RollbackQuietly(PgConnection& db) {
  if (!db.ok()) return;
  try {
    db.Script("ROLLBACK");
  } catch (const std::exception&) {
  }
}

}  // namespace

bool PgStore::IsUrl(const std::string& url) {
  return url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0;
}

PgStore::PgStore(std::string url, int connections) : m_url(std::move(url)), m_capacity(connections) {}

PgStore::~PgStore() = default;

std::unique_ptr<PgStore> PgStore::Open(const std::string& url, int connections, std::string& error) {
  // A connection count of zero or less becomes one, since with no capacity Acquire would wait
  // forever.
  std::unique_ptr<PgStore> store(new PgStore(url, std::max(1, connections)));
  try {
    auto db = std::make_unique<PgConnection>(url);
    store->m_description = db->Describe();
    store->Migrate(*db);
    store->m_open = 1;
    store->m_idle.push_back(std::move(db));
  } catch (const std::exception& e) {
    error = std::string("cannot prepare the PostgreSQL store: ") + e.what();
    return nullptr;
  }
  return store;
}

// The advisory lock ends with its transaction, so it is taken again for each step and the version
// is read afresh under it. With version 3 found and steps 1 to 5 listed, 4 and 5 run. The steps
// must be listed in ascending order: once 5 is recorded, a later 4 would be skipped.
void PgStore::Migrate(PgConnection& db) {
  db.Script("BEGIN");
  try {
    db.Script(kMigrationLock);
    db.Script(
        "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER PRIMARY KEY, "
        "applied_at BIGINT NOT NULL, what TEXT NOT NULL)");
    const int found = static_cast<int>(db.Run("SELECT MAX(version) FROM schema_version").Int(0, 0));
    if (found > LatestSchemaVersion()) throw std::runtime_error(NewerSchemaMessage(found));
    db.Script("COMMIT");
  } catch (...) {
    RollbackQuietly(db);
    throw;
  }
  for (const auto& step : Migrations()) {
    db.Script("BEGIN");
    try {
      db.Script(kMigrationLock);
      const int found = static_cast<int>(db.Run("SELECT MAX(version) FROM schema_version").Int(0, 0));
      if (step.version > found) {
        // The schema change and its version row share one transaction, so a failure leaves neither
        // behind and the step can be run again at the next start.
        db.Script(step.postgres);
        db.Run("INSERT INTO schema_version (version, applied_at, what) VALUES ($1, $2, $3)",
               {step.version, NowMs(), step.what});
        engine::Log::Info("store: migrated the schema to version " + std::to_string(step.version) + " (" +
                          step.what + ")");
      }
      db.Script("COMMIT");
    } catch (...) {
      RollbackQuietly(db);
      throw;
    }
  }
}

std::unique_ptr<PgConnection> PgStore::Acquire() {
  std::unique_lock lock(m_mutex);
  m_returned.wait(lock, [&] { return !m_idle.empty() || m_open < m_capacity; });
  if (!m_idle.empty()) {
    auto db = std::move(m_idle.back());
    m_idle.pop_back();
    return db;
  }
  // The slot is counted before the lock is dropped, so other threads cannot exceed the capacity
  // while this one connects. If connecting fails, the slot is returned and a waiter is woken to
  // try in its turn.
  ++m_open;
  lock.unlock();
  try {
    return std::make_unique<PgConnection>(m_url);
  } catch (...) {
    std::lock_guard again(m_mutex);
    --m_open;
    m_returned.notify_one();
    throw;
  }
}

// A null pointer means the connection was dropped, so its slot is freed instead. Either way one
// waiter in Acquire can go on.
void PgStore::Release(std::unique_ptr<PgConnection> db) {
  std::lock_guard lock(m_mutex);
  if (db) m_idle.push_back(std::move(db));
  else --m_open;
  m_returned.notify_one();
}

long PgStore::retries() const {
  std::lock_guard lock(m_mutex);
  return m_retries;
}

// The work may run up to kAttempts times, so anything it changes outside the session must bear
// repeating.
void PgStore::Transact(const std::function<void(StoreSession&)>& work) {
  thread_local std::minstd_rand jitter(std::random_device{}());
  for (int attempt = 1;; ++attempt) {
    std::unique_ptr<PgConnection> db;
    // held stays false when Acquire throws, as Acquire has then already corrected the count and
    // there is nothing to give back. committing separates a loss before COMMIT from one whose
    // outcome cannot be known.
    bool held = false, committing = false;
    // Gives the connection back; one that is gone is dropped and the pool opens another.
    auto giveBack = [&] {
      if (!held) return;
      if (db) RollbackQuietly(*db);
      if (db && !db->ok()) db.reset();
      Release(std::move(db));
      held = false;
    };
    try {
      db = Acquire();
      held = true;
      if (!db->ok()) db->Reconnect();
      db->Script("BEGIN");
      PgSession session(*db);
      work(session);
      committing = true;
      db->Script("COMMIT");
      held = false;
      Release(std::move(db));
      return;
    } catch (const PgError& e) {
      giveBack();
      // A conflict reported by COMMIT itself may be retried, because PostgreSQL has then rolled
      // the transaction back.
      const bool again = (e.conflict() || e.connectionLost()) && !(committing && e.connectionLost());
      if (!again || attempt >= kAttempts) {
        if (committing && e.connectionLost())
          throw std::runtime_error(std::string("the connection was lost while committing; the outcome is "
                                               "unknown: ") + e.what());
        throw;
      }
      {
        std::lock_guard lock(m_mutex);
        ++m_retries;
      }
      // Spread the attempts so that two conflicting transactions do not meet again.
      std::this_thread::sleep_for(std::chrono::milliseconds(attempt * 5 + static_cast<int>(jitter() % 10)));
    } catch (...) {
      giveBack();
      throw;
    }
  }
}

}  // namespace server
